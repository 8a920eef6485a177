#include "app/documents/OpenedFile.h"
#include "app/protocol/FileReplacer.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include <QtTest>

#include <QAction>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);
const QByteArray MaximumEntry = R"("name": "Maximum features", "type": "BoundsType", "value": "3")";
// A value no other depends on.
const QByteArray QueriesEntry = R"("name": "Screening queries", "type": "QueriesType", "value": "Hinge")";

// The names the ORRA_SAVE_FAULT variable gives the steps, in FileReplacer::Step's order.
const char* const StepNames[] = {"write", "flush", "sync", "close", "rename", "sync-folder"};

struct HostRun
{
    int exitCode = -1;
    QByteArray error;
};

HostRun RunHost(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(ORRA_HOST_EXECUTABLE), arguments);
    HostRun run;
    if (!host.waitForFinished(120000))
        return run;
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.error = host.readAllStandardError();
    return run;
}

QStringList SetAndSave(const QString& assignment, const QString& workspace)
{
    return {QStringLiteral("--set"), assignment, QStringLiteral("--save"), workspace};
}

// The protocol with a note of that many bytes at its top, so that it spans several of the writer's buffers.
QByteArray Padded(const QByteArray& protocol, int padding)
{
    if (padding == 0)
        return protocol;
    QByteArray text = protocol;
    return text.insert(text.indexOf('{') + 1, "\n  \"note\": \"" + QByteArray(padding, 'x') + "\",");
}

QMessageBox* VisibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

QString Value(const ProtocolModel& model, const QString& name)
{
    return QString::fromStdWString(model.GetParameter(model.FindRow(name.toStdWString())).GetValue());
}

QString LoadedValue(const QString& workspace, const QString& name)
{
    for (const WorkspaceParameter& parameter : WorkspaceLoader::Load(workspace).parameters) {
        if (parameter.parameter.GetName() == name.toStdWString())
            return QString::fromStdWString(parameter.parameter.GetValue());
    }
    return QStringLiteral("(no such parameter)");
}

// The files a save may leave beside the protocol: only the protocol itself.
QStringList ProtocolFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("protocol"));
}

// The sample protocol naming the sample workspace's files by absolute paths, so that it loads from any folder.
QByteArray ProtocolNaming(const QString& workspace)
{
    const QByteArray folder = workspace.toUtf8();
    return ReadFile(QDir(workspace).filePath(QStringLiteral("protocol.json")))
        .replace("\"baseDirectory\": \".\"", "\"baseDirectory\": \"" + folder + "\"")
        .replace("\"databaseFolder\": \"databases\"", "\"databaseFolder\": \"" + folder + "/databases\"")
        .replace("\"queries/", "\"" + folder + "/queries/")
        .replace("\"molecules/", "\"" + folder + "/molecules/");
}

// Fills the file system holding the folder to the last byte.
bool FillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, '\0');
    while (filler.write(block) == block.size()) { }
    return true;
}

}

class tst_AppSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void failureAtEveryStepIsReported_data();
    void failureAtEveryStepIsReported();
    void fullDiskIsReported_data();
    void fullDiskIsReported();
    void concurrentSavesLoseNoChange();
    void clearedValuesAreWritten_data();
    void clearedValuesAreWritten();
    void saveChangesOnlyTheEditedLine_data();
    void saveChangesOnlyTheEditedLine();
    void filesFromStrangersKeepTheirMeaning_data();
    void filesFromStrangersKeepTheirMeaning();
    void savedFileKeepsOwnerAndPermissions();

private:
    // Opens the workspace in a window that is never shown.
    ProtocolDocument& Open(const QString& workspace);
    // A copy of the sample workspace whose every value is written out, so that a save writes only what changes.
    QString SavedSampleCopy();

    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_AppSave::initTestCase()
{
    m_host = std::make_unique<PluginHost>();
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppSave::cleanup()
{
    while (QMessageBox* box = VisibleMessageBox())
        box->close();
    // A molecule file still being read from the copy would report its removal to a later test.
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    m_folder.reset();
}

void tst_AppSave::cleanupTestCase()
{
    m_window.reset();
    m_host.reset();
}

ProtocolDocument& tst_AppSave::Open(const QString& workspace)
{
    m_window.reset();
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(workspace));
    m_host->Application().WaitUntilFilesIndexed();
    return m_window->Document();
}

