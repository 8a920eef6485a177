/*
 * Qt Test cases for PharmdbTypePropEditor, which fills its combo box and resolves its value from a
 * list of pharmacophore databases fetched by running a protocol through the Vesk::ProtocolRunner
 * singleton and polling the job's status. Most tests register a scripted ProtocolScript of
 * statuses and results under the protocol name. They replace sleeping with a
 * Common::SleepRecorder, which counts waits, and read the runner's per-protocol Activity counters.
 * User messages go to the RecordingApplication installed with SetApplication, where the tests
 * inspect them. init clears records, activity and RememberedState before each test. cleanup undoes
 * scripts, paused workers, the database folder and the wait setting, and insists that no override
 * cursor remains. The last test runs the real protocol against a temporary folder.
 */
#include "TestSupport.h"

#include "common/OrraException.h"
#include "common/SleepRecorder.h"
#include "editors/PharmdbTypePropEditor.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"
#include "server/ProtocolRunner.h"
#include "server/ServerSettings.h"
#include "support/RememberedState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Key under which scripts are registered and Activity counters are read.
const std::wstring ProtocolName = L"Pharmacophore Database List";
const int Finished = 1505;
const int Failed = 1506;
const int Running = 1502;

// Statuses are answered in order, one per status query, as the poll counts in the tests show. An
// unrelated "Other" result is always present, so only the "PharmacophoreList" result, added when
// withResult is set, can supply the names.
Vesk::ProtocolScript Script(const QList<int>& statuses, const QStringList& databases, bool withResult = true)
{
    Vesk::ProtocolScript script;
    script.statuses.assign(statuses.cbegin(), statuses.cend());
    std::vector<std::wstring> names;
    for (const QString& name : databases)
        names.push_back(name.toStdWString());
    script.results[L"Other"] = {L"not a database"};
    if (withResult)
        script.results[L"PharmacophoreList"] = names;
    return script;
}

QSettings HostSettings()
{
    // Settings store holding the job wait bound under ServerSettings::JobWaitKey, which
    // totalWaitIsBounded sets and cleanup removes.
    return QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
}

QStringList Choices(const QComboBox& combo)
{
    QStringList choices;
    for (int row = 0; row < combo.count(); ++row)
        choices << combo.itemText(row);
    return choices;
}

bool CursorIsBusy()
{
    // True only while the topmost override cursor is the wait cursor; a null override cursor gives
    // false.
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Opens the cell of a "PharmdbType" parameter holding value; the combo box is owned by parent.
QComboBox* OpenCell(const QString& value, QWidget& parent, QString& valueAfter)
{
    // The value is read after CreateEditor because building the cell resolves the value and may
    // rewrite it.
    PharmdbTypePropEditor editor(ParameterType(L"PharmdbType"), QVariant(value));
    QWidget* cell = editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem());
    valueAfter = editor.GetValue().toString();
    // Null both when no cell was made and when the cell is not a combo box.
    return qobject_cast<QComboBox*>(cell);
}

QString Resolve(const QString& current, QString* secondText = nullptr)
{
    PharmdbTypePropEditor editor(ParameterType(L"PharmdbType"), QVariant(current));
    // Both outputs start as "untouched", so a test can see that ResolveValue overwrote them.
    std::wstring second = L"untouched";
    std::wstring value = L"untouched";
    if (!editor.ResolveValue(current.toStdWString(), second, value))
        return QStringLiteral("ResolveValue returned false");
    if (secondText)
        *secondText = QString::fromStdWString(second);
    return QString::fromStdWString(value);
}

}

// Lets the Step enum serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Vesk::ProtocolScript::Step)

