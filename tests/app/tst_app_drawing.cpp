/*
 * Qt Test cases for the molecule window and its drawing. They run on a 47-ligand SD file read once
 * in initTestCase, and on small files each test writes into m_scratch. init opens a new
 * MoleculeWindow on the shared file and waits for its first layout; cleanup destroys it and clears
 * the shared document's selections. Tests drive the window through keys, clicks and its own calls,
 * then compare positions, pixel counts, texts and the RDKit molecule behind the drawing.
 * OpenBabelHolder takes Open Babel's lock on another thread, so tests can show that layout,
 * drawing and destruction go on while it is held.
 */
#include "app/chemistry/OpenBabelLock.h"
#include "app/chemistry/DrawnStructure.h"
#include "app/depiction/MoleculeDepiction.h"
#include "app/documents/OpenedFile.h"
#include "app/viewer/DataItemPanel.h"
#include "app/viewer/DocumentTree.h"
#include "app/viewer/MoleculeDrawing.h"
#include "app/viewer/MoleculeWindow.h"

#include "TestSupport.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/RecordDetails.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <GraphMol/ROMol.h>

#include <QtTest>

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QSemaphore>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// 47 ligands with 3D coordinates and explicit hydrogens.
const QString LigandSet = QStringLiteral(LIGAND_SET);

// Tests count pixels of exactly this colour as selection highlight: none when nothing is selected,
// more than 20 when something is.
QColor SelectionColor()
{
    return QColor(255, 140, 0);
}

// Takes the child at that index under the tree root as a molecule. Every document these tests read
// or build has only molecules there.
Molecule* MoleculeAt(ChemDoc& document, std::size_t index)
{
    return static_cast<Molecule*>(document.GetTreeRoot()->GetChild(index));
}

// Collects the nodes of type T that a DescendentIterator yields under parent, in the iterator's
// order. Tests pick atoms and bonds by their place in this list, so that order decides which atom
// is "the third".
template <class T>
std::vector<T*> Children(Object& parent)
{
    std::vector<T*> children;
    DescendentIterator walk(&parent, T::classType, false, Iterator::Ignore);
    while (Object* child = walk.GetNext())
        children.push_back(static_cast<T*>(child));
    return children;
}

// Any atom whose element is not exactly "H" counts as heavy.
bool IsHeavy(const Atom* atom)
{
    return atom->GetElement() != "H";
}

// Keeps the bonds whose two ends are both heavy. Hydrogens are hidden by default, so only these
// bonds have both ends in the drawing to click.
std::vector<Bond*> HeavyAtomBonds(Molecule& molecule)
{
    std::vector<Bond*> bonds = Children<Bond>(molecule);
    bonds.erase(std::remove_if(bonds.begin(), bonds.end(),
                               [](const Bond* bond) {
                                   return !IsHeavy(bond->GetFirstAtom()) || !IsHeavy(bond->GetSecondAtom());
                               }),
                bonds.end());
    return bonds;
}

// Labels of the selected nodes of any kind under parent, in iteration order, so a comparison
// checks both which nodes are selected and their order.
std::vector<std::string> SelectedLabels(Object& parent)
{
    std::vector<std::string> labels;
    for (TreeNode* node : Children<TreeNode>(parent)) {
        if (node->IsSelected())
            labels.push_back(node->GetLabel());
    }
    return labels;
}

// The drawn molecule's atom that shows a file atom.
const RDKit::Atom* DrawnAtom(const MoleculeDrawing& drawing, const Atom* atom)
{
    // Maps the file atom to its depiction index, then to the index of its drawn atom; a negative
    // drawn index gives null.
    const MoleculeDepiction& depiction = *drawing.Depiction();
    const int drawn = depiction.DrawnAtomOf(static_cast<std::size_t>(depiction.IndexOf(atom)));
    return drawn < 0 ? nullptr : depiction.Drawn()->Molecule().getAtomWithIdx(static_cast<unsigned int>(drawn));
}

// The distance between the bond's two ends in the depiction's own coordinates, which the drawing
// multiplies by Scale().
double Length(const MoleculeDepiction& depiction, const Bond& bond)
{
    return QLineF(depiction.PositionOf(static_cast<std::size_t>(depiction.IndexOf(bond.GetFirstAtom()))),
                  depiction.PositionOf(static_cast<std::size_t>(depiction.IndexOf(bond.GetSecondAtom()))))
        .length();
}

// A chain of atoms along a helix: 3D, as a large structure file would give it.
std::unique_ptr<Molecule> Helix(std::size_t atoms, bool atOnePoint)
{
    // Atom i sits at x = 2cos(0.6i) + 0.01i, y = 2sin(0.6i), z = 0.5·(i mod 7), so atom 1 lands
    // near (1.66, 1.13, 0.5). With atOnePoint, no coordinates are passed and every atom gets
    // Atom's defaults. Each atom after the first is bonded to the one before, so n atoms give n −
    // 1 bonds.
    auto molecule = std::make_unique<Molecule>("helix");
    Atom* previous = nullptr;
    for (std::size_t i = 0; i < atoms; ++i) {
        const double turn = static_cast<double>(i) * 0.6;
        const int index = static_cast<int>(i + 1);
        Atom* atom = atOnePoint ? molecule->AddChild(std::make_unique<Atom>("C", index))
                                : molecule->AddChild(std::make_unique<Atom>(
                                      "C", index, 2.0 * std::cos(turn) + 0.01 * static_cast<double>(i),
                                      2.0 * std::sin(turn), 0.5 * static_cast<double>(i % 7)));
        if (previous)
            molecule->AddChild(std::make_unique<Bond>(previous, atom));
        previous = atom;
    }
    return molecule;
}

// Holds Open Babel's lock on a thread of its own, as a reader busy with a huge record would, until released (at the
// latest when it goes, so that a failing check does not leave the thread waiting).
class OpenBabelHolder
{
public:
    // The constructor waits on m_locked until the thread holds the mutex, so once it returns Open
    // Babel is locked. The thread then blocks on m_release while it still holds the mutex.
    OpenBabelHolder()
        : m_thread([this] {
            const std::lock_guard<std::mutex> hold(OpenBabelLock::Mutex());
            m_locked.release();
            m_release.acquire();
        })
    {
        m_locked.acquire();
    }
    ~OpenBabelHolder() { Release(); }

    // The first call lets the thread go and joins it. A joined thread is no longer joinable, so a
    // later call, such as the destructor's after an explicit Release, returns at once.
    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_release.release();
        m_thread.join();
    }

private:
    QSemaphore m_locked;
    QSemaphore m_release;
    // Declared after the semaphores, so both are constructed before the thread starts using them.
    std::thread m_thread;
};

// Counts only pixels of exactly this colour; blended edge pixels do not count.
int CountPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

}

// m_file and m_document hold the shared ligand set for all tests. m_window is the current test's
// window. m_scratch, together with the m_written counter, holds the files ShowWritten creates.
class tst_AppDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positionTextFollowsNavigation_data();
    void positionTextFollowsNavigation();
    void treeCurrentChoosesTheMolecule();
    void navigationFollowsALoadingFile();
    void drawingClicksSelectWithinTheShownMolecule();
    void treeSelectionIsHighlighted();
    void fileDetailsInTheTip_data();
    void fileDetailsInTheTip();
    void hydrogensOnCarbonHiddenUntilAskedFor();
    void threeDimensionalMoleculesAreLaidOutReadably();
    void layoutDoesNotWaitForOpenBabel();
    void layoutNeverHoldsUpTheWindow_data();
    void layoutNeverHoldsUpTheWindow();
    void steppingAbandonsLayoutsAndKeepsFewDepictions();
    void oddMoleculesGetADefinedDrawing_data();
    void oddMoleculesGetADefinedDrawing();
    void wheelZoomKeepsThePointUnderThePointer();
    void largeMoleculeIsProjectedAndDrawn_data();
    void largeMoleculeIsProjectedAndDrawn();
    void moleculeWithoutAtomsDrawsNothing();
    void drawingStatesTheFilesChemistry_data();
    void drawingStatesTheFilesChemistry();
    void shownMoleculeIsCopiedAndSaved();
    void doubleBondConfigurationIsKept_data();
    void doubleBondConfigurationIsKept();
    void fileDetailsReachTheDrawing();
    void dataItemsOfPublicSamples_data();
    void dataItemsOfPublicSamples();
    void fileAtomNumbersShownBesidePositions_data();
    void fileAtomNumbersShownBesidePositions();
    void positionIsNeverCut_data();
    void positionIsNeverCut();
    void barKeepsItsPlaceWithoutDataItems();
    void sharedTitleSaysWhichRecordIsMeant_data();
    void sharedTitleSaysWhichRecordIsMeant();

