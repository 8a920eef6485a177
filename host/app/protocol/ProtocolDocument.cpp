#include "app/protocol/ProtocolDocument.h"

#include "app/protocol/CellWidget.h"
#include "app/protocol/ChoiceOnlyEditor.h"
#include "app/protocol/DerivedValues.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ProtocolWriter.h"
#include "app/protocol/ValueCommand.h"
#include "app/protocol/Workspace.h"
#include "app/protocol/WorkspaceLoader.h"

#include "parameters/PropertyEditorBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleOptionViewItem>
#include <QUndoStack>

#include <unordered_set>

namespace {

QByteArray FileText(const QString& file, bool& exists)
{
    QFile in(file);
    exists = QFileInfo(file).isFile() && in.open(QIODevice::ReadOnly);
    return exists ? in.readAll() : QByteArray();
}

// Only a text with a folder step or a suffix is looked up as a file: a protocol of thousands of counts and bounds
// needs no file system call per value.
bool LooksLikePath(const QString& value)
{
    return !value.trimmed().isEmpty() && (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('.')));
}

// A relative path names a file in the base directory, wherever the host was started; the editors get it absolute.
QString ResolvedPath(const QString& baseDirectory, const QString& value)
{
    if (!LooksLikePath(value) || !QDir::isRelativePath(value))
        return value;
    const QString path = QDir::cleanPath(QDir(baseDirectory).absoluteFilePath(value));
    return QFileInfo(path).isFile() ? path : value;
}

}

ProtocolDocument::ProtocolDocument(QObject* parent)
    : QObject(parent)
    , m_model(new ProtocolModel(this))
    , m_undoStack(new QUndoStack(this))
{
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
    // Watched anew once a burst of value changes is over, not inside each commit.
    m_rewatch.setSingleShot(true);
    m_rewatch.setInterval(0);
    connect(&m_rewatch, &QTimer::timeout, this, &ProtocolDocument::WatchSupporterFiles);
    connect(m_undoStack, &QUndoStack::indexChanged, &m_rewatch, qOverload<>(&QTimer::start));
    connect(&m_supporterFiles, &QFileSystemWatcher::fileChanged, this, &ProtocolDocument::SupporterFileChanged);
}

ProtocolDocument::~ProtocolDocument() = default;

void ProtocolDocument::Load(const Workspace& workspace)
{
    std::vector<Vesk::Parameter> parameters;
    std::vector<bool> hasValue;
    parameters.reserve(workspace.parameters.size());
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        parameters.push_back(parameter.parameter);
        parameters.back().SetValue(
            ResolvedPath(workspace.baseDirectory, QString::fromStdWString(parameter.parameter.GetValue()))
                .toStdWString());
        hasValue.push_back(parameter.hasValue);
    }
    m_model->SetParameters(parameters);
    for (std::size_t row = 0; row < workspace.parameters.size(); ++row) {
        const WorkspaceParameter& loaded = workspace.parameters[row];
        // A row without an editor keeps the file's value untouched, so only an editable row can lose it.
        m_model->SetLoadNote(static_cast<int>(row), loaded.note.toStdWString(),
                             loaded.unreadable && m_model->IsEditable(static_cast<int>(row)));
    }
    m_baseDirectory = workspace.baseDirectory;
    ParameterEditing::PrepareValues(*m_model, hasValue);
    DerivedValues::Recount(*m_model, hasValue);
    m_folder = workspace.folder;
    m_protocolFile = workspace.protocolFile;
    m_text = workspace.protocolText;
    m_fileExisted = QFileInfo(m_protocolFile).exists();
    m_unusable = workspace.protocolUnusable;
    m_undoStack->clear();
    WatchSupporterFiles();
}

ProtocolModel& ProtocolDocument::Model() const
{
    return *m_model;
}

