/*
 * Drives the protocol server through its client interface against a fresh ProtocolRunner made for
 * each test. A client launches a protocol, polls the job's status, asks for results and releases
 * the job. The runner counts each of these per protocol and keeps track of live jobs. The built-in
 * database list protocol lists the subfolders of the runner's database folder. Scripts registered
 * under a protocol name answer instead with fixed statuses, results and a chosen failing step.
 * Sleep recorders and the stored job wait setting are checked on their own.
 */
#include "common/Exception.h"
#include "common/Sleep.h"
#include "common/SleepRecorder.h"
#include "server/BrevantClient.h"
#include "server/ProtocolRunner.h"
#include "server/ServerSettings.h"
#include "server/Session.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <memory>

namespace {

// The built-in protocol whose PharmacophoreList result lists the subfolders of the runner's
// database folder.
const std::wstring DatabaseListProtocol = L"Pharmacophore Database List";
// Milliseconds WaitForIdle may wait for the workers to finish a job.
const int WorkerTimeout = 10000;

QStringList ToStringList(const std::vector<std::wstring>& texts)
{
    QStringList list;
    for (const std::wstring& text : texts)
        list << QString::fromStdWString(text);
    return list;
}

QString MessageOf(const Common::Exception& error)
{
    return QString::fromStdWString(error.GetMessageText());
}

// A script answering the given statuses in turn, with results Names = first, second. failAt picks
// the step that throws, and failingStatusQuery picks which status query throws when that step is a
// status query. The failure message is the text scriptFailsAtItsStep expects.
Vesk::ProtocolScript Script(const std::vector<int>& statuses, Vesk::ProtocolScript::Step failAt = Vesk::ProtocolScript::NoFailure,
                            int failingStatusQuery = 1)
{
    Vesk::ProtocolScript script;
    script.statuses = statuses;
    script.results = {{L"Names", {L"first", L"second"}}};
    script.failAt = failAt;
    script.failingStatusQuery = failingStatusQuery;
    script.failureMessage = L"scripted failure";
    return script;
}

// The settings store from which cleanup removes the job wait key, so a value stored by one
// jobWaitSetting row does not reach the next.
QSettings HostSettings()
{
    return QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
}

}

// Lets Step be a QTest data column for scriptFailsAtItsStep.
Q_DECLARE_METATYPE(Vesk::ProtocolScript::Step)

class tst_Server : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void databaseList_data();
    void databaseList();
    void databaseFolderProblems_data();
    void databaseFolderProblems();
    void workerJobWaitsInQueueWhilePaused();
    void releasedAndAbandonedJobsLeaveTheServer();
    void scriptAnswersOneStatusPerQuery();
    void scriptFailsAtItsStep_data();
    void scriptFailsAtItsStep();
    void unknownProtocolIsRefused();
    void sleepRecordersNest();
    void jobWaitSetting_data();
    void jobWaitSetting();

private:
    boost::shared_ptr<Vesk::BrevantClient> NewClient();

    std::unique_ptr<Vesk::ProtocolRunner> m_runner;
};

void tst_Server::initTestCase()
{
    // QStandardPaths then returns test-only locations, kept apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Server::init()
{
    // Runs before every test function and every data row, so counts, scripts, paused workers and
    // jobs never carry over.
    m_runner = std::make_unique<Vesk::ProtocolRunner>();
}

void tst_Server::cleanup()
{
    // The runner goes first; the clients are locals of the test functions and are gone by now.
    m_runner.reset();
    HostSettings().remove(Vesk::ServerSettings::JobWaitKey);
}

boost::shared_ptr<Vesk::BrevantClient> tst_Server::NewClient()
{
    // Each client gets a Session of its own over the shared runner; dropping the last reference to
    // a client drops its job, as releasedAndAbandonedJobsLeaveTheServer checks.
    return Vesk::BrevantClient::Create(boost::make_shared<Vesk::Session>(*m_runner));
}

void tst_Server::databaseList_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("databases");
    // Subfolders sort ignoring case, with upper case first on a tie; hidden folders and plain
    // files are left out.
    QTest::newRow("subfolders ordered ignoring case") << QStringList{"Zeta", "alpha", "Beta"} << QStringList()
                                                       << QStringList{"alpha", "Beta", "Zeta"};
    QTest::newRow("names differing in case only, upper case first")
        << QStringList{"kinase", "Kinase"} << QStringList() << QStringList{"Kinase", "kinase"};
    QTest::newRow("hidden folders and files are no databases")
        << QStringList{".cache", "Fragments"} << QStringList{"notes.txt", "Library.db"} << QStringList{"Fragments"};
    QTest::newRow("names with blanks and accents kept") << QStringList{"Ätherische Öle", "a b"} << QStringList()
                                                        << QStringList{"a b", "Ätherische Öle"};
    QTest::newRow("folder without databases") << QStringList() << QStringList{"readme.txt"} << QStringList();
}