private:
    void Open(const std::shared_ptr<OpenedFile>& file);
    void Open(const boost::shared_ptr<ChemDoc>& document);
    // Reads the file at once and shows it in a new window; its document, or null after a failed check.
    ChemDoc* Show(const QString& path);
    // Writes the text to a file of that name, in a folder of its own, and shows it.
    ChemDoc* ShowWritten(const QString& name, const QByteArray& text);
    // The first tool button of the window with that arrow, or null when none has it.
    QToolButton* ArrowButton(Qt::ArrowType arrow) const;

    std::unique_ptr<MoleculeWindow> m_window;
    std::shared_ptr<OpenedFile> m_file;
    boost::shared_ptr<ChemDoc> m_document;
    QTemporaryDir m_scratch;
    int m_written = 0;
};

// The set is read once; every test opens its own window on it and leaves nothing selected.
void tst_AppDrawing::initTestCase()
{
    // Every test works on this set, so without it the whole case is skipped.
    if (!QFileInfo(LigandSet).isFile())
        QSKIP("needs cdk2.sdf of the rdkit-data package");
    QStringList problems;
    // AtOnce reads every record before Open returns, so all 47 molecules exist when the tests
    // start.
    m_file = OpenedFile::Open(LigandSet, {OpenedFile::Reading::AtOnce, {}}, problems);
    QVERIFY2(m_file, qPrintable(problems.join('\n')));
    m_document = m_file->Document();
}

void tst_AppDrawing::init()
{
    Open(m_file);
}

void tst_AppDrawing::cleanup()
{
    // The window goes first, then the selections in the shared document are cleared, so the next
    // test's window opens with nothing selected.
    m_window.reset();
    for (TreeNode* node : Children<TreeNode>(*m_document->GetTreeRoot()))
        node->SetSelected(false);
}

void tst_AppDrawing::Open(const boost::shared_ptr<ChemDoc>& document)
{
    Open(OpenedFile::Holding(document));
}

ChemDoc* tst_AppDrawing::Show(const QString& path)
{
    QStringList problems;
    const std::shared_ptr<OpenedFile> opened = OpenedFile::Open(path, {OpenedFile::Reading::AtOnce, {}}, problems);
    // A file that opens but reports any problem also fails. qFail records the failure, and the
    // caller must return when it gets null.
    if (!opened || !problems.isEmpty()) {
        QTest::qFail(qPrintable(problems.join('\n')), __FILE__, __LINE__);
        return nullptr;
    }
    Open(opened);
    return opened->Document().get();
}

ChemDoc* tst_AppDrawing::ShowWritten(const QString& name, const QByteArray& text)
{
    // Each call uses a new numbered subfolder, the first being <scratch>/1/name, so files of the
    // same name from different rows never overwrite one another.
    const QString path = QDir(m_scratch.filePath(QString::number(++m_written))).filePath(name);
    if (!WriteFile(path, text)) {
        QTest::qFail(qPrintable(path + " could not be written"), __FILE__, __LINE__);
        return nullptr;
    }
    return Show(path);
}

void tst_AppDrawing::Open(const std::shared_ptr<OpenedFile>& file)
{
    m_window = std::make_unique<MoleculeWindow>(file);
    m_window->resize(900, 600);
    m_window->show();
    // Waits until the window is on screen and any first layout has finished, so positions read
    // right after Open are final. A window without a drawing skips the second wait.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    if (m_window->Drawing())
        QTRY_VERIFY(!m_window->Drawing()->IsLayingOut());
}

QToolButton* tst_AppDrawing::ArrowButton(Qt::ArrowType arrow) const
{
    for (QToolButton* button : m_window->findChildren<QToolButton*>()) {
        if (button->arrowType() == arrow)
            return button;
    }
    return nullptr;
}

void tst_AppDrawing::positionTextFollowsNavigation_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("expected");
    // start is 0-based and the expected text 1-based. Starting at 11 shows 12 / 47, so Alt+Right
    // gives 13 / 47 and Page Up gives 11 / 47. The last two rows check that navigation stops at
    // both ends.
    QTest::newRow("Page Down goes forward") << 0 << QKeyCombination(Qt::Key_PageDown) << "2 / 47";
    QTest::newRow("Alt+Right goes forward") << 11 << QKeyCombination(Qt::AltModifier, Qt::Key_Right) << "13 / 47";
    QTest::newRow("Page Up goes back") << 11 << QKeyCombination(Qt::Key_PageUp) << "11 / 47";
    QTest::newRow("Alt+Left goes back") << 1 << QKeyCombination(Qt::AltModifier, Qt::Key_Left) << "1 / 47";
    QTest::newRow("back from the first stays") << 0 << QKeyCombination(Qt::Key_PageUp) << "1 / 47";
    QTest::newRow("forward from the last stays") << 46 << QKeyCombination(Qt::Key_PageDown) << "47 / 47";
}

void tst_AppDrawing::positionTextFollowsNavigation()
{
    QFETCH(int, start);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, expected);
    QCOMPARE(m_window->PositionText(), QStringLiteral("1 / 47"));
    // A bond of the first molecule is selected before moving, to see that navigation leaves it
    // selected.
    TreeNode* selected = Children<Bond>(*MoleculeAt(*m_document, 0)).front();
    m_window->Tree()->SelectNode(selected, true);
    m_window->ShowMolecule(MoleculeAt(*m_document, static_cast<std::size_t>(start)));

    m_window->Tree()->setFocus();
    // The key goes to the tree, which has focus, as a user's key press would.
    QTest::keyClick(m_window->Tree(), key.key(), key.keyboardModifiers());
    QCOMPARE(m_window->PositionText(), expected);
    Molecule* shown = m_window->CurrentMolecule();
    // The text's first field, less one, is the molecule's index: 13 / 47 points at index 12.
    QCOMPARE(shown, MoleculeAt(*m_document, expected.section(' ', 0, 0).toUInt() - 1));
    QCOMPARE(m_window->Drawing()->ShownMolecule(), shown);
    QCOMPARE(m_window->Tree()->CurrentMolecule(), shown);
    // Some label in the window must show the current molecule's label.
    const auto labels = m_window->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [shown](const QLabel* label) {
        return label->text() == QString::fromStdString(shown->GetLabel());
    }));
    // Moving between molecules leaves every selection as it was.
    QVERIFY(selected->IsSelected());
    QCOMPARE(m_window->Tree()->selectionModel()->selectedRows().size(), 1);
}

void tst_AppDrawing::treeCurrentChoosesTheMolecule()
{
    // Making an atom of the tenth molecule (index 9) current in the tree makes that molecule
    // current, at 10 / 47, with the atom drawn.
    Molecule* tenth = MoleculeAt(*m_document, 9);
    Atom* atom = Children<Atom>(*tenth).at(3);
    m_window->Tree()->setCurrentIndex(m_window->Tree()->IndexOf(atom));
    QCOMPARE(m_window->CurrentMolecule(), tenth);
    QCOMPARE(m_window->PositionText(), QStringLiteral("10 / 47"));
    // PositionOf gives (-1, -1) for an atom that is not in the drawing.
    QVERIFY(m_window->Drawing()->PositionOf(*atom) != QPointF(-1, -1));

    QToolButton* previous = ArrowButton(Qt::LeftArrow);
    QToolButton* next = ArrowButton(Qt::RightArrow);
    QVERIFY(previous && next);
    // One click on next reaches 11, and two clicks on previous go back to 9.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(m_window->PositionText(), QStringLiteral("11 / 47"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(m_window->PositionText(), QStringLiteral("9 / 47"));
    // Atoms of another molecule are not drawn.
    QCOMPARE(m_window->Drawing()->PositionOf(*atom), QPointF(-1, -1));
    m_window->ShowMolecule(MoleculeAt(*m_document, 0));
    // At the first molecule, previous is disabled and next is not.
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
}

