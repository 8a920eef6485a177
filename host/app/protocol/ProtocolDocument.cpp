#include "app/protocol/ProtocolDocument.h"

#include "app/protocol/DerivedValues.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ProtocolWriter.h"
#include "app/protocol/ValueCommand.h"
#include "app/protocol/Workspace.h"
#include "app/protocol/WorkspaceLoader.h"

#include "parameters/ParameterDialogEditLine.h"
#include "parameters/PropertyEditorBase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QUndoStack>

namespace {

QByteArray FileText(const QString& file, bool& exists)
{
    QFile in(file);
    exists = QFileInfo(file).isFile() && in.open(QIODevice::ReadOnly);
    return exists ? in.readAll() : QByteArray();
}

// Shows the text in a cell widget the way a user would choose it. False when the widget cannot show it.
bool ShowText(QWidget* widget, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const int index = combo->findText(text, Qt::MatchExactly);
        combo->setCurrentIndex(index);
        return index >= 0;
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
        return true;
    }
    if (auto* edit = qobject_cast<ParameterDialogEditLine*>(widget)) {
        edit->SetText(text);
        return true;
    }
    auto* list = qobject_cast<QListWidget*>(widget);
    if (!list)
        return false;
    const QStringList chosen = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    int shown = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const bool check = !item->isHidden() && chosen.contains(item->text());
        shown += check ? 1 : 0;
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        else
            item->setSelected(check);
    }
    return shown == chosen.size();
}

}

ProtocolDocument::ProtocolDocument(QObject* parent)
    : QObject(parent)
    , m_model(new ProtocolModel(this))
    , m_undoStack(new QUndoStack(this))
{
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

ProtocolDocument::~ProtocolDocument() = default;

void ProtocolDocument::Load(const Workspace& workspace)
{
    std::vector<Vesk::Parameter> parameters;
    std::vector<bool> hasValue;
    parameters.reserve(workspace.parameters.size());
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        parameters.push_back(parameter.parameter);
        hasValue.push_back(parameter.hasValue);
    }
    m_model->SetParameters(parameters);
    ParameterEditing::PrepareValues(*m_model, hasValue);
    m_folder = workspace.folder;
    m_protocolFile = workspace.protocolFile;
    m_text = workspace.protocolText;
    m_fileExisted = QFileInfo(m_protocolFile).exists();
    m_unusable = workspace.protocolUnusable;
    m_undoStack->clear();
}

ProtocolModel& ProtocolDocument::Model() const
{
    return *m_model;
}

QUndoStack* ProtocolDocument::UndoStack() const
{
    return m_undoStack;
}

const QString& ProtocolDocument::Folder() const
{
    return m_folder;
}

const QString& ProtocolDocument::ProtocolFile() const
{
    return m_protocolFile;
}

bool ProtocolDocument::IsModified() const
{
    return !m_undoStack->isClean();
}

void ProtocolDocument::Commit(int row, const std::wstring& value, const std::wstring& selectionData,
                              const std::wstring& errorText)
{
    const std::vector<int> dependents = DerivedValues::DependentsOf(*m_model, row);
    std::vector<RowState> before{RowState::Of(*m_model, row)};
    for (int dependent : dependents)
        before.push_back(RowState::Of(*m_model, dependent));
    m_model->StoreValue(row, value, selectionData);
    m_model->SetErrorText(row, errorText);
    m_model->SetFlagText(row, std::wstring());
    DerivedValues::Update(*m_model, dependents);
    std::vector<RowState> after;
    for (const RowState& state : before)
        after.push_back(RowState::Of(*m_model, state.row));
    if (after == before)
        return;
    const QString name = QString::fromStdWString(m_model->GetParameter(row).GetName());
    m_undoStack->push(new ValueCommand(*m_model, QStringLiteral("Set %1").arg(name), before, after));
}

bool ProtocolDocument::ApplyText(const QString& name, const QString& text, QString& error)
{
    const int row = m_model->FindRow(name.toStdWString());
    if (row < 0) {
        error = QStringLiteral("the protocol has no parameter named \"%1\"").arg(name);
        return false;
    }
    if (!m_model->IsEditable(row)) {
        error = QStringLiteral("no editor supports the type of \"%1\"; its value cannot be set").arg(name);
        return false;
    }
    bool applied = false;
    ParameterEditing::Guarded(*m_model, row, [&] {
        std::unique_ptr<PropertyEditorBase> editor = ParameterEditing::CreateEditor(*m_model, row);
        QWidget parent;
        QWidget* widget = editor ? editor->CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()) : nullptr;
        if (!widget) {
            error = QStringLiteral("\"%1\" offers no editor now").arg(name);
            return;
        }
        editor->UpdateEditorContents(widget);
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && line->isReadOnly()) {
            error = QStringLiteral("\"%1\" is computed from other parameters; its value cannot be set").arg(name);
            return;
        }
        if (ShowText(widget, text)) {
            editor->UpdateValue(widget);
            Commit(row, editor->ToString().toStdWString(), editor->GetSelectionData(), editor->GetErrorText());
        } else {
            Commit(row, text.toStdWString(), std::wstring(), editor->GetErrorText());
        }
        applied = true;
    });
    if (!applied && error.isEmpty())
        error = QStringLiteral("\"%1\": %2").arg(name, QString::fromStdWString(m_model->GetErrorText(row)));
    return applied;
}

ProtocolDocument::SaveResult ProtocolDocument::Save(QString& error, bool overwriteChanged)
{
    if (!m_unusable.isEmpty()) {
        error = QStringLiteral("%1 was not saved: %2 when the workspace was opened, and saving would replace it. "
                               "Mend it, or save the protocol to another file.")
                    .arg(QDir::toNativeSeparators(m_protocolFile), m_unusable);
        return SaveResult::Failed;
    }
    if (!overwriteChanged && ChangedOnDisk())
        return SaveResult::ChangedOnDisk;
    return WriteTo(m_folder, m_protocolFile, error) ? SaveResult::Saved : SaveResult::Failed;
}

ProtocolDocument::SaveResult ProtocolDocument::SaveAs(const QString& target, QString& error)
{
    const QString path = QDir::cleanPath(QDir(target).absolutePath());
    const QFileInfo info(path);
    const bool isFolder = info.isDir() || (!info.exists() && info.suffix().compare("json", Qt::CaseInsensitive) != 0);
    const QString folder = isFolder ? path : info.absolutePath();
    const QString file = isFolder ? QDir(path).filePath(WorkspaceLoader::ProtocolFileName) : path;
    if (isFolder && !QDir().mkpath(folder)) {
        error = QStringLiteral("%1 cannot be written: the folder %2 cannot be made")
                    .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder));
        return SaveResult::Failed;
    }
    if (!WriteTo(folder, file, error))
        return SaveResult::Failed;
    m_unusable.clear();
    emit locationChanged();
    return SaveResult::Saved;
}

bool ProtocolDocument::ChangedOnDisk() const
{
    bool exists = false;
    const QByteArray text = FileText(m_protocolFile, exists);
    return exists != m_fileExisted || text != m_text;
}

bool ProtocolDocument::WriteTo(const QString& folder, const QString& file, QString& error)
{
    const QByteArray text = ProtocolWriter::Compose(m_unusable.isEmpty() ? m_text : QByteArray(), *m_model, m_folder,
                                                    folder);
    if (!ProtocolWriter::Write(file, text, error))
        return false;
    m_folder = folder;
    m_protocolFile = file;
    m_text = text;
    m_fileExisted = true;
    m_undoStack->setClean();
    return true;
}
