/*
 * Tests the protocol layer of the host application: ordered JSON rewriting that keeps untouched
 * source text, loading, editing and saving a workspace's protocol through ProtocolDocument,
 * computed counts, undo, cell widgets and the headless host executable. Each test and each data
 * row works on a fresh copy of the sample workspace in a temporary folder, made by init. Open
 * loads that copy into a MainWindow that is never shown, and Document() reaches its protocol,
 * which tests drive with ApplyText, Save and SaveAs before reading the file back or reopening it.
 * Headless tests run the host executable as a separate process through RunHost and check its exit
 * code, the JSON it prints and its error text. The plug-in host is loaded once in initTestCase and
 * outlives every window.
 */
#include "app/documents/OpenedFile.h"
#include "app/protocol/CellWidget.h"
#include "app/protocol/OrderedJson.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "parameters/ParameterDialogEditLine.h"

#include "PluginHost.h"
#include "ProtocolSteps.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include <QtTest>

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QUndoStack>

#include <cerrno>
#include <memory>
#include <random>

namespace {

// The macro names the sample workspace; tests never write to it, because init copies it into a
// temporary folder first.
const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

// Every parameter as "name=value|selection data|message".
QStringList Rows(const ProtocolModel& model)
{
    QStringList rows;
    // Rows come out in model order, so comparing two lists checks order as well as content.
    for (int row = 0; row < model.rowCount(); ++row) {
        const Vesk::Parameter& parameter = model.GetParameter(row);
        // Value, selection data and the message column are joined into one string, so a difference
        // in any of the three makes two Rows lists unequal; this is how save, reload and undo are
        // checked row for row.
        rows << QString::fromStdWString(parameter.GetName() + L"=" + parameter.GetValue() + L"|" +
                                        parameter.GetSelectionData()) +
                    "|" + model.index(row, ProtocolModel::MessageColumn).data().toString();
    }
    return rows;
}

QString Value(const ProtocolModel& model, const QString& name)
{
    // The name must be a row of the model: FindRow's result goes straight to GetParameter with no
    // check.
    return QString::fromStdWString(model.GetParameter(model.FindRow(name.toStdWString())).GetValue());
}

// Must match the entry in the sample protocol byte for byte, spacing included, because
// WithMinimumEntry replaces by exact text; if it does not match, replace changes nothing and the
// protocol comes back as it was.
const QByteArray MinimumEntry = R"({ "name": "Minimum features", "type": "BoundsType", "value": "2" })";

// The sample protocol with the "Minimum features" entry replaced.
QByteArray WithMinimumEntry(const QByteArray& protocol, const QByteArray& entry)
{
    // A copy is needed because the argument is const and QByteArray::replace edits in place before
    // returning a reference.
    QByteArray text = protocol;
    return text.replace(MinimumEntry, entry);
}

QString Message(const ProtocolModel& model, const QString& name)
{
    // The text of the row's message column, which is empty for a row without a message.
    return model.index(model.FindRow(name.toStdWString()), ProtocolModel::MessageColumn).data().toString();
}

// Result of one run of the host executable; exitCode stays -1 after a timeout or a crash, so no
// test expecting 0 to 3 can pass on such a run.
struct HostRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray error;
};

HostRun RunHost(const QStringList& arguments, const QString& workingDirectory = QString())
{
    // An empty working directory makes QProcess start the host in the test's own current
    // directory.
    QProcess host;
    host.setWorkingDirectory(workingDirectory);
    host.start(QStringLiteral(ORRA_HOST_EXECUTABLE), arguments);
    HostRun run;
    // Waits at most 120000 ms, two minutes; on timeout the run is returned with exitCode -1 and no
    // output.
    if (!host.waitForFinished(120000))
        return run;
    // A crash is mapped to -1 so it never reads as one of the exit codes the tests expect.
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = host.readAllStandardOutput();
    run.error = host.readAllStandardError();
    return run;
}

// A cell widget of the kind, offering the choices; a choice starting with "-" is a hidden row of a check list.
QWidget* MakeCellWidget(const QString& kind, const QStringList& choices, QWidget& parent)
{
    if (kind == "drop-down") {
        // Every widget is a child of parent, so it is freed together with it.
        auto* combo = new QComboBox(&parent);
        combo->addItems(choices);
        return combo;
    }
    if (kind == "check list") {
        auto* list = new QListWidget(&parent);
        for (const QString& choice : choices) {
            // The leading "-" is dropped from the label: "-b" becomes an item showing "b" that is
            // then hidden.
            auto* item = new QListWidgetItem(QString(choice).remove(0, choice.startsWith('-') ? 1 : 0), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Every row, hidden or not, starts checked.
            item->setCheckState(Qt::Checked);
            item->setHidden(choice.startsWith('-'));
        }
        return list;
    }
    if (kind == "dialog line")
        return new ParameterDialogEditLine(&parent, QStyleOptionViewItem(), QString(), true);
    // Any other kind, including "line", gets a plain QLineEdit.
    return new QLineEdit(&parent);
}

// What the widget shows: the current entry, the checked rows joined by ",", or the line's text.
QString ShownText(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* line = qobject_cast<ParameterDialogEditLine*>(widget))
        return line->GetText();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    // Reached for a check list or for a widget of none of the known kinds, which gives an empty
    // text.
    QStringList checked;
    auto* list = qobject_cast<QListWidget*>(widget);
    // The "list &&" test keeps a widget of an unknown kind from being dereferenced; rows are read
    // in list order, so with a, b, c and only c and a checked the result is "a,c", whatever order
    // the text named them in.
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            checked << list->item(i)->text();
    }
    return checked.join(',');
}

}

