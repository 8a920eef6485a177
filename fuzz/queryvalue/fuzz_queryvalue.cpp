// Opens the query editor's cell on fuzzed value texts. Checks that the value splits into choices without losing
// or inventing an entry (window queries first, each taking one equal entry; the other entries in order), that
// each choice carries its data text, and that closing the cell without a choice keeps the queries of the value.
//
// Input: byte 0 picks "QueryType" or "QueriesType" (bit 0), the open windows (bits 1-2) and the text decoding
// (bit 7); the rest is the value text. The file /tmp/quillon-fuzz-queryvalue/a.chm exists.

#include "FuzzSupport.h"

#include "chem/ChemDoc.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"
#include "query/QueryTypePropEditor.h"
#include "widgets/FileDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSet>
#include <QStyleOptionViewItem>

#include <boost/make_shared.hpp>

#include <memory>

namespace {

// Browse is the text of the last choice in both kinds of cell. FileMarker is a data text the
// checks accept on a leftover entry only when that entry is the path of an existing file.
// Separator splits a value into its entries.
const QString Browse = QStringLiteral("Browse...");
const QString FileMarker = QStringLiteral("THISISAFILE");
const QString Separator = QStringLiteral(",");

// One application serves every run: LLVMFuzzerInitialize installs it with SetApplication, and
// OpenWindows empties and refills its documents at the start of each run.
Orra::RecordingApplication Application;

// A window document as the checks expect one: its tree root holds a single feature-set QueryOp.
boost::shared_ptr<ChemDoc> QueryDocument(const std::wstring& name)
{
    auto document = boost::make_shared<ChemDoc>(name);
    document->GetTreeRoot()->AddChild(std::make_unique<QueryOp>("features", QueryOp::FeatureSet));
    return document;
}

// The windows a run starts with: none, one, two, or two of the same name.
QStringList OpenWindows(int choice)
{
    // choice is (data[0] >> 1) & 3, so it always indexes one of the four lists. For example, byte
    // 0 = 0x06 gives choice 3, which is two windows both named Q1.
    static const QStringList windows[] = {{}, {"Q1"}, {"Q1", "Q2"}, {"Q1", "Q1"}};
    const QStringList& names = windows[choice];
    // Clearing first keeps the windows of the previous run out of this one.
    Application.ClearDocuments();
    for (const QString& name : names)
        Application.AddWindowDocument(QueryDocument(name.toStdWString()));
    return names;
}

// The value's entries that no window query takes, in order.
QStringList Leftovers(const QString& value, const QStringList& windows)
{
    // An empty value has no entries, because splitting it would give one empty entry. For example,
    // value "Q1,x,Q1" with windows Q1 and Q2 leaves "x", "Q1": removeOne drops only the first
    // equal entry, and Q2 removes nothing.
    QStringList entries = value.isEmpty() ? QStringList() : value.split(Separator);
    for (const QString& window : windows)
        entries.removeOne(window);
    return entries;
}

// Returns the item texts of a combo box or list widget and appends each item's Qt::UserRole data,
// as a string, to data, which must not be null. For any other widget, neither list grows.
QStringList Texts(QWidget* widget, QStringList* data)
{
    QStringList texts;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
            *data << combo->itemData(i, Qt::UserRole).toString();
        }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
            *data << list->item(i)->data(Qt::UserRole).toString();
        }
    }
    return texts;
}

// The set of non-empty entries, so order, repeats and empty entries don't count: "a,,b,a" and
// "b,a" give the same set.
QSet<QString> Queries(const QString& value)
{
    const QStringList entries = value.split(Separator, Qt::SkipEmptyParts);
    return QSet<QString>(entries.cbegin(), entries.cend());
}

