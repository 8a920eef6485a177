/*
 * A Qt Test suite that makes host seams of a recording application fail and checks how the
 * plug-in's property editors, parameter dialogs and server job handling respond. Each test arms a
 * named fault with SetFault, using Always or Once, and runs one operation inside Catch, which
 * sorts whatever escapes into host failure, other failure or nothing. It then clears the faults
 * and compares the escaped kind and message, the recorded user messages and the state the editor,
 * dialog or job runner keeps. init rewrites a one-line feature dictionary and reopens a query
 * window and a structure window before every test, and cleanup restores the application, the
 * runner and the file dialog answers. Separate tests check that a folder is never taken for a
 * file, that a 5000-link parameter chain is prepared on a small stack, that a dialog has one owner
 * and that a stuck job can be released at once.
 */
#include "CellRows.h"
#include "QueryDocumentBuilder.h"

#include "TestSupport.h"
#include "app/protocol/ParameterEditing.h"
#include "app/shell/HostApplication.h"
#include "app/protocol/ProtocolModel.h"
#include "chem/MoleculeDataObject.h"
#include "common/Exception.h"
#include "common/FileOperations.h"
#include "common/Path.h"
#include "common/SleepRecorder.h"
#include "orra/IApplicationServices.h"
#include "orra/RecordingApplication.h"
#include "parameters/Parameter.h"
#include "parameters/ParameterData.h"
#include "parameters/ParameterDialog.h"
#include "parameters/ParameterDialogEditLine.h"
#include "parameters/PropertyEditorBase.h"
#include "parameters/PropertyEditorFactory.h"
#include "support/PluginApplication.h"
#include "plugin/QuillonModulesPlugin.h"
#include "query/QueryTypePropEditor.h"
#include "query/QuerylistTypeDialog.h"
#include "server/BrevantClient.h"
#include "server/ProtocolRunner.h"
#include "server/ServerSettings.h"
#include "widgets/FileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>

// Every host seam made to fail, in turn, with the host's Common::Exception and with an exception of another type:
// who catches what, what the user is shown and what state the editors are left in.

namespace {

// Nothing is -1, so HostFailure is 0 and OtherFailure is 1. Test rows carry these as plain int
// columns, and an Escaped left at Nothing means the operation returned normally.
enum Raised { Nothing = -1, HostFailure, OtherFailure };

// Tests compare escaped and reported text against these two strings exactly, so they must match
// what Raise throws.
const QString HostMessage = QStringLiteral("The host service is not available.");
const QString OtherMessage = QStringLiteral("out of resources");
const QString QueryName = QStringLiteral("Query");
const QString QueryData = QStringLiteral("window:Query");
const QString Browse = QStringLiteral("Browse...");
// Registered with the ProtocolRunner by the database tests and unregistered in cleanup, so no
// script carries over into the next test.
const std::wstring DatabaseProtocol = L"Pharmacophore Database List";

// HostFailure throws Common::Exception with the host message as a wide string. Every other value,
// Nothing included, throws std::runtime_error with the other message.
[[noreturn]] void Raise(int raised)
{
    if (raised == HostFailure)
        throw Common::Exception(HostMessage.toStdWString());
    throw std::runtime_error(OtherMessage.toStdString());
}

// Captures an exception of the requested kind as an exception_ptr by throwing and catching it, so
// a script or a file dialog answer can rethrow it later. Raise never returns, so control always
// leaves through the catch.
std::exception_ptr Failure(int raised)
{
    try {
        Raise(raised);
    } catch (...) {
        return std::current_exception();
    }
}

std::function<void()> Always(int raised)
{
    // The lambda copies raised and throws on every invocation, so a retry or a second call at the
    // same seam fails as well.
    return [raised] { Raise(raised); };
}

// Fails the first call only, so that a message about the failure can still be shown.
std::function<void()> Once(int raised)
{
    // The flag is held by a shared_ptr so that every copy of the returned std::function shares it.
    // It is cleared before Raise because Raise never returns, and after that the seam behaves
    // normally.
    auto armed = std::make_shared<bool>(true);
    return [raised, armed] {
        if (*armed) {
            *armed = false;
            Raise(raised);
        }
    };
}

QString MessageOf(int raised)
{
    // Any value other than HostFailure maps to the other message, matching how Raise chooses its
    // exception.
    return raised == HostFailure ? HostMessage : OtherMessage;
}

// What left an operation, and its message.
struct Escaped
{
    // Stays Nothing, with an empty message, when the operation returns without throwing.
    int raised = Nothing;
    QString message;
};

// Common::Exception is tried first, so it counts as a host failure even if it also derives from
// std::exception. Any other std::exception becomes OtherFailure, with its what() text read as
// UTF-8. An exception of any other type is not caught here and ends the test.
template <class Operation>
Escaped Catch(Operation operation)
{
    try {
        operation();
    } catch (const Common::Exception& error) {
        return {HostFailure, QString::fromStdWString(error.GetMessageText())};
    } catch (const std::exception& error) {
        return {OtherFailure, QString::fromUtf8(error.what())};
    }
    // Default members: raised Nothing and an empty message.
    return {};
}

// Adds one row for each kind of failure.
void AddRows(const QString& name, const std::function<void(QTestData&)>& columns)
{
    // Each case becomes two rows. For example, name "QueryType CreateEditor at documents" gives
    // "..., host failure" with raised 0 and "..., other failure" with raised 1. raised is appended
    // after the caller's columns, so every data function using AddRows must declare "raised" as
    // its last column.
    for (int raised : {HostFailure, OtherFailure}) {
        QTestData& row = QTest::newRow(qPrintable(name + (raised == HostFailure ? ", host failure" : ", other failure")));
        columns(row);
        row << raised;
    }
}

std::unique_ptr<PropertyEditorBase> MakeEditor(const QString& type, const QString& value)
{
    // Takes ownership of the factory's raw pointer. The result may be null, which the tests check
    // before use.
    return std::unique_ptr<PropertyEditorBase>(
        PropertyEditorFactory::GetInstance().CreateEditor(ParameterType(type.toStdWString()), QVariant(value)));
}

Vesk::ParameterData Record(const QString& valueText, const QString& originMarker)
{
    // The value text comes first and the origin marker last; the middle argument is the same for
    // every supporter record.
    return Vesk::ParameterData(valueText.toStdWString(), L"Supporter", originMarker.toStdWString());
}

// The supporter data of a parameter that depends on the window query, the window structure, or a structure that
// only a data object holds.
std::vector<Vesk::ParameterData> Supporters(const QString& kind)
{
    // Returns one record naming the open query window. "query and bounds" adds two records with
    // values 1 and 2 and no origin marker. "structure" names the open structure window, and
    // "stored structure" names "Missing", a name no window has, so only the data object registered
    // in OpenWindows supplies it. Any other kind, including the empty string, gives no supporters.
    if (kind == "query")
        return {Record(QueryName, QueryData)};
    if (kind == "query and bounds")
        return {Record(QueryName, QueryData), Record("1", ""), Record("2", "")};
    if (kind == "structure")
        return {Record("Structure", "StructureData")};
    if (kind == "stored structure")
        return {Record("Missing", "StructureData")};
    return {};
}

// A file, and a folder with a file's name below a folder of its own, so that taking the folder for a file would also
// move a remembered folder.
struct FileAndFolder
{
    // Members are initialised in declaration order, so root must stay first: file and folder both
    // derive their paths from it.
    QTemporaryDir root;
    QString file = root.filePath(QStringLiteral("a.chm"));
    QString folder = root.filePath(QStringLiteral("sub/b.chm"));
    // True only if the temporary directory exists, an empty a.chm was created (the temporary QFile
    // closes on destruction) and the folder sub/b.chm was made. Every test using this struct
    // verifies this flag first.
    bool created = root.isValid() && QFile(file).open(QIODevice::WriteOnly) && QDir().mkpath(folder);
};

Path AsPath(const QString& text)
{
    // Wraps the text as the first argument and passes an empty wide string as the second.
    return Path(text.toStdWString(), std::wstring());
}

}