// QtTest runs the private slots in declaration order; initTestCase and cleanupTestCase run once,
// init and cleanup around every test function and every row of its data.
class tst_AppProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keyOrderSurvivesWriting();
    void unchangedPartsKeepTheirText_data();
    void unchangedPartsKeepTheirText();
    void saveAndLoadGiveTheSameValues();
    void saveKeepsUnknownKeysOrderAndLeftOutEntries();
    void saveAsToANewFolderKeepsThePaths();
    void saveAsWithoutDatabasesNamesNone();
    void numbersAndTextsKeepTheirSource_data();
    void numbersAndTextsKeepTheirSource();
    void unreadableValuesAreNotSavedOver_data();
    void unreadableValuesAreNotSavedOver();
    void valuesNeverGivenAreNotWritten();
    void failedSaveKeepsFileAndValues_data();
    void failedSaveKeepsFileAndValues();
    void fileChangedOnDiskIsNotOverwritten();
    void missingOrEmptyProtocolIsWrittenAnew_data();
    void missingOrEmptyProtocolIsWrittenAnew();
    void derivedValuesFollowTheQuery();
    void countsAreComputedNotRead();
    void undoRestoresValuesAndSelectionDataExactly();
    void appliedTextsCommitLikeTheGrid();
    void cellWidgetsShowAndOfferTexts_data();
    void cellWidgetsShowAndOfferTexts();

    void randomStepsMatchTheModel_data();
    void randomStepsMatchTheModel();

    void headlessSetSavePrint();
    void relativePathsFollowTheBaseDirectory();
    void headlessFailures_data();
    void headlessFailures();
    void headlessPrintCarriesTheRowMessages();

private:
    // Opens the workspace in a window that is never shown.
    void Open(const QString& workspace);
    // Only valid after Open, since it dereferences the current window.
    ProtocolDocument& Document() const;

    // Loaded once for the whole run and destroyed last, after the window built on its application.
    std::unique_ptr<PluginHost> m_host;
    // Replaced by each Open; dropped in cleanup before the folder whose files it has open.
    std::unique_ptr<MainWindow> m_window;
    // A fresh copy of the sample workspace for each test and each data row.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_AppProtocol::initTestCase()
{
    m_host = std::make_unique<PluginHost>();
    // A failure here ends the whole run, showing the host's own error text.
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppProtocol::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // Every test starts from unchanged files, so it may overwrite protocol.json or remove files
    // freely.
    QVERIFY(CopyFolder(SampleWorkspace, m_folder->path()));
}

void tst_AppProtocol::cleanup()
{
    // A molecule file still being read from the copy would report its removal to a later test.
    m_host->Application().WaitUntilFilesIndexed();
    // The window goes before the folder, so it never holds files of a folder that is being
    // removed.
    m_window.reset();
    m_folder.reset();
}

void tst_AppProtocol::cleanupTestCase()
{
    // The window is dropped before the host whose application it was built on.
    m_window.reset();
    m_host.reset();
}

void tst_AppProtocol::Open(const QString& workspace)
{
    // Without this reset the new window would be built while the old one still existed, because
    // the assignment destroys the old window only after make_unique has finished.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(workspace));
}

ProtocolDocument& tst_AppProtocol::Document() const
{
    return m_window->Document();
}

void tst_AppProtocol::keyOrderSurvivesWriting()
{
    const QByteArray text = R"({"z": 1, "a~/b": {"y": [1, {"q": 2, "p": 3}], "x": "\u00e9\"\\"}, "m": null})";
    QJsonObject object = QJsonDocument::fromJson(text).object();
    // Write takes the new values plus what Read recorded of the source text; with nothing changed
    // it must give the source back byte for byte.
    QCOMPARE(OrderedJson::Write(object, OrderedJson::Read(text)), text);
    // Only "m" changes, from null to 2.
    object.insert("m", 2);
    // Only the changed value is new; keys, escapes and layout stay.
    QCOMPARE(OrderedJson::Write(object, OrderedJson::Read(text)),
             QByteArray(R"({"z": 1, "a~/b": {"y": [1, {"q": 2, "p": 3}], "x": "\u00e9\"\\"}, "m": 2})"));
}