class tst_Pharmdb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valueResolvesAgainstServerList_data();
    void valueResolvesAgainstServerList();
    void pollsEvery200msUntilJobEnds_data();
    void pollsEvery200msUntilJobEnds();
    void serverFailureShowsItsMessageOnce_data();
    void serverFailureShowsItsMessageOnce();
    void totalWaitIsBounded_data();
    void totalWaitIsBounded();
    void failureBeyondTheServerGivesNoCell();
    void defaultValueLeavesValueAlone();
    void realProtocolListsWorkspaceDatabases();

private:
    Vesk::ProtocolRunner::Activity Activity() const;

    Orra::RecordingApplication m_application;
    // Reference to the process-wide runner, so scripts, activity and paused workers would leak
    // between tests without init and cleanup.
    Vesk::ProtocolRunner& m_runner = Vesk::ProtocolRunner::Instance();
};

void tst_Pharmdb::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Removes any stored bound so the default applies unless a test sets one.
    HostSettings().remove(Vesk::ServerSettings::JobWaitKey);
    SetApplication(&m_application);
}

void tst_Pharmdb::init()
{
    m_application.ClearRecords();
    m_runner.ClearActivity();
    RememberedState::Instance().Reset();
}

void tst_Pharmdb::cleanup()
{
    // Restores the application because failureBeyondTheServerGivesNoCell installs null.
    SetApplication(&m_application);
    m_runner.UnregisterScript(ProtocolName);
    // Undoes PauseWorkers from realProtocolListsWorkspaceDatabases, even when that test failed
    // before resuming.
    m_runner.ResumeWorkers();
    m_runner.SetDatabaseFolder(std::wstring());
    HostSettings().remove(Vesk::ServerSettings::JobWaitKey);
    // Every path, including failures and timeouts, must restore the cursor the editor overrides
    // while it waits.
    QVERIFY(!QApplication::overrideCursor());
}

Vesk::ProtocolRunner::Activity tst_Pharmdb::Activity() const
{
    return m_runner.GetActivity(ProtocolName);
}

// A value found by exact, case-sensitive match is kept; any other value becomes the first served
// name; no list gives "". Example: "q" against P, Q, R gives "P". In the last row the first served
// name is "", so "X" resolves to "", and the empty and repeated names appear as served.
void tst_Pharmdb::valueResolvesAgainstServerList_data()
{
    QTest::addColumn<int>("endStatus");
    QTest::addColumn<bool>("withResult");
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<QStringList>("choices");
    const QStringList pqr{"P", "Q", "R"};
    QTest::newRow("listed value kept") << Finished << true << pqr << "Q" << "Q" << pqr;
    QTest::newRow("unlisted value becomes the first") << Finished << true << pqr << "S" << "P" << pqr;
    QTest::newRow("empty value becomes the first") << Finished << true << pqr << "" << "P" << pqr;
    QTest::newRow("value in other case becomes the first") << Finished << true << pqr << "q" << "P" << pqr;
    QTest::newRow("empty list empties the value") << Finished << true << QStringList() << "Q" << "" << QStringList();
    // A Failed job gives no choices and an empty value; the test also expects no message for it.
    QTest::newRow("failed job empties the value") << Failed << true << pqr << "Q" << "" << QStringList();
    QTest::newRow("finished job without the list empties the value")
        << Finished << false << pqr << "Q" << "" << QStringList();
    QTest::newRow("empty and repeated names kept as served")
        << Finished << true << QStringList{"", "P", "P"} << "X" << "" << QStringList{"", "P", "P"};
}

