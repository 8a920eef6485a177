/*
 * Tests the query parameter editors: the drop-down or check-list cell of `QueryTypePropEditor`,
 * the list dialog `QuerylistTypeDialog`, and the edit-line cell of `QuerylistTypePropEditor`. They
 * run against a recording application, queued `FileDialog` answers and the remembered query file
 * and directory. `initTestCase` fills a temporary folder with query files once. `init` clears
 * documents, records, queued answers and remembered state before each test, and `cleanup` checks
 * that every queued answer was used. Test data write paths with `{dir}`, which `Expand` turns into
 * the temporary folder. The list cleaning code is also checked against the literal rules in
 * `QueryListRules` on random texts.
 */
#include "CellRows.h"
#include "QueryListRules.h"
#include "TestSupport.h"

#include "chem/ChemDoc.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"
#include "common/OrraException.h"
#include "common/Path.h"
#include "common/URI.h"
#include "orra/RecordingApplication.h"
#include "parameters/Parameter.h"
#include "parameters/ParameterDialogEditLine.h"
#include "support/PluginApplication.h"
#include "query/NormalizeQueryList.h"
#include "query/QueryTypePropEditor.h"
#include "query/QuerylistTypeDialog.h"
#include "query/QuerylistTypePropEditor.h"
#include "support/RememberedState.h"
#include "widgets/FileDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <memory>

namespace {

// Text of the row that opens a file dialog, always the last row of a cell.
const QString Browse = QStringLiteral("Browse...");
// Data the editor gives a row, or an item of `GetItems`, that names an existing file.
const QString FileMarker = QStringLiteral("THISISAFILE");
// Filter handed to `FileDialog`. The real Qt dialog shows it with a space between the patterns
// instead of the semicolon.
const QString QueryFilter = QStringLiteral("Query Files, encrypted files (*.chm;*.enc)");

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// One message: the file is refused as a comma would split it, and it is named.
void VerifyCommaRefused(const Orra::RecordingApplication& application, const QString& path)
{
    QCOMPARE(application.Messages().size(), std::size_t(1));
    const QString text = QString::fromStdWString(application.Messages().front().text);
    // The message must contain the comma phrase and end with a line feed followed by the refused
    // path.
    QVERIFY2(text.contains("path holds a comma") && text.endsWith('\n' + path), qPrintable(text));
}

void Choose(QComboBox* combo, const QString& text)
{
    // Exact, case-sensitive match. If the text is absent, `findText` gives -1 and the combo is
    // left with no current row.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}

// Shared by all tests: one recording application set as the global host, one temporary folder of
// query files, and a bare widget registered as the main window.
class tst_Query : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choices_data();
    void choices();
    void pickingAChoice_data();
    void pickingAChoice();
    void closingWithoutChoiceKeepsValue_data();
    void closingWithoutChoiceKeepsValue();
    void browseAcceptedInDropDown();
    void browseWithoutFileInDropDown_data();
    void browseWithoutFileInDropDown();
    void browseInCheckList();
    void browseRowCannotBeChecked();
    void realFileDialogStartsAtRememberedFile();
    void autoFill_data();
    void autoFill();

    void listFromValue_data();
    void listFromValue();
    void normalization_data();
    void normalization();
    void normalizationFollowsRules();
    void addWindowQuery();
    void addFileQueries_data();
    void addFileQueries();

    void listEditorAnswers();
    void listEditorCellEditsValueThroughDialog();
    void listEditorLeavesNoCellWhenHostFails();

private:
    // Replaces every `{dir}` in the text, not only the first.
    QString Expand(QString text) const;
    QStringList ExpandAll(const QStringList& texts) const;
    // Drops the file name; for example, `"{dir}/other/x.chm"` gives the `other` folder.
    QString DirectoryOf(const QString& path) const;
    // Each name becomes an open window document holding one feature-set query, which is what the
    // editors list as window queries.
    void OpenWindows(const QStringList& names);
    static void RememberQueryFile(const QString& path);
    // Remembers the directory of path as the list dialog's.
    static void RememberQueryDirectory(const QString& path);

    Orra::RecordingApplication m_application;
    QTemporaryDir m_folder;
    // Registered as main widget, so the list dialog's file dialog is expected to use it as its
    // parent.
    QWidget m_mainWindow;
};

void tst_Query::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("other")));
    // `a,b.chm` exists so that refusing a comma in a file name is tested on a real file.
    // `notes.txt` lies outside the query filter.
    for (const char* name : {"a.chm", "b.enc", "c.chm", "other/x.chm", "notes.txt", "a,b.chm"}) {
        QFile file(m_folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("FIT 1 HB_ACCEPTOR\n");
    }
    // Global host for all editors. `listEditorLeavesNoCellWhenHostFails` unsets it and sets it
    // back.
    SetApplication(&m_application);
    m_application.SetMainWidget(&m_mainWindow);
}