QString tst_AppSave::SavedSampleCopy()
{
    m_folder = std::make_unique<QTemporaryDir>();
    if (!CopyFolder(SampleWorkspace, m_folder->path()))
        return QString();
    QString error;
    if (Open(m_folder->path()).Save(error) != ProtocolDocument::SaveResult::Saved)
        return QString();
    m_window.reset();
    return m_folder->path();
}

void tst_AppSave::failureAtEveryStepIsReported_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("errorNumber");
    const std::pair<const char*, int> sizes[] = {{"small protocol", 0}, {"protocol of four buffers", 200 * 1024}};
    const std::pair<FileReplacer::Step, int> faults[] = {
        {FileReplacer::Step::Write, ENOSPC}, {FileReplacer::Step::Flush, ENOSPC},
        {FileReplacer::Step::Sync, EIO},     {FileReplacer::Step::Close, EDQUOT},
        {FileReplacer::Step::Rename, EROFS}, {FileReplacer::Step::SyncFolder, EIO}};
    for (const auto& [size, padding] : sizes) {
        for (const auto& [step, errorNumber] : faults) {
            QTest::addRow("%s, %s: %s", size, StepNames[int(step)], qPrintable(qt_error_string(errorNumber)))
                << padding << int(step) << errorNumber;
        }
    }
}

// Every step of a save is checked: a failure says why in the system's words, in the window and headless (exit
// 1), keeps the unsaved changes, and until the rename leaves the old file byte for byte and nothing beside it.
void tst_AppSave::failureAtEveryStepIsReported()
{
    QFETCH(int, padding);
    QFETCH(int, step);
    QFETCH(int, errorNumber);
    const QString words = qt_error_string(errorNumber);
    // After the rename the file is the new one; the folder's sync is all that failed.
    const bool replaced = step == int(FileReplacer::Step::SyncFolder);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_folder->path()));
    const QString file = m_folder->filePath("protocol.json");
    QVERIFY(WriteFile(file, Padded(ReadFile(file), padding)));
    const QByteArray before = ReadFile(file);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORRA_SAVE_FAULT", QStringLiteral("%1:%2").arg(StepNames[step]).arg(errorNumber));
    const HostRun run = RunHost(SetAndSave("Minimum features=1", m_folder->path()), environment);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.error.contains(words.toUtf8()) && run.error.contains(file.toUtf8()), run.error.constData());
    QCOMPARE(ReadFile(file) == before, !replaced);
    QCOMPARE(ProtocolFiles(m_folder->path()), QStringList{"protocol.json"});
    QVERIFY(WriteFile(file, before));

    ProtocolDocument& document = Open(m_folder->path());
    QString error;
    QVERIFY(document.ApplyText("Minimum features", "1", error));
    document.Writer().InjectFailure(FileReplacer::Step(step), errorNumber);
    m_window->findChild<QAction*>("saveAction")->trigger();
    QTRY_VERIFY(VisibleMessageBox());
    const QString shown = VisibleMessageBox()->text();
    QVERIFY2(shown.contains(words) && shown.contains(QDir::toNativeSeparators(file)), qPrintable(shown));
    QCOMPARE(ReadFile(file) == before, !replaced);
    QCOMPARE(ProtocolFiles(m_folder->path()), QStringList{"protocol.json"});
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(Value(document.Model(), "Minimum features"), QStringLiteral("1"));
    // The next save goes through, and is no outside change even where the failed one had put its file in place.
    VisibleMessageBox()->close();
    QVERIFY(m_window->Save());
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(LoadedValue(m_folder->path(), "Minimum features"), QStringLiteral("1"));
    QCOMPARE(LoadedValue(m_folder->path(), "Maximum features"), QStringLiteral("3"));
}

void tst_AppSave::fullDiskIsReported_data()
{
    QTest::addColumn<int>("kilobytes");
    QTest::addColumn<int>("padding");
    QTest::newRow("small protocol on 64 KB") << 64 << 0;
    QTest::newRow("protocol of four buffers on 512 KB") << 512 << 200 * 1024;
}