void tst_AppDrawing::navigationFollowsALoadingFile()
{
    QStringList problems;
    // OnThread reading returns before the file has been read through, so the window opens while
    // records are still arriving and waits for the first molecule.
    const std::shared_ptr<OpenedFile> file = OpenedFile::Open(LigandSet, {OpenedFile::Reading::OnThread}, problems);
    QVERIFY(file && !file->IsFinished());
    const boost::shared_ptr<ChemDoc> document = file->Document();
    Open(file);
    QVERIFY(m_window->Drawing());
    QTRY_VERIFY(m_window->CurrentMolecule());
    QCOMPARE(m_window->CurrentMolecule(), MoleculeAt(*document, 0));
    // Once indexing ends, the window knows the full count of 47.
    file->WaitUntilIndexed();
    QVERIFY(file->Problems().isEmpty());
    QCOMPARE(m_window->PositionText(), QStringLiteral("1 / 47"));
    m_window->ShowNextMolecule();
    QCOMPARE(m_window->PositionText(), QStringLiteral("2 / 47"));
    QCOMPARE(m_window->Tree()->CurrentMolecule(), MoleculeAt(*document, 1));
}

void tst_AppDrawing::drawingClicksSelectWithinTheShownMolecule()
{
    MoleculeDrawing* drawing = m_window->Drawing();
    Molecule* first = MoleculeAt(*m_document, 0);
    const std::vector<Bond*> firstBonds = HeavyAtomBonds(*first);
    // The click lands on the drawing's position for the third heavy bond of the first molecule and
    // selects that bond alone.
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*firstBonds.at(2)).toPoint());
    QCOMPARE(SelectedLabels(*first), std::vector<std::string>({firstBonds.at(2)->GetLabel()}));

    Molecule* fifth = MoleculeAt(*m_document, 4);
    m_window->ShowMolecule(fifth);
    // Showing another molecule starts a new layout, so positions are read only after it has
    // finished.
    QTRY_VERIFY(!drawing->IsLayingOut());
    const std::vector<Bond*> bonds = HeavyAtomBonds(*fifth);
    Bond* bond = bonds.at(1);
    Bond* other = bonds.at(6);
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*bond).toPoint());
    // Ctrl adds the second bond to the selection, and both must also show as selected in the tree.
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*other).toPoint());
    QCOMPARE(SelectedLabels(*fifth), std::vector<std::string>({bond->GetLabel(), other->GetLabel()}));
    QVERIFY(m_window->Tree()->IsNodeSelected(bond));
    QVERIFY(m_window->Tree()->IsNodeSelected(other));
    QCOMPARE(m_window->CurrentMolecule(), fifth);

    // A plain click replaces the selection of this molecule only; Ctrl on a selected bond deselects it.
    Atom* atom = bond->GetFirstAtom();
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*atom).toPoint());
    QCOMPARE(SelectedLabels(*fifth), std::vector<std::string>({atom->GetLabel()}));
    // The first Ctrl click selects the other bond and the second deselects it, which leaves only
    // the atom selected.
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*other).toPoint());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*other).toPoint());
    QCOMPARE(SelectedLabels(*fifth), std::vector<std::string>({atom->GetLabel()}));
    QCOMPARE(SelectedLabels(*first), std::vector<std::string>({firstBonds.at(2)->GetLabel()}));

    // A plain click at the corner point (2, 2), which the tests treat as empty, clears the shown
    // molecule's selection. The first molecule's bond stays selected, so the tree has one selected
    // row.
    QTest::mouseClick(drawing, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(SelectedLabels(*fifth).empty());
    QCOMPARE(SelectedLabels(*first), std::vector<std::string>({firstBonds.at(2)->GetLabel()}));
    QCOMPARE(m_window->Tree()->selectionModel()->selectedRows().size(), 1);
}

void tst_AppDrawing::treeSelectionIsHighlighted()
{
    MoleculeDrawing* drawing = m_window->Drawing();
    Molecule* third = MoleculeAt(*m_document, 2);
    m_window->ShowMolecule(third);
    // Nothing is selected yet, so no pixel has the selection colour. Selecting the fifth heavy
    // bond colours more than 20 pixels, and clearing the selection removes them all.
    QCOMPARE(CountPixels(drawing->grab().toImage(), SelectionColor()), 0);
    m_window->Tree()->SelectNode(HeavyAtomBonds(*third).at(4), false);
    QVERIFY(CountPixels(drawing->grab().toImage(), SelectionColor()) > 20);
    m_window->Tree()->ClearNodeSelection();
    QCOMPARE(CountPixels(drawing->grab().toImage(), SelectionColor()), 0);
    // RDKit's drawer highlights the atom where the drawing says it is, so a click there picks it.
    Atom* atom = HeavyAtomBonds(*third).at(4)->GetFirstAtom();
    m_window->Tree()->SelectNode(atom, false);
    const QPointF centre = drawing->PositionOf(*atom);
    // Only a 12 by 12 pixel square around the atom's position is grabbed, so the highlight must
    // sit on that position.
    const QImage around = drawing->grab(QRectF(centre - QPointF(6, 6), QSizeF(12, 12)).toRect()).toImage();
    QVERIFY(CountPixels(around, SelectionColor()) > 20);
    QCOMPARE(drawing->NodeAt(centre), atom);
    // Its tooltip names it, with the file's coordinates.
    const QString tip = drawing->AtomTipAt(centre);
    // The tip must start with the atom's label followed by ", atom ", and must carry the x
    // coordinate to three decimals.
    QVERIFY2(tip.startsWith(QString::fromStdString(atom->GetLabel()) + QStringLiteral(", atom ")), qPrintable(tip));
    QVERIFY2(tip.contains(QString::number(atom->GetX(), 'f', 3)), qPrintable(tip));
    QVERIFY(drawing->AtomTipAt(QPointF(2, 2)).isEmpty());
}

// What the file says of an atom beyond the drawing is in its tooltip; orders the file did not state are called guessed.
void tst_AppDrawing::fileDetailsInTheTip_data()
{
    QTest::addColumn<QString>("name");
    // A file of rdkit-data, or the text of one.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("tipPart");
    QTest::addColumn<bool>("guessed");
    // A three-atom MOL2 with user charges. Its first atom, C1, has charge -0.0420, which the tip
    // must show as partial charge -0.0420.
    const QByteArray ethanol = "@<TRIPOS>MOLECULE\nethanol\n 3 2 0 0 0\nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM\n"
                               "      1 C1   0.0000 0.0000 0.0000 C.3 1 UNL1 -0.0420\n"
                               "      2 C2   1.5000 0.0000 0.0000 C.3 1 UNL1  0.0480\n"
                               "      3 O3   2.2000 1.2000 0.0000 O.3 1 UNL1 -0.3950\n"
                               "@<TRIPOS>BOND\n     1 1 2 1\n     2 2 3 1\n";
    QTest::newRow("MOL2: partial charge") << "ethanol.mol2" << ethanol << "partial charge -0.0420" << false;
    // An empty name means contents is the path of a file to show as it is; otherwise contents is
    // written to a file with that name.
    QTest::newRow("PDB ligand: atom and residue names, guessed orders")
        << "" << QByteArray(RDKIT_DATA "/Contrib/CalcLigRMSD/data/1d4i_BEG.pdb") << "C01 of BEG 501 A" << true;
    QTest::newRow("SD file: neither") << "" << LigandSet.toUtf8() << "" << false;
}

void tst_AppDrawing::fileDetailsInTheTip()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, tipPart);
    QFETCH(bool, guessed);
    ChemDoc* document = name.isEmpty() ? Show(QString::fromUtf8(contents)) : ShowWritten(name, contents);
    QVERIFY(document);
    MoleculeDrawing* drawing = m_window->Drawing();
    // Waits until the depiction and its RDKit molecule exist before reading positions.
    QTRY_VERIFY(drawing->Depiction() && drawing->Depiction()->Drawn());
    Molecule* molecule = MoleculeAt(*document, 0);
    const Atom* first = Children<Atom>(*molecule).front();
    const QString tip = drawing->AtomTipAt(drawing->PositionOf(*first));
    // With no expected part, the tip must be two lines, with exactly one newline and no partial
    // charge line; otherwise it must contain the expected part.
    QVERIFY2(tipPart.isEmpty() ? !tip.contains('\n' + QStringLiteral("partial")) && tip.count('\n') == 1
                               : tip.contains(tipPart),
             qPrintable(tip));
    const RecordDetails* details = molecule->GetRecordDetails();
    // A record without details counts as not guessed.
    QCOMPARE(details && details->bondOrdersGuessed, guessed);
    // Paints once with these details; the image itself is not checked.
    drawing->grab();
}