void tst_Query::init()
{
    m_application.ClearDocuments();
    m_application.ClearRecords();
    FileDialog::ResetAnswers();
    // Remembered file and directory are reset, so the dialog start positions depend only on what
    // each test remembers.
    RememberedState::Instance().Reset();
}

void tst_Query::cleanup()
{
    // An unused answer means a file dialog the test expected never opened.
    QCOMPARE(FileDialog::PendingAnswers(), std::size_t(0));
}

QString tst_Query::Expand(QString text) const
{
    return text.replace(QStringLiteral("{dir}"), m_folder.path());
}

QStringList tst_Query::ExpandAll(const QStringList& texts) const
{
    QStringList expanded;
    for (const QString& text : texts)
        expanded << Expand(text);
    return expanded;
}

QString tst_Query::DirectoryOf(const QString& path) const
{
    return QFileInfo(path).path();
}

void tst_Query::OpenWindows(const QStringList& names)
{
    for (const QString& name : names) {
        auto document = boost::make_shared<ChemDoc>(Expand(name).toStdWString());
        document->GetTreeRoot()->AddChild(std::make_unique<QueryOp>("features", QueryOp::FeatureSet));
        m_application.AddWindowDocument(document);
    }
}

void tst_Query::RememberQueryFile(const QString& path)
{
    // The remembered file decides where the drop-down's file dialog starts when the value names no
    // file.
    RememberedState::Instance().SetQueryFile(Path(path.toStdWString(), std::wstring()));
}

void tst_Query::RememberQueryDirectory(const QString& path)
{
    Path directory;
    Path fileName;
    // Only the directory part is stored; the file name is discarded.
    Path::SplitPath(Path(path.toStdWString(), std::wstring()), directory, fileName);
    RememberedState::Instance().SetQueryDirectory(directory);
}

void tst_Query::choices_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows");
    // `rows` are the shown texts. `data` are the expected `GetItems` entries, which must also be
    // each row's `UserRole` data.
    QTest::addColumn<QStringList>("data");

    // The drop-down always starts with a blank `" "` row whose data is empty and ends with the
    // browse row.
    QTest::newRow("drop-down, no windows, empty value")
        << "QueryType" << QStringList() << "" << QStringList{" ", Browse} << QStringList{"", Browse};
    QTest::newRow("drop-down, value is a window query")
        << "QueryType" << QStringList{"Q1", "Q2"} << "Q1" << QStringList{" ", "Q1", "Q2", Browse}
        << QStringList{"", "window:Q1", "window:Q2", Browse};
    // Only the first entry matching a window becomes a window query; the repeated `Q1` gets empty
    // data.
    QTest::newRow("repeated window query is offered again")
        << "QueryType" << QStringList{"Q1"} << "Q1,Q1" << QStringList{" ", "Q1", "Q1", Browse}
        << QStringList{"", "window:Q1", "", Browse};
    // A name that is both a window and a file: the first entry is taken as the window, the second
    // as the file.
    QTest::newRow("name of a window query and of an existing file")
        << "QueryType" << QStringList{"{dir}/a.chm"} << "{dir}/a.chm,{dir}/a.chm"
        << QStringList{" ", "{dir}/a.chm", "{dir}/a.chm", Browse}
        << QStringList{"", "window:{dir}/a.chm", FileMarker, Browse};
    // Empty entries and missing files keep their rows but get empty data; only existing files get
    // the marker.
    QTest::newRow("empty and missing file entries")
        << "QueryType" << QStringList() << "{dir}/a.chm,,{dir}/missing.chm"
        << QStringList{" ", "{dir}/a.chm", "", "{dir}/missing.chm", Browse}
        << QStringList{"", FileMarker, "", "", Browse};
    // The check list keeps a hidden empty row and gives no data for it or for its browse row.
    QTest::newRow("check list, no windows, empty value")
        << "QueriesType" << QStringList() << "" << QStringList{"", Browse} << QStringList();
    // Window queries are listed before the value's files, whatever their order in the value.
    QTest::newRow("check list, window query and file")
        << "QueriesType" << QStringList{"Q1"} << "{dir}/b.enc,Q1" << QStringList{"Q1", "{dir}/b.enc", Browse}
        << QStringList{"window:Q1", FileMarker};
}

void tst_Query::choices()
{
    QFETCH(QString, type);
    QFETCH(QStringList, windows);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, data);
    OpenWindows(windows);

    // The parameter type chooses the widget: `QueryType` gives a combo box and `QueriesType` gives
    // a list.
    QueryTypePropEditor editor(ParameterType(type.toStdWString()), Expand(value));
    QWidget parent;
    QWidget* widget = editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem());

    QCOMPARE(RowTexts(widget), ExpandAll(rows));
    QCOMPARE(editor.GetItems(), ExpandAll(data));
    // Loops over `data`, so in the check list the browse row's data is not compared.
    for (int i = 0; i < data.size(); ++i) {
        const QVariant rowData = qobject_cast<QComboBox*>(widget)
                                     ? qobject_cast<QComboBox*>(widget)->itemData(i, Qt::UserRole)
                                     : qobject_cast<QListWidget*>(widget)->item(i)->data(Qt::UserRole);
        QCOMPARE(rowData.toString(), Expand(data.at(i)));
    }
}

