/*
 * Qt Test suite that runs the application's main window on a fresh temporary copy of a sample
 * workspace and checks three things: how paths in the protocol file resolve, what a save writes
 * back, and how the feature counts react to query files and molecule windows. Before each test,
 * init calls OpenCopy, which copies the sample and hands the folder to ShowWorkspace; that loads
 * it through WorkspaceLoader, waits for file indexing and shows the window. Tests read parameters
 * by name through Value and Message from the window's ProtocolModel, and ShowWithValue edits
 * protocol.json and reloads. After each test, cleanup destroys the window before the copy, resets
 * the queued dialog answers and restores the working directory. The plugin host and the redirected
 * settings folder last for the whole run.
 */
#include "app/documents/OpenedFile.h"
#include "app/viewer/MoleculeWindow.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ProtocolWriter.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "common/Path.h"
#include "common/URI.h"
#include "orra/IApplicationServices.h"
#include "widgets/FileDialog.h"

#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <sys/stat.h>

#include <memory>

namespace {

// SAMPLE_WORKSPACE is supplied at compile time; the tests copy this folder and change only the
// copy.
const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

// A query file with seven features, for a folder the workspace does not know.
const QByteArray SevenFeatures = "QUERY Later\nCONSTRAINT FIT (HB_ACCEPTOR HB_DONOR HYDROPHOBIC RING_AROMATIC "
                                 "HB_ACCEPTOR HB_DONOR HYDROPHOBIC)\n";

// If the file does not parse or has no "documents" key, object() and toArray() yield empties, so
// callers get an empty array rather than a crash.
QJsonArray DocumentsOf(const QString& protocolFile)
{
    return QJsonDocument::fromJson(ReadFile(protocolFile)).object().value(QStringLiteral("documents")).toArray();
}

// Keeps the given order, which matters because QJsonArray comparison is ordered.
QJsonArray Texts(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

}

// How a workspace's files are found and followed: relative paths against the base directory only, the documents of
// the molecule windows as part of the workspace, and counts that follow query files and windows.
class tst_AppWorkspace : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs initTestCase and cleanupTestCase once for the class, and init and cleanup around
    // every test function and data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Each _data function adds columns and rows; Qt runs the test of the same name once per row,
    // and QFETCH reads that row's values.
    void queryFilesLieInTheBaseDirectoryOnly_data();
    void queryFilesLieInTheBaseDirectoryOnly();
    void listEntriesAreTakenAgainstTheBaseDirectory();
    void fileDialogsOpenInTheWorkspace();
    void windowDocumentsAreWritten_data();
    void windowDocumentsAreWritten();
    void aSavedWindowQueryOpensAgain();
    void countsFollowAQueryFileThatComesBack_data();
    void countsFollowAQueryFileThatComesBack();
    void closingAMoleculeWindowRecomputesItsCounts();

private:
    // Replaces the window by one on a fresh copy of the sample workspace.
    void OpenCopy();
    // Destroys any current window before building one on the folder, then fails the test unless
    // indexing reports no errors and the window gets exposed.
    void ShowWorkspace(const QString& folder);
    // Shows the copy again with the parameter's value in its protocol file set to the text.
    void ShowWithValue(const QString& name, const QString& value);
    // Reads the model's current value text for the parameter row found by name, converting through
    // std::wstring.
    QString Value(const QString& name) const;
    QString Message(const QString& name) const;
    QString InCopy(const QString& relative) const;

    // Created once in initTestCase; the window is built on its Application(), so cleanupTestCase
    // resets the window before the host.
    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
    // QTemporaryDir removes its folder when destroyed, so this is reset only after the window that
    // loaded it is gone.
    std::unique_ptr<QTemporaryDir> m_copy;
    // A member, so it exists before initTestCase points the user-scope QSettings at it, which
    // keeps the run away from real user settings.
    QTemporaryDir m_settings;
    // Tests change the current directory on purpose; cleanup returns to this folder after each
    // one.
    QString m_startFolder;
};

void tst_AppWorkspace::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    m_startFolder = QDir::currentPath();
    m_host = std::make_unique<PluginHost>();
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppWorkspace::init()
{
    OpenCopy();
}

void tst_AppWorkspace::cleanup()
{
    // Lets indexing still running for this test finish before the window and its folder are
    // destroyed; the error list is ignored here.
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    m_copy.reset();
    // Clears the answers queued through FileDialog, such as AnswerCancelled, so none carry over
    // into the next test.
    FileDialog::ResetAnswers();
    QDir::setCurrent(m_startFolder);
}

