/*
 * Checks, through a real main window and the loaded plug-in, which numbers a user sees: atom
 * positions as opposed to the numbers files give atoms, and the message on the Fixed torsions row.
 * initTestCase loads the plug-in once for the whole class. init writes three files into a fresh
 * temporary workspace: a PDB with a TER gap, a V3000 SDF with sparse ids, and three poses that
 * share one title. Each test then writes protocol.json and opens a MainWindow on it.
 * FirstBlockHold pauses the background indexer after its first block, and cleanup waits for
 * indexing before destroying the window and then the folder.
 */
#include "app/documents/OpenedFile.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/DocumentTree.h"
#include "app/viewer/MoleculeDrawing.h"
#include "app/viewer/MoleculeWindow.h"
#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QtTest>

#include <QComboBox>
#include <QSemaphore>
#include <QTableView>

#include <atomic>
#include <memory>

namespace {

// A chain cut by TER (serial 3), then a ligand whose atoms carry serials 4 and 5 at positions 3 and 4.
const QByteArray PdbWithTer = "ATOM      1  N   GLY A   1       0.000   0.000   0.000  1.00  0.00           N\n"
                              "ATOM      2  CA  GLY A   1       1.450   0.000   0.000  1.00  0.00           C\n"
                              "TER       3      GLY A   1\n"
                              "HETATM    4  C1  LIG B   2       8.000   8.000   8.000  1.00  0.00           C\n"
                              "HETATM    5  O1  LIG B   2       9.420   8.000   8.000  1.00  0.00           O\n"
                              "END\n";
// Atom ids 10, 20, 30 at positions 1, 2, 3.
const QByteArray V3000Ids = "ethanol\n  test\n\n  0  0  0     0  0            999 V3000\n"
                            "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 0 0 0\nM  V30 BEGIN ATOM\n"
                            "M  V30 10 C 0 0 0 0\nM  V30 20 C 1.5 0 0 0\nM  V30 30 O 2 1 0 0\nM  V30 END ATOM\n"
                            "M  V30 BEGIN BOND\nM  V30 1 1 10 20\nM  V30 2 1 20 30\nM  V30 END BOND\n"
                            "M  V30 END CTAB\nM  END\n$$$$\n";

// Builds one V2000 SDF record titled lig, with a carbon and an oxygen joined by one bond and the
// given score as a data item; it ends in $$$$, so records can be concatenated.
QByteArray Pose(const QByteArray& score)
{
    return "lig\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "    1.4000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "  1  2  1  0\nM  END\n> <score>\n" +
           score + "\n\n$$$$\n";
}

// Item texts of a combo box in index order.
QStringList ItemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

// Holds the indexer of the first file the application opens after it handed over the file's first block, until
// released or destroyed.
class FirstBlockHold
{
public:
    // Installs an on-thread reading option whose record hook blocks the indexing thread the first
    // time it runs; the int it is passed is ignored.
    explicit FirstBlockHold(HostApplication& application)
        : m_application(application)
    {
        OpenedFile::Options options(OpenedFile::Reading::OnThread);
        // The hook captures the shared pointers by value, so the semaphores and flag live as long
        // as the hook does; exchange lets only the first call block, and every later call returns
        // at once.
        options.recordHook = [reached = m_reached, release = m_release, held = m_held](int) {
            if (held->exchange(true))
                return;
            // Signals WaitUntilReached, then blocks until Release or the destructor gives a
            // permit.
            reached->release();
            release->acquire();
        };
        m_application.SetFileOptions(options);
    }
    ~FirstBlockHold()
    {
        // A still-held indexer is let go before the options are reset to plain on-thread reading
        // without a hook.
        Release();
        m_application.SetFileOptions({OpenedFile::Reading::OnThread});
    }

    void WaitUntilReached() { m_reached->acquire(); }
    // m_pending makes the permit one-shot: the first call releases one, and later calls, including
    // the destructor's, release zero.
    void Release() { m_release->release(std::exchange(m_pending, 0)); }

private:
    HostApplication& m_application;
    // m_reached carries the indexer's signal to the test thread and m_release carries the test's
    // permit back; m_held records that the hook has fired.
    std::shared_ptr<QSemaphore> m_reached = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<bool>> m_held = std::make_shared<std::atomic<bool>>(false);
    int m_pending = 1;
};

// Bonds below a molecule in walk order; torsionTextHoldsPositions picks one by index.
std::vector<Bond*> BondsOf(Object& molecule)
{
    std::vector<Bond*> bonds;
    DescendentIterator walk(&molecule, Bond::classType, false, Iterator::Ignore);
    while (Object* bond = walk.GetNext())
        bonds.push_back(static_cast<Bond*>(bond));
    return bonds;
}

}