void tst_Query::pickingAChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("selectionData");
    QTest::newRow("window query") << "Q2" << "Q2" << "window:Q2";
    QTest::newRow("existing file") << "{dir}/a.chm" << "{dir}/a.chm" << FileMarker;
    // The blank row gives an empty value and empty selection data.
    QTest::newRow("blank choice") << " " << "" << "";
}

void tst_Query::pickingAChoice()
{
    QFETCH(QString, choice);
    QFETCH(QString, value);
    QFETCH(QString, selectionData);
    OpenWindows({"Q1", "Q2"});
    // Starts from a file value so that each pick changes it.
    QueryTypePropEditor editor(ParameterType(L"QueryType"), Expand("{dir}/a.chm"));
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));

    Choose(combo, Expand(choice));
    editor.UpdateValue(combo);

    QCOMPARE(editor.GetValue().toString(), Expand(value));
    QCOMPARE(Text(editor.GetSelectionData()), selectionData);
    // Picking a listed row raises no notification; only an accepted browse does.
    QCOMPARE(m_application.NotificationCount(), 0);
}

void tst_Query::closingWithoutChoiceKeepsValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("selectionData");
    QTest::newRow("window query") << "Q1" << "window:Q1";
    // Two browsed files joined by a comma are one row, and a file gives no selection data.
    QTest::newRow("two browsed files, shown as two choices") << "{dir}/a.chm,{dir}/b.enc" << "";
}

// The host takes the value back whenever the cell closes, also when the user picked nothing.
void tst_Query::closingWithoutChoiceKeepsValue()
{
    QFETCH(QString, value);
    QFETCH(QString, selectionData);
    OpenWindows({"Q1"});
    QueryTypePropEditor editor(ParameterType(L"QueryType"), Expand(value));
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    QVERIFY(combo);

    // `UpdateValue` runs with the row set up at creation still current.
    editor.UpdateValue(combo);

    QCOMPARE(editor.GetValue().toString(), Expand(value));
    QCOMPARE(Text(editor.GetSelectionData()), selectionData);
}

void tst_Query::browseAcceptedInDropDown()
{
    const QString a = Expand("{dir}/a.chm");
    const QString b = Expand("{dir}/b.enc");
    const QString x = Expand("{dir}/other/x.chm");
    OpenWindows({"Q1"});
    QueryTypePropEditor editor(ParameterType(L"QueryType"), QStringLiteral("Q1"));
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));

    Choose(combo, Browse);
    // The answer is queued before `UpdateValue`, which opens the dialog because the browse row is
    // current.
    FileDialog::AnswerAccepted({FileURI(a), FileURI(b)});
    editor.UpdateValue(combo);

    // Both files are joined into one value and one row, inserted before the browse row and marked
    // as a file.
    QCOMPARE(editor.GetValue().toString(), a + "," + b);
    QCOMPARE(combo->currentText(), a + "," + b);
    QCOMPARE(RowTexts(combo), (QStringList{" ", "Q1", a + "," + b, Browse}));
    QCOMPARE(combo->currentData().toString(), FileMarker);
    QCOMPARE(Text(editor.GetSelectionData()), QString());
    QCOMPARE(m_application.NotificationCount(), 1);
    const FileDialog::Setup& shown = FileDialog::AnsweredSetups().front();
    // In the drop-down the dialog's parent is the combo itself.
    QCOMPARE(shown.parent, combo);
    QCOMPARE(Text(shown.title), QStringLiteral("Choose pharmacophore file(s)"));
    QCOMPARE(shown.filters, std::vector<std::wstring>{QueryFilter.toStdWString()});
    QCOMPARE(shown.acceptMode, FileDialog::AcceptOpen);
    QCOMPARE(shown.fileMode, FileDialog::ExistingFiles);

    // A second browse replaces the browsed entry and starts where the first chosen file lies.
    Choose(combo, Browse);
    FileDialog::AnswerAccepted({FileURI(x)});
    editor.UpdateValue(combo);

    // The new browse replaces the earlier browsed row instead of adding a second one.
    QCOMPARE(RowTexts(combo), (QStringList{" ", "Q1", x, Browse}));
    QCOMPARE(editor.GetValue().toString(), x);
    const FileDialog::Setup& next = FileDialog::AnsweredSetups().back();
    // Start comes from the first file of the current value: `a.chm` gives the folder and that file
    // name.
    QVERIFY(next.start == FileURI(m_folder.path()));
    QCOMPARE(Text(next.fileName), QStringLiteral("a.chm"));
    QCOMPARE(m_application.NotificationCount(), 2);
}