void tst_Server::databaseList()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QStringList, databases);
    QTemporaryDir workspace;
    QVERIFY(workspace.isValid());
    for (const QString& folder : folders)
        QVERIFY(QDir(workspace.path()).mkdir(folder));
    for (const QString& file : files) {
        QFile created(workspace.filePath(file));
        QVERIFY(created.open(QIODevice::WriteOnly));
    }
    m_runner->SetDatabaseFolder(workspace.path().toStdWString());

    const auto client = NewClient();
    client->LaunchProtocol(DatabaseListProtocol);
    QVERIFY(m_runner->WaitForIdle(WorkerTimeout));
    std::vector<std::wstring> texts;
    // After WaitForIdle the job has finished, with the single status text Finished.
    QCOMPARE(client->GetJobStatus(texts), int(Vesk::JobFinished));
    QCOMPARE(ToStringList(texts), QStringList{"Finished"});
    Vesk::JobResults results;
    client->GetJobResults(results);
    // The results hold only the PharmacophoreList entry.
    QCOMPARE(results.size(), size_t(1));
    QCOMPARE(ToStringList(results[L"PharmacophoreList"]), databases);
}

void tst_Server::databaseFolderProblems_data()
{
    QTest::addColumn<QString>("relativeFolder");
    QTest::addColumn<bool>("folderSet");
    QTest::addColumn<QString>("reason");
    // reason is part of the single status text: without a folder the job fails with this full
    // sentence, otherwise the text names what is wrong with the path.
    QTest::newRow("no folder set") << QString() << false << "No database folder is set.";
    QTest::newRow("missing folder") << "missing" << true << "does not exist";
    QTest::newRow("a file, not a folder") << "file.txt" << true << "is not a folder";
}