// The numbers a chemist reads: positions in the torsion texts whatever the file numbers its atoms, and a word on the
// row when the structure's title is shared by several records.
class tst_AppNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void torsionTextHoldsPositions_data();
    void torsionTextHoldsPositions();
    void sharedTitleIsSaidOnTheRow();
    void structureIndexedAfterTheFirstPassIsFound();

private:
    void OpenWindow(const QString& structure);
    QModelIndex Index(const QString& name, int column) const;
    QWidget* OpenCell(const QString& name);

    // The host lives across all tests, while the window and the workspace folder are replaced for
    // each test.
    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_workspace;
};

void tst_AppNumbers::initTestCase()
{
    // The plug-in is loaded once; if this fails, QtTest runs none of the test functions.
    m_host = std::make_unique<PluginHost>();
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppNumbers::init()
{
    // Each test starts from a fresh folder holding three molecule files; the test writes
    // protocol.json later.
    m_workspace = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workspace->isValid());
    QVERIFY(WriteFile(m_workspace->filePath("gap.pdb"), PdbWithTer));
    QVERIFY(WriteFile(m_workspace->filePath("ids.sdf"), V3000Ids));
    // Three poses titled lig that differ only in score.
    QVERIFY(WriteFile(m_workspace->filePath("poses.sdf"), Pose("-9.1") + Pose("-8.7") + Pose("-8.2")));
}

void tst_AppNumbers::cleanup()
{
    // Indexing must finish before the window is destroyed and then the folder holding its files is
    // removed.
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    m_workspace.reset();
}

void tst_AppNumbers::cleanupTestCase()
{
    m_host.reset();
}

void tst_AppNumbers::OpenWindow(const QString& structure)
{
    // The structure name is spliced into the JSON text as is, so it must contain no quote or
    // backslash; Fixed torsions depends on Structure.
    QVERIFY(WriteFile(m_workspace->filePath("protocol.json"),
                      R"({"databaseFolder": ".", "documents": ["gap.pdb", "ids.sdf", "poses.sdf"], "parameters": [
        {"name": "Structure", "type": "StructureType", "value": ")" +
                          structure.toUtf8() + R"("},
        {"name": "Fixed torsions", "type": "FixedtorsionsOfStructureType", "dependsOn": ["Structure"]}]})"));
    const Workspace workspace = WorkspaceLoader::Load(m_workspace->path());
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    m_window = std::make_unique<MainWindow>(m_host->Application(), workspace);
    m_window->show();
    // Waits until every file is indexed and expects the returned list to be empty, so each test
    // sees complete documents.
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
}

QModelIndex tst_AppNumbers::Index(const QString& name, int column) const
{
    // Maps a parameter name to its model row, then to the given column.
    return m_window->Model().index(m_window->Model().FindRow(name.toStdWString()), column);
}

QWidget* tst_AppNumbers::OpenCell(const QString& name)
{
    QTableView* grid = m_window->Grid();
    const QModelIndex index = Index(name, ProtocolModel::ValueColumn);
    grid->scrollTo(index);
    const QPoint centre = grid->visualRect(index).center();
    // A click selects the cell and a double-click starts editing; the editor widget appears later,
    // so its creation is awaited, and nullptr is returned if it never comes.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    if (!QTest::qWaitFor([&] { return grid->indexWidget(index) != nullptr; }))
        return nullptr;
    return grid->indexWidget(index);
}

