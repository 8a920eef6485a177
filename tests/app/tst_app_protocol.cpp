#include "app/molecules/MoleculeLoader.h"
#include "app/protocol/OrderedJson.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ProtocolWriter.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PluginLoader.h"

#include "WorkspaceCopy.h"

#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUndoStack>

#include <memory>

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

// Every parameter as "name=value|selection data|message".
QStringList Rows(const ProtocolModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const Vesk::Parameter& parameter = model.GetParameter(row);
        rows << QString::fromStdWString(parameter.GetName() + L"=" + parameter.GetValue() + L"|" +
                                        parameter.GetSelectionData()) +
                    "|" + model.index(row, ProtocolModel::MessageColumn).data().toString();
    }
    return rows;
}

QString Value(const ProtocolModel& model, const QString& name)
{
    return QString::fromStdWString(model.GetParameter(model.FindRow(name.toStdWString())).GetValue());
}

QString Message(const ProtocolModel& model, const QString& name)
{
    return model.index(model.FindRow(name.toStdWString()), ProtocolModel::MessageColumn).data().toString();
}

struct HostRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray error;
};

HostRun RunHost(const QStringList& arguments)
{
    QProcess host;
    host.start(QStringLiteral(ORRA_HOST_EXECUTABLE), arguments);
    HostRun run;
    if (!host.waitForFinished(120000))
        return run;
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = host.readAllStandardOutput();
    run.error = host.readAllStandardError();
    return run;
}

}

class tst_AppProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keyOrderSurvivesWriting();
    void saveAndLoadGiveTheSameValues();
    void saveKeepsUnknownKeysOrderAndLeftOutEntries();
    void saveAsToANewFolderKeepsThePaths();
    void failedSaveKeepsFileAndValues_data();
    void failedSaveKeepsFileAndValues();
    void fileChangedOnDiskIsNotOverwritten();
    void missingOrEmptyProtocolIsWrittenAnew_data();
    void missingOrEmptyProtocolIsWrittenAnew();
    void derivedValuesFollowTheQuery();
    void undoRestoresValuesAndSelectionDataExactly();
    void appliedTextsCommitLikeTheGrid();

    void headlessSetSavePrint();
    void headlessFailures_data();
    void headlessFailures();
    void headlessPrintCarriesTheRowMessages();

private:
    // Opens the workspace in a window that is never shown.
    void Open(const QString& workspace);
    ProtocolDocument& Document() const;

    std::unique_ptr<HostApplication> m_application;
    std::unique_ptr<PluginLoader> m_plugin;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_AppProtocol::initTestCase()
{
    m_application = std::make_unique<HostApplication>(QStringLiteral(ORRA_HELP_FOLDER));
    m_plugin = std::make_unique<PluginLoader>();
    QVERIFY2(m_plugin->Load(QStringLiteral(PLUGIN_PATH), *m_application), qPrintable(m_plugin->ErrorText()));
}

void tst_AppProtocol::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_folder->path()));
    ProtocolWriter::ClearFailure();
}

void tst_AppProtocol::cleanup()
{
    // A molecule file still being read from the copy would report its removal to a later test.
    MoleculeLoader::WaitForAll();
    m_window.reset();
    m_folder.reset();
    ProtocolWriter::ClearFailure();
}

void tst_AppProtocol::cleanupTestCase()
{
    m_window.reset();
    m_plugin.reset();
    m_application.reset();
}

void tst_AppProtocol::Open(const QString& workspace)
{
    m_window.reset();
    m_window = std::make_unique<MainWindow>(*m_application, WorkspaceLoader::Load(workspace));
}

ProtocolDocument& tst_AppProtocol::Document() const
{
    return m_window->Document();
}

void tst_AppProtocol::keyOrderSurvivesWriting()
{
    const QByteArray text = R"({"z": 1, "a~/b": {"y": [1, {"q": 2, "p": 3}], "x": "\u00e9\"\\"}, "m": null})";
    const QJsonDocument document = QJsonDocument::fromJson(text);
    QVERIFY(document.isObject());
    const QByteArray written = OrderedJson::Write(document.object(), OrderedJson::ReadKeyOrder(text));
    QCOMPARE(QJsonDocument::fromJson(written), document);
    QCOMPARE(written, QByteArray("{\n  \"z\": 1,\n  \"a~/b\": { \"y\": [1, { \"q\": 2, \"p\": 3 }], "
                                 "\"x\": \"\xc3\xa9\\\"\\\\\" },\n  \"m\": null\n}\n"));
}