// One recording application serves every test. The query and structure documents are rebuilt by
// OpenWindows before each test so that no test sees another's edits.
class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: it creates Quillon/conf under a temporary base, makes that the application's base
    // directory, installs the application and starts the plug-in. DictionaryPath lies in that conf
    // folder.
    void initTestCase();
    void init();
    void cleanup();

    void editorsLetHostFailuresPass_data();
    void editorsLetHostFailuresPass();
    void featureEditorsOfferNoWidget_data();
    void featureEditorsOfferNoWidget();
    void databaseListCatchesServerFailures_data();
    void databaseListCatchesServerFailures();
    void browseCatchesHostFailures_data();
    void browseCatchesHostFailures();
    void addFileQueriesCatchesHostFailures_data();
    void addFileQueriesCatchesHostFailures();
    void dialogOperationsLetHostFailuresPass_data();
    void dialogOperationsLetHostFailuresPass();
    void uninitialisedPluginReachesTheHost_data();
    void uninitialisedPluginReachesTheHost();
    void longDependencyChainIsPreparedSupportersFirst();
    void dialogHasOneOwner_data();
    void dialogHasOneOwner();
    void fileOperationsTakeAFolderForNoFile();
    void availabilityTakesAFolderForNoFile_data();
    void availabilityTakesAFolderForNoFile();
    void featureDictionaryFolderIsNoDictionary();
    void queryValueMarksOnlyFilesAsFiles();
    void browseRemembersNoFolderAsQueryFile();
    void addFileQueriesRemembersNoFolderAsQueryFile();
    void releasingAStuckJobReturnsAtOnce_data();
    void releasingAStuckJobReturnsAtOnce();

private:
    void OpenWindows();
    QString DictionaryPath() const;

    Orra::RecordingApplication m_application;
    QTemporaryDir m_base;
    QueryDocument m_query;
    MoleculeDocument m_structure;
};

void tst_Faults::initTestCase()
{
    QVERIFY(m_base.isValid());
    QVERIFY(QDir(m_base.path()).mkpath("Quillon/conf"));
    m_application.SetBaseDirectory(m_base.path().toStdWString());
    SetApplication(&m_application);
    QuillonModulesPlugin().Start();
}

void tst_Faults::init()
{
    // A previous test may have left a folder or a link to itself at the dictionary path. A folder
    // is removed recursively and anything else by QFile::remove, so the open below always creates
    // a plain file.
    if (QFileInfo(DictionaryPath()).isDir())
        QVERIFY(QDir(DictionaryPath()).removeRecursively());
    QFile::remove(DictionaryPath());
    QFile dictionary(DictionaryPath());
    QVERIFY(dictionary.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A single well-formed line: featureEditorsOfferNoWidget overwrites it to produce a malformed
    // dictionary.
    QVERIFY(dictionary.write("FUNCTION CUSTOM_X\n") > 0);
    dictionary.close();
    OpenWindows();
    // Clears the messages and records produced during setup, so tests see only what their own
    // operation caused.
    m_application.ClearRecords();
    // Drops queued file dialog answers and recorded setups left over from an earlier test.
    FileDialog::ResetAnswers();
}

void tst_Faults::cleanup()
{
    // Faults are cleared before anything else runs. The application is reinstalled because
    // uninitialisedPluginReachesTheHost installs null while its operation runs.
    m_application.ClearFaults();
    SetApplication(&m_application);
    Vesk::ProtocolRunner::Instance().UnregisterScript(DatabaseProtocol);
    FileDialog::ResetAnswers();
    // Every path, including the failing ones, must restore any override cursor it set; a cursor
    // left behind fails the test here.
    QVERIFY(!QApplication::overrideCursor());
}

void tst_Faults::OpenWindows()
{
    // Clears the documents first so that repeated calls do not pile up windows with the same name.
    m_application.ClearDocuments();
    // The three features make TotalfeaturesOfQueryType resolve to 3, as
    // longDependencyChainIsPreparedSupportersFirst expects.
    m_query = MakeQueryDocument(QueryName.toStdWString(), {"HBA", "HBD", "HYD"});
    // Selects the second feature, HBD, which the FeaturesOfQueryType rows use as the value
    // "2:HBD".
    m_query.features[1]->SetSelected(true);
    AddFeatureGroup(m_query, "Group");
    m_application.AddWindowDocument(m_query.document);
    m_structure = MakeChainMolecule(L"Structure", "Structure", 3);
    AddBond(*m_structure.molecule, m_structure.atoms[0], m_structure.atoms[1], true);
    m_application.AddWindowDocument(m_structure.document);
    // Registered under the "StructureData" marker, which is how a "stored structure" supporter
    // whose name matches no window is still found.
    m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(L"StructureData", m_structure.document));
}