ProtocolWriter& ProtocolDocument::Writer()
{
    return m_writer;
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
    // The value is the user's now, no longer the one loading had to convert or could not read.
    m_model->SetLoadNote(row, std::wstring(), false);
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
    const QString resolved = ResolvedPath(m_baseDirectory, text);
    ParameterEditing::Guarded(*m_model, row, [&] {
        std::unique_ptr<PropertyEditorBase> editor = ParameterEditing::CreateEditor(*m_model, row);
        QWidget parent;
        QWidget* widget = editor ? editor->CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()) : nullptr;
        if (!widget) {
            error = QStringLiteral("\"%1\" offers no editor now").arg(name);
            return;
        }
        editor->UpdateEditorContents(widget);
        const CellWidget cell(widget);
        if (cell.IsComputed()) {
            error = QStringLiteral("\"%1\" is computed from other parameters; its value cannot be set").arg(name);
            return;
        }
        const auto* choiceOnly = dynamic_cast<const ChoiceOnlyEditor*>(editor.get());
        if (choiceOnly && !cell.Offers(text)) {
            error = QStringLiteral("\"%1\" is not one of the choices of \"%2\"; give %3")
                        .arg(text, name, choiceOnly->AcceptedForm());
            return;
        }
        if (cell.ShowText(resolved)) {
            editor->UpdateValue(widget);
            Commit(row, editor->ToString().toStdWString(), editor->GetSelectionData(), editor->GetErrorText());
        } else {
            Commit(row, resolved.toStdWString(), std::wstring(), editor->GetErrorText());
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
    if (!CanWrite(error))
        return SaveResult::Failed;
    if (!overwriteChanged && ChangedOnDisk())
        return SaveResult::ChangedOnDisk;
    return WriteTo(m_folder, m_protocolFile, error) ? SaveResult::Saved : SaveResult::Failed;
}

ProtocolDocument::SaveResult ProtocolDocument::SaveAs(const QString& target, QString& error)
{
    if (!CanWrite(error))
        return SaveResult::Failed;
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

bool ProtocolDocument::CanWrite(QString& error) const
{
    const ProtocolModel& model = *m_model;
    const QString file = QDir::toNativeSeparators(m_protocolFile);
    bool anyEditor = false;
    QStringList unread;
    for (int row = 0; row < model.rowCount(); ++row) {
        anyEditor = anyEditor || model.IsEditable(row);
        if (model.BlocksSave(row))
            unread << QStringLiteral("\"%1\"").arg(QString::fromStdWString(model.GetParameter(row).GetName()));
    }
    if (model.rowCount() > 0 && !anyEditor) {
        error = QStringLiteral("%1 was not saved: no editor could be loaded for its parameters (is the plug-in "
                               "missing?), so their values were never prepared and saving would write them empty.")
                    .arg(file);
        return false;
    }
    if (!unread.isEmpty()) {
        error = QStringLiteral("%1 was not saved: the file's value of %2 could not be read, and saving would replace "
                               "it. Set a value for it, or mend the file.")
                    .arg(file, unread.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool ProtocolDocument::ChangedOnDisk() const
{
    bool exists = false;
    const QByteArray text = FileText(m_protocolFile, exists);
    return exists != m_fileExisted || text != m_text;
}

QString ProtocolDocument::FileOf(int row) const
{
    const QString value = QString::fromStdWString(m_model->GetParameter(row).GetValue());
    if (!LooksLikePath(value))
        return QString();
    const QString file = QDir::cleanPath(QDir(m_baseDirectory).absoluteFilePath(value));
    return QFileInfo(file).isFile() ? file : QString();
}

void ProtocolDocument::WatchSupporterFiles()
{
    std::unordered_set<std::wstring> values;
    QStringList files;
    for (int row : DerivedValues::Supporters(*m_model)) {
        if (values.insert(m_model->GetParameter(row).GetValue()).second)
            files << FileOf(row);
    }
    files.removeAll(QString());
    files.removeDuplicates();
    if (!m_supporterFiles.files().isEmpty())
        m_supporterFiles.removePaths(m_supporterFiles.files());
    if (!files.isEmpty())
        m_supporterFiles.addPaths(files);
}

void ProtocolDocument::SupporterFileChanged(const QString& file)
{
    // Compared by path, not through FileOf: a removed file changes its dependents too.
    for (int row : DerivedValues::Supporters(*m_model)) {
        const QString value = QString::fromStdWString(m_model->GetParameter(row).GetValue());
        if (!value.trimmed().isEmpty() && QDir::cleanPath(QDir(m_baseDirectory).absoluteFilePath(value)) == file)
            DerivedValues::Update(*m_model, DerivedValues::DependentsOf(*m_model, row));
    }
    // A file replaced by renaming another over it is no longer watched.
    WatchSupporterFiles();
}

bool ProtocolDocument::WriteTo(const QString& folder, const QString& file, QString& error)
{
    const QByteArray text = ProtocolWriter::Compose(m_unusable.isEmpty() ? m_text : QByteArray(), *m_model, m_folder,
                                                    folder, m_baseDirectory);
    if (!m_writer.Write(file, text, error))
        return false;
    m_folder = folder;
    m_protocolFile = file;
    m_text = text;
    m_fileExisted = true;
    m_undoStack->setClean();
    return true;
}