// A real file system filled to the last byte: the save fails with its words and leaves the old file.
void tst_AppSave::fullDiskIsReported()
{
    QFETCH(int, kilobytes);
    QFETCH(int, padding);
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root; the save steps' failures are covered by the seam");
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_folder->path()));
    QTemporaryDir disk;
    if (QProcess::execute("mount",
                          {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kilobytes), "tmpfs", disk.path()}) != 0)
        QSKIP("no tmpfs can be mounted here");
    const auto unmount = qScopeGuard([&disk] { QProcess::execute("umount", {disk.path()}); });
    const QString file = QDir(disk.path()).filePath("protocol.json");
    QVERIFY(WriteFile(file, Padded(ProtocolNaming(m_folder->path()), padding)));
    QVERIFY(FillUp(disk.path()));
    const QByteArray before = ReadFile(file);
    const QByteArray words = qt_error_string(ENOSPC).toUtf8();

    const HostRun run = RunHost(SetAndSave("Minimum features=1", file), QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.error.contains(words), run.error.constData());
    QCOMPARE(ReadFile(file), before);

    ProtocolDocument& document = Open(file);
    QString error;
    QVERIFY(document.ApplyText("Minimum features", "1", error));
    QVERIFY(!m_window->Save());
    QTRY_VERIFY(VisibleMessageBox());
    QVERIFY2(VisibleMessageBox()->text().contains(words), qPrintable(VisibleMessageBox()->text()));
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(ReadFile(file), before);
    QCOMPARE(ProtocolFiles(disk.path()), QStringList{"protocol.json"});
    m_window.reset();
}

// Two runs saving one workspace at once: each change a run reports saved is in the file, and a run that could not
// save its change says so and exits 1.
void tst_AppSave::concurrentSavesLoseNoChange()
{
    // Unlocked, about one round in three lost a change.
    const int Rounds = 12;
    int bothKept = 0;
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        QTemporaryDir folder;
        QVERIFY(CopyFolder(SampleWorkspace, folder.path()));
        const std::pair<QString, QString> changes[] = {{"Minimum features", "1"}, {"Maximum features", "4"}};
        QProcess runs[2];
        for (int i = 0; i < 2; ++i)
            runs[i].start(ORRA_HOST_EXECUTABLE, SetAndSave(changes[i].first + '=' + changes[i].second, folder.path()));
        int saved = 0;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(runs[i].waitForFinished(120000));
            const QByteArray error = runs[i].readAllStandardError();
            const QString where = QStringLiteral("round %1, %2: %3").arg(round).arg(changes[i].first, error);
            if (runs[i].exitCode() == 0) {
                QVERIFY2(LoadedValue(folder.path(), changes[i].first) == changes[i].second, qPrintable(where));
                ++saved;
            } else {
                QVERIFY2(runs[i].exitCode() == 1 && error.contains("changed on disk"), qPrintable(where));
                ++refused;
            }
        }
        QVERIFY(saved > 0);
        bothKept += saved == 2 ? 1 : 0;
    }
    qInfo("%d rounds: %d kept both changes, %d runs were refused", Rounds, bothKept, refused);
}

void tst_AppSave::clearedValuesAreWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("auto-filled query") << "Query";
    QTest::newRow("auto-filled database") << "Database";
    QTest::newRow("default dictionary") << "Feature dictionary";
    QTest::newRow("value given in the file") << "Screening queries";
}

// A value the user empties is written empty: loading would otherwise fill it in again.
void tst_AppSave::clearedValuesAreWritten()
{
    QFETCH(QString, name);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_folder->path()));
    ProtocolDocument& document = Open(m_folder->path());
    QString error;
    QVERIFY2(document.ApplyText(name, QString(), error), qPrintable(error));
    QCOMPARE(Value(document.Model(), name), QString());
    QCOMPARE(document.Save(error), ProtocolDocument::SaveResult::Saved);
    QCOMPARE(Value(Open(m_folder->path()).Model(), name), QString());
}

void tst_AppSave::saveChangesOnlyTheEditedLine_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("as written") << QByteArray() << QByteArray();
    QTest::newRow("one-space indentation") << QByteArray("\n  ") << QByteArray("\n ");
    QTest::newRow("tabs") << QByteArray("\n  ") << QByteArray("\n\t");
    QTest::newRow("CR LF line ends") << QByteArray("\n") << QByteArray("\r\n");
    QTest::newRow("CR line ends") << QByteArray("\n") << QByteArray("\r");
    QTest::newRow("byte order mark") << QByteArray("{\n") << QByteArray("\xEF\xBB\xBF{\n");
}