void tst_AppDrawing::hydrogensOnCarbonHiddenUntilAskedFor()
{
    MoleculeDrawing* drawing = m_window->Drawing();
    Molecule* molecule = MoleculeAt(*m_document, 0);
    std::vector<Atom*> carbonHydrogens;
    std::vector<Atom*> otherHydrogens;
    // Each bond is looked at from both ends, so a hydrogen is sorted by its partner's element
    // whichever end it sits at.
    for (Bond* bond : Children<Bond>(*molecule)) {
        for (auto [hydrogen, partner] : {std::pair(bond->GetFirstAtom(), bond->GetSecondAtom()),
                                         std::pair(bond->GetSecondAtom(), bond->GetFirstAtom())}) {
            if (hydrogen->GetElement() == "H")
                (partner->GetElement() == "C" ? carbonHydrogens : otherHydrogens).push_back(hydrogen);
        }
    }
    // The first molecule must have both kinds of hydrogen for the checks below to mean anything.
    QVERIFY(!carbonHydrogens.empty());
    QVERIFY(!otherHydrogens.empty());
    // Hydrogens on other atoms are written in their atoms' labels (OH, NH2), not drawn as atoms of their own.
    const QPointF hidden(-1, -1);
    for (Atom* hydrogen : carbonHydrogens)
        QCOMPARE(drawing->PositionOf(*hydrogen), hidden);
    for (Atom* hydrogen : otherHydrogens)
        QCOMPARE(drawing->PositionOf(*hydrogen), hidden);

    // The first check box of the window is taken as the hydrogen toggle, which starts unchecked.
    auto* toggle = m_window->findChild<QCheckBox*>();
    QVERIFY(toggle);
    QVERIFY(!toggle->isChecked());
    toggle->click();
    // Turning the toggle on lays the molecule out again. Afterwards each hydrogen on carbon lies
    // inside the drawing, where a click finds it.
    QTRY_VERIFY(!drawing->IsLayingOut());
    for (Atom* hydrogen : carbonHydrogens) {
        const QPointF position = drawing->PositionOf(*hydrogen);
        QVERIFY(drawing->rect().contains(position.toPoint()));
        QCOMPARE(drawing->NodeAt(position), hydrogen);
    }
    // The choice holds for the next molecule too.
    m_window->ShowNextMolecule();
    // The next molecule shows them at once. Turning the toggle off again hides every atom the
    // depiction counts as a carbon hydrogen.
    QVERIFY(drawing->CarbonHydrogensShown());
    toggle->click();
    QTRY_VERIFY(!drawing->IsLayingOut());
    for (Atom* atom : Children<Atom>(*MoleculeAt(*m_document, 1))) {
        if (drawing->Depiction()->IsCarbonHydrogen(static_cast<std::size_t>(drawing->Depiction()->IndexOf(atom))))
            QCOMPARE(drawing->PositionOf(*atom), hidden);
    }
}

// Every molecule of the 3D set: no two heavy atoms on one spot, and bonds of about one length.
void tst_AppDrawing::threeDimensionalMoleculesAreLaidOutReadably()
{
    ChemDoc& document = *m_document;
    // The set must have 47 molecules; each is shown in turn and waited on until its layout ends.
    QCOMPARE(document.GetTreeRoot()->GetChildCount(), std::size_t(47));
    MoleculeDrawing* drawing = m_window->Drawing();
    std::size_t laidOut = 0;
    for (std::size_t m = 0; m < 47; ++m) {
        m_window->ShowMolecule(MoleculeAt(document, m));
        QTRY_VERIFY(!drawing->IsLayingOut());
        const MoleculeDepiction& depiction = *drawing->Depiction();
        // Every molecule must be laid out rather than shown another way, so laidOut must reach 47.
        laidOut += depiction.GetSource() == MoleculeDepiction::Source::Layout ? 1 : 0;
        QVERIFY(depiction.Drawn());
        const auto& atoms = depiction.Atoms();
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            // Each heavy atom must have a drawn counterpart. Each pair of heavy atoms is compared
            // once and must be more than 0.3 apart in depiction coordinates.
            QVERIFY(!IsHeavy(atoms[i]) || depiction.DrawnAtomOf(i) >= 0);
            for (std::size_t j = i + 1; j < atoms.size(); ++j) {
                if (IsHeavy(atoms[i]) && IsHeavy(atoms[j]))
                    QVERIFY2(QLineF(depiction.PositionOf(i), depiction.PositionOf(j)).length() > 0.3,
                             qPrintable(QStringLiteral("molecule %1, atoms %2, %3").arg(m + 1).arg(i + 1).arg(j + 1)));
            }
        }
        // The start values are replaced by the first heavy bond. A molecule with no heavy bonds
        // gives 0 / 1e9, which passes.
        double shortest = 1e9;
        double longest = 0.0;
        for (const Bond* bond : depiction.Bonds()) {
            if (IsHeavy(bond->GetFirstAtom()) && IsHeavy(bond->GetSecondAtom())) {
                shortest = std::min(shortest, Length(depiction, *bond));
                longest = std::max(longest, Length(depiction, *bond));
            }
        }
        // The layout stretches some links between ring systems to twice the usual length.
        QVERIFY2(longest / shortest <= 2.1,
                 qPrintable(QStringLiteral("molecule %1: %2").arg(m + 1).arg(longest / shortest)));
        // The molecule fills the window.
        const QRectF extent = depiction.Extent();
        // The depiction's extent times the drawing's scale must exceed half the widget in width or
        // in height.
        const QSizeF drawn = extent.size() * drawing->Scale();
        QVERIFY(drawn.width() > drawing->width() * 0.5 || drawn.height() > drawing->height() * 0.5);
        // Aromatic rings are drawn in their Kekule form.
        for (const RDKit::Bond* bond : depiction.Drawn()->Molecule().bonds())
            QVERIFY(bond->getBondType() == RDKit::Bond::SINGLE || bond->getBondType() == RDKit::Bond::DOUBLE ||
                    bond->getBondType() == RDKit::Bond::TRIPLE);
    }
    QCOMPARE(laidOut, std::size_t(47));
    // The file's coordinates stay as they were.
    QVERIFY(Children<Atom>(*MoleculeAt(document, 0)).front()->GetZ() != 0.0);
}

// A loader reading a huge record holds Open Babel: RDKit, which needs no lock, lays the molecule out and draws it
// all the same, while the window keeps turning its event loop.
void tst_AppDrawing::layoutDoesNotWaitForOpenBabel()
{
    // The window is destroyed before the lock is taken, so the new window is built while Open
    // Babel is held.
    m_window.reset();
    OpenBabelHolder reader;
    m_window = std::make_unique<MoleculeWindow>(m_file);
    m_window->resize(900, 600);
    m_window->show();
    MoleculeDrawing* drawing = m_window->Drawing();
    // While the lock is held, the first depiction is a provisional projection. Its image is kept
    // to compare with the final one.
    QVERIFY(drawing->Depiction()->IsProvisional());
    QCOMPARE(drawing->Depiction()->GetSource(), MoleculeDepiction::Source::Projection);
    const QImage provisional = drawing->grab().toImage();
    int turns = 0;
    QTimer ticker;
    // A zero-interval timer counts event-loop turns. A nonzero count shows the loop kept running
    // while the layout worked.
    connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start(0);
    QTRY_VERIFY(!drawing->IsLayingOut());
    QVERIFY(turns > 0);
    QVERIFY(!drawing->Depiction()->IsProvisional());
    QCOMPARE(drawing->Depiction()->GetSource(), MoleculeDepiction::Source::Layout);
    // The laid-out image must differ from the provisional one.
    QVERIFY(drawing->grab().toImage() != provisional);
}

void tst_AppDrawing::layoutNeverHoldsUpTheWindow_data()
{
    QTest::addColumn<int>("atoms");
    QTest::addColumn<int>("budget");
    QTest::addColumn<MoleculeDepiction::Source>("source");
    // atoms 0 means the eighth ligand of the set. A budget of 0 ms makes even the ligand end as a
    // projection, while a 200-atom helix within the default budget ends laid out.
    QTest::newRow("ligand: laid out") << 0 << MoleculeDrawing::DefaultLayoutBudgetMs
                                      << MoleculeDepiction::Source::Layout;
    QTest::newRow("ligand over budget: face on") << 0 << 0 << MoleculeDepiction::Source::Projection;
    QTest::newRow("200 atoms: laid out, no longer face on")
        << 200 << MoleculeDrawing::DefaultLayoutBudgetMs << MoleculeDepiction::Source::Layout;
}