QString tst_Faults::DictionaryPath() const
{
    // The dictionary file that init writes into the conf folder created by initTestCase.
    return m_base.filePath("Quillon/conf/Dictionary.chm");
}

// Editors that catch nothing: the failure reaches the host, nothing is shown, the value stays and no widget is
// left in the grid.
void tst_Faults::editorsLetHostFailuresPass_data()
{
    // Every type, operation and seam combination is expected to let the failure escape unchanged.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("supporters");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("raised");
    const auto rows = [](const QString& type, const QString& value, const QString& supporters,
                         const QStringList& operations, const QStringList& points) {
        for (const QString& operation : operations) {
            for (const QString& point : points) {
                AddRows(type + " " + operation + " at " + point, [&](QTestData& row) {
                    row << type << value << supporters << operation << point;
                });
            }
        }
    };
    // Seam names are the keys that SetFault on the recording application accepts.
    rows("QueryType", "Query,a.chm", "", {"CreateEditor"}, {"documents", "resource", "resource.call"});
    rows("QueriesType", "Query,a.chm", "", {"CreateEditor", "ResolveValue"}, {"documents"});
    rows("QuerylistType", "a.chm,Query", "", {"CreateEditor", "CreateParameterDialog"},
         {"documents", "resource", "resource.call"});
    rows("TotalfeaturesOfQueryType", "3", "query", {"CreateEditor", "GetDefaultValue"}, {"documents"});
    rows("CombinationsOfQueryBoundsBoundsType", "6", "query and bounds", {"CreateEditor", "GetDefaultValue"},
         {"documents"});
    rows("FeaturegroupOfQueryType", "Group", "query", {"CreateEditor", "GetDefaultValue"}, {"documents"});
    rows("FeaturesOfQueryType", "2:HBD", "query", {"CreateEditor"}, {"documents"});
    rows("FixedtorsionsOfStructureType", "1-2", "structure", {"CreateEditor"}, {"documents"});
    rows("FixedtorsionsOfLigandsType", "1-2", "stored structure", {"CreateEditor"}, {"dataObjects"});
    rows("CustomdictionaryOfFeaturesType", "/my/Dictionary.chm", "", {"CreateEditor", "GetDefaultValue"},
         {"directory", "directory.call", "resource", "resource.call"});
}

void tst_Faults::editorsLetHostFailuresPass()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, supporters);
    QFETCH(QString, operation);
    QFETCH(QString, point);
    QFETCH(int, raised);
    // The factory must recognise every type listed, or QVERIFY stops the row here.
    const std::unique_ptr<PropertyEditorBase> editor = MakeEditor(type, value);
    QVERIFY(editor);
    editor->SetSupporterData(Supporters(supporters));
    Vesk::Parameter parameter(L"Parameter", ParameterType(type.toStdWString()), value.toStdWString());
    // Auto-fill is turned on so that operations which consult the parameter take the path that
    // reaches the host.
    parameter.SetLumoAutoFill(true);
    editor->SetParameter(&parameter);
    // The parent handed to CreateEditor; it must end with no child widgets, so anything built
    // before the failure has to be destroyed.
    QWidget grid;

    // Sentinels: GetDefaultValue must not write to either output when it fails.
    std::wstring first = L"untouched";
    std::wstring second = L"untouched";
    // Always, not Once, so that a retry inside the editor also fails and cannot hide the failure.
    m_application.SetFault(point.toStdString(), Always(raised));
    const Escaped escaped = Catch([&] {
        if (operation == "CreateEditor")
            editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem());
        else if (operation == "GetDefaultValue")
            editor->GetDefaultValue(first, second);
        else if (operation == "ResolveValue")
            editor->ResolveValue(value.toStdWString(), second, first);
        else
            editor->CreateParameterDialog(&m_application, &grid, ParameterType(type.toStdWString()), value, {}, L"", L"");
    });
    // Cleared before the checks so that GetValue and the other queries do not hit the fault.
    m_application.ClearFaults();

    QCOMPARE(escaped.raised, raised);
    QCOMPARE(escaped.message, MessageOf(raised));
    // Nothing may be reported to the user because the failure is left for the host to handle.
    QVERIFY(m_application.Messages().empty());
    QCOMPARE(editor->GetValue().toString(), value);
    if (operation == "GetDefaultValue")
        QVERIFY(first == L"untouched" && second == L"untouched");
    QVERIFY(grid.findChildren<QWidget*>().isEmpty());
}

// The feature editors catch everything while building a cell and then offer none; the dialog the host asks for
// lets the failure through.
void tst_Faults::featureEditorsOfferNoWidget_data()
{
    // Seam rows get an empty messagePart and compare the whole message; the dictionary rows check
    // for a fragment instead.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("messagePart");
    QTest::addColumn<int>("raised");
    for (const QString type : {"FeaturesType", "FeaturesnocountsType", "FingerprintfeaturesType"}) {
        for (const QString point : {"directory", "directory.call"}) {
            AddRows(type + " at " + point, [&](QTestData& row) { row << type << point << QString(); });
        }
        // The dictionary rows exist only as host failures: the error comes from reading the file
        // itself, not from an armed seam.
        QTest::newRow(qPrintable(type + ", malformed dictionary"))
            << type << "malformed dictionary" << "line 2:" << int(HostFailure);
        // A link to itself cannot be opened; a folder in the file's place would count as a missing file.
        QTest::newRow(qPrintable(type + ", unreadable dictionary"))
            << type << "unreadable dictionary" << "Cannot read" << int(HostFailure);
    }
}