void tst_AppProtocol::unchangedPartsKeepTheirText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    // Uneven spacing and a reversed key order in entry B, so any reformatting of unchanged parts
    // would show in the comparison.
    const QByteArray layout = "{\n  \"documents\": [\n    \"a.sdf\",\n    \"b.sdf\"\n  ],\n"
                              "  \"parameters\": [\n    {\"name\": \"A\",  \"value\": \"1\"},\n"
                              "    { \"value\": \"2\", \"name\": \"B\" }\n  ]\n}\n";
    QTest::newRow("nothing changed") << layout << layout << layout;
    // The written JSON has a different layout and only B's value differs, from "2" to "3", so the
    // expected text differs from the source in that one token alone.
    QTest::newRow("one row changed")
        << layout
        << QByteArray(R"({"documents": ["a.sdf", "b.sdf"], "parameters": [{"name": "A", "value": "1"},
                         {"name": "B", "value": "3"}]})")
        << QByteArray(layout).replace("\"value\": \"2\"", "\"value\": \"3\"");
    QByteArray crlf = layout;
    // Every LF becomes CR LF, line ends the written text must keep.
    crlf.replace("\n", "\r\n");
    // Here the documents list shrinks from two names to one; the expected text keeps CR LF on each
    // remaining line.
    QTest::newRow("CR LF kept on every line")
        << crlf << QByteArray(R"({"documents": ["a.sdf"], "parameters": [{"name": "A",  "value": "1"},
                              {"value": "2", "name": "B"}]})")
        << QByteArray("{\r\n  \"documents\": [\r\n    \"a.sdf\"\r\n  ],\r\n  \"parameters\": [\r\n"
                      "    {\"name\": \"A\",  \"value\": \"1\"},\r\n    { \"value\": \"2\", \"name\": \"B\" }\r\n  ]\r\n}\r\n");
    // The new "c.sdf" takes the indentation of its siblings, and the emptied parameters list is
    // written as "[]".
    QTest::newRow("a list grown by one")
        << layout << QByteArray(R"({"documents": ["a.sdf", "b.sdf", "c.sdf"], "parameters": []})")
        << QByteArray("{\n  \"documents\": [\n    \"a.sdf\",\n    \"b.sdf\",\n    \"c.sdf\"\n  ],\n  \"parameters\": []\n}\n");
    // Starts with the UTF-8 byte order mark and indents one space per level.
    const QByteArray oneSpace = "\xEF\xBB\xBF{\n \"parameters\": [\n  {\"name\": \"A\", \"value\": \"1\"}\n ]\n}\n";
    QTest::newRow("one-space indentation and a byte order mark")
        << oneSpace << QByteArray(R"({"parameters": [{"name": "A", "value": "2"}]})")
        << QByteArray(oneSpace).replace("\"1\"", "\"2\"");
    // The added entry is indented like its sibling and written with spaces inside its braces.
    QTest::newRow("an entry added in the file's indentation")
        << oneSpace << QByteArray(R"({"parameters": [{"name": "A", "value": "1"}, {"name": "B", "value": ""}]})")
        << QByteArray(oneSpace).replace("}\n ]", "},\n  { \"name\": \"B\", \"value\": \"\" }\n ]");
    // A new key goes at the end of its entry, on the same line.
    QTest::newRow("a key added to an entry")
        << oneSpace << QByteArray(R"({"parameters": [{"name": "A", "value": "1", "selectionData": "x"}]})")
        << QByteArray(oneSpace).replace("\"1\"}", "\"1\", \"selectionData\": \"x\"}");
    // Line ends are CR alone; the new "documents" key follows the existing key, with the same CR
    // and indentation.
    QTest::newRow("CR-only line ends")
        << QByteArray("{\r \"parameters\": []\r}\r") << QByteArray(R"({"parameters": [], "documents": ["a"]})")
        << QByteArray("{\r \"parameters\": [],\r \"documents\": [\"a\"]\r}\r");
    QTest::newRow("raw control characters are escaped")
        << QByteArray("{\"a\": \"x\x01y\ty\", \"b\": \"1\"}") << QByteArray(R"({"a": "x\u0001y\ty", "b": "1"})")
        << QByteArray(R"({"a": "x\u0001y\ty", "b": "1"})");
    // 1e400 and -1e-400 lie outside what a double can hold; they keep their source text while "b"
    // changes.
    QTest::newRow("numbers beyond a double's range keep their text")
        << QByteArray(R"({"big": 1e400, "small": -1e-400, "b": "1"})")
        << QByteArray(R"({"big": 1e400, "small": -1e-400, "b": "2"})")
        << QByteArray(R"({"big": 1e400, "small": -1e-400, "b": "2"})");
    // "a" appears twice; the expected text keeps only the last one, in its own place after "b".
    QTest::newRow("a key given twice keeps its last entry")
        << QByteArray(R"({"a": 1, "b": 2, "a": 3})") << QByteArray(R"({"a": 3, "b": 2})")
        << QByteArray(R"({"b": 2, "a": 3})");
}

// Saving after one edit changes only the lines of that edit: what did not change is written as it stood, in the
// file's own layout, line ends and byte order mark.
void tst_AppProtocol::unchangedPartsKeepTheirText()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    const QJsonDocument value = OrderedJson::Parse(written);
    // A row whose written text does not parse fails here, before it could be compared as an empty
    // object.
    QVERIFY(value.isObject());
    QCOMPARE(OrderedJson::Write(value.object(), OrderedJson::Read(source)), expected);
}

void tst_AppProtocol::saveAndLoadGiveTheSameValues()
{
    Open(m_folder->path());
    // The rows as loaded from the untouched copy of the sample workspace.
    const QStringList loaded = Rows(Document().Model());
    QString error;
    // Saving without edits rewrites the copy; reopening it must give the same rows, messages
    // included.
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    Open(m_folder->path());
    QCOMPARE(Rows(Document().Model()), loaded);
    // A second round writes the same text.
    const QByteArray first = ReadFile(Document().ProtocolFile());
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    QCOMPARE(ReadFile(Document().ProtocolFile()), first);
}

void tst_AppProtocol::saveKeepsUnknownKeysOrderAndLeftOutEntries()
{
    const QString file = m_folder->filePath("protocol.json");
    // The first "Low" has a numeric value, an unknown "comment" key and stale selection data;
    // "Broken" has no type; a second "Low" follows; "version" and "databaseFolder" are keys the
    // test expects to stay.
    QVERIFY(WriteFile(file, R"({
  "version": 3,
  "parameters": [
    { "type": "BoundsType", "name": "Low", "value": 1, "comment": "kept", "selectionData": "old" },
    { "name": "Broken" },
    { "name": "Low", "type": "BoundsType", "value": "9" }
  ],
  "databaseFolder": "databases"
}
)"));
    Open(m_folder->path());
    QString error;
    // The free text "2 or so" is accepted for a BoundsType row.
    QVERIFY(Document().ApplyText("Low", "2 or so", error));
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    // Only the first "Low" changes: its value becomes a string, "comment" stays and
    // "selectionData" is gone; "Broken", the second "Low" and the other keys stay as they were.
    QCOMPARE(ReadFile(file), QByteArray(R"({
  "version": 3,
  "parameters": [
    { "type": "BoundsType", "name": "Low", "value": "2 or so", "comment": "kept" },
    { "name": "Broken" },
    { "name": "Low", "type": "BoundsType", "value": "9" }
  ],
  "databaseFolder": "databases"
}
)"));
}

void tst_AppProtocol::saveAsToANewFolderKeepsThePaths()
{
    Open(m_folder->path());
    QString error;
    QVERIFY(Document().ApplyText("Minimum features", "1", error));
    QTemporaryDir elsewhere;
    // None of these folders exists yet; the check below shows SaveAs creates them.
    const QString target = elsewhere.filePath("copy/of/workspace");
    QCOMPARE(Document().SaveAs(target, error), ProtocolDocument::SaveResult::Saved);
    QVERIFY(!Document().IsModified());
    QCOMPARE(Document().ProtocolFile(), target + "/protocol.json");
    const QStringList saved = Rows(Document().Model());

    const Workspace reopened = WorkspaceLoader::Load(target);
    QVERIFY2(reopened.problems.isEmpty(), qPrintable(reopened.problems.join('\n')));
    // The workspace saved elsewhere still finds the sample's four documents.
    QCOMPARE(reopened.documents.size(), qsizetype(4));
    // Its base directory is still the original copy, compared after cleanPath.
    QCOMPARE(reopened.baseDirectory, QDir::cleanPath(m_folder->path()));
    Open(target);
    QCOMPARE(Rows(Document().Model()), saved);
    QCOMPARE(Value(Document().Model(), "Minimum features"), QStringLiteral("1"));

    // A protocol file of another name.
    const QString file = elsewhere.filePath("screening.json");
    QCOMPARE(Document().SaveAs(file, error), ProtocolDocument::SaveResult::Saved);
    Open(file);
    QCOMPARE(Document().ProtocolFile(), file);
    QCOMPARE(Rows(Document().Model()), saved);
}