void CheckDropDown(QueryTypePropEditor& editor, QComboBox* combo, const QString& value, const QStringList& windows,
                   const QString& detail)
{
    QStringList data;
    const QStringList texts = Texts(combo, &data);
    const QStringList leftovers = Leftovers(value, windows);
    // The blank choice is a single space. For example, value "x" with window Q1 expects " ", "Q1",
    // "x", "Browse...".
    Fuzz::Check(texts == QStringList{" "} + windows + leftovers + QStringList{Browse},
                "choices: blank, window queries, other entries, Browse...", detail);
    // GetItems is compared with the data of every row, including the blank and Browse... rows.
    Fuzz::Check(data == editor.GetItems(), "each choice carries its data text", detail);
    for (int i = 0; i < leftovers.size(); ++i) {
        // Leftover i sits after the blank row and the window rows, hence the offset 1 +
        // windows.size().
        const QString& marker = data.at(1 + windows.size() + i);
        Fuzz::Check(marker.isNull() || (marker == FileMarker && QFileInfo::exists(leftovers.at(i))),
                    "only an existing file is marked as a file", detail);
    }

    // Whether the whole value is exactly one choice text, taken before UpdateValue runs.
    const bool shown = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    // A value entry "Browse..." shown as current starts a browse; the user then cancels.
    FileDialog::AnswerCancelled();
    // A cancelled file dialog answer is queued for the call and reset afterwards, so no queued
    // answer reaches the next run.
    editor.UpdateValue(combo);
    FileDialog::ResetAnswers();
    const QString kept = editor.GetValue().toString();
    // A value shown as a choice may come back trimmed; any other value must come back unchanged.
    Fuzz::Check(kept == (shown ? value.trimmed() : value), "closing without a choice keeps the value",
                detail + QStringLiteral("\nkept: ") + kept);
}

void CheckCheckList(QueryTypePropEditor& editor, QListWidget* list, const QString& value, const QStringList& windows,
                    const QString& detail)
{
    QStringList data;
    const QStringList texts = Texts(list, &data);
    const QStringList choices = windows + Leftovers(value, windows);
    // With no choices, the list holds one empty placeholder row. For example, an empty value and
    // no windows expect "" then "Browse...".
    const QStringList placeholder = choices.isEmpty() ? QStringList{QString()} : QStringList();
    Fuzz::Check(texts == choices + placeholder + QStringList{Browse},
                "rows: window queries, other entries, a placeholder when empty, Browse...", detail);
    // Only the choice rows are compared with GetItems; the placeholder and Browse... rows are left
    // out.
    Fuzz::Check(data.mid(0, choices.size()) == editor.GetItems(), "each row carries its data text", detail);
    // The last row is Browse..., as the text check above requires.
    Fuzz::Check(!(list->item(list->count() - 1)->flags() & Qt::ItemIsUserCheckable), "Browse... cannot be checked",
                detail);

    FileDialog::AnswerCancelled();
    editor.UpdateValue(list);
    FileDialog::ResetAnswers();
    const QString kept = editor.GetValue().toString();
    // Compared as sets of non-empty entries, so only which queries are kept counts, not their
    // order or repeats.
    Fuzz::Check(Queries(kept) == Queries(value), "closing without a choice keeps the queries",
                detail + QStringLiteral("\nkept: ") + kept);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    // Creates an empty a.chm in the temporary folder, so that a value naming that path finds an
    // existing file. If the file can't be created, the fuzzer stops.
    const QString directory = QDir::temp().filePath(QStringLiteral("quillon-fuzz-queryvalue"));
    QDir().mkpath(directory);
    QFile file(QDir(directory).filePath(QStringLiteral("a.chm")));
    if (!file.open(QIODevice::WriteOnly))
        Fuzz::Fail("the query file can be written", file.fileName());
    SetApplication(&Application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // For example, byte 0 = 0x83 gives several queries, window list 1 (Q1 alone) and raw wide
    // text.
    const bool multiMode = data[0] & 1;
    const QStringList windows = OpenWindows((data[0] >> 1) & 3);
    const std::wstring text = (data[0] & 0x80) ? Fuzz::RawWideText(data + 1, size - 1) : Fuzz::Utf8Text(data + 1, size - 1);
    const QString value = QString::fromStdWString(text);
    // Percent-encoding keeps control characters in the value readable in a report.
    const QString detail = QStringLiteral("value: ") + value.toUtf8().toPercentEncoding() + QStringLiteral(" windows: ")
                           + windows.join(Separator);

    QueryTypePropEditor editor(ParameterType(multiMode ? L"QueriesType" : L"QueryType"), QVariant(value));
    QWidget parent;
    QWidget* cell = editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem());
    if (multiMode) {
        auto* list = qobject_cast<QListWidget*>(cell);
        // A cell of the wrong kind aborts here, before the checks below use it.
        Fuzz::Check(list, "a check list for several queries", detail);
        CheckCheckList(editor, list, value, windows, detail);
    } else {
        auto* combo = qobject_cast<QComboBox*>(cell);
        Fuzz::Check(combo, "a drop-down for one query", detail);
        CheckDropDown(editor, combo, value, windows, detail);
    }
    // Delivers the posted and deferred-delete events the cell left, so none carry over to the next
    // run.
    Fuzz::FlushEvents();
    return 0;
}
