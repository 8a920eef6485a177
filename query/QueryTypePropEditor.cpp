/*
 * Edits a parameter that names one or several pharmacophore queries, taken from the queries of
 * open molecule windows and from files. CreateEditor lists window queries, then the value's
 * leftover entries, then Browse, as a combo in single mode or a check list in multi mode.
 * UpdateValue catches a Browse pick, runs the file dialog and adds the chosen files before PEList
 * reads the widget. The file last browsed or used is kept in RememberedState so the next dialog
 * opens there.
 */
#include "query/QueryTypePropEditor.h"

#include "chem/ExperimentOrraTools.h"
#include "common/Exception.h"
#include "common/FileOperations.h"
#include "common/Path.h"
#include "common/URI.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "parameters/Parameter.h"
#include "parameters/ParameterFamily.h"
#include "query/QueryFileDialog.h"
#include "support/PluginApplication.h"
#include "support/RememberedState.h"
#include "support/ReportHostError.h"
#include "support/TypeNameMatch.h"

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QSignalBlocker>

#include <vector>

namespace {

// Joins and splits value entries, and joins several browsed files into one combo entry.
const QString Separator = QStringLiteral(",");
const QString BlankChoice = QStringLiteral(" ");
const QString BrowseChoice = QStringLiteral("Browse...");
const QString FileMarker = QString::fromWCharArray(ParameterFamily::FileOriginMarker);
const wchar_t* const FileDialogTitle = L"Choose pharmacophore file(s)";
const Qt::MatchFlags ExactMatch = Qt::MatchExactly | Qt::MatchCaseSensitive;

// The value's entries, empty ones included; an empty value has none.
QStringList ValueEntries(const QString& value)
{
    // Empty parts are kept: "a,,b" gives "a", "" and "b".
    return value.isEmpty() ? QStringList() : value.split(Separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

bool IsUsableFile(Orra::IResourceService& resources, const QString& entry)
{
    return resources.IsAvailable(URIFromPath(Path(entry.toStdWString(), std::wstring()), "file"));
}

QStringList PathTexts(const std::vector<URI>& files)
{
    QStringList texts;
    for (const URI& file : files)
        texts << QString::fromStdString(PathFromURI(file).AsString());
    return texts;
}

void RememberQueryFile(const QString& text)
{
    // Only the part before the first comma counts: for "x.chm,y.chm" x.chm is remembered, and only
    // if it exists.
    const Path path(text.section(Separator, 0, 0).trimmed().toStdWString(), std::wstring());
    if (!path.IsEmpty() && FileOperations::Exists(path))
        RememberedState::Instance().SetQueryFile(path);
}

// Empty when the user cancels; a host failure is shown to the user and counts as a cancel.
std::vector<URI> ChooseQueryFiles(QWidget* parent)
{
    // The dialog opens in the remembered file's folder with that file's name filled in; only
    // Common::Exception is caught here.
    try {
        Path directory;
        Path fileName;
        Path::SplitPath(RememberedState::Instance().QueryFile(), directory, fileName);
        FileDialog dialog = CreateQueryFileDialog(parent, FileDialogTitle, directory);
        dialog.SetFileName(fileName.AsWString());
        return RunQueryFileDialog(dialog);
    } catch (const Common::Exception& error) {
        ReportHostError(error);
        return std::vector<URI>();
    }
}

// The combo keeps at most one browsed entry, just before "Browse..."; a later browse replaces its text.
void PutFileEntry(QComboBox* combo, const QString& text)
{
    // The first item carrying the file marker is reused, which may be a file entry that
    // CreateEditor listed from the value; without one the new entry goes in at Browse's index,
    // right before it.
    int index = combo->findData(FileMarker, Qt::UserRole, ExactMatch);
    if (index < 0) {
        index = combo->findText(BrowseChoice, ExactMatch);
        combo->insertItem(index, QIcon(), text, FileMarker);
    } else {
        combo->setItemText(index, text);
    }
    combo->setCurrentIndex(index);
}

void AddBrowseRows(QListWidget* list, bool noChoices)
{
    const QSignalBlocker blocker(list);
    // With no choices Browse would be row 0, and a cancelled browse, which makes row 0 current,
    // would leave Browse current again; the hidden row takes that place instead.
    if (noChoices)
        (new QListWidgetItem(QString(), list))->setHidden(true);
    auto* browse = new QListWidgetItem(BrowseChoice, list);
    browse->setFlags(browse->flags() & ~Qt::ItemIsUserCheckable);
}

}

QueryTypePropEditor::QueryTypePropEditor() = default;

QueryTypePropEditor::QueryTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

QueryTypePropEditor::~QueryTypePropEditor() = default;

bool QueryTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::Query, ParameterFamily::Queries});
}

const QStringList& QueryTypePropEditor::GetItems() const
{
    // Answers with the item data set through SetItemData, not with the choice texts.
    return m_itemData;
}

bool QueryTypePropEditor::GetDefaultValue(std::wstring&, std::wstring&)
{
    return false;
}