void tst_AppProtocol::saveAndLoadGiveTheSameValues()
{
    Open(m_folder->path());
    const QStringList loaded = Rows(Document().Model());
    QString error;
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
    QVERIFY(Document().ApplyText("Low", "2 or so", error));
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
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
    const QString target = elsewhere.filePath("copy/of/workspace");
    QCOMPARE(Document().SaveAs(target, error), ProtocolDocument::SaveResult::Saved);
    QVERIFY(!Document().IsModified());
    QCOMPARE(Document().ProtocolFile(), target + "/protocol.json");
    const QStringList saved = Rows(Document().Model());

    const Workspace reopened = WorkspaceLoader::Load(target);
    QVERIFY2(reopened.problems.isEmpty(), qPrintable(reopened.problems.join('\n')));
    QCOMPARE(reopened.documents.size(), std::size_t(4));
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

void tst_AppProtocol::failedSaveKeepsFileAndValues_data()
{
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<bool>("inject");
    QTest::addColumn<QString>("reason");
    QTest::newRow("write fails half-way") << QByteArray() << true << "No space left on device";
    QTest::newRow("not JSON") << QByteArray("{ \"parameters\": [") << false << "it is not valid JSON";
    QTest::newRow("not one object") << QByteArray("[1, 2]") << false << "does not hold one JSON object";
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
    const QByteArray before = ReadFile(file);
    Open(m_folder->path());
    QString error;
    if (inject) {
        QVERIFY(Document().ApplyText("Minimum features", "1", error));
        ProtocolWriter::InjectFailure(40, reason);
    }
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Failed);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(file), qPrintable(error));
    QCOMPARE(ReadFile(file), before);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).filter("protocol"),
             QFileInfo(file).isFile() ? QStringList{"protocol.json"} : QStringList());
    if (inject) {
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
    outside.replace("\"value\": \"3\"", "\"value\": \"5\"");
    QVERIFY(WriteFile(file, outside));
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::ChangedOnDisk);
    QCOMPARE(ReadFile(file), outside);
    QVERIFY(Document().IsModified());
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
    QVERIFY(empty ? WriteFile(file, "  \n") : QFile::remove(file));
    Open(m_folder->path());
    QString error;
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    const QJsonDocument written = QJsonDocument::fromJson(ReadFile(file));
    QCOMPARE(written.object().value("parameters").toArray().size(), 0);
}

void tst_AppProtocol::derivedValuesFollowTheQuery()
{
    Open(m_folder->path());
    ProtocolModel& model = Document().Model();
    QString error;
    QVERIFY(Document().ApplyText("Feature group", "Hinge contacts", error));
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
    QCOMPARE(Message(model, "Feature group"), QStringLiteral("\"Hinge contacts\" is kept, but \"Query\" no longer offers it"));

    // Back to a query that offers it: the flag goes. A bound changes only the combinations.
    QVERIFY(Document().ApplyText("Query", "Hinge", error));
    QCOMPARE(Message(model, "Feature group"), QString());
    QVERIFY(Document().ApplyText("Maximum features", "5", error));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("26"));
    QCOMPARE(Value(model, "Total features"), QStringLiteral("5"));

    // A query file: its features are the choices.
    QVERIFY(Document().ApplyText("Query", m_folder->filePath("queries/Pocket.chm"), error));
    QCOMPARE(Value(model, "Total features"), QStringLiteral("3"));
    QCOMPARE(Value(model, "Feature combinations"), QStringLiteral("0"));
    QVERIFY(!Message(model, "Feature group").isEmpty());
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
    QCOMPARE(undo->count(), 2);
    QVERIFY(Document().IsModified());

    undo->undo();
    QCOMPARE(Rows(Document().Model()), chosen);
    undo->undo();
    QCOMPARE(Rows(Document().Model()), loaded);
    QVERIFY(!Document().IsModified());
    undo->redo();
    undo->redo();
    QCOMPARE(Rows(Document().Model()), switched);

    // Saving marks the clean state; a commit that changes nothing is no step.
    QCOMPARE(Document().Save(error), ProtocolDocument::SaveResult::Saved);
    QVERIFY(!Document().IsModified());
    QVERIFY(Document().ApplyText("Query", "Allosteric", error));
    QCOMPARE(undo->count(), 2);
    undo->undo();
    QVERIFY(Document().IsModified());
}

void tst_AppProtocol::appliedTextsCommitLikeTheGrid()
{
    Open(m_folder->path());
    ProtocolModel& model = Document().Model();
    QString error;
    QVERIFY(Document().ApplyText("Screening queries", "Allosteric,Hinge", error));
    QCOMPARE(Value(model, "Screening queries"), QStringLiteral("Hinge,Allosteric"));
    QVERIFY(Document().ApplyText("Excluded features", "HYDROPHOBIC", error));
    QCOMPARE(Value(model, "Excluded features"), QStringLiteral("HYDROPHOBIC"));
    QVERIFY(Document().ApplyText("Database", "Kinase fragments", error));
    QCOMPARE(Value(model, "Database"), QStringLiteral("Kinase fragments"));

    QVERIFY(!Document().ApplyText("Total features", "7", error));
    QVERIFY2(error.contains("computed from other parameters"), qPrintable(error));
    QVERIFY(!Document().ApplyText("Structure", "other", error));
    QVERIFY2(error.contains("no editor"), qPrintable(error));
    QVERIFY(!Document().ApplyText("Nothing", "1", error));
    QVERIFY2(error.contains("no parameter named \"Nothing\""), qPrintable(error));
    QCOMPARE(Document().UndoStack()->count(), 3);
}