// An edit changes the bytes of its value and nothing else: indentation, line ends and a byte order mark stay.
void tst_AppSave::saveChangesOnlyTheEditedLine()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    const QString workspace = SavedSampleCopy();
    QVERIFY(!workspace.isEmpty());
    const QString file = QDir(workspace).filePath("protocol.json");
    QByteArray original = ReadFile(file);
    QVERIFY(original.contains(QueriesEntry));
    if (!from.isEmpty())
        original.replace(from, to);
    QVERIFY(WriteFile(file, original));
    ProtocolDocument& document = Open(workspace);
    QString error;
    QVERIFY(document.ApplyText("Screening queries", "Hinge,Allosteric", error));
    QCOMPARE(document.Save(error), ProtocolDocument::SaveResult::Saved);
    // The check list gives its choice as selection data too.
    const QByteArray edited = R"("value": "Hinge,Allosteric", "selectionData": "Hinge,Allosteric")";
    QCOMPARE(ReadFile(file),
             original.replace(QueriesEntry, QByteArray(QueriesEntry).replace(R"("value": "Hinge")", edited)));
}

void tst_AppSave::filesFromStrangersKeepTheirMeaning_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("gone");
    const QByteArray title = "\"protocol\": \"Pharmacophore screening\",";
    QTest::newRow("numbers beyond a double's range")
        << title << title + " \"limit\": 1e400, \"tiny\": -1e-400," << QString()
        << title + " \"limit\": 1e400, \"tiny\": -1e-400," << QByteArray();
    QTest::newRow("a key given twice") << MaximumEntry << MaximumEntry + ", \"value\": \"5\""
                                       << "\"value\" is given more than once"
                                       << QByteArray(MaximumEntry).replace("3", "5") << MaximumEntry;
    QTest::newRow("raw control characters")
        << QByteArray("Pharmacophore screening") << QByteArray("Pharmacophore\tscreening\x01") << QString()
        << QByteArray("Pharmacophore\\tscreening\\u0001") << QByteArray("\t");
}

// What the JSON grammar allows loads, with a word where the file is ambiguous, and is saved as valid JSON that
// means what the file meant.
void tst_AppSave::filesFromStrangersKeepTheirMeaning()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, problem);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, gone);
    const QString workspace = SavedSampleCopy();
    QVERIFY(!workspace.isEmpty());
    const QString file = QDir(workspace).filePath("protocol.json");
    QByteArray original = ReadFile(file);
    QVERIFY(original.contains(from));
    QVERIFY(WriteFile(file, original.replace(from, to)));
    const Workspace loaded = WorkspaceLoader::Load(workspace);
    const QString problems = loaded.problems.join('\n');
    QVERIFY2(problem.isEmpty() ? problems.isEmpty() : problems.contains(problem), qPrintable(problems));
    ProtocolDocument& document = Open(workspace);
    QString error;
    QVERIFY(document.ApplyText("Minimum features", "1", error));
    QCOMPARE(document.Save(error), ProtocolDocument::SaveResult::Saved);
    const QByteArray written = ReadFile(file);
    QVERIFY2(written.contains(saved), written.constData());
    QVERIFY2(gone.isEmpty() || !written.contains(gone), written.constData());
}

// A protocol saved by root for another user stays that user's, with its permissions.
void tst_AppSave::savedFileKeepsOwnerAndPermissions()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_folder->path()));
    const QByteArray file = m_folder->filePath("protocol.json").toUtf8();
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(file.constData(), 0640), 0);
    struct stat before = {};
    QCOMPARE(::stat(file.constData(), &before), 0);
    ProtocolDocument& document = Open(m_folder->path());
    QString error;
    QVERIFY(document.ApplyText("Minimum features", "1", error));
    QCOMPARE(document.Save(error), ProtocolDocument::SaveResult::Saved);
    struct stat after = {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (!root)
        qInfo("not root: the owner was this user's already; run as root to see another user's kept");
}

QTEST_MAIN(tst_AppSave)
#include "tst_app_save.moc"