void tst_Faults::featureEditorsOfferNoWidget()
{
    QFETCH(QString, type);
    QFETCH(QString, fault);
    QFETCH(QString, messagePart);
    QFETCH(int, raised);
    if (fault == "malformed dictionary") {
        QFile dictionary(DictionaryPath());
        QVERIFY(dictionary.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(dictionary.write("FUNCTION CUSTOM_X\nFUNCTION CUSTOM X\n") > 0);
    } else if (fault == "unreadable dictionary") {
        QVERIFY(QFile::remove(DictionaryPath()));
        // Any dictionary file written by init is removed first, so that the link can take its
        // path.
        QVERIFY(QFile::link(DictionaryPath(), DictionaryPath()));
    } else {
        m_application.SetFault(fault.toStdString(), Always(raised));
    }
    const QString value = QStringLiteral("HB_DONOR");
    const std::unique_ptr<PropertyEditorBase> editor = MakeEditor(type, value);
    QWidget grid;

    QWidget* cell = nullptr;
    // Building a cell must swallow the failure: nothing escapes, no cell is returned, no widget
    // stays in the grid and the value is kept.
    const Escaped inCell = Catch([&] { cell = editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()); });
    QCOMPARE(inCell.raised, int(Nothing));
    QVERIFY(!cell);
    QVERIFY(grid.findChildren<QWidget*>().isEmpty());
    QCOMPARE(editor->GetValue().toString(), value);

    // The same editor's dialog must let the failure out; for dictionary rows the message names the
    // path, and QVERIFY2 prints the message if the check fails.
    const Escaped inDialog = Catch([&] {
        editor->CreateParameterDialog(&m_application, &grid, ParameterType(type.toStdWString()), value, {}, L"", L"");
    });
    QCOMPARE(inDialog.raised, raised);
    if (messagePart.isEmpty())
        QCOMPARE(inDialog.message, MessageOf(raised));
    else
        QVERIFY2(inDialog.message.contains(DictionaryPath()) && inDialog.message.contains(messagePart),
                 qPrintable(inDialog.message));
    QVERIFY(grid.findChildren<QWidget*>().isEmpty());
    // Neither path reports to the user, whether it caught the failure or let it through.
    QVERIFY(m_application.Messages().empty());
}

// The database list catches the client's Common::Exception and shows it; anything else gives no cell and passes
// out of ResolveValue, as does a failure of the message service itself.
void tst_Faults::databaseListCatchesServerFailures_data()
{
    // failAt and failingStatusQuery tell the protocol script where to throw; reportFails also
    // makes the message service fail.
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("failingStatusQuery");
    QTest::addColumn<bool>("reportFails");
    QTest::addColumn<int>("raised");
    // Each entry pairs a label with the script step that fails and which status query fails at
    // that step (the second status query is 2).
    const QList<std::pair<QString, std::pair<int, int>>> steps{
        {"launch", {Vesk::ProtocolScript::AtLaunch, 1}},
        {"second status query", {Vesk::ProtocolScript::AtStatusQuery, 2}},
        {"results query", {Vesk::ProtocolScript::AtResultsQuery, 1}},
    };
    for (const auto& step : steps) {
        // Each step yields two rows with working reporting, plus one host failure row whose report
        // fails, which gives 9 rows in total.
        AddRows(step.first, [&](QTestData& row) { row << step.second.first << step.second.second << false; });
        QTest::newRow(qPrintable(step.first + ", host failure, message service fails"))
            << step.second.first << step.second.second << true << int(HostFailure);
    }
}

void tst_Faults::databaseListCatchesServerFailures()
{
    QFETCH(int, failAt);
    QFETCH(int, failingStatusQuery);
    QFETCH(bool, reportFails);
    QFETCH(int, raised);
    Vesk::ProtocolScript script;
    // Three status answers and a two-entry list for the script to hand back to the client.
    script.statuses = {1502, 1502, 1505};
    script.results[L"PharmacophoreList"] = {L"P", L"Q"};
    script.failAt = static_cast<Vesk::ProtocolScript::Step>(failAt);
    script.failingStatusQuery = failingStatusQuery;
    // The exception the script rethrows at the chosen step, of the row's kind.
    script.failure = Failure(raised);
    Vesk::ProtocolRunner& runner = Vesk::ProtocolRunner::Instance();
    runner.RegisterScript(DatabaseProtocol, script);
    runner.ClearActivity();
    if (reportFails)
        m_application.SetFault("message", Always(HostFailure));
    // Stays alive for the whole test, across both the cell and the ResolveValue calls.
    const Common::SleepRecorder sleeps;
    // The editor handles the error only when it is a host failure and showing it works. In the two
    // other cases nothing is shown and no cell is built.
    const bool caught = raised == HostFailure && !reportFails;

    const QString value = QStringLiteral("Q");
    const std::unique_ptr<PropertyEditorBase> editor = MakeEditor("PharmdbType", value);
    QWidget grid;
    QWidget* cell = nullptr;
    const Escaped inCell = Catch([&] { cell = editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()); });
    QCOMPARE(inCell.raised, int(Nothing));
    // When handled, an empty combo box is still offered, the value is cleared to empty and the
    // host message is shown.
    if (caught) {
        auto* combo = qobject_cast<QComboBox*>(cell);
        QVERIFY(combo);
        QCOMPARE(combo->count(), 0);
        QCOMPARE(editor->GetValue().toString(), QString());
        VerifyReported(m_application, HostMessage);
    } else {
        QVERIFY(!cell);
        QVERIFY(grid.findChildren<QWidget*>().isEmpty());
        QVERIFY(m_application.Messages().empty());
    }
    QVERIFY(!QApplication::overrideCursor());

    // Cleared so that the report checked below comes from ResolveValue alone.
    m_application.ClearRecords();
    std::wstring resolved = L"untouched";
    std::wstring secondText = L"untouched";
    // ResolveValue launches the job again with the same script, so it fails at the same step.
    const Escaped inResolve = Catch([&] { editor->ResolveValue(value.toStdWString(), secondText, resolved); });
    QCOMPARE(inResolve.raised, caught ? int(Nothing) : raised);
    if (caught) {
        // When handled, ResolveValue clears both outputs and reports again; otherwise the same
        // exception escapes and the outputs keep their sentinels.
        QVERIFY(resolved.empty() && secondText.empty());
        VerifyReported(m_application, HostMessage);
    } else {
        QVERIFY(resolved == L"untouched" && secondText == L"untouched");
        QVERIFY(m_application.Messages().empty());
    }
    QVERIFY(!QApplication::overrideCursor());
    // The failing job counts no release and leaves no job registered with the runner.
    QCOMPARE(runner.GetActivity(DatabaseProtocol).releases, 0);
    QCOMPARE(runner.GetJobCount(), 0);
}