// The drawing shows a molecule at once and completes it on the worker, while the event loop keeps turning.
void tst_AppDrawing::layoutNeverHoldsUpTheWindow()
{
    QFETCH(int, atoms);
    QFETCH(int, budget);
    QFETCH(MoleculeDepiction::Source, source);
    const std::unique_ptr<Molecule> helix = Helix(static_cast<std::size_t>(atoms), false);
    Molecule* molecule = atoms > 0 ? helix.get() : MoleculeAt(*m_document, 7);
    MoleculeDrawing drawing;
    drawing.resize(600, 400);
    drawing.show();
    drawing.SetLayoutBudget(budget);
    int turns = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start(0);
    // Right after SetMolecule, the drawing is laying out and shows a provisional depiction that is
    // not a layout.
    drawing.SetMolecule(molecule);
    QVERIFY(drawing.IsLayingOut());
    QVERIFY(drawing.Depiction()->IsProvisional());
    QVERIFY(drawing.Depiction()->GetSource() != MoleculeDepiction::Source::Layout);
    QTRY_VERIFY(!drawing.IsLayingOut());
    QVERIFY(turns > 0);
    QVERIFY(!drawing.Depiction()->IsProvisional());
    QCOMPARE(drawing.Depiction()->GetSource(), source);
    // An RDKit molecule exists exactly when the result is a layout.
    QCOMPARE(drawing.Depiction()->Drawn() != nullptr, source == MoleculeDepiction::Source::Layout);
    QVERIFY(!drawing.grab().isNull());
}

// Stepping computes only the molecule stepped to; the depictions kept stay bounded.
void tst_AppDrawing::steppingAbandonsLayoutsAndKeepsFewDepictions()
{
    // Open Babel stays locked through all 46 Page Down steps, from 1 / 47 to 47 / 47.
    OpenBabelHolder reader;
    m_window->ShowMolecule(MoleculeAt(*m_document, 0));
    m_window->Tree()->setFocus();
    for (int i = 0; i < 46; ++i)
        QTest::keyClick(m_window->Tree(), Qt::Key_PageDown);
    QCOMPARE(m_window->PositionText(), QStringLiteral("47 / 47"));
    MoleculeDrawing* drawing = m_window->Drawing();
    // A drawing closed while its layout waits does not wait with it.
    auto closed = std::make_unique<MoleculeDrawing>();
    // The reset runs while the reader still holds the lock; a destructor that waited for its
    // layout would not return before Release.
    closed->SetMolecule(MoleculeAt(*m_document, 3));
    closed.reset();
    // Releasing the lock lets the window's last layout finish.
    reader.Release();
    QTRY_VERIFY(!drawing->IsLayingOut());
    QCOMPARE(drawing->Depiction()->GetSource(), MoleculeDepiction::Source::Layout);
    m_window->ShowMolecule(MoleculeAt(*m_document, 20));
    // Molecule 21 was passed over while stepping. When shown again it must come up provisional and
    // then be completed.
    QVERIFY2(drawing->Depiction()->IsProvisional(), "an abandoned layout is made when its molecule is shown again");
    QTRY_VERIFY(!drawing->Depiction()->IsProvisional());

    std::vector<std::unique_ptr<Molecule>> many;
    // Three times CachedDepictions three-atom helices are shown one after another, yet the cache
    // must end with exactly CachedDepictions depictions.
    for (std::size_t i = 0; i < 3 * MoleculeDrawing::CachedDepictions; ++i) {
        many.push_back(Helix(3, false));
        drawing->SetMolecule(many.back().get());
    }
    QCOMPARE(drawing->CachedDepictionCount(), MoleculeDrawing::CachedDepictions);
    // The helices are freed when many goes out of scope, but the window lives on until cleanup, so
    // the drawing lets go of them first.
    drawing->SetMolecule(nullptr);
}

void tst_AppDrawing::oddMoleculesGetADefinedDrawing_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::addColumn<QList<QPointF>>("coordinates");
    QTest::addColumn<bool>("bondToItself");
    QTest::addColumn<bool>("bondToAnotherMolecule");
    QTest::addColumn<int>("drawnBonds");
    // Each row gives coordinates for a chain of nitrogens and the number of bonds the depiction
    // keeps. Two bonded atoms give 1, and adding a self bond gives 2. A bond to the other
    // molecule's atom is not counted. Three atoms with NaN and infinite coordinates keep their 2
    // chain bonds.
    QTest::newRow("one atom") << QList<QPointF>{{0, 0}} << false << false << 0;
    QTest::newRow("coordinates not numbers") << QList<QPointF>{{nan, 0}, {1, infinity}, {1, 1}} << false << false << 2;
    QTest::newRow("bond from an atom to itself") << QList<QPointF>{{0, 0}, {1, 0}} << true << false << 2;
    QTest::newRow("bond to another molecule's atom") << QList<QPointF>{{0, 0}, {1, 0}} << false << true << 1;
}

// Every atom drawn at a spot of its own, inside the window, where a click finds it.
void tst_AppDrawing::oddMoleculesGetADefinedDrawing()
{
    QFETCH(QList<QPointF>, coordinates);
    QFETCH(bool, bondToItself);
    QFETCH(bool, bondToAnotherMolecule);
    QFETCH(int, drawnBonds);
    // A document built in memory: the odd molecule first, then a second molecule whose oxygen can
    // be bonded to.
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(L"odd", L""));
    auto* molecule = document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("odd"));
    auto* other = document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("other"));
    Atom* foreign = other->AddChild(std::make_unique<Atom>("O", 1));
    std::vector<Atom*> atoms;
    for (const QPointF& point : coordinates)
        atoms.push_back(molecule->AddChild(std::make_unique<Atom>("N", int(atoms.size()) + 1, point.x(), point.y())));
    // The atoms are chained in order, each bonded to the next.
    for (std::size_t i = 1; i < atoms.size(); ++i)
        molecule->AddChild(std::make_unique<Bond>(atoms[i - 1], atoms[i]));
    if (bondToItself)
        molecule->AddChild(std::make_unique<Bond>(atoms[0], atoms[0]));
    if (bondToAnotherMolecule)
        molecule->AddChild(std::make_unique<Bond>(atoms[0], foreign));
    Open(document);
    MoleculeDrawing* drawing = m_window->Drawing();
    QCOMPARE(drawing->Depiction()->Bonds().size(), std::size_t(drawnBonds));
    QVERIFY(!drawing->grab().isNull());
    // Each atom, even one given NaN or infinite coordinates, must lie inside the widget, where
    // NodeAt finds it again.
    for (Atom* atom : atoms) {
        const QPointF position = drawing->PositionOf(*atom);
        QVERIFY(drawing->rect().contains(position.toPoint()));
        QCOMPARE(drawing->NodeAt(position), atom);
    }
    // The other molecule's oxygen must not be drawn.
    QCOMPARE(drawing->PositionOf(*foreign), QPointF(-1, -1));
}