void tst_Query::browseWithoutFileInDropDown_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pickedFirst");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("selectionData");
    QTest::addColumn<QString>("startFile");
    // `pickedFirst` is picked before browsing, `current` is the combo text afterwards, and
    // `startFile` is where the dialog opens. `reported` is the expected message, or the refused
    // file for the comma case.
    QTest::addColumn<QString>("reported");

    // With a window query as value, the dialog starts at the remembered file `c.chm`.
    QTest::newRow("cancelled, old value is a window query")
        << "cancelled" << "Q1" << "Q1" << "Q1" << "window:Q1" << "{dir}/c.chm" << "";
    QTest::newRow("failed, old value is a window query")
        << "failed" << "Q1" << "Q1" << "Q1" << "window:Q1" << "{dir}/c.chm" << "The file system is not available.";
    QTest::newRow("cancelled, old value is an existing file")
        << "cancelled" << "{dir}/other/x.chm" << "" << "{dir}/other/x.chm" << "" << "{dir}/other/x.chm" << "";
    // For a joined value the dialog starts at its first file, and the combo text ends up empty.
    QTest::newRow("cancelled, old value is several joined files")
        << "cancelled" << "{dir}/a.chm,{dir}/b.enc" << "" << "" << "" << "{dir}/a.chm" << "";
    // A name with a comma would be read back as two entries: the file is refused as it is chosen.
    QTest::newRow("a file named with a comma is refused")
        << "comma" << "Q1" << "Q1" << "Q1" << "window:Q1" << "{dir}/c.chm" << "{dir}/a,b.chm";
}

void tst_Query::browseWithoutFileInDropDown()
{
    QFETCH(QString, answer);
    QFETCH(QString, value);
    QFETCH(QString, pickedFirst);
    QFETCH(QString, current);
    QFETCH(QString, selectionData);
    QFETCH(QString, startFile);
    QFETCH(QString, reported);
    // Fallback start for values that name no file.
    RememberQueryFile(Expand("{dir}/c.chm"));
    OpenWindows({"Q1"});
    QueryTypePropEditor editor(ParameterType(L"QueryType"), Expand(value));
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    // Rows without `pickedFirst` browse straight from the value set at creation.
    if (!pickedFirst.isEmpty()) {
        Choose(combo, pickedFirst);
        editor.UpdateValue(combo);
    }

    Choose(combo, Browse);
    if (answer == "failed")
        FileDialog::AnswerWithFailure(L"The file system is not available.");
    else if (answer == "comma")
        FileDialog::AnswerAccepted({FileURI(Expand("{dir}/a,b.chm"))});
    else
        FileDialog::AnswerCancelled();
    editor.UpdateValue(combo);

    QCOMPARE(combo->currentText(), Expand(current));
    QCOMPARE(editor.GetValue().toString(), Expand(value));
    QCOMPARE(Text(editor.GetSelectionData()), selectionData);
    // A refused comma file still raises one notification, although the value stays.
    QCOMPARE(m_application.NotificationCount(), answer == "comma" ? 1 : 0);
    if (reported.isEmpty())
        QVERIFY(m_application.Messages().empty());
    else if (answer == "comma")
        VerifyCommaRefused(m_application, Expand(reported));
    else
        VerifyReported(m_application, reported);
    const FileDialog::Setup& shown = FileDialog::AnsweredSetups().back();
    // For example, `startFile` `{dir}/other/x.chm` gives start `{dir}/other` and file name
    // `x.chm`. `fileName` works on the unexpanded text because the name has no `{dir}`.
    QVERIFY(shown.start == FileURI(DirectoryOf(Expand(startFile))));
    QCOMPARE(Text(shown.fileName), QFileInfo(startFile).fileName());
}