// "Browse..." in the query cell catches the host's Common::Exception anywhere in the file choice: the message is
// shown once and the value, the selection data and the choices stay. Other exceptions, and a failure while the
// message is shown, reach the host with the same state kept.
void tst_Faults::browseCatchesHostFailures_data()
{
    // multiMode false gives a combo box (QueryType) and true gives a check list (QueriesType).
    QTest::addColumn<bool>("multiMode");
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("raised");
    for (bool multiMode : {false, true}) {
        const QString cell = multiMode ? "check list" : "drop-down";
        for (const QString point : {"file dialog", "notification", "message service"})
            AddRows(cell + ", " + point, [&](QTestData& row) { row << multiMode << point; });
        QTest::newRow(qPrintable(cell + ", report of a failure fails"))
            << multiMode << "report" << int(HostFailure);
    }
}

void tst_Faults::browseCatchesHostFailures()
{
    QFETCH(bool, multiMode);
    QFETCH(QString, point);
    QFETCH(int, raised);
    QTemporaryDir folder;
    const QString file = folder.filePath("a.chm");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QueryTypePropEditor editor(ParameterType(multiMode ? L"QueriesType" : L"QueryType"), QVariant(QueryName));
    QWidget grid;
    QWidget* cell = editor.CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem());
    auto* combo = qobject_cast<QComboBox*>(cell);
    auto* list = qobject_cast<QListWidget*>(cell);
    QVERIFY(multiMode ? list != nullptr : combo != nullptr);
    // A first update before "Browse..." is chosen records the baseline selection data: the query
    // name for the list and the window marker for the combo.
    editor.UpdateValue(cell);
    const std::wstring selectionData = editor.GetSelectionData();
    QCOMPARE(QString::fromStdWString(selectionData), multiMode ? QueryName : QueryData);
    // Rows and item data are saved so the test can show that a failed browse adds no entry.
    const QStringList rows = RowTexts(cell);
    const QStringList itemData = editor.GetItems();

    if (multiMode)
        list->setCurrentRow(list->count() - 1);
    else
        combo->setCurrentIndex(combo->findText(Browse));
    if (point == "file dialog") {
        if (raised == HostFailure)
            FileDialog::AnswerWithFailure(HostMessage.toStdWString());
        else
            FileDialog::AnswerWithException(Failure(raised));
    } else if (point == "report") {
        // The dialog fails with a host failure, and showing that failure then throws the row's
        // kind.
        FileDialog::AnswerWithFailure(HostMessage.toStdWString());
        m_application.SetFault("message", Always(raised));
    } else {
        FileDialog::AnswerAccepted({FileURI(file)});
        // The file is accepted, then the notification ("message.call") or the message service
        // ("message") fails once. Once lets the report of that failure go through afterwards.
        m_application.SetFault(point == "notification" ? "message.call" : "message", Once(raised));
    }
    const Escaped escaped = Catch([&] { editor.UpdateValue(cell); });

    // Only the "report" row lets a host failure escape, because the failure happens while the
    // message is being shown.
    const bool caught = raised == HostFailure && point != "report";
    QCOMPARE(escaped.raised, caught ? int(Nothing) : raised);
    if (caught) {
        VerifyReported(m_application, HostMessage);
        // After a handled failure the choice returns to the query: row 0 in the list, or the row
        // whose text is the query name in the combo.
        QCOMPARE(multiMode ? list->currentRow() : combo->currentIndex(), multiMode ? 0 : rows.indexOf(QueryName));
    } else {
        QVERIFY(m_application.Messages().empty());
    }
    // Each queued answer must have been used, so the dialog was reached in every row.
    QCOMPARE(FileDialog::PendingAnswers(), std::size_t(0));
    QCOMPARE(RowTexts(cell), rows);
    QCOMPARE(editor.GetItems(), itemData);
    QCOMPARE(editor.GetValue().toString(), QueryName);
    QVERIFY(editor.GetSelectionData() == selectionData);
}

// "Add File Queries" catches the host's Common::Exception: shown once, the list text and the folder the next
// file dialog starts in stay. Other exceptions reach the host with the same state kept.
void tst_Faults::addFileQueriesCatchesHostFailures_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("raised");
    // Five seams, each in both failure kinds: 10 rows.
    for (const QString point : {"window", "window.call", "file dialog", "message", "message.call"})
        AddRows(point, [&](QTestData& row) { row << point; });
}

void tst_Faults::addFileQueriesCatchesHostFailures()
{
    QFETCH(QString, point);
    QFETCH(int, raised);
    QTemporaryDir folder;
    const QString file = folder.filePath("b.chm");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    // Built with an empty value and no parent; the text edit found below is its one QTextEdit.
    QuerylistTypeDialog dialog(nullptr, ParameterType(L"QuerylistType"), QString(), {});
    auto* list = dialog.findChild<QTextEdit*>();
    list->setPlainText(QStringLiteral("typed"));
    // A cancelled first press records where the file dialog starts, for comparison at the end.
    FileDialog::AnswerCancelled();
    dialog.OnAddFileButtonPressed();
    const URI start = FileDialog::AnsweredSetups().back().start;

    if (point == "file dialog") {
        if (raised == HostFailure)
            FileDialog::AnswerWithFailure(HostMessage.toStdWString());
        else
            FileDialog::AnswerWithException(Failure(raised));
    } else {
        FileDialog::AnswerAccepted({FileURI(file)});
        // Once lets the message about the failure still be shown.
        m_application.SetFault(point.toStdString(), Once(raised));
    }
    const Escaped escaped = Catch([&] { dialog.OnAddFileButtonPressed(); });

    // Every host failure is handled here, including one at the message seams, because Once leaves
    // the second attempt working.
    QCOMPARE(escaped.raised, raised == HostFailure ? int(Nothing) : raised);
    if (raised == HostFailure)
        VerifyReported(m_application, HostMessage);
    else
        QVERIFY(m_application.Messages().empty());
    // The typed text survives whichever seam failed.
    QCOMPARE(list->toPlainText(), QStringLiteral("typed"));
    // Answers are reset and a cancelled press is run again: its start folder must equal the one
    // recorded before the failure.
    FileDialog::ResetAnswers();
    FileDialog::AnswerCancelled();
    dialog.OnAddFileButtonPressed();
    QVERIFY(FileDialog::AnsweredSetups().back().start == start);
}