void tst_AppDrawing::wheelZoomKeepsThePointUnderThePointer()
{
    MoleculeDrawing* drawing = m_window->Drawing();
    Atom* atom = Children<Atom>(*MoleculeAt(*m_document, 0)).at(2);
    const QPointF before = drawing->PositionOf(*atom);
    const double fitted = drawing->Scale();
    // An angle delta of 240 is two standard notches. Sent at the atom's own position, it must
    // raise the scale by more than 1.4 times while the atom moves less than a pixel.
    QWheelEvent wheel(before, drawing->mapToGlobal(before), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(drawing, &wheel);
    QVERIFY(drawing->Scale() > fitted * 1.4);
    QVERIFY(QLineF(drawing->PositionOf(*atom), before).length() < 1.0);

    m_window->Tree()->setFocus();
    // Ctrl+0 restores the fitted scale exactly, and Ctrl+Minus goes below it.
    QTest::keyClick(m_window->Tree(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(drawing->Scale(), fitted);
    QTest::keyClick(m_window->Tree(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(drawing->Scale() < fitted);
    // Zooming out stops at a quarter of the fitted size.
    for (int i = 0; i < 20; ++i)
        drawing->ZoomOut();
    QCOMPARE(drawing->Zoom(), 0.25);
}

void tst_AppDrawing::largeMoleculeIsProjectedAndDrawn_data()
{
    QTest::addColumn<bool>("atOnePoint");
    QTest::addColumn<MoleculeDepiction::Source>("source");
    // Helix coordinates give a projection, while atoms all at one point give a grid instead.
    QTest::newRow("3D coordinates: seen face on") << false << MoleculeDepiction::Source::Projection;
    QTest::newRow("all at one point: grid") << true << MoleculeDepiction::Source::Grid;
}

// How long it takes is bench_app_depiction's to measure (ShowLargeMolecule).
void tst_AppDrawing::largeMoleculeIsProjectedAndDrawn()
{
    QFETCH(bool, atOnePoint);
    QFETCH(MoleculeDepiction::Source, source);
    // With 100000 atoms, the final depiction is there as soon as SetMolecule returns, with no
    // provisional stage.
    const std::unique_ptr<Molecule> molecule = Helix(100000, atOnePoint);
    MoleculeDrawing drawing;
    drawing.resize(800, 600);
    drawing.show();
    drawing.SetMolecule(molecule.get());
    QCOMPARE(drawing.Depiction()->GetSource(), source);
    QVERIFY(!drawing.Depiction()->IsProvisional());
    drawing.grab();
    const std::vector<Atom*> atoms = Children<Atom>(*molecule);
    // Hit-testing atom 5000 at its own position must find it, both before and after 30 ZoomIn
    // steps take the zoom above 1.
    QCOMPARE(drawing.NodeAt(drawing.PositionOf(*atoms[5000])), atoms[5000]);
    for (int i = 0; i < 30; ++i)
        drawing.ZoomIn();
    QVERIFY(drawing.Zoom() > 1.0);
    QCOMPARE(drawing.NodeAt(drawing.PositionOf(*atoms[5000])), atoms[5000]);
    QVERIFY(!drawing.grab().isNull());
}

void tst_AppDrawing::moleculeWithoutAtomsDrawsNothing()
{
    // Two molecules: one with a single carbon, so the window opens on a drawing, and one with no
    // atoms.
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(L"empty", L""));
    document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("methane"))->AddChild(std::make_unique<Atom>("C", 1));
    document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("nothing"));
    Open(document);
    MoleculeDrawing* drawing = m_window->Drawing();
    QVERIFY(!drawing->IsEmpty());
    m_window->ShowNextMolecule();
    QCOMPARE(m_window->PositionText(), QStringLiteral("2 / 2"));
    QVERIFY(drawing->IsEmpty());
    // The empty drawing finds no node, ZoomIn leaves the zoom at 1, and painting still gives an
    // image.
    QVERIFY(!drawing->NodeAt(drawing->rect().center()));
    drawing->ZoomIn();
    QCOMPARE(drawing->Zoom(), 1.0);
    QVERIFY(!drawing->grab().isNull());
}

void tst_AppDrawing::drawingStatesTheFilesChemistry_data()
{
    // A SMILES line; the file atom looked at (0-based) and what RDKit draws for it: the hydrogens in its label,
    // unpaired electrons, charge, mass number; and the double bonds and wedged or hashed bonds drawn in the whole
    // molecule.
    QTest::addColumn<QString>("smiles");
    QTest::addColumn<int>("atom");
    QTest::addColumn<int>("hydrogens");
    QTest::addColumn<int>("radicals");
    QTest::addColumn<int>("charge");
    QTest::addColumn<int>("isotope");
    QTest::addColumn<int>("doubleBonds");
    QTest::addColumn<int>("wedges");
    // Atom indexes follow the SMILES order: in L-alanine atom 2 is the nitrogen, with 2 hydrogens,
    // beside 1 double bond (C=O) and 1 wedge. Azulene's ten aromatic atoms give 5 double bonds,
    // trityl's three rings give 9, and tropylium's seven-membered ring gives 3.
    QTest::newRow("azulene in Kekule form") << "c1ccc2cccc2cc1" << 0 << 1 << 0 << 0 << 0 << 5 << 0;
    QTest::newRow("TEMPO: a radical oxygen") << "[O]N1C(C)(C)CCCC1(C)C" << 0 << 0 << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("methyl radical") << "[CH3]" << 0 << 3 << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("trityl radical") << "[C](c1ccccc1)(c1ccccc1)c1ccccc1" << 0 << 0 << 1 << 0 << 0 << 9 << 0;
    QTest::newRow("ammonium") << "C[NH3+]" << 1 << 3 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("tropylium") << "[cH+]1cccccc1" << 0 << 1 << 0 << 1 << 0 << 3 << 0;
    QTest::newRow("listed hydrogens on labelled carbon")
        << "[13C]([H])([H])([H])O" << 0 << 3 << 0 << 0 << 13 << 0 << 0;
    QTest::newRow("listed hydrogen on oxygen") << "[H]OC" << 1 << 1 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("carbanion with a listed hydrogen") << "[CH-]([H])C" << 0 << 2 << 0 << -1 << 0 << 0 << 0;
    QTest::newRow("L-alanine: a wedge at its centre") << "C[C@@H](N)C(=O)O" << 2 << 2 << 0 << 0 << 0 << 1 << 1;
    QTest::newRow("2-pyridone keeps its carbonyl") << "O=c1cccc[nH]1" << 0 << 0 << 0 << 0 << 0 << 3 << 0;
}

// What RDKit draws is the molecule the file states, read as the window reads it.
void tst_AppDrawing::drawingStatesTheFilesChemistry()
{
    QFETCH(QString, smiles);
    QFETCH(int, atom);
    QFETCH(int, hydrogens);
    QFETCH(int, radicals);
    QFETCH(int, charge);
    QFETCH(int, isotope);
    QFETCH(int, doubleBonds);
    QFETCH(int, wedges);
    // One SMILES line with the title "case" makes a one-record file.
    ChemDoc* document = ShowWritten(QStringLiteral("case.smi"), (smiles + QStringLiteral(" case\n")).toUtf8());
    QVERIFY(document);
    const MoleculeDrawing& drawing = *m_window->Drawing();
    QVERIFY(drawing.Depiction()->Drawn());
    const RDKit::Atom* drawn = DrawnAtom(drawing, Children<Atom>(*MoleculeAt(*document, 0)).at(std::size_t(atom)));
    QVERIFY(drawn);
    // The counts come from the RDKit atom the drawing made for the chosen file atom.
    QCOMPARE(static_cast<int>(drawn->getTotalNumHs()), hydrogens);
    QCOMPARE(static_cast<int>(drawn->getNumRadicalElectrons()), radicals);
    QCOMPARE(drawn->getFormalCharge(), charge);
    QCOMPARE(static_cast<int>(drawn->getIsotope()), isotope);
    int drawnDoubleBonds = 0;
    int drawnWedges = 0;
    for (const RDKit::Bond* bond : drawing.Depiction()->Drawn()->Molecule().bonds()) {
        drawnDoubleBonds += bond->getBondType() == RDKit::Bond::DOUBLE ? 1 : 0;
        // The bool adds 1 for each bond that starts with a wedge or a hash.
        drawnWedges += bond->getBondDir() == RDKit::Bond::BEGINWEDGE || bond->getBondDir() == RDKit::Bond::BEGINDASH;
    }
    QCOMPARE(drawnDoubleBonds, doubleBonds);
    QCOMPARE(drawnWedges, wedges);
    // Listed hydrogens other than on carbon are in the labels: no atom of their own is drawn.
    for (const Atom* listed : Children<Atom>(*MoleculeAt(*document, 0))) {
        if (!IsHeavy(listed))
            QCOMPARE(drawing.PositionOf(*listed), QPointF(-1, -1));
    }
    QVERIFY(!m_window->Drawing()->grab().isNull());
}

// What is shown goes to the clipboard as RDKit writes it, and to files as RDKit draws it.
void tst_AppDrawing::shownMoleculeIsCopiedAndSaved()
{
    QTemporaryDir folder;
    // TEMPO carries a radical oxygen, which both the SMILES copy and the molfile copy must keep.
    QVERIFY(ShowWritten(QStringLiteral("tempo.smi"), "[O]N1C(C)(C)CCCC1(C)C TEMPO\n"));
    MoleculeDrawing* drawing = m_window->Drawing();
    QVERIFY(drawing->CopySmiles());
    // RDKit's canonical SMILES of the shown molecule, compared as an exact string.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("CC1(C)CCCC(C)(C)N1[O]"));
    QVERIFY(drawing->CopyMolfile());
    // The molfile copy carries a RAD line for the one radical.
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("M  RAD  1")));
    const QString svg = folder.filePath(QStringLiteral("tempo.svg"));
    const QString png = folder.filePath(QStringLiteral("tempo.png"));
    QVERIFY(drawing->SaveDrawing(svg));
    QVERIFY(drawing->SaveDrawing(png));
    QFile saved(svg);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<svg"));
    // The PNG is drawn at the widget's size.
    QCOMPARE(QImage(png).size(), drawing->size());
}

void tst_AppDrawing::doubleBondConfigurationIsKept_data()
{
    QTest::addColumn<QString>("smiles");
    QTest::addColumn<bool>("cis");
    QTest::newRow("trans difluoroethene") << "F/C=C/F" << false;
    QTest::newRow("cis difluoroethene") << "F/C=C\\F" << true;
}