void tst_Pharmdb::valueResolvesAgainstServerList()
{
    QFETCH(int, endStatus);
    QFETCH(bool, withResult);
    QFETCH(QStringList, served);
    QFETCH(QString, current);
    QFETCH(QString, resolved);
    QFETCH(QStringList, choices);
    m_runner.RegisterScript(ProtocolName, Script({endStatus}, served, withResult));
    const Common::SleepRecorder sleeps;

    QWidget parent;
    QString valueAfter;
    QComboBox* combo = OpenCell(current, parent, valueAfter);
    QVERIFY(combo);
    // Opening the cell alone must already have applied the resolution rule to the editor's value.
    QCOMPARE(valueAfter, resolved);
    QCOMPARE(Choices(*combo), choices);
    QCOMPARE(combo->currentText(), resolved);

    QString secondText;
    QCOMPARE(Resolve(current, &secondText), resolved);
    QCOMPARE(secondText, resolved);
    QVERIFY(m_application.Messages().empty());
    // Two fetches: one for the cell and one for ResolveValue, each launched and released, so
    // nothing is cached between editors.
    QCOMPARE(Activity().launches, 2);
    QCOMPARE(Activity().releases, 2);
}

// polls is the expected number of status queries, which equals the number of sleeps, and results
// are read only after Finished. The codes 1501 and 1503 are neither Finished nor Failed, so
// polling continues through them.
void tst_Pharmdb::pollsEvery200msUntilJobEnds_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("polls");
    QTest::addColumn<int>("resultQueries");
    QTest::newRow("finished at the first poll") << QList<int>{Finished} << 1 << 1;
    QTest::newRow("failed at the first poll") << QList<int>{Failed} << 1 << 0;
    QTest::newRow("finished after several polls") << QList<int>{1501, Running, 1503, Finished} << 4 << 1;
    QTest::newRow("failed after several polls") << QList<int>{Running, Running, Failed} << 3 << 0;
}

void tst_Pharmdb::pollsEvery200msUntilJobEnds()
{
    QFETCH(QList<int>, statuses);
    QFETCH(int, polls);
    QFETCH(int, resultQueries);
    m_runner.RegisterScript(ProtocolName, Script(statuses, {"P"}));
    int busyWaits = 0;
    // Counts the sleeps that happen while the wait cursor is shown.
    const Common::SleepRecorder sleeps([&](unsigned long) { busyWaits += CursorIsBusy() ? 1 : 0; });

    Resolve(QStringLiteral("P"));
    QCOMPARE(sleeps.GetCount(), polls);
    // Each poll costs one 200 ms sleep. Example: four statuses give four sleeps totaling 800 ms.
    QCOMPARE(sleeps.GetTotalMilliseconds(), 200ull * polls);
    // The wait cursor is up during every sleep and gone afterwards.
    QCOMPARE(busyWaits, polls);
    QVERIFY(!QApplication::overrideCursor());
    const Vesk::ProtocolRunner::Activity activity = Activity();
    QCOMPARE(activity.launches, 1);
    QCOMPARE(activity.statusQueries, polls);
    QCOMPARE(activity.resultQueries, resultQueries);
    QCOMPARE(activity.releases, 1);
    QVERIFY(m_application.Messages().empty());
}

void tst_Pharmdb::serverFailureShowsItsMessageOnce_data()
{
    // failAt picks the step that throws, and failingStatusQuery picks which status query throws
    // when that step is chosen.
    QTest::addColumn<Vesk::ProtocolScript::Step>("failAt");
    QTest::addColumn<int>("failingStatusQuery");
    QTest::addColumn<int>("statusQueries");
    QTest::addColumn<int>("resultQueries");
    QTest::newRow("launch throws") << Vesk::ProtocolScript::AtLaunch << 1 << 0 << 0;
    QTest::newRow("first status query throws") << Vesk::ProtocolScript::AtStatusQuery << 1 << 1 << 0;
    QTest::newRow("third status query throws") << Vesk::ProtocolScript::AtStatusQuery << 3 << 3 << 0;
    // The statuses Running, Running, Finished give three status queries before the results query
    // throws.
    QTest::newRow("results query throws") << Vesk::ProtocolScript::AtResultsQuery << 1 << 3 << 1;
}