void tst_Server::databaseFolderProblems()
{
    QFETCH(QString, relativeFolder);
    QFETCH(bool, folderSet);
    QFETCH(QString, reason);
    QTemporaryDir workspace;
    // file.txt is made in every row so the third row can point the runner at a plain file; missing
    // is never created.
    QFile file(workspace.filePath("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (folderSet)
        m_runner->SetDatabaseFolder(workspace.filePath(relativeFolder).toStdWString());

    const auto client = NewClient();
    client->LaunchProtocol(DatabaseListProtocol);
    QVERIFY(m_runner->WaitForIdle(WorkerTimeout));
    std::vector<std::wstring> texts;
    // The launch is not refused; the job runs and fails, and asking for its results throws.
    QCOMPARE(client->GetJobStatus(texts), int(Vesk::JobFailed));
    QCOMPARE(texts.size(), size_t(1));
    QVERIFY2(QString::fromStdWString(texts[0]).contains(reason), qPrintable(QString::fromStdWString(texts[0])));
    Vesk::JobResults results;
    QVERIFY_THROWS_EXCEPTION(Common::Exception, client->GetJobResults(results));
}

void tst_Server::workerJobWaitsInQueueWhilePaused()
{
    QTemporaryDir workspace;
    QVERIFY(QDir(workspace.path()).mkdir("Actives"));
    m_runner->SetDatabaseFolder(workspace.path().toStdWString());
    // With workers paused the job stays queued, so status queries keep answering JobQueued and
    // results throw.
    m_runner->PauseWorkers();

    const auto client = NewClient();
    client->LaunchProtocol(DatabaseListProtocol);
    std::vector<std::wstring> texts;
    QCOMPARE(client->GetJobStatus(texts), int(Vesk::JobQueued));
    QCOMPARE(client->GetJobStatus(texts), int(Vesk::JobQueued));
    Vesk::JobResults results;
    QVERIFY_THROWS_EXCEPTION(Common::Exception, client->GetJobResults(results));
    // A zero wait reports at once that a job is still pending.
    QVERIFY(!m_runner->WaitForIdle(0));

    m_runner->ResumeWorkers();
    QVERIFY(m_runner->WaitForIdle(WorkerTimeout));
    QCOMPARE(client->GetJobStatus(texts), int(Vesk::JobFinished));
    client->GetJobResults(results);
    QCOMPARE(ToStringList(results[L"PharmacophoreList"]), QStringList{"Actives"});
    client->ReleaseJob();
    // Every query counts, failed ones too: three status queries (two queued, one finished) and two
    // result queries, the refused one and the answered one.
    const Vesk::ProtocolRunner::Activity activity = m_runner->GetActivity(DatabaseListProtocol);
    QCOMPARE(activity.launches, 1);
    QCOMPARE(activity.statusQueries, 3);
    QCOMPARE(activity.resultQueries, 2);
    QCOMPARE(activity.releases, 1);
}

void tst_Server::releasedAndAbandonedJobsLeaveTheServer()
{
    m_runner->SetDatabaseFolder(QDir::tempPath().toStdWString());
    m_runner->PauseWorkers();

    const auto released = NewClient();
    released->LaunchProtocol(DatabaseListProtocol);
    // A client holds one job at a time: a second launch throws, and the job count stays 1.
    QVERIFY_THROWS_EXCEPTION(Common::Exception, released->LaunchProtocol(DatabaseListProtocol));
    QCOMPARE(m_runner->GetJobCount(), 1);
    released->ReleaseJob();
    QCOMPARE(m_runner->GetJobCount(), 0);
    std::vector<std::wstring> texts;
    // Once released, the client has no job, so asking its status or releasing again throws.
    QVERIFY_THROWS_EXCEPTION(Common::Exception, released->GetJobStatus(texts));
    QVERIFY_THROWS_EXCEPTION(Common::Exception, released->ReleaseJob());

    auto abandoned = NewClient();
    abandoned->LaunchProtocol(DatabaseListProtocol);
    QCOMPARE(m_runner->GetJobCount(), 1);
    // Dropping the only reference to the client removes its job without a release.
    abandoned.reset();
    QCOMPARE(m_runner->GetJobCount(), 0);

    const Vesk::ProtocolRunner::Activity activity = m_runner->GetActivity(DatabaseListProtocol);
    // The refused second launch is not counted: two launches, one per client, and one release,
    // since abandoning is none.
    QCOMPARE(activity.launches, 2);
    QCOMPARE(activity.releases, 1);
}

void tst_Server::scriptAnswersOneStatusPerQuery()
{
    m_runner->SetDatabaseFolder(QDir::tempPath().toStdWString());
    // The script answers its statuses one per query, raw numbers included, then repeats the last.
    // Its three statuses answer five queries as those three followed by JobFinished twice.
    m_runner->RegisterScript(DatabaseListProtocol, Script({Vesk::JobQueued, 1503, Vesk::JobFinished}));

    const auto client = NewClient();
    client->LaunchProtocol(DatabaseListProtocol);
    std::vector<std::wstring> texts;
    QList<int> answers;
    for (int query = 0; query < 5; ++query)
        answers << client->GetJobStatus(texts);
    QCOMPARE(answers, (QList<int>{1501, 1503, 1505, 1505, 1505}));
    Vesk::JobResults results;
    client->GetJobResults(results);
    QCOMPARE(ToStringList(results[L"Names"]), (QStringList{"first", "second"}));
    client->ReleaseJob();

    // Without the script, the same client, its job released, launches the built-in protocol and
    // waits for it like the unscripted tests.
    m_runner->UnregisterScript(DatabaseListProtocol);
    client->LaunchProtocol(DatabaseListProtocol);
    QVERIFY(m_runner->WaitForIdle(WorkerTimeout));
    QCOMPARE(client->GetJobStatus(texts), int(Vesk::JobFinished));
    client->GetJobResults(results);
    QVERIFY(results.count(L"PharmacophoreList"));
}

void tst_Server::scriptFailsAtItsStep_data()
{
    QTest::addColumn<Vesk::ProtocolScript::Step>("failAt");
    QTest::addColumn<int>("failingStatusQuery");
    QTest::addColumn<int>("statusQueriesAnswered");
    QTest::addColumn<bool>("resultsAnswered");
    // statusQueriesAnswered counts status answers before the failure; with statuses running then
    // finished, a run without failure answers two.
    QTest::newRow("at launch") << Vesk::ProtocolScript::AtLaunch << 1 << 0 << false;
    QTest::newRow("at the second status query") << Vesk::ProtocolScript::AtStatusQuery << 2 << 1 << false;
    // The results query fails after both status queries have answered.
    QTest::newRow("at the results query") << Vesk::ProtocolScript::AtResultsQuery << 1 << 2 << false;
    QTest::newRow("never") << Vesk::ProtocolScript::NoFailure << 1 << 2 << true;
}

void tst_Server::scriptFailsAtItsStep()
{
    QFETCH(Vesk::ProtocolScript::Step, failAt);
    QFETCH(int, failingStatusQuery);
    QFETCH(int, statusQueriesAnswered);
    QFETCH(bool, resultsAnswered);
    m_runner->RegisterScript(L"Scripted", Script({Vesk::JobRunning, Vesk::JobFinished}, failAt, failingStatusQuery));
    const auto client = NewClient();

    int answered = 0;
    bool gotResults = false;
    QString failure;
    try {
        client->LaunchProtocol(L"Scripted");
        std::vector<std::wstring> texts;
        // Each answer other than JobFinished counts here and the JobFinished one below; a throw
        // skips the rest.
        while (client->GetJobStatus(texts) != Vesk::JobFinished)
            ++answered;
        ++answered;
        Vesk::JobResults results;
        client->GetJobResults(results);
        gotResults = !results.empty();
    } catch (const Common::Exception& error) {
        failure = MessageOf(error);
    }
    QCOMPARE(answered, statusQueriesAnswered);
    QCOMPARE(gotResults, resultsAnswered);
    // Every failing row throws the script's message, and the row without a failure throws nothing.
    QCOMPARE(failure, resultsAnswered ? QString() : QStringLiteral("scripted failure"));
    // A job failing at launch never joins the server; a job failing later stays, since nothing
    // releases it.
    QCOMPARE(m_runner->GetJobCount(), failAt == Vesk::ProtocolScript::AtLaunch ? 0 : 1);
}

void tst_Server::unknownProtocolIsRefused()
{
    const auto client = NewClient();
    try {
        client->LaunchProtocol(L"Docking");
        QFAIL("an unknown protocol was launched");
    } catch (const Common::Exception& error) {
        // The refusal names the protocol in double quotes, and no job is left behind, so status
        // queries throw.
        QVERIFY(MessageOf(error).contains("\"Docking\""));
    }
    QCOMPARE(m_runner->GetJobCount(), 0);
    std::vector<std::wstring> texts;
    QVERIFY_THROWS_EXCEPTION(Common::Exception, client->GetJobStatus(texts));
}

void tst_Server::sleepRecordersNest()
{
    // The innermost live recorder takes each Common::Sleep call, so outer misses the inner block's
    // two sleeps.
    Common::SleepRecorder outer;
    Common::Sleep(200);
    {
        QList<unsigned long> seen;
        Common::SleepRecorder inner([&](unsigned long milliseconds) { seen << milliseconds; });
        Common::Sleep(200);
        Common::Sleep(50);
        QCOMPARE(inner.GetCount(), 2);
        QCOMPARE(inner.GetTotalMilliseconds(), 250ull);
        QCOMPARE(seen, (QList<unsigned long>{200, 50}));
    }
    Common::Sleep(1000);
    // outer saw 200 ms before the inner recorder and 1000 ms after it: 2 sleeps, 1200 ms.
    QCOMPARE(outer.GetCount(), 2);
    QCOMPARE(outer.GetTotalMilliseconds(), 1200ull);
}

void tst_Server::jobWaitSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<long long>("milliseconds");
    // The stored value is whole seconds, turned into milliseconds, so 90 gives 90000; missing,
    // zero, negative, fractional or non-numeric values give the one-minute default.
    QTest::newRow("not set: one minute") << QVariant() << 60000ll;
    QTest::newRow("whole seconds") << QVariant("90") << 90000ll;
    QTest::newRow("one second") << QVariant(1) << 1000ll;
    QTest::newRow("zero: default") << QVariant("0") << 60000ll;
    QTest::newRow("negative: default") << QVariant("-5") << 60000ll;
    QTest::newRow("fraction: default") << QVariant("1.5") << 60000ll;
    QTest::newRow("words: default") << QVariant("soon") << 60000ll;
    // 100000000 seconds is past a day's 86400, so the result is capped at 86400000 ms.
    QTest::newRow("beyond a day: a day") << QVariant("100000000") << 86400000ll;
}

void tst_Server::jobWaitSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(long long, milliseconds);
    // The unset row stores nothing and relies on cleanup having removed the key after the previous
    // row.
    if (stored.isValid())
        HostSettings().setValue(Vesk::ServerSettings::JobWaitKey, stored);
    QCOMPARE(Vesk::ServerSettings::GetJobWaitMilliseconds(), milliseconds);
}

QTEST_GUILESS_MAIN(tst_Server)
#include "tst_server.moc"