void tst_Query::browseInCheckList()
{
    const QString a = Expand("{dir}/a.chm");
    const QString b = Expand("{dir}/b.enc");
    QueryTypePropEditor editor(ParameterType(L"QueriesType"), QString());
    QWidget parent;
    auto* list = qobject_cast<QListWidget*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    QVERIFY(list);
    QCOMPARE(RowTexts(list), (QStringList{"", Browse}));
    // The empty row is present but hidden, so the list shows only the browse row.
    QVERIFY(list->item(0)->isHidden());

    list->setCurrentRow(1);
    FileDialog::AnswerAccepted({FileURI(a), FileURI(b)});
    editor.UpdateValue(list);

    // Browsed files replace the hidden row and are checked. The browse row stays last.
    QCOMPARE(RowTexts(list), (QStringList{a, b, Browse}));
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(editor.GetItems(), (QStringList{FileMarker, FileMarker}));
    QCOMPARE(editor.GetValue().toString(), a + "," + b);
    // Unlike the drop-down, the check list gives the joined value as selection data.
    QCOMPARE(Text(editor.GetSelectionData()), a + "," + b);
    QCOMPARE(m_application.NotificationCount(), 1);

    // Cancelled: the first row becomes current and the value stays; the dialog started at the value's last entry.
    list->setCurrentRow(2);
    FileDialog::AnswerCancelled();
    editor.UpdateValue(list);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(editor.GetValue().toString(), a + "," + b);
    QVERIFY(FileDialog::AnsweredSetups().back().start == FileURI(m_folder.path()));
    // Start comes from the last entry of the value here, `b.enc`, where the drop-down uses the
    // first.
    QCOMPARE(Text(FileDialog::AnsweredSetups().back().fileName), QStringLiteral("b.enc"));

    // A failing dialog is reported once and changes nothing.
    list->setCurrentRow(2);
    FileDialog::AnswerWithFailure(L"Access denied.");
    editor.UpdateValue(list);
    VerifyReported(m_application, QStringLiteral("Access denied."));
    QCOMPARE(RowTexts(list), (QStringList{a, b, Browse}));
    QCOMPARE(editor.GetItems(), (QStringList{FileMarker, FileMarker}));
    QCOMPARE(editor.GetValue().toString(), a + "," + b);
}

void tst_Query::browseRowCannotBeChecked()
{
    OpenWindows({"Q1"});
    QueryTypePropEditor editor(ParameterType(L"QueriesType"), QString());
    QWidget parent;
    auto* list = qobject_cast<QListWidget*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    // Rows are Q1 then browse. Space on the browse row must not check it, while space on Q1 does.
    editor.UpdateEditorContents(list);
    parent.show();

    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    list->setCurrentRow(0);
    editor.UpdateValue(list);

    QVERIFY(list->item(1)->checkState() != Qt::Checked);
    // Only the checked window query makes up the value.
    QCOMPARE(editor.GetValue().toString(), QStringLiteral("Q1"));
}

void tst_Query::realFileDialogStartsAtRememberedFile()
{
    const QString b = Expand("{dir}/b.enc");
    RememberQueryFile(Expand("{dir}/a.chm"));
    QueryTypePropEditor editor(ParameterType(L"QueryType"), QString());
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    Choose(combo, Browse);

    QString shownDirectory;
    QStringList preselected;
    QStringList filters;
    QTimer answer;
    // No answer is queued, so the timer polls every 10 ms for the modal `QFileDialog` shown while
    // `UpdateValue` waits. It then records what the dialog shows and accepts `b.enc`.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Dialog not open yet; keep polling.
        if (!dialog)
            return;
        // Stopped first so the dialog is accepted only once.
        answer.stop();
        shownDirectory = dialog->directory().absolutePath();
        preselected = dialog->selectedFiles();
        filters = dialog->nameFilters();
        // The dialog leaves a name line that has the focus alone, so the answer takes the focus away first.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(QFileInfo(b).fileName());
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(10);
    editor.UpdateValue(combo);

    // The dialog opens in the remembered file's folder with that file preselected.
    QCOMPARE(shownDirectory, QDir(m_folder.path()).absolutePath());
    QCOMPARE(preselected, QStringList{QDir(m_folder.path()).absoluteFilePath("a.chm")});
    QCOMPARE(filters, QStringList{"Query Files, encrypted files (*.chm *.enc)"});
    QCOMPARE(editor.GetValue().toString(), QDir(m_folder.path()).absoluteFilePath("b.enc"));
    // Accepting the real dialog notifies once, as a queued answer does.
    QCOMPARE(m_application.NotificationCount(), 1);
}

void tst_Query::autoFill_data()
{
    QTest::addColumn<bool>("withParameter");
    QTest::addColumn<bool>("autoFill");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("secondText");
    QTest::addColumn<QString>("selectionData");

    // With auto fill on, the first open window is taken, and the second text and selection data
    // carry its `window:` form.
    QTest::newRow("on, two windows")
        << true << true << QStringList{"Q1", "Q2"} << "QueryType" << "Q1" << "window:Q1" << "window:Q1";
    QTest::newRow("on, no window") << true << true << QStringList() << "QueryType" << "" << "" << "";
    QTest::newRow("off") << true << false << QStringList{"Q1", "Q2"} << "QueryType" << "" << "" << "";
    // Without a parameter attached, no auto fill happens even with a window open.
    QTest::newRow("no parameter") << false << true << QStringList{"Q1"} << "QueryType" << "" << "" << "";
    // The check list takes the value but leaves the selection data empty.
    QTest::newRow("open check list keeps its selection data")
        << true << true << QStringList{"Q1", "Q2"} << "QueriesType" << "Q1" << "window:Q1" << "";
}