void tst_Pharmdb::serverFailureShowsItsMessageOnce()
{
    QFETCH(Vesk::ProtocolScript::Step, failAt);
    QFETCH(int, failingStatusQuery);
    QFETCH(int, statusQueries);
    QFETCH(int, resultQueries);
    // Three statuses, so a failure at the first or third status query cuts polling short.
    Vesk::ProtocolScript script = Script({Running, Running, Finished}, {"P", "Q"});
    script.failAt = failAt;
    script.failingStatusQuery = failingStatusQuery;
    script.failureMessage = L"The protocol server cannot be reached.";
    m_runner.RegisterScript(ProtocolName, script);
    const Common::SleepRecorder sleeps;

    QWidget parent;
    QString valueAfter;
    QComboBox* combo = OpenCell(QStringLiteral("Q"), parent, valueAfter);
    QVERIFY(combo);
    // The cell is still created but holds no choices, and the value is emptied.
    QCOMPARE(combo->count(), 0);
    QCOMPARE(valueAfter, QString());
    VerifyReported(m_application, QStringLiteral("The protocol server cannot be reached."));
    const Vesk::ProtocolRunner::Activity activity = Activity();
    QCOMPARE(activity.statusQueries, statusQueries);
    QCOMPARE(activity.resultQueries, resultQueries);
    // The release counter stays at 0 on these failures, yet the runner holds no job afterwards.
    QCOMPARE(activity.releases, 0);
    QCOMPARE(m_runner.GetJobCount(), 0);

    m_application.ClearRecords();
    // A second fetch through ResolveValue reports the same message again and also resolves to "".
    QCOMPARE(Resolve(QStringLiteral("Q")), QString());
    VerifyReported(m_application, QStringLiteral("The protocol server cannot be reached."));
    QCOMPARE(Activity().releases, 0);
}

// setting is the stored wait bound. Each poll waits 200 ms, so the bound 1 gives 5 polls (1000
// ms), and the default gives 300 polls (60000 ms, one minute). finishingPoll 0 means the job never
// ends.
void tst_Pharmdb::totalWaitIsBounded_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("finishingPoll");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("default bound of one minute") << QVariant() << 0 << 300 << "";
    QTest::newRow("bound of one second") << QVariant(1) << 0 << 5 << "";
    // A job that finishes on the fifth poll, the last one the bound allows, still yields its list.
    QTest::newRow("job ending at the last poll of the bound") << QVariant(1) << 5 << 5 << "P";
}

void tst_Pharmdb::totalWaitIsBounded()
{
    QFETCH(QVariant, setting);
    QFETCH(int, finishingPoll);
    QFETCH(int, polls);
    QFETCH(QString, resolved);
    if (setting.isValid())
        HostSettings().setValue(Vesk::ServerSettings::JobWaitKey, setting);
    // With finishingPoll 0 the script holds a single Running status, and the expected poll counts
    // show the job keeps answering Running after it. With finishingPoll 5 the script is four
    // Running statuses and then Finished.
    QList<int> statuses(finishingPoll > 0 ? finishingPoll - 1 : 1, Running);
    if (finishingPoll > 0)
        statuses << Finished;
    m_runner.RegisterScript(ProtocolName, Script(statuses, {"P"}));
    const Common::SleepRecorder sleeps;

    // "Q" is not served, so a successful fetch gives "P", while a timeout gives "".
    QCOMPARE(Resolve(QStringLiteral("Q")), resolved);
    QCOMPARE(sleeps.GetCount(), polls);
    QCOMPARE(sleeps.GetTotalMilliseconds(), 200ull * polls);
    QCOMPARE(Activity().statusQueries, polls);
    // On timeout the job is still released, unlike the server failures above.
    QCOMPARE(Activity().releases, 1);
    if (finishingPoll > 0)
        QVERIFY(m_application.Messages().empty());
    else
        VerifyReported(m_application, QStringLiteral("The list of pharmacophore databases could not be fetched in time: "
                                             "the server did not finish the job."));
}