// The dialogs catch nothing in Help and in LoadValue: the failure reaches the host and the dialog keeps its value.
void tst_Faults::dialogOperationsLetHostFailuresPass_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("raised");
    // Two help seams for each of four types, doubled by AddRows, plus LoadValue for the query
    // list: 18 rows.
    for (const QString type : {"QuerylistType", "FeaturesType", "FeaturesnocountsType", "FingerprintfeaturesType"}) {
        for (const QString point : {"help", "help.call"})
            AddRows(type + " help at " + point, [&](QTestData& row) { row << type << "OnHelp" << point; });
    }
    AddRows("QuerylistType loading at documents",
            [&](QTestData& row) { row << QStringLiteral("QuerylistType") << "LoadValue" << "documents"; });
}

void tst_Faults::dialogOperationsLetHostFailuresPass()
{
    QFETCH(QString, type);
    QFETCH(QString, operation);
    QFETCH(QString, point);
    QFETCH(int, raised);
    // The query list takes a file name as its value and the feature dialogs take a feature name.
    const QString value = type == "QuerylistType" ? QStringLiteral("a.chm") : QStringLiteral("HB_DONOR");
    const std::unique_ptr<PropertyEditorBase> editor = MakeEditor(type, value);
    const boost::shared_ptr<ParameterDialog> dialog =
        editor->CreateParameterDialog(&m_application, nullptr, ParameterType(type.toStdWString()), value, {}, L"", L"");
    QVERIFY(dialog);

    m_application.SetFault(point.toStdString(), Always(raised));
    const Escaped escaped = Catch([&] {
        if (operation == "LoadValue")
            dialog->LoadValue(value.toStdWString());
        else
            QMetaObject::invokeMethod(dialog.get(), "OnHelp", Qt::DirectConnection);
    });
    m_application.ClearFaults();

    QCOMPARE(escaped.raised, raised);
    QCOMPARE(escaped.message, MessageOf(raised));
    QVERIFY(m_application.Messages().empty());
    // A failed help request records no topic.
    QVERIFY(m_application.HelpTopics().empty());
    QCOMPARE(dialog->GetValue(), value);
    // The failure must not mark the dialog as cancelled.
    QVERIFY(!dialog->IsCancelled());
}

// Before Initialize every host call fails with "Plugin not initialized": it reaches the host, except from the
// editors that catch everything while building a cell.
void tst_Faults::uninitialisedPluginReachesTheHost_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("supporters");
    // false only for the three feature editors, which swallow every failure while building a cell.
    QTest::addColumn<bool>("passes");
    QTest::newRow("query") << "QueryType" << "" << true;
    QTest::newRow("query list") << "QuerylistType" << "" << true;
    QTest::newRow("features") << "FeaturesType" << "" << false;
    QTest::newRow("features without counts") << "FeaturesnocountsType" << "" << false;
    QTest::newRow("fingerprint features") << "FingerprintfeaturesType" << "" << false;
    QTest::newRow("total features") << "TotalfeaturesOfQueryType" << "query" << true;
    QTest::newRow("combinations") << "CombinationsOfQueryBoundsBoundsType" << "query and bounds" << true;
    QTest::newRow("custom dictionary") << "CustomdictionaryOfFeaturesType" << "" << true;
    QTest::newRow("selected features") << "FeaturesOfQueryType" << "query" << true;
    QTest::newRow("fixed torsions") << "FixedtorsionsOfStructureType" << "structure" << true;
    QTest::newRow("feature group") << "FeaturegroupOfQueryType" << "query" << true;
}

void tst_Faults::uninitialisedPluginReachesTheHost()
{
    QFETCH(QString, type);
    QFETCH(QString, supporters);
    QFETCH(bool, passes);
    // Created while the application is still installed, so the factory and the editor itself work.
    const std::unique_ptr<PropertyEditorBase> editor = MakeEditor(type, QStringLiteral("old"));
    editor->SetSupporterData(Supporters(supporters));
    // With no application installed, the operation below fails at its first host call; the
    // application is reinstalled right after Catch, before any check can stop the test.
    SetApplication(nullptr);
    QWidget grid;
    QWidget* cell = nullptr;
    const Escaped escaped = Catch([&] { cell = editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()); });
    SetApplication(&m_application);

    QCOMPARE(escaped.raised, passes ? int(HostFailure) : int(Nothing));
    // Editors that pass must pass this exact text; the ones that swallow leave no message at all.
    QCOMPARE(escaped.message, passes ? QStringLiteral("Plugin not initialized") : QString());
    QVERIFY(!cell);
    QVERIFY(grid.findChildren<QWidget*>().isEmpty());
    QCOMPARE(editor->GetValue().toString(), QStringLiteral("old"));
}

// A protocol file may chain parameters far deeper than a call stack holds; the host still prepares every value,
// supporters first. The chain runs on a thread with a small stack, so a walk that recurses once per link fails.
void tst_Faults::longDependencyChainIsPreparedSupportersFirst()
{
    // Dictionary i names dictionary i + 1 as its supporter, the last dictionary names Total, Total
    // names Query, and Query auto-fills. That puts the dictionaries at rows 0 to 4999, Total at
    // 5000 and Query at 5001.
    const int links = 5000;
    std::vector<Vesk::Parameter> parameters;
    for (int i = 0; i < links; ++i) {
        Vesk::Parameter dictionary(QStringLiteral("Dictionary %1").arg(i).toStdWString(),
                                   ParameterType(L"CustomdictionaryOfFeaturesType"), std::wstring());
        dictionary.SetSupporterNames({QStringLiteral("Dictionary %1").arg(i + 1).toStdWString()});
        parameters.push_back(dictionary);
    }
    parameters.back().SetSupporterNames({L"Total"});
    Vesk::Parameter total(L"Total", ParameterType(L"TotalfeaturesOfQueryType"), std::wstring());
    total.SetSupporterNames({L"Query"});
    Vesk::Parameter query(L"Query", ParameterType(L"QueryType"), std::wstring());
    query.SetLumoAutoFill(true);
    parameters.push_back(total);
    parameters.push_back(query);
    ProtocolModel model;
    model.SetParameters(parameters);

    std::unique_ptr<QThread> preparing(QThread::create(
        [&model, &parameters] { ParameterEditing::PrepareValues(model, std::vector<bool>(parameters.size(), false)); }));
    // 256 KiB, chosen so that a walk recursing once per link runs out of stack.
    preparing->setStackSize(256 * 1024);
    preparing->start();
    // Waits up to 120 seconds for the preparation to finish.
    QVERIFY(preparing->wait(QDeadlineTimer(120000)));

    // Query fills from the open query window, Total counts its three features, and every
    // dictionary receives the dictionary path written by init.
    QCOMPARE(QString::fromStdWString(model.GetParameter(links + 1).GetValue()), QueryName);
    QCOMPARE(QString::fromStdWString(model.GetParameter(links).GetValue()), QStringLiteral("3"));
    for (int row = 0; row < links; ++row)
        QCOMPARE(QString::fromStdWString(model.GetParameter(row).GetValue()), DictionaryPath());
}