void tst_AppWorkspace::cleanupTestCase()
{
    m_window.reset();
    m_host.reset();
}

void tst_AppWorkspace::OpenCopy()
{
    // The old window goes first, because assigning m_copy below deletes the previous temporary
    // folder.
    m_window.reset();
    m_copy = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_copy->path()));
    ShowWorkspace(m_copy->path());
}

void tst_AppWorkspace::ShowWorkspace(const QString& folder)
{
    m_window.reset();
    // Resetting before constructing means two main windows never exist at once.
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(folder));
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_AppWorkspace::ShowWithValue(const QString& name, const QString& value)
{
    // Only the copy's protocol.json is edited; the sample folder stays untouched.
    const QString path = InCopy(QStringLiteral("protocol.json"));
    QJsonObject protocol = QJsonDocument::fromJson(ReadFile(path)).object();
    QJsonArray parameters = protocol.value(QLatin1String("parameters")).toArray();
    // Each parameter whose name matches is changed, not just the first one.
    for (QJsonValueRef entry : parameters) {
        QJsonObject parameter = entry.toObject();
        if (parameter.value(QLatin1String("name")).toString() == name) {
            // toObject() returns a copy, so the changed object is written back through the
            // reference; autoFill is dropped so the entry carries only the given value.
            parameter.insert(QLatin1String("value"), value);
            parameter.remove(QLatin1String("autoFill"));
            entry = parameter;
        }
    }
    // toArray() was a copy too, so the edited array must be put back into the protocol object.
    protocol.insert(QLatin1String("parameters"), parameters);
    QVERIFY(WriteFile(path, QJsonDocument(protocol).toJson()));
    // Reloads so the window reads the edited file instead of its earlier state.
    ShowWorkspace(m_copy->path());
}

QString tst_AppWorkspace::Value(const QString& name) const
{
    const ProtocolModel& model = m_window->Model();
    return QString::fromStdWString(model.GetParameter(model.FindRow(name.toStdWString())).GetValue());
}

QString tst_AppWorkspace::Message(const QString& name) const
{
    const ProtocolModel& model = m_window->Model();
    return model.MessageText(model.FindRow(name.toStdWString()));
}

QString tst_AppWorkspace::InCopy(const QString& relative) const
{
    return QDir(m_copy->path()).filePath(relative);
}

void tst_AppWorkspace::queryFilesLieInTheBaseDirectoryOnly_data()
{
    // "kind" picks what is placed at the query path inside the copy, "reason" is the expected tail
    // of the message, and "storedAbsolute" says whether the model keeps the path resolved. For
    // example, the "missing" row stores "queries/Later.chm" as written, while the "folder" row
    // stores "<copy>/queries/Later.chm".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("storedAbsolute");

    QTest::newRow("missing in the workspace") << "missing"
                                              << "does not exist." << false;
    QTest::newRow("a folder") << "folder"
                              << "is a folder." << true;
    QTest::newRow("a FIFO") << "fifo"
                            << "is not a regular file." << true;
    QTest::newRow("a link to /dev/null") << "null link"
                                         << "is not a regular file." << true;
}