// A workspace without a databases folder, saved elsewhere, does not come to name one that is not there.
void tst_AppProtocol::saveAsWithoutDatabasesNamesNone()
{
    QTemporaryDir minimal;
    // A workspace of one protocol file and nothing else.
    QVERIFY(WriteFile(minimal.filePath("protocol.json"),
                      R"({"parameters": [{"name": "Minimum features", "type": "BoundsType", "value": "2"}]})"));
    Open(minimal.path());
    QString error;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("copy");
    QCOMPARE(Document().SaveAs(target, error), ProtocolDocument::SaveResult::Saved);
    const Workspace reopened = WorkspaceLoader::Load(target);
    // Reloading the copy must report no problems, such as a folder it names but cannot find.
    QVERIFY2(reopened.problems.isEmpty(), qPrintable(reopened.problems.join('\n')));
}

void tst_AppProtocol::numbersAndTextsKeepTheirSource_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("converted");
    // Each source text is placed raw in the file, and the read column is what the model must show
    // for it.
    QTest::newRow("seven digits") << QByteArray("1234567") << "1234567" << false;
    QTest::newRow("digits beyond a double") << QByteArray("12345678901234567890") << "12345678901234567890" << false;
    QTest::newRow("negative zero") << QByteArray("-0.0") << "-0.0" << false;
    QTest::newRow("exponent") << QByteArray("1E+2") << "1E+2" << false;
    QTest::newRow("escaped text") << QByteArray(R"("caf\u00e9")") << QString::fromUtf8("caf\xc3\xa9") << false;
    QTest::newRow("unpaired surrogate") << QByteArray(R"("a\ud800")") << QString("a") + QChar(0xfffd) << true;
}

// Every number and text the host does not change is written back as the file had it; a value read only by
// converting it says so on its row.
void tst_AppProtocol::numbersAndTextsKeepTheirSource()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, read);
    QFETCH(bool, converted);
    const QString file = m_folder->filePath("protocol.json");
    // The same source text goes into "value", "selectionData" and an unknown "extra" key of the
    // Minimum features entry.
    QByteArray protocol = WithMinimumEntry(ReadFile(file), R"({ "name": "Minimum features", "type": "BoundsType", "value": )" +
                                                               source + R"(, "selectionData": )" + source +
                                                               R"(, "extra": )" + source + " }");
    // It also becomes a top-level "version" key placed before "protocol", which relies on the
    // sample protocol holding a "protocol" key.
    protocol.replace("\"protocol\": ", "\"version\": " + source + ", \"protocol\": ");
    QVERIFY(WriteFile(file, protocol));
    Open(m_folder->path());
    const ProtocolModel& model = Document().Model();
    const Vesk::Parameter& minimum = model.GetParameter(model.FindRow(L"Minimum features"));
    QCOMPARE(QString::fromStdWString(minimum.GetValue()), read);
    QCOMPARE(QString::fromStdWString(minimum.GetSelectionData()), read);
    QCOMPARE(Message(model, "Minimum features").contains("unpaired surrogate, read as U+FFFD"), converted);

    QString error;
    // An edit elsewhere makes the save a real rewrite, so the checks below show untouched values
    // keep their text even where the read value differs from it.
    QVERIFY(Document().ApplyText("Maximum features", "4", error));
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    const QByteArray saved = ReadFile(file);
    for (const QByteArray& key : QByteArrayList{"value", "selectionData", "extra", "version"})
        QVERIFY2(saved.contains("\"" + key + "\": " + source), saved.constData());
    // The edited value is written as a JSON string.
    QVERIFY2(saved.contains(R"("value": "4")"), saved.constData());
}

void tst_AppProtocol::unreadableValuesAreNotSavedOver_data()
{
    QTest::addColumn<QByteArray>("entry");
    // Each row gives the BoundsType entry a value of a JSON type it cannot read: an object, an
    // array, a boolean, or a boolean selectionData.
    QTest::newRow("object value") << QByteArray(R"("value": {"nested": "2"})");
    QTest::newRow("list value") << QByteArray(R"("value": [3])");
    QTest::newRow("true value") << QByteArray(R"("value": true)");
    QTest::newRow("selection data false") << QByteArray(R"("value": "2", "selectionData": false)");
}

void tst_AppProtocol::unreadableValuesAreNotSavedOver()
{
    QFETCH(QByteArray, entry);
    const QString file = m_folder->filePath("protocol.json");
    const QByteArray protocol =
        WithMinimumEntry(ReadFile(file), R"({ "name": "Minimum features", "type": "BoundsType", )" + entry + " }");
    QVERIFY(WriteFile(file, protocol));
    Open(m_folder->path());
    QVERIFY2(Message(Document().Model(), "Minimum features").contains("could not be read"),
             qPrintable(Message(Document().Model(), "Minimum features")));
    QString error;
    QVERIFY(Document().ApplyText("Maximum features", "4", error));
    // A save is refused while any row could not be read, and the error names that row; SaveAs is
    // refused too, and the file stays as written.
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Failed);
    QVERIFY2(error.contains("\"Minimum features\" could not be read"), qPrintable(error));
    QTemporaryDir elsewhere;
    QCOMPARE(Document().SaveAs(elsewhere.path(), error), ProtocolDocument::SaveResult::Failed);
    QCOMPARE(ReadFile(file), protocol);

    // A value the user sets replaces it; undoing that brings the refusal back.
    QVERIFY(Document().ApplyText("Minimum features", "1", error));
    QVERIFY(Message(Document().Model(), "Minimum features").isEmpty());
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    // Undo brings back the unreadable value, and with it the refusal.
    Document().UndoStack()->undo();
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Failed);
    // The refused save left the file as the earlier save wrote it, so reopening shows "1".
    Open(m_folder->path());
    QCOMPARE(Value(Document().Model(), "Minimum features"), QStringLiteral("1"));
}