// The fluorines lie on one side of the drawn double bond for cis, on both sides for trans.
void tst_AppDrawing::doubleBondConfigurationIsKept()
{
    QFETCH(QString, smiles);
    QFETCH(bool, cis);
    ChemDoc* document = ShowWritten(QStringLiteral("alkene.smi"), (smiles + QStringLiteral(" alkene\n")).toUtf8());
    QVERIFY(document);
    const MoleculeDrawing& drawing = *m_window->Drawing();
    const std::vector<Atom*> atoms = Children<Atom>(*MoleculeAt(*document, 0));
    QCOMPARE(atoms.size(), std::size_t(4));
    // In SMILES order, atoms 1 and 2 are the carbons and atoms 0 and 3 the fluorines.
    const QPointF first = drawing.PositionOf(*atoms[1]);
    const QPointF second = drawing.PositionOf(*atoms[2]);
    const auto side = [&](const Atom* fluorine) {
        const QPointF along = second - first;
        const QPointF out = drawing.PositionOf(*fluorine) - first;
        // The sign of the cross product of the bond and the fluorine's offset gives its side. With
        // the carbons at (0, 0) and (1, 0), a fluorine at (-0.5, 0.8) gives 0.8, the positive
        // side. cis means both fluorines give the same sign.
        return along.x() * out.y() - along.y() * out.x() > 0;
    };
    QCOMPARE(side(atoms[0]) == side(atoms[3]), cis);
}

// R-groups and an isotope as a molfile gives them, with its data items. (Two R-groups on one carbon make no
// stereocentre of it, whatever the wedges say.)
void tst_AppDrawing::fileDetailsReachTheDrawing()
{
    // Atom 1 is a carbon made carbon-13 by the ISO line. Atoms 2 and 3 are R# with R-group numbers
    // 1 and 10 from the RGP line. Atom 4 is an oxygen with one bond, and atom 5 is chlorine. The
    // bonds from atom 1 to atoms 2 and 3 carry stereo flags 1 and 6. Two data items follow the
    // molecule.
    ChemDoc* document = ShowWritten(QStringLiteral("details.sdf"), "scaffold\n  test\n\n"
                    "  5  4  0  0  0  0  0  0  0  0999 V2000\n"
                    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                    "    1.0000    0.0000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
                    "   -0.5000    0.8000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
                    "   -0.5000   -0.8000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                    "    0.0000    1.2000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
                    "  1  2  1  1\n  1  3  1  6\n  1  4  1  0\n  1  5  1  0\n"
                    "M  RGP  2   2   1   3  10\nM  ISO  1   1  13\nM  END\n"
                    "> <ID>\nCPD-7\n\n> <pIC50>\n6.2\n\n$$$$\n");
    QVERIFY(document);
    MoleculeDrawing* drawing = m_window->Drawing();
    const std::vector<Atom*> atoms = Children<Atom>(*MoleculeAt(*document, 0));
    // The drawn atoms must keep the isotope, both R-group labels, and one hydrogen on the oxygen.
    QCOMPARE(DrawnAtom(*drawing, atoms[0])->getIsotope(), 13u);
    QCOMPARE(DrawnAtom(*drawing, atoms[1])->getProp<unsigned int>(RDKit::common_properties::_MolFileRLabel), 1u);
    QCOMPARE(DrawnAtom(*drawing, atoms[2])->getProp<unsigned int>(RDKit::common_properties::_MolFileRLabel), 10u);
    QCOMPARE(DrawnAtom(*drawing, atoms[3])->getTotalNumHs(), 1u);
    QVERIFY(!drawing->grab().isNull());
    // Items read "name: value" in file order, and the panel must show.
    QCOMPARE(m_window->DataItems()->Items(), QStringList({"ID: CPD-7", "pIC50: 6.2"}));
    QVERIFY(m_window->DataItems()->isVisible());
}

void tst_AppDrawing::dataItemsOfPublicSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("record");
    // The beginnings of the first items.
    QTest::addColumn<QStringList>("first");
    // Each row opens a sample file, shows one record by index and lists the starts of its first
    // items. An empty list means the panel must stay hidden.
    QTest::newRow("activities") << RDKIT_DATA "/Projects/DbCLI/testData/bzr.sdf" << 1
                                << QStringList{"ACTIVITY: 7.7"};
    QTest::newRow("computed properties") << RDKIT_DATA "/Data/NCI/first_200.props.sdf" << 0
                                         << QStringList{"AMW: 122.12344", "CLOGP: 0.79"};
    QTest::newRow("compound ids") << LigandSet << 0 << QStringList{"id: ZINC03814457", "Cluster: 1"};
    QTest::newRow("docked pose's header records")
        << RDKIT_DATA "/Contrib/CalcLigRMSD/data/docked_2c6e_ACP_pH74_netcharge1.pdb" << 0
        << QStringList{"MODEL: 1", "REMARK: ", "COMPND: docked_2c6e_ACP"};
    QTest::newRow("no data items: panel hidden")
        << RDKIT_DATA "/Contrib/FreeWilson/data/CHEMBL2321810_scaffold.mol" << 0 << QStringList{};
}

void tst_AppDrawing::dataItemsOfPublicSamples()
{
    QFETCH(QString, file);
    QFETCH(int, record);
    QFETCH(QStringList, first);
    if (!QFileInfo(file).isFile())
        QSKIP("needs the sample of the rdkit-data package");
    QStringList problems;
    const std::shared_ptr<OpenedFile> opened = OpenedFile::Open(file, {OpenedFile::Reading::AtOnce, {}}, problems);
    QVERIFY(opened);
    const boost::shared_ptr<ChemDoc> document = opened->Document();
    Open(opened);
    m_window->ShowMolecule(MoleculeAt(*document, static_cast<std::size_t>(record)));
    const QStringList items = m_window->DataItems()->Items();
    // There may be more items than listed; only the listed ones are checked, by prefix.
    QVERIFY(items.size() >= first.size());
    for (int i = 0; i < first.size(); ++i)
        QVERIFY2(items[i].startsWith(first[i]), qPrintable(items[i]));
    QCOMPARE(m_window->DataItems()->isVisible(), !first.isEmpty());
    if (first.isEmpty())
        return;
    // It first appears about as wide as it likes, up to a third of the window; however narrow the user then makes
    // it, the names leave half of it to the values.
    DataItemPanel* panel = m_window->DataItems();
    // A third of the 900-pixel window is 300, so the panel must reach at least its preferred width
    // or 300, whichever is smaller, less 8 pixels.
    QTRY_VERIFY2(panel->width() >= std::min(panel->sizeHint().width(), m_window->width() / 3) - 8,
                 qPrintable(QString::number(panel->width())));
    // At 120 and at 400 pixels, the name column takes at most half the viewport and the value
    // column reaches its right edge.
    for (const int width : {120, 400}) {
        panel->resize(width, panel->height());
        const int shown = panel->viewport()->width();
        QVERIFY2(panel->columnWidth(0) <= shown / 2, qPrintable(QString::number(panel->columnWidth(0))));
        QVERIFY(panel->columnViewportPosition(1) + panel->columnWidth(1) >= shown);
    }
}