void tst_AppProtocol::headlessSetSavePrint()
{
    const HostRun run = RunHost({"--set", "Query=Allosteric", "--set", "Minimum features=1", "--save", "--print",
                                 m_folder->path()});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray printed = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(printed.size(), 20);
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue& entry : printed)
        byName.insert(entry["name"].toString(), entry.toObject());
    QCOMPARE(byName["Query"]["value"].toString(), QStringLiteral("Allosteric"));
    QCOMPARE(byName["Query"]["type"].toString(), QStringLiteral("QueryType"));
    // 4 features, 1 to 3 of them: 4 + 6 + 4.
    QCOMPARE(byName["Feature combinations"]["value"].toString(), QStringLiteral("14"));
    QCOMPARE(byName["Total features"]["value"].toString(), QStringLiteral("4"));
    QVERIFY(byName["Feature group"].contains("message"));

    Open(m_folder->path());
    QCOMPARE(Value(Document().Model(), "Minimum features"), QStringLiteral("1"));
    QCOMPARE(Value(Document().Model(), "Feature combinations"), QStringLiteral("14"));
}

void tst_AppProtocol::headlessFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown name") << QStringList{"--set", "Colour=red", "--save"} << 1
                                  << "--set Colour=red: the protocol has no parameter named \"Colour\"";
    QTest::newRow("no equals sign") << QStringList{"--set", "Query", "--save"} << 1 << "expected NAME=VALUE";
    QTest::newRow("empty name") << QStringList{"--set", "=Hinge", "--save"} << 1 << "expected NAME=VALUE";
    QTest::newRow("computed value") << QStringList{"--set", "Total features=9", "--save"} << 1
                                    << "computed from other parameters";
    QTest::newRow("--set without value") << QStringList{"--save", "--set"} << 2 << "--set needs NAME=VALUE";
    QTest::newRow("save in a read-only folder") << QStringList{"--set", "Minimum features=1", "--save", "READONLY"}
                                                << 1 << "cannot be written";
    QTest::newRow("a choice that opens a dialog") << QStringList{"--set", "Query=Browse...", "--save", "--print"} << 1
                                                  << "opens the dialog \"Choose pharmacophore file(s)\"";
    const QString notLoaded = "could not be loaded as a whole; nothing was set, saved or printed";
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
    if (arguments.removeAll("NOTJSON"))
        QVERIFY(WriteFile(file, "{ \"parameters\": ["));
    if (arguments.removeAll("READONLY")) {
        QVERIFY(QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(m_folder->path()).isWritable() && QFile(m_folder->filePath("probe")).open(QIODevice::WriteOnly))
            QSKIP("this user may write to read-only folders");
    }
    if (arguments.removeAll("NODOCUMENT"))
        QVERIFY(QFile::remove(m_folder->filePath("molecules/ligand.sdf")));
    const QString workspace = arguments.removeAll("MISSING") ? m_folder->filePath("missing") : m_folder->path();
    const QByteArray before = ReadFile(file);
    const HostRun run = RunHost(QStringList{workspace} + arguments);
    QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.error.contains(message.toUtf8()), run.error.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(ReadFile(file), before);
}

void tst_AppProtocol::headlessPrintCarriesTheRowMessages()
{
    const HostRun run = RunHost({"--set", "Query=NoSuchQuery", "--print", m_folder->path()});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray printed = QJsonDocument::fromJson(run.out).array();

    // The grid's messages for the same values.
    Open(m_folder->path());
    MoleculeLoader::WaitForAll();
    QString error;
    QVERIFY(Document().ApplyText("Query", "NoSuchQuery", error));
    m_window->Reasons().Recompute();
    QCOMPARE(printed.size(), Document().Model().rowCount());
    int missing = 0;
    for (const QJsonValue& entry : printed) {
        const QString message = entry["message"].toString();
        QCOMPARE(message, Message(Document().Model(), entry["name"].toString()));
        missing += message.contains("Query file \"NoSuchQuery\" does not exist") ? 1 : 0;
    }
    QVERIFY2(missing >= 4, run.out.constData());
}

QTEST_MAIN(tst_AppProtocol)
#include "tst_app_protocol.moc"