QWidget* QueryTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                           const QStyleOptionViewItem& option)
{
    // A Queries parameter is edited as a multi-select list, anything else as a single-select
    // combo.
    const bool multiMode = GetParameterType().GetDatasetSupportersType() == ParameterFamily::Queries;
    QStringList entries = ValueEntries(GetValue().toString());
    QStringList choices;
    QStringList data;
    if (!multiMode) {
        choices << BlankChoice;
        data << QString();
    }
    for (const auto& query : ExperimentOrraTools::GetQueries(*GetApplication())) {
        const QString name = QString::fromStdWString(query.first);
        choices << name;
        data << QString::fromStdWString(query.second);
        // A window query found in the value is dropped from the entries so it is not listed twice;
        // removeOne drops only its first copy.
        entries.removeOne(name);
    }
    boost::shared_ptr<Orra::IResourceService> resources;
    GetApplication()->GetResourceService(resources);
    for (const QString& entry : entries) {
        choices << entry;
        data << (IsUsableFile(*resources, entry) ? FileMarker : QString());
    }
    // Taken before Browse is added; only multi mode can find no choices, as single mode always has
    // the blank one.
    const bool noChoices = choices.isEmpty();
    if (!multiMode) {
        choices << BrowseChoice;
        data << BrowseChoice;
    }
    SetItems(choices);
    SetItemData(data);
    SetMultiSelect(multiMode);
    QWidget* widget = PEList::CreateEditor(parent, receiver, member, option);
    if (auto* list = qobject_cast<QListWidget*>(widget); list && multiMode)
        AddBrowseRows(list, noChoices);
    return widget;
}

void QueryTypePropEditor::UpdateValue(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // When the combo shows no choice the value stays as it is and PEList does not read the
        // widget.
        if (!TakeComboChoice(combo))
            return;
    } else if (auto* list = qobject_cast<QListWidget*>(editor)) {
        TakeListChoice(list);
    }
    // The browse step runs first so that PEList reads the widget with any new file already in it.
    PEList::UpdateValue(editor);
    if (IsMultiSelectList())
        m_selectionData = GetValue().toString().toStdWString();
}

bool QueryTypePropEditor::ResolveValue(const std::wstring&, std::wstring& secondText, std::wstring& value)
{
    value.clear();
    secondText.clear();
    const Vesk::Parameter* parameter = GetParameter();
    // Only a parameter set to fill itself gets a value; otherwise both texts stay empty, and the
    // result is true in every case.
    if (!parameter || !parameter->GetLumoAutoFill())
        return true;
    const auto queries = ExperimentOrraTools::GetQueries(*GetApplication());
    if (queries.empty())
        return true;
    // The first window query gives the value (its name) and the second text (its data).
    value = queries.front().first;
    secondText = queries.front().second;
    if (!IsMultiSelectList())
        m_selectionData = secondText;
    return true;
}

void QueryTypePropEditor::SetItemData(const QStringList& itemData)
{
    m_itemData = itemData;
}

// False when the combo shows no choice: the value is none of the choices (several joined files, for instance),
// or the user browsed, chose no file, and no entry equals the old value. Taking the empty combo text would then
// lose the value.
bool QueryTypePropEditor::TakeComboChoice(QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return false;
    const QString oldValue = GetValue().toString();
    const std::wstring oldSelectionData = m_selectionData;
    std::wstring selectionData = combo->itemData(index, Qt::UserRole).toString().toStdWString();
    const QString choice = combo->itemText(index).trimmed();
    const QSignalBlocker blocker(combo);
    // Trimming turns the blank choice " " into an empty text.
    combo->setItemText(index, choice);
    if (choice == BrowseChoice) {
        RememberQueryFile(oldValue);
        const QStringList files = PathTexts(ChooseQueryFiles(combo));
        if (!files.isEmpty()) {
            RememberQueryFile(files.first());
            PutFileEntry(combo, files.join(Separator));
            selectionData.clear();
        } else {
            // Back to the item whose text equals the old value; when none does, the combo shows
            // nothing and the call gives false.
            combo->setCurrentIndex(combo->findText(oldValue, ExactMatch));
            selectionData = oldSelectionData;
        }
    }
    m_selectionData = selectionData;
    return combo->currentIndex() >= 0;
}

void QueryTypePropEditor::TakeListChoice(QListWidget* list)
{
    const QListWidgetItem* current = list->currentItem();
    if (!current || current->text() != BrowseChoice)
        return;
    const QStringList entries = ValueEntries(GetValue().toString());
    if (!entries.isEmpty())
        RememberQueryFile(entries.last());
    const QStringList files = PathTexts(ChooseQueryFiles(list));
    const QSignalBlocker blocker(list);
    if (files.isEmpty())
        list->setCurrentRow(0);
    else
        AddFileRows(list, files);
    list->adjustSize();
}

void QueryTypePropEditor::AddFileRows(QListWidget* list, const QStringList& files)
{
    QStringList itemData = m_itemData;
    if (list->count() > 0 && list->item(0)->isHidden())
        delete list->takeItem(0);
    for (const QString& file : files) {
        auto* row = new QListWidgetItem(file);
        // Each file goes in just before the last row, Browse, is ticked and made current, and gets
        // the file marker appended to the item data.
        list->insertItem(list->count() - 1, row);
        row->setCheckState(Qt::Checked);
        list->setCurrentItem(row);
        itemData << FileMarker;
    }
    RememberQueryFile(files.first());
    SetItemData(itemData);
}