void tst_AppProtocol::valuesNeverGivenAreNotWritten()
{
    const QString file = m_folder->filePath("protocol.json");
    // "Structure" has no value key at all.
    QVERIFY(WriteFile(file, R"({"parameters": [
  { "name": "Structure", "type": "NoEditorType" },
  { "name": "Low", "type": "BoundsType", "value": "1" }
]}
)"));
    Open(m_folder->path());
    QString error;
    QVERIFY(Document().ApplyText("Low", "2", error));
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    // Saving must not add a value to an entry that never had one.
    QCOMPARE(ReadFile(file), QByteArray(R"({"parameters": [
  { "name": "Structure", "type": "NoEditorType" },
  { "name": "Low", "type": "BoundsType", "value": "2" }
]}
)"));
}

void tst_AppProtocol::failedSaveKeepsFileAndValues_data()
{
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<bool>("inject");
    QTest::addColumn<QString>("reason");
    // An empty protocol keeps the sample file; the failure is injected into the write itself.
    QTest::newRow("write fails half-way") << QByteArray() << true << "No space left on device";
    QTest::newRow("not JSON") << QByteArray("{ \"parameters\": [") << false << "it is not valid JSON";
    QTest::newRow("not one object") << QByteArray("[1, 2]") << false << "does not hold one JSON object";
    // The protocol path is replaced by a folder of the same name.
    QTest::newRow("protocol path is a folder") << QByteArray("folder") << false << "it is a folder";
}

void tst_AppProtocol::failedSaveKeepsFileAndValues()
{
    QFETCH(QByteArray, protocol);
    QFETCH(bool, inject);
    QFETCH(QString, reason);
    const QString file = m_folder->filePath("protocol.json");
    if (protocol == "folder") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
    } else if (!protocol.isEmpty()) {
        QVERIFY(WriteFile(file, protocol));
    }
    // The file as it stands before the save, which must be unchanged afterwards.
    const QByteArray before = ReadFile(file);
    Open(m_folder->path());
    QString error;
    if (inject) {
        QVERIFY(Document().ApplyText("Minimum features", "1", error));
        // The write step of the next save fails with ENOSPC; the successful save further on shows
        // the failure is spent by one save.
        Document().Writer().InjectFailure(FileReplacer::Step::Write, ENOSPC);
    }
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Failed);
    // The error must give both the reason and the protocol path.
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(file), qPrintable(error));
    QCOMPARE(ReadFile(file), before);
    // Any file named with "protocol", hidden files included, must be only protocol.json itself, or
    // none when that path is a folder: no leftover file from the failed save.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).filter("protocol"),
             QFileInfo(file).isFile() ? QStringList{"protocol.json"} : QStringList());
    if (inject) {
        // A failed save keeps the edit in memory and the document marked as modified.
        QVERIFY(Document().IsModified());
        QCOMPARE(Value(Document().Model(), "Minimum features"), QStringLiteral("1"));
        // The next save works.
        QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
        QVERIFY(!Document().IsModified());
    }
}

void tst_AppProtocol::fileChangedOnDiskIsNotOverwritten()
{
    Open(m_folder->path());
    QString error;
    QVERIFY(Document().ApplyText("Maximum features", "4", error));
    const QString file = Document().ProtocolFile();
    QByteArray outside = ReadFile(file);
    // Another program changes the file after it was loaded.
    outside.replace("\"value\": \"3\"", "\"value\": \"5\"");
    QVERIFY(WriteFile(file, outside));
    // The save sees the change, reports ChangedOnDisk and leaves the other program's text in
    // place; the document stays modified.
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::ChangedOnDisk);
    QCOMPARE(ReadFile(file), outside);
    QVERIFY(Document().IsModified());
    // The second argument makes the save write anyway.
    QCOMPARE(Document().Save(error, true), ProtocolDocument::SaveResult::Saved);
    Open(m_folder->path());
    QCOMPARE(Value(Document().Model(), "Maximum features"), QStringLiteral("4"));
}

void tst_AppProtocol::missingOrEmptyProtocolIsWrittenAnew_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("missing") << false;
    QTest::newRow("empty") << true;
}

void tst_AppProtocol::missingOrEmptyProtocolIsWrittenAnew()
{
    QFETCH(bool, empty);
    const QString file = m_folder->filePath("protocol.json");
    // A file of whitespace alone counts as empty.
    QVERIFY(empty ? WriteFile(file, "  \n") : QFile::remove(file));
    Open(m_folder->path());
    QString error;
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    const QJsonDocument written = QJsonDocument::fromJson(ReadFile(file));
    // With no readable protocol there are no parameters, so the new file holds an empty
    // "parameters" list.
    QCOMPARE(written.object().value("parameters").toArray().size(), 0);
}

void tst_AppProtocol::derivedValuesFollowTheQuery()
{
    Open(m_folder->path());
    ProtocolModel& model = Document().Model();
    QString error;
    QVERIFY(Document().ApplyText("Feature group", "Hinge contacts", error));
    // 5 features, 2 or 3 of them: 10 + 10.
    QCOMPARE(Value(model, "Total features"), QStringLiteral("5"));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("20"));

    QVERIFY(Document().ApplyText("Query", "Allosteric", error));
    QCOMPARE(QString::fromStdWString(model.GetParameter(model.FindRow(L"Query")).GetSelectionData()),
             QStringLiteral("window:Allosteric"));
    // 4 features, 2 or 3 of them: 6 + 4.
    QCOMPARE(Value(model, "Total features"), QStringLiteral("4"));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("10"));
    // Allosteric has no group of that name: the choice stays, flagged.
    QCOMPARE(Value(model, "Feature group"), QStringLiteral("Hinge contacts"));
    // QTRY_COMPARE keeps processing events and checking until the message matches or its timeout
    // passes, so the message may come after ApplyText returns.
    QTRY_COMPARE(Message(model, "Feature group"),
                 QStringLiteral("\"Hinge contacts\" is kept, but \"Query\" no longer offers it"));

    // Back to a query that offers it: the flag goes. A bound changes only the combinations.
    QVERIFY(Document().ApplyText("Query", "Hinge", error));
    QTRY_COMPARE(Message(model, "Feature group"), QString());
    QVERIFY(Document().ApplyText("Maximum features", "5", error));
    // 5 features, 2 to 5 of them: 10 + 10 + 5 + 1.
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("26"));
    QCOMPARE(Value(model, "Total features"), QStringLiteral("5"));

    // A query file: its features are the choices.
    QVERIFY(Document().ApplyText("Query", m_folder->filePath("queries/Pocket.chm"), error));
    QCOMPARE(Value(model, "Total features"), QStringLiteral("3"));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("0"));
    // The kept group is flagged again for the query file.
    QTRY_VERIFY(!Message(model, "Feature group").isEmpty());
}