void tst_Query::autoFill()
{
    QFETCH(bool, withParameter);
    QFETCH(bool, autoFill);
    QFETCH(QStringList, windows);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, secondText);
    QFETCH(QString, selectionData);
    OpenWindows(windows);
    const ParameterType parameterType(type.toStdWString());
    Vesk::Parameter parameter(L"Query", parameterType, L"");
    parameter.SetLumoAutoFill(autoFill);
    QueryTypePropEditor editor(parameterType, QString());
    if (withParameter)
        editor.SetParameter(&parameter);
    QWidget parent;
    editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem());

    // Preset outputs show that `ResolveValue` overwrites both, also with an empty result.
    std::wstring resolvedSecond = L"stale";
    std::wstring resolved = L"stale";
    // The second text comes before the value in the argument order.
    QVERIFY(editor.ResolveValue(L"Q2", resolvedSecond, resolved));

    QCOMPARE(Text(resolved), value);
    QCOMPARE(Text(resolvedSecond), secondText);
    QCOMPARE(Text(editor.GetSelectionData()), selectionData);
}

void tst_Query::listFromValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("listText");
    QTest::addColumn<QString>("startDirectory");

    // The value is split at commas into lines, each ending with a line feed. The file dialog
    // starts in the first entry's folder if that entry is an existing file, otherwise in the
    // remembered folder `{dir}/other`.
    QTest::newRow("empty value") << "" << "" << "{dir}/other";
    QTest::newRow("window query, then file") << "Q1,{dir}/a.chm" << "Q1\n{dir}/a.chm\n" << "{dir}/other";
    QTest::newRow("file, then window query") << "{dir}/a.chm,Q1" << "{dir}/a.chm\nQ1\n" << "{dir}";
    QTest::newRow("missing first file") << "{dir}/missing.chm" << "{dir}/missing.chm\n" << "{dir}/other";
}

void tst_Query::listFromValue()
{
    QFETCH(QString, value);
    QFETCH(QString, listText);
    QFETCH(QString, startDirectory);
    RememberQueryDirectory(Expand("{dir}/other/x.chm"));

    QuerylistTypeDialog dialog(nullptr, ParameterType(L"QuerylistType"), Expand(value), {});
    auto* list = dialog.findChild<QTextEdit*>();
    QCOMPARE(list->toPlainText(), Expand(listText));

    // A cancelled dialog leaves the list text as it was.
    FileDialog::AnswerCancelled();
    Button(&dialog, "Add File Queries")->click();
    QVERIFY(FileDialog::AnsweredSetups().back().start == FileURI(Expand(startDirectory)));
    QCOMPARE(list->toPlainText(), Expand(listText));
    QCOMPARE(m_application.NotificationCount(), 0);
}

void tst_Query::normalization_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("listText");

    // Tabs become spaces, spaces at line ends go, and blank lines merge. For example, `" \tQ1
    // \t\n\n  /q/a.chm\t\n \n\n"` gives the list `"Q1\n/q/a.chm\n"` and the value `"Q1,/q/a.chm"`.
    QTest::newRow("blank lines, spaces and tabs at line ends, trailing empty lines")
        << " \tQ1 \t\n\n  /q/a.chm\t\n \n\n" << "Q1,/q/a.chm" << "Q1\n/q/a.chm\n";
    // Nothing left still gives a list text of a single line feed.
    QTest::newRow("only spaces and line feeds") << "  \n \n\n  " << "" << "\n";
    QTest::newRow("empty list") << "" << "" << "\n";
    // Commas stay in the list text. The value merges doubled commas and drops a leading or
    // trailing one, so no entry is empty.
    QTest::newRow("two commas inside a line") << "Q1,,Q2\n" << "Q1,Q2" << "Q1,,Q2\n";
    QTest::newRow("spaces inside a line and next to a comma stay")
        << "my query , Q2\n" << "my query , Q2" << "my query , Q2\n";
    QTest::newRow("comma at the start and at the end") << ",Q1\nQ2,\n" << "Q1,Q2" << ",Q1\nQ2,\n";
    QTest::newRow("line of only a comma") << "Q1\n,\nQ2" << "Q1,Q2" << "Q1\n,\nQ2\n";
    QTest::newRow("only commas") << ",,\n,\n" << "" << ",,\n,\n";
    QTest::newRow("pasted with carriage returns") << "Q1\r\n\r\n  Q2 \r\n" << "Q1,Q2" << "Q1\nQ2\n";
}

void tst_Query::normalization()
{
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QFETCH(QString, listText);
    // The starting value is replaced by clearing the text before typing.
    QuerylistTypeDialog dialog(nullptr, ParameterType(L"QuerylistType"), QStringLiteral("old"), {});
    dialog.open();
    auto* list = dialog.findChild<QTextEdit*>();
    list->clear();
    list->insertPlainText(typed);

    // OK cleans the text, writes the cleaned list back into the edit and closes the dialog.
    Button(&dialog, "&OK")->click();

    QCOMPARE(dialog.GetValue(), value);
    QCOMPARE(list->toPlainText(), listText);
    QVERIFY(!dialog.IsCancelled());
    QVERIFY(!dialog.isVisible());
}