// Whatever parent a dialog is built with, the shared pointer is its one owner: a parent destroyed first lets go
// of it, and dropping the pointer first deletes it and leaves the parent alone.
void tst_Faults::dialogHasOneOwner_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("parentFirst");
    // Four dialog types with two destruction orders each: 8 rows.
    for (const QString type : {"QuerylistType", "FeaturesType", "FeaturesnocountsType", "FingerprintfeaturesType"}) {
        QTest::newRow(qPrintable(type + ", parent destroyed first")) << type << true;
        QTest::newRow(qPrintable(type + ", pointer dropped first")) << type << false;
    }
}

void tst_Faults::dialogHasOneOwner()
{
    QFETCH(QString, type);
    QFETCH(bool, parentFirst);
    const std::unique_ptr<PropertyEditorBase> editor = MakeEditor(type, QString());
    auto grid = std::make_unique<QWidget>();
    boost::shared_ptr<ParameterDialog> dialog =
        editor->CreateParameterDialog(&m_application, grid.get(), ParameterType(type.toStdWString()), QString(), {},
                                      L"", L"");
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), grid.get());
    // QPointer turns null once the dialog is deleted, whichever path deletes it.
    const QPointer<ParameterDialog> alive(dialog.get());

    if (parentFirst) {
        // Destroying the parent must neither delete the dialog nor leave it a child: it stays a
        // top-level Qt::Dialog until the pointer lets it go.
        grid.reset();
        QVERIFY(alive);
        QVERIFY(!dialog->parent());
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        dialog.reset();
    } else {
        // Dropping the pointer deletes the dialog at once, leaving no QDialog under the grid
        // before the grid itself is destroyed.
        dialog.reset();
        QVERIFY(grid->findChildren<QDialog*>().isEmpty());
        grid.reset();
    }
    QVERIFY(!alive);
}

// A folder is no usable file, wherever the plug-in asks: it is answered as a missing file. Each row first shows a
// real file being taken, then the folder being refused.
void tst_Faults::fileOperationsTakeAFolderForNoFile()
{
    const FileAndFolder paths;
    QVERIFY(paths.created);
    QVERIFY(FileOperations::Exists(AsPath(paths.file)));
    QVERIFY(!FileOperations::Exists(AsPath(paths.folder)));
}

void tst_Faults::availabilityTakesAFolderForNoFile_data()
{
    QTest::addColumn<bool>("inOrraHost");
    QTest::newRow("recording application") << false;
    QTest::newRow("orra-host") << true;
}

void tst_Faults::availabilityTakesAFolderForNoFile()
{
    QFETCH(bool, inOrraHost);
    const FileAndFolder paths;
    QVERIFY(paths.created);
    // A host rooted at the temporary folder; it is used only in the orra-host row.
    HostApplication host(paths.root.path());
    Orra::IApplication& application = inOrraHost ? static_cast<Orra::IApplication&>(host) : m_application;
    boost::shared_ptr<Orra::IResourceService> resources;
    // The service is returned through the out parameter.
    application.GetResourceService(resources);
    QVERIFY(resources->IsAvailable(FileURI(paths.file)));
    QVERIFY(!resources->IsAvailable(FileURI(paths.folder)));
}

// A folder in the dictionary's place gives no default dictionary, and the feature editors still offer their widget.
void tst_Faults::featureDictionaryFolderIsNoDictionary()
{
    std::wstring value;
    std::wstring secondText;
    // With init's file in place, the default value is the dictionary path and the call reports
    // success.
    QVERIFY(MakeEditor("CustomdictionaryOfFeaturesType", QString())->GetDefaultValue(value, secondText));
    QCOMPARE(QString::fromStdWString(value), DictionaryPath());
    QVERIFY(QFile::remove(DictionaryPath()));
    // A folder now has the dictionary's name; init removes it recursively before the next test.
    QVERIFY(QDir().mkpath(DictionaryPath()));
    QVERIFY(MakeEditor("CustomdictionaryOfFeaturesType", QString())->GetDefaultValue(value, secondText));
    // The call still succeeds, but the folder yields an empty default value.
    QCOMPARE(QString::fromStdWString(value), QString());
    for (const QString type : {"FeaturesType", "FeaturesnocountsType", "FingerprintfeaturesType"}) {
        QWidget grid;
        const std::unique_ptr<PropertyEditorBase> editor = MakeEditor(type, QStringLiteral("HB_DONOR"));
        // Each feature editor must still return an edit line for its cell.
        QVERIFY2(qobject_cast<ParameterDialogEditLine*>(
                     editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem())),
                 qPrintable(type));
    }
    QVERIFY(m_application.Messages().empty());
}

void tst_Faults::queryValueMarksOnlyFilesAsFiles()
{
    const FileAndFolder paths;
    QVERIFY(paths.created);
    // A comma-separated value with two entries: the file and the folder.
    QueryTypePropEditor editor(ParameterType(L"QueryType"), QVariant(paths.file + ',' + paths.folder));
    QWidget grid;
    QWidget* cell = editor.CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem());
    const QStringList rows = RowTexts(cell);
    // Item data runs parallel to the row texts; only the file's row carries the file marker, and
    // the folder's row carries none.
    QCOMPARE(editor.GetItems().at(rows.indexOf(paths.file)), QStringLiteral("THISISAFILE"));
    QCOMPARE(editor.GetItems().at(rows.indexOf(paths.folder)), QString());
}