// The same value means the same file, and gives the same counts, messages and saved text, from any folder: here
// from a folder holding a readable query file of that relative name, and from the root.
void tst_AppWorkspace::queryFilesLieInTheBaseDirectoryOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, storedAbsolute);
    // The other folder holds a readable seven-feature query at this same relative path, so any
    // lookup against the current directory would find a valid file; the test expects it to be
    // ignored.
    const QString relative = QStringLiteral("queries/Later.chm");
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("queries")));
    QVERIFY(WriteFile(QDir(other.path()).filePath(relative), SevenFeatures));

    // Each row runs twice, first from that folder and then from the root.
    for (const QString& folder : {other.path(), QStringLiteral("/")}) {
        QVERIFY(QDir::setCurrent(folder));
        // A new copy per pass, so nothing created in the copy during the first pass remains for
        // the second.
        OpenCopy();
        const QString inBase = InCopy(relative);
        // For "missing" nothing is created, so the path does not exist in the copy.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(inBase));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(inBase).constData(), 0600), 0);
        else if (kind == QLatin1String("null link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), inBase));
        // For the "a FIFO" row this reads: Query file "<copy>/queries/Later.chm" is not a regular
        // file.
        const QString expected = QStringLiteral("Query file \"%1\" %2").arg(inBase, reason);
        // From the file: a command refuses a query file that is not there.
        ShowWithValue(QStringLiteral("Query"), relative);
        QString error;
        QCOMPARE(Value(QStringLiteral("Query")), storedAbsolute ? inBase : relative);
        QCOMPARE(Value(QStringLiteral("Total features")), QStringLiteral("0"));
        QCOMPARE(Value(QStringLiteral("Feature combinations")), QStringLiteral("0"));
        // The message may arrive after the load, so QTRY polls; on failure the actual message is
        // printed.
        QTRY_VERIFY2(Message(QStringLiteral("Query")).contains(expected), qPrintable(Message(QStringLiteral("Query"))));
        QVERIFY(Message(QStringLiteral("Total features")).contains(expected));
        QCOMPARE(m_window->Document().Save(error), ProtocolDocument::SaveResult::Saved);
        // The saved text keeps the relative form even when the model holds the absolute path.
        QVERIFY(ReadFile(m_window->Document().ProtocolFile()).contains("\"value\": \"queries/Later.chm\""));
    }
}

// Each entry of a comma-joined list is a path of its own: stored as it lies in the base directory when something is
// there, and written back relative to it.
void tst_AppWorkspace::listEntriesAreTakenAgainstTheBaseDirectory()
{
    QTemporaryDir other;
    QVERIFY(QDir::setCurrent(other.path()));
    // Three entries: one present in the copy, one absent, and a bare name with no folder.
    ShowWithValue(QStringLiteral("Screening queries"), QStringLiteral("queries/Pocket.chm,queries/Gone.chm,Hinge"));
    QString error;
    // Only Pocket exists in the base directory, so only it becomes absolute; the other entries and
    // the commas are kept as written.
    QCOMPARE(Value(QStringLiteral("Screening queries")),
             InCopy(QStringLiteral("queries/Pocket.chm")) + QStringLiteral(",queries/Gone.chm,Hinge"));
    QCOMPARE(m_window->Document().Save(error), ProtocolDocument::SaveResult::Saved);
    QVERIFY(ReadFile(m_window->Document().ProtocolFile())
                .contains("\"value\": \"queries/Pocket.chm,queries/Gone.chm,Hinge\""));
    // The editors ask the host whether such an entry is a file: the answer comes from the base directory too.
    QVERIFY(WriteFile(QDir(other.path()).filePath(QStringLiteral("Only.chm")), SevenFeatures));
    // The service is handed back through the out parameter.
    boost::shared_ptr<Orra::IResourceService> resources;
    m_host->Application().GetResourceService(resources);
    const auto available = [&resources](const QString& path) {
        // The relative text is made into a file URI without being resolved here, so the resource
        // service decides which folder it is looked up in.
        return resources->IsAvailable(URIFromPath(Path(path.toStdWString(), std::wstring()), "file"));
    };
    QVERIFY(available(QStringLiteral("queries/Pocket.chm")));
    QVERIFY(!available(QStringLiteral("Only.chm")));
}

// A dialog whose opener remembers no folder (or a relative one) opens in the workspace, wherever the process runs.
void tst_AppWorkspace::fileDialogsOpenInTheWorkspace()
{
    QTemporaryDir other;
    QVERIFY(QDir::setCurrent(other.path()));
    // Queues a cancel answer so Exec returns without user input, then reads the start folder
    // recorded for the latest dialog.
    const auto startOf = [](const URI& start) {
        FileDialog::AnswerCancelled();
        FileDialog dialog(nullptr, L"Choose", start, {});
        dialog.Exec();
        return FileDialog::AnsweredSetups().back().start;
    };
    const auto uri = [](const QString& folder) {
        return URIFromPath(Path(folder.toStdWString(), std::wstring()), "file");
    };
    // An empty start opens in the copy, a relative one is resolved inside it, and an absolute one
    // is kept.
    QVERIFY(startOf(URI()) == uri(m_copy->path()));
    QVERIFY(startOf(uri(QStringLiteral("queries"))) == uri(InCopy(QStringLiteral("queries"))));
    QVERIFY(startOf(uri(other.path())) == uri(other.path()));
    const QString moved = QDir(other.path()).filePath(QStringLiteral("moved"));
    // After SaveAs the workspace lives in "moved", so an empty start follows it there.
    QVERIFY(m_window->SaveAs(moved));
    QVERIFY(startOf(URI()) == uri(moved));
}

void tst_AppWorkspace::windowDocumentsAreWritten_data()
{
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("closed");
    // The expected "documents" value; Undefined means the key must be absent.
    QTest::addColumn<QJsonValue>("documents");

    const QByteArray two = R"({"documents": ["a.sdf", "q/b.chm"]})";
    QTest::newRow("a file opened since is added")
        << QByteArray(R"({"documents": ["a.sdf"]})") << QStringList{"a.sdf", "q/b.chm"} << QStringList()
        << QJsonValue(Texts({"a.sdf", "q/b.chm"}));
    QTest::newRow("a closed window's entry goes")
        << two << QStringList{"q/b.chm"} << QStringList{"a.sdf"} << QJsonValue(Texts({"q/b.chm"}));
    QTest::newRow("a document never opened stays")
        << QByteArray(R"({"documents": ["gone.sdf", "a.sdf"]})") << QStringList() << QStringList{"a.sdf"}
        << QJsonValue(Texts({"gone.sdf"}));
    // "./x/../a.sdf" cleans to the open a.sdf, so the file is not added again; the entry and the
    // number 7 are kept as written.
    QTest::newRow("an entry naming an open file another way stays")
        << QByteArray(R"({"documents": ["./x/../a.sdf", 7]})") << QStringList{"a.sdf"} << QStringList()
        << QJsonValue(QJsonArray{"./x/../a.sdf", 7});
    QTest::newRow("a file outside the workspace is written absolute")
        << QByteArray("{}") << QStringList{"/elsewhere/c.sdf"} << QStringList()
        << QJsonValue(Texts({"/elsewhere/c.sdf"}));
    // With no window open and no list in the input, no "documents" key is written, even though
    // a.sdf was closed.
    QTest::newRow("nothing open adds no list")
        << QByteArray("{}") << QStringList() << QStringList{"a.sdf"} << QJsonValue(QJsonValue::Undefined);
    // A value that is not an array is kept unchanged, whatever windows are open or closed.
    QTest::newRow("documents that are no list stay for their author")
        << QByteArray(R"({"documents": "a.sdf"})") << QStringList{"b.sdf"} << QStringList{"a.sdf"}
        << QJsonValue("a.sdf");
}

void tst_AppWorkspace::windowDocumentsAreWritten()
{
    QFETCH(QByteArray, protocol);
    QFETCH(QStringList, open);
    QFETCH(QStringList, closed);
    QFETCH(QJsonValue, documents);
    const QString folder = QStringLiteral("/workspace");
    // Resolves each name against the fixed folder, so "q/b.chm" becomes "/workspace/q/b.chm" while
    // "/elsewhere/c.sdf" stays as it is.
    const auto absolute = [&folder](QStringList files) {
        for (QString& file : files)
            file = QDir::cleanPath(QDir(folder).absoluteFilePath(file));
        return files;
    };
    // An empty model, so only the window documents affect the composed output.
    const ProtocolModel model;
    const QByteArray written = ProtocolWriter::Compose(
        protocol, model, folder, folder, QString(), ProtocolWriter::WindowDocuments{absolute(open), absolute(closed)});
    // value() returns Undefined for a missing key, which is what the "nothing open" row expects.
    QCOMPARE(QJsonDocument::fromJson(written).object().value(QStringLiteral("documents")), documents);
}

// A value that depends on a document open in a window keeps working after a reload: the document is recorded.
void tst_AppWorkspace::aSavedWindowQueryOpensAgain()
{
    ProtocolDocument& document = m_window->Document();
    // Opening a document alone marks the protocol as modified, as the next line checks.
    m_window->OpenDocuments({InCopy(QStringLiteral("queries/Pocket.chm"))});
    QVERIFY(document.IsModified());
    QString error;
    // "Pocket" names the document just opened; with it applied the total becomes 3.
    QVERIFY2(document.ApplyText(QStringLiteral("Query"), QStringLiteral("Pocket"), error), qPrintable(error));
    QCOMPARE(Value(QStringLiteral("Total features")), QStringLiteral("3"));
    QCOMPARE(document.Save(error), ProtocolDocument::SaveResult::Saved);
    QVERIFY(!document.IsModified());
    const QString protocolFile = document.ProtocolFile();
    // The sample's four recorded documents keep their order, and the newly opened query is
    // appended at the end.
    QCOMPARE(DocumentsOf(protocolFile), Texts({"queries/Hinge.chm", "queries/Allosteric.chm", "molecules/ligand.sdf",
                                               "molecules/ligands.mol2", "queries/Pocket.chm"}));

    ShowWorkspace(m_copy->path());
    QCOMPARE(Value(QStringLiteral("Query")), QStringLiteral("Pocket"));
    QCOMPARE(Value(QStringLiteral("Total features")), QStringLiteral("3"));
    // After the reload, Pocket is open again from the recorded list, so no "not open" message
    // appears once the model settles.
    QTRY_VERIFY(!Message(QStringLiteral("Query")).contains(QStringLiteral("not open")));

    // Closing the window's parent drops its entry on the next save and marks the document
    // modified, which may happen asynchronously.
    m_window->FindMoleculeWindow(QStringLiteral("Allosteric"))->parentWidget()->close();
    QTRY_VERIFY(m_window->Document().IsModified());
    QCOMPARE(m_window->Document().Save(error), ProtocolDocument::SaveResult::Saved);
    QCOMPARE(DocumentsOf(protocolFile),
             Texts({"queries/Hinge.chm", "molecules/ligand.sdf", "molecules/ligands.mol2", "queries/Pocket.chm"}));
}

void tst_AppWorkspace::countsFollowAQueryFileThatComesBack_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("totalAfter");

    // A recreated file with seven features gives 7, while moving the original back gives its
    // original 5.
    QTest::newRow("removed and made again with seven features") << false << "7";
    QTest::newRow("moved away and back") << true << "5";
}