void tst_Query::normalizationFollowsRules()
{
    // Characters chosen to exercise every rule: spaces, tabs, carriage returns, line feeds and
    // commas.
    const QString alphabet = QStringLiteral("ab \t\r\n,");
    // Fixed seed, so every run checks the same 5000 texts and a failure repeats.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // Lengths from 0 to 23, so empty text is included.
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));

        const NormalizedQueryList cleaned = NormalizeQueryList(text.toStdWString());
        const QueryListRules::Result expected = QueryListRules::Apply(text);

        // The single-pass cleaning must match the literal rules, which repeat each rewrite until
        // it no longer applies.
        QCOMPARE(Text(cleaned.listText), expected.listText);
        QCOMPARE(Text(cleaned.value), expected.value);
        const QStringList entries = expected.value.split(QLatin1Char(','));
        // The value never holds an empty entry unless it is empty itself.
        QVERIFY2(expected.value.isEmpty() || !entries.contains(QString()), qPrintable(text));
    }
}

void tst_Query::addWindowQuery()
{
    QuerylistTypeDialog dialog(nullptr, ParameterType(L"QuerylistType"), QString(), {});
    // Windows are opened after the dialog is built, yet the choice lists them once the dialog is
    // opened.
    OpenWindows({"Q1", "Q2"});
    dialog.open();
    auto* choice = dialog.findChild<QComboBox*>();
    auto* list = dialog.findChild<QTextEdit*>();
    QCOMPARE(RowTexts(choice), (QStringList{"Q1", "Q2"}));

    list->setPlainText(QStringLiteral("abc"));
    Choose(choice, "Q2");
    Button(&dialog, "Add 3D Query")->click();
    // The name and a line feed are appended as they are, with no separator added after existing
    // text.
    QCOMPARE(list->toPlainText(), QStringLiteral("abcQ2\n"));

    Choose(choice, "Q1");
    Button(&dialog, "Add 3D Query")->click();
    QCOMPARE(list->toPlainText(), QStringLiteral("abcQ2\nQ1\n"));
}

void tst_Query::addFileQueries_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("listText");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QString>("nextStart");
    QTest::addColumn<QString>("reported");

    // The empty URI is skipped. The next dialog starts in the first chosen file's folder.
    QTest::newRow("accepted") << "accepted" << "Q1\n{dir}/other/x.chm\n{dir}/a.chm\n" << 1 << "{dir}/other" << "";
    // Cancelled or failed answers leave the list as it was and the next start at the remembered
    // folder.
    QTest::newRow("cancelled") << "cancelled" << "Q1\n" << 0 << "{dir}" << "";
    QTest::newRow("failed") << "failed" << "Q1\n" << 0 << "{dir}" << "Disk not ready.";
    // The refused file is left out and reported, while the other file is still added and notified.
    QTest::newRow("a file named with a comma is refused, the others are added")
        << "comma" << "Q1\n{dir}/other/x.chm\n" << 1 << "{dir}/other" << "{dir}/a,b.chm";
}

void tst_Query::addFileQueries()
{
    QFETCH(QString, answer);
    QFETCH(QString, listText);
    QFETCH(int, notifications);
    QFETCH(QString, nextStart);
    QFETCH(QString, reported);
    RememberQueryDirectory(Expand("{dir}/a.chm"));
    QuerylistTypeDialog dialog(nullptr, ParameterType(L"QuerylistType"), QStringLiteral("Q1"), {});
    auto* list = dialog.findChild<QTextEdit*>();
    if (answer == "accepted")
        FileDialog::AnswerAccepted({FileURI(Expand("{dir}/other/x.chm")), URI(), FileURI(Expand("{dir}/a.chm"))});
    else if (answer == "comma")
        FileDialog::AnswerAccepted({FileURI(Expand("{dir}/other/x.chm")), FileURI(Expand("{dir}/a,b.chm"))});
    else if (answer == "cancelled")
        FileDialog::AnswerCancelled();
    else
        FileDialog::AnswerWithFailure(L"Disk not ready.");

    Button(&dialog, "Add File Queries")->click();

    QCOMPARE(list->toPlainText(), Expand(listText));
    QCOMPARE(m_application.NotificationCount(), notifications);
    if (reported.isEmpty())
        QVERIFY(m_application.Messages().empty());
    else if (answer == "comma")
        VerifyCommaRefused(m_application, Expand(reported));
    else
        VerifyReported(m_application, reported);
    // `front` is this test's first dialog, since `init` cleared earlier setups.
    const FileDialog::Setup& shown = FileDialog::AnsweredSetups().front();
    // Here the parent is the main window, where the drop-down used its combo.
    QCOMPARE(shown.parent, &m_mainWindow);
    QCOMPARE(Text(shown.title), QStringLiteral("Choose Quillon query file(s)"));
    QCOMPARE(shown.filters, std::vector<std::wstring>{QueryFilter.toStdWString()});
    QCOMPARE(shown.fileMode, FileDialog::ExistingFiles);

    FileDialog::AnswerCancelled();
    Button(&dialog, "Add File Queries")->click();
    // A second click only checks where the next dialog starts.
    QVERIFY(FileDialog::AnsweredSetups().back().start == FileURI(Expand(nextStart)));
}