void tst_AppDrawing::fileAtomNumbersShownBesidePositions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("atom");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("treeDetail");
    QTest::addColumn<QString>("problem");
    // The TER record takes serial 3, so the water oxygen is the third atom but file atom 4, and
    // its number shows as 3 [4]. CA, at position 2, keeps serial 2 and shows just 2.
    const QByteArray pdb = "ATOM      1  N   GLY A   1       0.000   0.000   0.000  1.00  0.00           N\n"
                           "ATOM      2  CA  GLY A   1       1.450   0.000   0.000  1.00  0.00           C\n"
                           "TER       3      GLY A   1\n"
                           "HETATM    4  O   HOH B   2       5.000   5.000   5.000  1.00  0.00           O\n"
                           "END\n";
    // A V3000 block whose atoms carry ids 10, 20 and 30, so the third atom shows as 3 [30].
    const QByteArray v3000 = "ethanol\n  test\n\n  0  0  0     0  0            999 V3000\n"
                             "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 0 0 0\nM  V30 BEGIN ATOM\n"
                             "M  V30 10 C 0 0 0 0\nM  V30 20 C 1.5 0 0 0\nM  V30 30 O 2 1 0 0\nM  V30 END ATOM\n"
                             "M  V30 BEGIN BOND\nM  V30 1 1 10 20\nM  V30 2 1 20 30\nM  V30 END BOND\n"
                             "M  V30 END CTAB\nM  END\n$$$$\n";
    // A MOL2 whose atom ids start at 5 and whose bonds name those ids. The first atom shows as 1
    // [5], and the record must report its 2 bonds as unmatched.
    const QByteArray mol2 = "@<TRIPOS>MOLECULE\nlig\n 3 2 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
                            "      5 C1    0.0000    0.0000    0.0000 C.3     1  LIG1        0.0000\n"
                            "      6 C2    1.5000    0.0000    0.0000 C.3     1  LIG1        0.0000\n"
                            "      7 O3    2.0000    1.0000    0.0000 O.3     1  LIG1        0.0000\n"
                            "@<TRIPOS>BOND\n     1     5     6    1\n     2     6     7    1\n";
    QTest::newRow("PDB serial after TER") << "gap.pdb" << pdb << 2 << "3 [4]" << "file atom 4" << "";
    QTest::newRow("PDB serial before TER") << "gap.pdb" << pdb << 1 << "2" << "" << "";
    QTest::newRow("V3000 ids") << "ids.sdf" << v3000 << 2 << "3 [30]" << "file atom 30" << "";
    QTest::newRow("MOL2 ids from 5") << "from5.mol2" << mol2 << 0 << "1 [5]" << "file atom 5"
                                     << "2 bonds name atom ids that Open Babel could not match";
}

// The drawing's overlay and the tree give the file's number beside the position; a MOL2 whose bonds Open Babel
// dropped says so on its record.
void tst_AppDrawing::fileAtomNumbersShownBesidePositions()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(int, atom);
    QFETCH(QString, number);
    QFETCH(QString, treeDetail);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QVERIFY(WriteFile(path, text));
    QStringList problems;
    const std::shared_ptr<OpenedFile> file = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, problems);
    QVERIFY(file);
    // Indexing must report no problem for the file; a record's problems appear in the window when
    // that record is shown.
    file->WaitUntilIndexed();
    QVERIFY(file->Problems().isEmpty());
    const boost::shared_ptr<ChemDoc> document = file->Document();
    Open(file);
    Molecule* molecule = MoleculeAt(*document, 0);
    Atom* shown = Children<Atom>(*molecule).at(static_cast<std::size_t>(atom));
    MoleculeDrawing* drawing = m_window->Drawing();
    QCOMPARE(drawing->NumberText(*shown), number);
    // A record is read when it is first shown, and what went wrong is said then.
    QTRY_COMPARE(m_window->LoadingProblems().contains(problem), true);
    QCOMPARE(m_window->LoadingProblems().isEmpty(), problem.isEmpty());
    // The atom-number toggle is found by its object name, and turning it on must change the image.
    auto* toggle = m_window->findChild<QCheckBox*>(QStringLiteral("atomNumbers"));
    QVERIFY(toggle);
    const QImage without = drawing->grab().toImage();
    toggle->click();
    QVERIFY(drawing->AtomNumbersShown());
    QVERIFY(drawing->grab().toImage() != without);
    const QModelIndex index = m_window->Tree()->IndexOf(shown);
    // Column 2 of the atom's tree row holds the file-number detail, empty when the position and
    // the serial agree.
    QCOMPARE(index.siblingAtColumn(2).data().toString(), treeDetail);
    if (!problem.isEmpty())
        QVERIFY(m_window->Tree()->IndexOf(molecule).siblingAtColumn(2).data().toString().contains(problem));
}

void tst_AppDrawing::positionIsNeverCut_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("365") << 365;
    QTest::newRow("123456") << 123456;
}

// In a window as narrow as it goes, the box shows the last position whole and the count beside it too.
void tst_AppDrawing::positionIsNeverCut()
{
    QFETCH(int, count);
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(L"many", L""));
    // Only the first molecule gets an atom; the rest stay empty.
    for (int i = 0; i < count; ++i)
        document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("m"));
    MoleculeAt(*document, 0)->AddChild(std::make_unique<Atom>("C", 1));
    Open(document);
    // The window is made 200 pixels wide before the last position is shown.
    m_window->resize(200, 400);
    m_window->ShowLastMolecule();
    QSpinBox* box = m_window->PositionBox();
    QCoreApplication::processEvents();
    const QString last = QString::number(count);
    QCOMPARE(box->text(), last);
    auto* edit = box->findChild<QLineEdit*>();
    QVERIFY(edit);
    // A line edit keeps two pixels of margin on each side of its text.
    QVERIFY2(edit->contentsRect().width() - 4 >= edit->fontMetrics().horizontalAdvance(last),
             qPrintable(QStringLiteral("%1 px").arg(edit->contentsRect().width())));
    QLabel* beside = nullptr;
    for (QLabel* label : m_window->findChildren<QLabel*>()) {
        // The count sits in a label of its own, such as "/ 365", which must be wide enough for its
        // text.
        if (label->text() == QStringLiteral("/ ") + last)
            beside = label;
    }
    QVERIFY(beside);
    QVERIFY(beside->width() >= beside->fontMetrics().horizontalAdvance(beside->text()));
}

// Stepping from a record with data items to one without leaves the bar where it was.
void tst_AppDrawing::barKeepsItsPlaceWithoutDataItems()
{
    // A one-carbon molfile with an empty first line. Prefixing "with" or "without" gives each
    // record its title, and only the first record has a data item.
    const QByteArray methane = "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                               "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
    QVERIFY(ShowWritten(QStringLiteral("items.sdf"),
                        "with" + methane + "> <ID>\nCPD-1\n\n$$$$\nwithout" + methane + "$$$$\n"));
    QTRY_VERIFY(m_window->DataItems()->isVisible());
    QLineEdit* find = m_window->FindBox();
    // The find box's place in window coordinates, which the step must not move.
    const QPoint before = find->mapTo(m_window.get(), QPoint());
    m_window->ShowNextMolecule();
    QCOMPARE(m_window->PositionText(), QStringLiteral("2 / 2"));
    // Lets layout changes caused by the step be processed before the place is compared.
    QCoreApplication::processEvents();
    QCOMPARE(find->mapTo(m_window.get(), QPoint()), before);
    QVERIFY(m_window->DataItems()->Items().isEmpty());
}

void tst_AppDrawing::sharedTitleSaysWhichRecordIsMeant_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("linkedPosition");
    // Records 0, 2 and 3 are titled lig and record 1 is titled other. The 0-based shown index
    // picks one, and the third pose's link leads to position 0.
    QTest::newRow("a title of its own") << 1 << "" << -1;
    QTest::newRow("the first of three poses")
        << 0 << "The first of 3 records titled lig: a value naming lig means this one." << -1;
    QTest::newRow("the third of three poses")
        << 3 << "Record 3 of 3 titled lig: a value naming lig means <a href=\"0\">record 1</a>." << 0;
}

// Docking poses share a title; lookups by name take the first, and the window says so on every pose.
void tst_AppDrawing::sharedTitleSaysWhichRecordIsMeant()
{
    QFETCH(int, shown);
    QFETCH(QString, note);
    QFETCH(int, linkedPosition);
    // A two-atom molfile record under the given title.
    const auto record = [](const QByteArray& title) {
        return title + "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "    1.4000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                       "  1  2  1  0\nM  END\n$$$$\n";
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poses.sdf"));
    QVERIFY(WriteFile(path, record("lig") + record("other") + record("lig") + record("lig")));
    QStringList problems;
    const std::shared_ptr<OpenedFile> file = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, problems);
    QVERIFY(file);
    file->WaitUntilIndexed();
    QVERIFY(file->Problems().isEmpty());
    const boost::shared_ptr<ChemDoc> document = file->Document();
    Open(file);
    m_window->ShowMoleculeAt(shown);
    QTRY_COMPARE(m_window->PositionText(), QStringLiteral("%1 / 4").arg(shown + 1));
    QTRY_COMPARE(m_window->SharedTitleText(), note);
    if (linkedPosition < 0)
        return;
    auto* label = m_window->findChild<QLabel*>(QStringLiteral("sharedTitle"));
    QVERIFY(label);
    // Emitting the label's linkActivated with the position as text, as a click on the link would,
    // must move the window to record 1.
    emit label->linkActivated(QString::number(linkedPosition));
    QCOMPARE(m_window->PositionText(), QStringLiteral("%1 / 4").arg(linkedPosition + 1));
}

QTEST_MAIN(tst_AppDrawing)
#include "tst_app_drawing.moc"