// A count in the file is stale once its query changed: loading and a changed query file compute it again.
void tst_AppProtocol::countsAreComputedNotRead()
{
    const QString file = m_folder->filePath("protocol.json");
    const QString pocket = m_folder->filePath("queries/Pocket.chm");
    QByteArray protocol = ReadFile(file);
    // The query becomes the absolute path of Pocket.chm instead of "autoFill".
    protocol.replace(R"({ "name": "Query", "type": "QueryType", "autoFill": true })",
                     R"({ "name": "Query", "type": "QueryType", "value": ")" + pocket.toUtf8() + "\" }");
    // Stale counts are written into the file, one as text and one as a number.
    protocol.replace(R"("type": "TotalfeaturesOfQueryType", )", R"("type": "TotalfeaturesOfQueryType", "value": "5", )");
    protocol.replace(R"("type": "CombinationsOfQueryBoundsBoundsType",)",
                     R"("type": "CombinationsOfQueryBoundsBoundsType", "value": 20,)");
    QVERIFY(WriteFile(file, protocol));
    Open(m_folder->path());
    const ProtocolModel& model = Document().Model();
    // 3 features, 2 or 3 of them: 3 + 1.
    QCOMPARE(Value(model, "Total features"), QStringLiteral("3"));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("4"));
    // Computing the counts on load is not an edit, so the document stays clean.
    QVERIFY(!Document().IsModified());

    QByteArray query = ReadFile(pocket);
    // The query file changes on disk to add HYDROPHOBIC to its aromatic feature.
    QVERIFY(WriteFile(pocket, query.replace("RING_AROMATIC)", "RING_AROMATIC HYDROPHOBIC)")));
    // 4 features: 6 + 4.
    QTRY_COMPARE(Value(model, "Total features"), QStringLiteral("4"));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("10"));
    QString error;
    QVERIFY(Document().ApplyText("Maximum features", "4", error));
    // 4 features, 2 to 4 of them: 6 + 4 + 1.
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("11"));
    QCOMPARE(Value(model, "Total features"), QStringLiteral("4"));
}

void tst_AppProtocol::undoRestoresValuesAndSelectionDataExactly()
{
    Open(m_folder->path());
    QUndoStack* undo = Document().UndoStack();
    const QStringList loaded = Rows(Document().Model());
    QString error;
    QVERIFY(Document().ApplyText("Feature group", "Acceptors", error));
    const QStringList chosen = Rows(Document().Model());
    QVERIFY(Document().ApplyText("Query", "Allosteric", error));
    const QStringList switched = Rows(Document().Model());
    // Each ApplyText is one undo step.
    QCOMPARE(undo->count(), 2);
    QVERIFY(Document().IsModified());

    undo->undo();
    QCOMPARE(Rows(Document().Model()), chosen);
    undo->undo();
    QCOMPARE(Rows(Document().Model()), loaded);
    // Undoing back to the loaded state is the clean state.
    QVERIFY(!Document().IsModified());
    undo->redo();
    undo->redo();
    QCOMPARE(Rows(Document().Model()), switched);

    // Saving marks the clean state; a commit that changes nothing is no step.
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    QVERIFY(!Document().IsModified());
    // Allosteric is already the query, so this apply changes nothing and the count stays at 2.
    QVERIFY(Document().ApplyText("Query", "Allosteric", error));
    QCOMPARE(undo->count(), 2);
    // After the save the clean state is at the top, so undoing moves away from it.
    undo->undo();
    QVERIFY(Document().IsModified());
}

void tst_AppProtocol::appliedTextsCommitLikeTheGrid()
{
    Open(m_folder->path());
    ProtocolModel& model = Document().Model();
    QString error;
    QVERIFY(Document().ApplyText("Screening queries", "Allosteric,Hinge", error));
    // The stored list follows the order of the choices, not the order of the text given.
    QCOMPARE(Value(model, "Screening queries"), QStringLiteral("Hinge,Allosteric"));
    QVERIFY(Document().ApplyText("Excluded features", "HYDROPHOBIC", error));
    QCOMPARE(Value(model, "Excluded features"), QStringLiteral("HYDROPHOBIC"));
    QVERIFY(Document().ApplyText("Database", "Kinase fragments", error));
    QCOMPARE(Value(model, "Database"), QStringLiteral("Kinase fragments"));

    // Each refused apply leaves its reason in error and adds no undo step.
    QVERIFY(!Document().ApplyText("Total features", "7", error));
    QVERIFY2(error.contains("computed from other parameters"), qPrintable(error));
    QVERIFY(!Document().ApplyText("Structure", "other", error));
    QVERIFY2(error.contains("\"other\" is not one of the choices of \"Structure\""), qPrintable(error));
    QVERIFY(!Document().ApplyText("Nothing", "1", error));
    QVERIFY2(error.contains("no parameter named \"Nothing\""), qPrintable(error));
    // Three undo steps, one for each apply that was accepted.
    QCOMPARE(Document().UndoStack()->count(), 3);
}