void tst_Pharmdb::failureBeyondTheServerGivesNoCell()
{
    Vesk::ProtocolScript script = Script({Finished}, {"P"});
    script.failAt = Vesk::ProtocolScript::AtLaunch;
    m_runner.RegisterScript(ProtocolName, script);
    const Common::SleepRecorder sleeps;
    // Without an application the message cannot be shown: "Plugin not initialized" is thrown.
    SetApplication(nullptr);

    QWidget parent;
    QString valueAfter;
    PharmdbTypePropEditor editor(ParameterType(L"PharmdbType"), QVariant(QStringLiteral("P")));
    // The OrraException from reporting ends CreateEditor with null and leaves no child widget
    // under parent.
    QCOMPARE(editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()), nullptr);
    QVERIFY(parent.children().isEmpty());
    std::wstring secondText;
    std::wstring value;
    // ResolveValue, by contrast, lets the exception out.
    QVERIFY_THROWS_EXCEPTION(Common::OrraException, editor.ResolveValue(L"P", secondText, value));
}

void tst_Pharmdb::defaultValueLeavesValueAlone()
{
    m_runner.RegisterScript(ProtocolName, Script({Finished}, {"P"}));
    PharmdbTypePropEditor editor(ParameterType(L"PharmdbType"), QVariant(QStringLiteral("Q")));
    std::wstring value = L"host value";
    std::wstring secondText = L"host text";
    // Returns false without writing either output, without changing the editor's value and without
    // launching the protocol.
    QVERIFY(!editor.GetDefaultValue(value, secondText));
    QCOMPARE(QString::fromStdWString(value), QStringLiteral("host value"));
    QCOMPARE(QString::fromStdWString(secondText), QStringLiteral("host text"));
    QCOMPARE(editor.GetValue().toString(), QStringLiteral("Q"));
    QCOMPARE(Activity().launches, 0);
}

void tst_Pharmdb::realProtocolListsWorkspaceDatabases()
{
    QTemporaryDir databases;
    QVERIFY(databases.isValid());
    // Two ordinary folders, a dot folder and, below, a plain file. Only "actives" and "Zinc" must
    // be listed, with "actives" first.
    for (const char* folder : {"Zinc", "actives", ".trash"})
        QVERIFY(QDir(databases.path()).mkdir(folder));
    QFile notes(databases.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    m_runner.SetDatabaseFolder(databases.path().toStdWString());

    // The job is held in the queue for two polls, then let run and awaited on its worker thread.
    m_runner.PauseWorkers();
    int waits = 0;
    // Starts true so this check passes when the third sleep never happens; the sleep count below
    // then fails instead.
    bool workerEnded = true;
    const Common::SleepRecorder sleeps([&](unsigned long) {
        // On the third sleep the workers resume, and the test waits up to 10 s for the job to
        // finish on its thread before the third status query.
        if (++waits == 3) {
            m_runner.ResumeWorkers();
            workerEnded = m_runner.WaitForIdle(10000);
        }
    });

    QWidget parent;
    QString valueAfter;
    QComboBox* combo = OpenCell(QStringLiteral("Zinc"), parent, valueAfter);
    QVERIFY(workerEnded);
    QVERIFY(combo);
    QCOMPARE(Choices(*combo), (QStringList{"actives", "Zinc"}));
    QCOMPARE(valueAfter, QStringLiteral("Zinc"));
    QCOMPARE(combo->currentText(), QStringLiteral("Zinc"));
    QCOMPARE(sleeps.GetCount(), 3);
    QCOMPARE(Activity().statusQueries, 3);
    QCOMPARE(Activity().resultQueries, 1);
    QCOMPARE(Activity().releases, 1);
    // The finished job has been released and no job remains in the runner.
    QCOMPARE(m_runner.GetJobCount(), 0);
    QVERIFY(m_application.Messages().empty());
}

QTEST_MAIN(tst_Pharmdb)
#include "tst_pharmdb.moc"