void tst_AppWorkspace::countsFollowAQueryFileThatComesBack()
{
    QFETCH(bool, moved);
    QFETCH(QString, totalAfter);
    const QString protocolFile = InCopy(QStringLiteral("protocol.json"));
    QByteArray protocol = ReadFile(protocolFile);
    // Swaps the automatic fill for an explicit relative path; if the sample text differs, nothing
    // is replaced and the check on the stored value fails.
    protocol.replace(R"("type": "QueryType", "autoFill": true)",
                     R"("type": "QueryType", "value": "queries/Hinge.chm")");
    QVERIFY(WriteFile(protocolFile, protocol));
    ShowWorkspace(m_copy->path());
    const QString file = InCopy(QStringLiteral("queries/Hinge.chm"));
    const QString away = InCopy(QStringLiteral("away.chm"));
    QCOMPARE(Value(QStringLiteral("Query")), file);
    QCOMPARE(Value(QStringLiteral("Total features")), QStringLiteral("5"));
    QVERIFY(moved ? QFile::rename(file, away) : QFile::remove(file));
    // The file change is noticed asynchronously, so QTRY polls until the count drops to 0.
    QTRY_COMPARE(Value(QStringLiteral("Total features")), QStringLiteral("0"));
    QVERIFY(moved ? QFile::rename(away, file) : WriteFile(file, SevenFeatures));
    QTRY_COMPARE(Value(QStringLiteral("Total features")), totalAfter);
    // Combinations must also recover once the file is back, not only the total.
    QVERIFY(Value(QStringLiteral("Feature combinations")) != QStringLiteral("0"));
}

void tst_AppWorkspace::closingAMoleculeWindowRecomputesItsCounts()
{
    // In the sample, Query names the open Hinge window, which gives 5 features and 20
    // combinations.
    QCOMPARE(Value(QStringLiteral("Query")), QStringLiteral("Hinge"));
    QCOMPARE(Value(QStringLiteral("Total features")), QStringLiteral("5"));
    QCOMPARE(Value(QStringLiteral("Feature combinations")), QStringLiteral("20"));
    m_window->FindMoleculeWindow(QStringLiteral("Hinge"))->parentWidget()->close();
    // Closing that window drops both counts to 0, and reopening the same file brings back 5 and
    // 20.
    QTRY_COMPARE(Value(QStringLiteral("Total features")), QStringLiteral("0"));
    QCOMPARE(Value(QStringLiteral("Feature combinations")), QStringLiteral("0"));
    m_window->OpenDocuments({InCopy(QStringLiteral("queries/Hinge.chm"))});
    QTRY_COMPARE(Value(QStringLiteral("Total features")), QStringLiteral("5"));
    QCOMPARE(Value(QStringLiteral("Feature combinations")), QStringLiteral("20"));
}

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_AppWorkspace)
#include "tst_app_workspace.moc"