void tst_AppProtocol::cellWidgetsShowAndOfferTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("showing");
    QTest::addColumn<bool>("offered");
    const QStringList abc{"a", "b", "c"};
    // Columns: the widget kind and its choices, the text tried, whether it is shown whole, what
    // the widget then shows, and whether the text is one the widget offers.
    QTest::newRow("drop-down entry") << "drop-down" << abc << "b" << true << "b" << true;
    QTest::newRow("drop-down without the text") << "drop-down" << abc << "z" << false << "" << false;
    QTest::newRow("drop-down: a list is no entry") << "drop-down" << abc << "a,b" << false << "" << false;
    // Both named rows are checked and the others unchecked; the widget lists them in row order,
    // "a,c".
    QTest::newRow("check list: named rows only") << "check list" << abc << "c,a" << true << "a,c" << true;
    // The known part "a" is still checked although the whole text is not shown.
    QTest::newRow("check list: an unknown part") << "check list" << abc << "a,z" << false << "a" << false;
    QTest::newRow("check list: a hidden row is not offered")
        << "check list" << QStringList{"a", "-b"} << "b" << false << "" << false;
    // A line shows any text but offers none as a choice.
    QTest::newRow("line takes any text") << "line" << QStringList() << "x y" << true << "x y" << false;
    QTest::newRow("dialog line takes any text")
        << "dialog line" << QStringList() << "q.chm" << true << "q.chm" << false;
}

// The one place that knows the kinds of cell widget: the texts the grid and a script commit go through it.
void tst_AppProtocol::cellWidgetsShowAndOfferTexts()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, choices);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QFETCH(QString, showing);
    QFETCH(bool, offered);
    QWidget parent;
    QWidget* widget = MakeCellWidget(kind, choices, parent);
    const CellWidget cell(widget);
    // Offers is asked before ShowText changes the widget.
    QCOMPARE(cell.Offers(text), offered);
    QCOMPARE(cell.ShowText(text), shown);
    QCOMPARE(ShownText(widget), showing);
    // Only a check list gets a placement rectangle; every other kind gives a null one.
    QCOMPARE(cell.Placement(QRect(0, 0, 100, 20)).isNull(), kind != "check list");
}

void tst_AppProtocol::randomStepsMatchTheModel_data()
{
    // A longer run outside CI: QUILLON_PROTOCOL_STEPS=20000 QUILLON_PROTOCOL_SEED=7 (see README).
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the
    // three short runs below are used then.
    const int longSteps = qEnvironmentVariableIntValue("QUILLON_PROTOCOL_STEPS");
    if (longSteps > 0) {
        QTest::newRow("long run") << unsigned(qEnvironmentVariableIntValue("QUILLON_PROTOCOL_SEED")) << longSteps;
        return;
    }
    // Fixed seeds and mt19937's fixed sequence make each run repeat exactly.
    for (const unsigned seed : {1u, 2u, 3u})
        QTest::addRow("seed %u", seed) << seed << 700;
}

void tst_AppProtocol::randomStepsMatchTheModel()
{
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    std::mt19937 generator(seed);
    // The steps run in a "steps" folder inside the copy, which becomes the application's base
    // directory.
    m_host->Application().SetBaseDirectory(m_folder->filePath("steps"));
    ProtocolSteps run(m_folder->filePath("steps"),
                      [&generator](unsigned bound) -> std::optional<unsigned> { return generator() % bound; });
    const QString failure = run.Run(steps);
    // The step count and tally are printed even when a step failed, before the check below.
    qInfo("%d steps: %s", run.StepsRun(), qPrintable(run.Tally()));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(run.StepsRun(), steps);
}

void tst_AppProtocol::headlessSetSavePrint()
{
    const HostRun run = RunHost({"--set", "Query=Allosteric", "--set", "Minimum features=1", "--save", "--print",
                                 m_folder->path()});
    // On failure the host's error output is shown.
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray printed = QJsonDocument::fromJson(run.out).array();
    // One entry for each row of the sample protocol.
    QCOMPARE(printed.size(), 20);
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue& entry : printed)
        byName.insert(entry["name"].toString(), entry.toObject());
    QCOMPARE(byName["Query"]["value"].toString(), QStringLiteral("Allosteric"));
    QCOMPARE(byName["Query"]["type"].toString(), QStringLiteral("QueryType"));
    // 4 features, 1 to 3 of them: 4 + 6 + 4.
    QCOMPARE(byName["Feature combinations"]["value"].toString(), QStringLiteral("14"));
    QCOMPARE(byName["Total features"]["value"].toString(), QStringLiteral("4"));
    // The printed entry carries the row's message as a "message" key.
    QVERIFY(byName["Feature group"].contains("message"));

    // Reopening shows the headless save reached the file.
    Open(m_folder->path());
    QCOMPARE(Value(Document().Model(), "Minimum features"), QStringLiteral("1"));
    QCOMPARE(Value(Document().Model(), "Feature combinations"), QStringLiteral("14"));
}

// Relative paths name files in the base directory wherever the host runs; paths inside it are saved relative, so
// a moved workspace still names its own files.
void tst_AppProtocol::relativePathsFollowTheBaseDirectory()
{
    const QString file = m_folder->filePath("protocol.json");
    QTemporaryDir elsewhere;
    const HostRun run =
        RunHost({"--set", "Query=queries/Pocket.chm", "--save", "--print", m_folder->path()}, elsewhere.path());
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QMap<QString, QJsonObject> printed;
    for (const QJsonValue& entry : QJsonDocument::fromJson(run.out).array())
        printed.insert(entry["name"].toString(), entry.toObject());
    QCOMPARE(printed["Total features"]["value"].toString(), QStringLiteral("3"));
    // The printout gives the path resolved against the base directory and cleaned.
    QCOMPARE(printed["Query"]["value"].toString(), QDir::cleanPath(m_folder->filePath("queries/Pocket.chm")));

    const QByteArray saved = ReadFile(file);
    QVERIFY2(saved.contains(R"("value": "queries/Pocket.chm")"), saved.constData());
    // Three values name the dictionary by a path relative to the workspace.
    QCOMPARE(saved.count(R"("value": "Quillon/conf/Dictionary.chm")"), 3);
    // No absolute path of the workspace is written anywhere in the file.
    QVERIFY2(!saved.contains(m_folder->path().toUtf8()), saved.constData());

    // The workspace moved: the saved relative paths name its own files.
    const QString moved = elsewhere.filePath("moved");
    // The whole workspace moves to a new place.
    QVERIFY(QDir().rename(m_folder->path(), moved));
    Open(moved);
    QCOMPARE(Value(Document().Model(), "Feature dictionary"), moved + "/Quillon/conf/Dictionary.chm");
    QCOMPARE(Value(Document().Model(), "Total features"), QStringLiteral("3"));
    // Indexing must finish and the window close before the folder moves back, so cleanup can
    // remove it as usual.
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    QVERIFY(QDir().rename(moved, m_folder->path()));
}