void tst_Query::listEditorAnswers()
{
    QuerylistTypePropEditor editor(ParameterType(L"QuerylistType"), QStringLiteral("Q1,Q2"));
    // Type match is exact and case-sensitive, so `querylistType` is refused.
    for (const wchar_t* other : {L"QueriesType", L"QueryType", L"querylistType"})
        QVERIFY(!editor.SupportsParameterType(ParameterType(other)));
    QVERIFY(editor.SupportsParameterType(ParameterType(L"QuerylistType")));

    std::wstring value = L"stale";
    std::wstring secondText = L"stale";
    QVERIFY(editor.GetDefaultValue(value, secondText));
    QVERIFY(value.empty() && secondText.empty());

    value = secondText = L"stale";
    // For the list type, resolving clears both outputs whatever value is given.
    QVERIFY(editor.ResolveValue(L"Q1,Q2", secondText, value));
    QVERIFY(value.empty() && secondText.empty());

    const boost::shared_ptr<ParameterDialog> dialog = editor.CreateParameterDialog(
        &m_application, nullptr, ParameterType(L"QuerylistType"), QStringLiteral("Q3,Q4"), {}, L"", L"");
    QVERIFY(dialog);
    QCOMPARE(dialog->GetValue(), QStringLiteral("Q3,Q4"));
    QCOMPARE(dialog->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Q3\nQ4\n"));
}

void tst_Query::listEditorCellEditsValueThroughDialog()
{
    const QString value = Expand("Q1,{dir}/a.chm");
    QuerylistTypePropEditor editor(ParameterType(L"QuerylistType"), value);
    QWidget parent;
    auto* line = qobject_cast<ParameterDialogEditLine*>(
        editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    QVERIFY(line);
    QCOMPARE(line->GetText(), value);
    // The same dialog object serves every opening of this cell.
    const boost::shared_ptr<ParameterDialog> dialog = line->GetDialog();
    auto* list = dialog->findChild<QTextEdit*>();
    QCOMPARE(list->toPlainText(), Expand("Q1\n{dir}/a.chm\n"));
    QSignalSpy committed(line, &ParameterDialogEditLine::valueCommitted);

    line->Button()->click();
    QVERIFY(dialog->isVisible());
    list->setPlainText(QStringLiteral("Q9\n"));
    // Cancel hides the dialog, keeps the value and emits no commit.
    Button(dialog.get(), "&Cancel")->click();
    QVERIFY(!dialog->isVisible());
    editor.UpdateValue(line);
    QCOMPARE(editor.GetValue().toString(), value);
    QCOMPARE(committed.count(), 0);

    line->Button()->click();
    Button(dialog.get(), "&Help")->click();
    QCOMPARE(m_application.HelpTopics(), std::vector<std::wstring>{L"RUVedududuruvavi/dl_specify-querylist.html"});
    // The list is emptied before typing, so only the typed lines remain.
    Button(dialog.get(), "Clear List")->click();
    list->insertPlainText(QStringLiteral(" Q2 \n\n\tQ3\n"));
    // OK cleans `" Q2 \n\n\tQ3\n"` to `"Q2,Q3"`, writes it to the line and commits once.
    Button(dialog.get(), "&OK")->click();
    QCOMPARE(line->GetText(), QStringLiteral("Q2,Q3"));
    QCOMPARE(committed.count(), 1);
    editor.UpdateValue(line);
    QCOMPARE(editor.GetValue().toString(), QStringLiteral("Q2,Q3"));
}

void tst_Query::listEditorLeavesNoCellWhenHostFails()
{
    QuerylistTypePropEditor editor(ParameterType(L"QuerylistType"), QStringLiteral("Q1"));
    QWidget parent;
    // Without a host, `CreateEditor` must throw and leave no widget under the parent.
    SetApplication(nullptr);
    QVERIFY_THROWS_EXCEPTION(Common::OrraException,
                             editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()));
    // Set back before the check so later tests have their host again.
    SetApplication(&m_application);
    QVERIFY(parent.findChildren<QWidget*>().isEmpty());
}

QTEST_MAIN(tst_Query)
#include "tst_query.moc"