void tst_AppNumbers::torsionTextHoldsPositions_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<int>("bond");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("torsion");
    // The TER record takes serial 3, so the ligand's C1 is the third atom by position but carries
    // serial 4; bond 1 starts there, so the drawing shows 3 [4] and the torsion text reads 3-4.
    QTest::newRow("PDB ligand after TER: serials 4-5") << "gap" << "gap" << 1 << "3 [4]" << "3-4";
    // Ids 10, 20 and 30 sit at positions 1 to 3; bond 1 runs from id 20 to id 30, giving 2 [20]
    // and 2-3.
    QTest::newRow("V3000 ids 20-30") << "ids" << "ethanol" << 1 << "2 [20]" << "2-3";
}

// The drawing shows the file's number beside the position; the plug-in's torsion text holds the positions.
void tst_AppNumbers::torsionTextHoldsPositions()
{
    QFETCH(QString, document);
    QFETCH(QString, structure);
    QFETCH(int, bond);
    QFETCH(QString, shown);
    QFETCH(QString, torsion);
    OpenWindow(structure);
    MoleculeWindow* window = m_window->FindMoleculeWindow(document);
    QVERIFY(window);
    Object* molecule = window->GetDocument()->GetTreeRoot()->GetChild(0);
    Bond* picked = BondsOf(*molecule).at(static_cast<std::size_t>(bond));
    // NumberText gives the position, then the file's own number in brackets.
    QCOMPARE(window->Drawing()->NumberText(*picked->GetFirstAtom()), shown);
    // The bond selected in the tree is then the only item the torsion editor lists.
    window->Tree()->SelectNode(picked, false);

    auto* choice = qobject_cast<QComboBox*>(OpenCell("Fixed torsions"));
    QVERIFY(choice);
    QCOMPARE(ItemTexts(*choice), QStringList({torsion}));
}

// Three docking poses titled alike: the structure lookup takes the first, and the row says so.
void tst_AppNumbers::sharedTitleIsSaidOnTheRow()
{
    OpenWindow(QStringLiteral("lig"));
    const QModelIndex message = Index(QStringLiteral("Fixed torsions"), ProtocolModel::MessageColumn);
    QTRY_VERIFY2(message.data().toString().contains("3 records are titled lig; the first is used."),
                 qPrintable(message.data().toString()));
    // Choosing ethanol, whose title only one record has, must clear the message.
    m_window->Model().StoreValue(Index(QStringLiteral("Structure"), 0).row(), L"ethanol", L"");
    QTRY_COMPARE(Index(QStringLiteral("Fixed torsions"), ProtocolModel::MessageColumn).data().toString(), QString());
}

// The row's message is worked out again once a document still being indexed has all its molecules.
void tst_AppNumbers::structureIndexedAfterTheFirstPassIsFound()
{
    // Poses titled alike past the first block the indexer reads, behind decoys.
    QByteArray poses;
    // Pads with decoy records to at least 256 KiB: mid(3) drops the three characters of the title
    // lig, so each copy is titled decoy.
    while (poses.size() < 256 * 1024)
        poses += "decoy" + Pose("-1.0").mid(3);
    poses += Pose("-9.1") + Pose("-8.7") + Pose("-8.2");
    QVERIFY(WriteFile(m_workspace->filePath("poses.sdf"), poses));
    QVERIFY(WriteFile(m_workspace->filePath("protocol.json"),
                      R"({"databaseFolder": ".", "documents": ["poses.sdf"], "parameters": [
        {"name": "Structure", "type": "StructureType", "value": "lig"},
        {"name": "Fixed torsions", "type": "FixedtorsionsOfStructureType", "dependsOn": ["Structure"]}]})"));
    // The hold is set before the window opens poses.sdf, so the hook is in place when that file is
    // indexed.
    FirstBlockHold hold(m_host->Application());
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(m_workspace->path()));
    // Blocks the test until the indexer has handed over its first block and is paused.
    hold.WaitUntilReached();
    const QModelIndex message = Index(QStringLiteral("Fixed torsions"), ProtocolModel::MessageColumn);
    // Only decoys have been indexed so far, so lig is not yet found.
    QTRY_COMPARE(message.data().toString(), QStringLiteral("The structure \"lig\" is not open in a molecule window."));
    hold.Release();
    // Once released, the rest of the file is indexed and the message is worked out again, now
    // counting the three lig records.
    QTRY_COMPARE(message.data().toString(), QStringLiteral("3 records are titled lig; the first is used."));
}

QTEST_MAIN(tst_AppNumbers)
#include "tst_app_numbers.moc"