void tst_AppProtocol::headlessFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 1 is used for a refused set or save, 2 for a malformed command line and 3 when the
    // workspace could not be loaded.
    QTest::newRow("unknown name") << QStringList{"--set", "Colour=red", "--save"} << 1
                                  << "--set Colour=red: the protocol has no parameter named \"Colour\"";
    QTest::newRow("no equals sign") << QStringList{"--set", "Query", "--save"} << 1 << "expected NAME=VALUE";
    QTest::newRow("empty name") << QStringList{"--set", "=Hinge", "--save"} << 1 << "expected NAME=VALUE";
    QTest::newRow("computed value") << QStringList{"--set", "Total features=9", "--save"} << 1
                                    << "computed from other parameters";
    // Here "--set" is the last argument and has no value to take.
    QTest::newRow("--set without value") << QStringList{"--save", "--set"} << 2 << "--set needs NAME=VALUE";
    QTest::newRow("save in a read-only folder") << QStringList{"--set", "Minimum features=1", "--save", "READONLY"}
                                                << 1 << "cannot be written";
    QTest::newRow("a choice that opens a dialog") << QStringList{"--set", "Query=Browse...", "--save", "--print"} << 1
                                                  << "opens the dialog \"Choose pharmacophore file(s)\"";
    // Shared by every case where loading fails as a whole.
    const QString notLoaded = "could not be loaded as a whole; nothing was set, saved or printed";
    QTest::newRow("a value that could not be read")
        << QStringList{"--set", "Maximum features=4", "--save", "ODDVALUE"} << 1 << "Set a value for it, or mend the file";
    QTest::newRow("protocol that is not JSON") << QStringList{"--save", "--print", "NOTJSON"} << 3 << notLoaded;
    QTest::newRow("missing workspace folder") << QStringList{"--print", "MISSING"} << 3 << notLoaded;
    QTest::newRow("plug-in that does not load")
        << QStringList{"--plugin-library", "/nonexistent/libNothing.so", "--save", "--print"} << 3 << notLoaded;
    QTest::newRow("document that cannot be read") << QStringList{"--save", "--print", "NODOCUMENT"} << 3 << notLoaded;
}

void tst_AppProtocol::headlessFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString file = m_folder->filePath("protocol.json");
    // Upper-case words in the arguments are markers: each is removed and turned into a change of
    // the copy before the host runs.
    if (arguments.removeAll("NOTJSON"))
        QVERIFY(WriteFile(file, "{ \"parameters\": ["));
    if (arguments.removeAll("ODDVALUE"))
        QVERIFY(WriteFile(file, WithMinimumEntry(ReadFile(file), R"({ "name": "Minimum features", "type": "BoundsType", "value": {"nested": "2"} })")));
    if (arguments.removeAll("READONLY")) {
        // The folder becomes read-only for its owner.
        QVERIFY(QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::ExeOwner));
        // A user who can still write there, for example a superuser, makes this case meaningless,
        // so it is skipped.
        if (QFileInfo(m_folder->path()).isWritable() && QFile(m_folder->filePath("probe")).open(QIODevice::WriteOnly))
            QSKIP("this user may write to read-only folders");
    }
    if (arguments.removeAll("NODOCUMENT"))
        QVERIFY(QFile::remove(m_folder->filePath("molecules/ligand.sdf")));
    // The missing workspace is a path inside the copy that does not exist.
    const QString workspace = arguments.removeAll("MISSING") ? m_folder->filePath("missing") : m_folder->path();
    const QByteArray before = ReadFile(file);
    // The workspace always comes first, followed by the remaining arguments.
    const HostRun run = RunHost(QStringList{workspace} + arguments);
    // Permissions are restored before any check, since a failing QCOMPARE returns at once and
    // would leave a folder that cannot be removed.
    QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.error.contains(message.toUtf8()), run.error.constData());
    // A failed run prints nothing on standard output and leaves the protocol file as it was.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(ReadFile(file), before);
}

void tst_AppProtocol::headlessPrintCarriesTheRowMessages()
{
    const QString query = m_folder->filePath("queries/Empty.chm");
    // A query file with a header and no FIT line.
    QVERIFY(WriteFile(query, "QUERY Empty\n"));
    const HostRun run = RunHost({"--set", "Query=" + query, "--print", m_folder->path()});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray printed = QJsonDocument::fromJson(run.out).array();

    // The grid's messages for the same values.
    Open(m_folder->path());
    // Files are indexed first so the grid's messages rest on the same loaded files as the headless
    // run.
    m_host->Application().WaitUntilFilesIndexed();
    QString error;
    QVERIFY(Document().ApplyText("Query", query, error));
    // Row messages are computed now rather than waiting for the grid to do it later.
    m_window->Reasons().Recompute();
    QCOMPARE(printed.size(), Document().Model().rowCount());
    int missing = 0;
    for (const QJsonValue& entry : printed) {
        const QString message = entry["message"].toString();
        QCOMPARE(message, Message(Document().Model(), entry["name"].toString()));
        // Counts the rows whose message names the query without a FIT line; at least four must
        // have it.
        missing += message.contains("has no FIT line with features") ? 1 : 0;
    }
    QVERIFY2(missing >= 4, run.out.constData());
}

// QTEST_MAIN makes the application object and runs every slot; the moc include is needed because
// the test class with Q_OBJECT lives in this .cpp file.
QTEST_MAIN(tst_AppProtocol)
#include "tst_app_protocol.moc"