// "Browse..." remembers the value's file; the dialog then opens where it lies, with it preselected.
void tst_Faults::browseRemembersNoFolderAsQueryFile()
{
    const FileAndFolder paths;
    QVERIFY(paths.created);
    // Each call builds a new editor, chooses "Browse...", cancels the dialog and returns the setup
    // it was opened with.
    const auto browse = [](const QString& value) {
        QueryTypePropEditor editor(ParameterType(L"QueryType"), QVariant(value));
        QWidget grid;
        auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()));
        combo->setCurrentIndex(combo->findText(Browse));
        FileDialog::AnswerCancelled();
        editor.UpdateValue(combo);
        return FileDialog::AnsweredSetups().back();
    };
    const FileDialog::Setup fromFile = browse(paths.file);
    QVERIFY(fromFile.start == FileURI(paths.root.path()));
    QCOMPARE(QString::fromStdWString(fromFile.fileName), QStringLiteral("a.chm"));
    const FileDialog::Setup fromFolder = browse(paths.folder);
    // Browsing from the folder value still opens in the root with a.chm preselected; the second
    // editor is a new instance, so what it remembers outlived the first.
    QVERIFY(fromFolder.start == fromFile.start);
    QCOMPARE(QString::fromStdWString(fromFolder.fileName), QStringLiteral("a.chm"));
}

// A list whose first entry is a usable file moves the folder "Add File Queries" opens in.
void tst_Faults::addFileQueriesRemembersNoFolderAsQueryFile()
{
    const FileAndFolder paths;
    QVERIFY(paths.created);
    // Each call builds a new dialog with the given list, cancels the file dialog and returns the
    // folder it started in.
    const auto addFile = [](const QString& value) {
        QuerylistTypeDialog dialog(nullptr, ParameterType(L"QuerylistType"), value, {});
        FileDialog::AnswerCancelled();
        dialog.OnAddFileButtonPressed();
        return FileDialog::AnsweredSetups().back().start;
    };
    const URI fromFile = addFile(paths.file + ",Query");
    QVERIFY(fromFile == FileURI(paths.root.path()));
    // A list starting with the folder leaves the start folder where the file put it.
    QVERIFY(addFile(paths.folder + ",Query") == fromFile);
}

// A job whose protocol does not finish is given up at the wait bound, or dropped with its client; either returns at
// once while the work goes on, and the work later ends on its own without touching what was released.
void tst_Faults::releasingAStuckJobReturnsAtOnce_data()
{
    QTest::addColumn<bool>("throughEditor");
    // Both ways of giving up the job are run against the same stuck script.
    QTest::newRow("editor releases the job at the wait bound") << true;
    QTest::newRow("client destroyed while holding the job") << false;
}

void tst_Faults::releasingAStuckJobReturnsAtOnce()
{
    QFETCH(bool, throughEditor);
    std::promise<void> started;
    // Becomes ready once the work has started; shared so that both the script and the sleep
    // callback can wait on it.
    const std::shared_future<void> running = started.get_future().share();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Shared with the work so the test can see whether it has ended.
    const auto ended = std::make_shared<std::atomic_bool>(false);
    Vesk::ProtocolScript script;
    // Runs until the test lets it go; a release that waited for it would only return after the bound below, and
    // then see the work ended.
    script.work = [starting = std::make_shared<std::promise<void>>(std::move(started)), released, ended] {
        // The promise is moved into a shared_ptr so the lambda stays copyable.
        starting->set_value();
        // Waits at most 20 seconds, so a test that never releases the work still lets it end.
        released.wait_for(std::chrono::seconds(20));
        *ended = true;
        // Finishes with a one-entry list, which the test never reads because the job was already
        // released.
        return Vesk::JobOutcome{Vesk::JobFinished, std::wstring(), {{L"PharmacophoreList", {L"P"}}}};
    };
    Vesk::ProtocolRunner& runner = Vesk::ProtocolRunner::Instance();
    runner.RegisterScript(DatabaseProtocol, script);
    runner.ClearActivity();

    if (throughEditor) {
        // The first recorded sleep blocks until the work is running, so the editor cannot give up
        // on a job that has not started yet.
        const Common::SleepRecorder sleeps([running](unsigned long) { running.wait(); });
        const std::unique_ptr<PropertyEditorBase> editor = MakeEditor("PharmdbType", QStringLiteral("Q"));
        QWidget grid;
        auto* combo = qobject_cast<QComboBox*>(editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()));
        QVERIFY(!*ended);
        QVERIFY(combo);
        QCOMPARE(combo->count(), 0);
        // The recorded waits must add up to exactly the configured job wait bound. The cast makes
        // both sides the same type for QCOMPARE.
        QCOMPARE(static_cast<long long>(sleeps.GetTotalMilliseconds()), Vesk::ServerSettings::GetJobWaitMilliseconds());
        QCOMPARE(m_application.Messages().size(), std::size_t(1));
        QVERIFY(QString::fromStdWString(m_application.Messages().front().text).contains("could not be fetched in time"));
        // The editor released the job once, and the combo stays empty.
        QCOMPARE(runner.GetActivity(DatabaseProtocol).releases, 1);
    } else {
        {
            // Created with an empty argument and destroyed at the end of this block while its job
            // is still running.
            const boost::shared_ptr<Vesk::BrevantClient> client = Vesk::BrevantClient::Create({});
            client->LaunchProtocol(DatabaseProtocol);
            running.wait();
        }
        QVERIFY(!*ended);
        QCOMPARE(runner.GetActivity(DatabaseProtocol).releases, 0);
    }
    // Right after either release, and before the work ends, the runner holds no job.
    QCOMPARE(runner.GetJobCount(), 0);

    // Lets the work end; QTRY_VERIFY polls until it does, and WaitForIdle allows up to 10 seconds
    // for the runner to settle.
    release.set_value();
    QTRY_VERIFY(*ended);
    QVERIFY(runner.WaitForIdle(10000));
}

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
