#include "app/molecules/DocumentReader.h"
#include "app/molecules/DocumentTree.h"
#include "app/molecules/MoleculeDepiction.h"
#include "app/molecules/MoleculeDrawing.h"
#include "app/molecules/MoleculeFileReader.h"
#include "app/molecules/MoleculeLoader.h"
#include "app/molecules/MoleculeWindow.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QSemaphore>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// 47 ligands with 3D coordinates and explicit hydrogens.
const QString LigandSet = QStringLiteral(LIGAND_SET);

QColor SelectionColor()
{
    return QColor(255, 140, 0);
}

Molecule* MoleculeAt(ChemDoc& document, std::size_t index)
{
    return static_cast<Molecule*>(document.GetTreeRoot()->GetChild(index));
}

template <class T>
std::vector<T*> Children(Object& parent)
{
    std::vector<T*> children;
    DescendentIterator walk(&parent, T::classType, false, Iterator::Ignore);
    while (Object* child = walk.GetNext())
        children.push_back(static_cast<T*>(child));
    return children;
}

bool IsHeavy(const Atom* atom)
{
    return atom->GetElement() != "H";
}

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

std::vector<std::string> SelectedLabels(Object& parent)
{
    std::vector<std::string> labels;
    for (TreeNode* node : Children<TreeNode>(parent)) {
        if (node->IsSelected())
            labels.push_back(node->GetLabel());
    }
    return labels;
}

double Length(const MoleculeDepiction& depiction, const Bond& bond)
{
    return QLineF(depiction.PositionOf(static_cast<std::size_t>(depiction.IndexOf(bond.GetFirstAtom()))),
                  depiction.PositionOf(static_cast<std::size_t>(depiction.IndexOf(bond.GetSecondAtom()))))
        .length();
}

// A chain of atoms along a helix: 3D, as a large structure file would give it.
std::unique_ptr<Molecule> Helix(std::size_t atoms, bool atOnePoint)
{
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
    void hydrogensOnCarbonHiddenUntilAskedFor();
    void threeDimensionalMoleculesAreLaidOutReadably();
    void flatMoleculeKeepsItsCoordinates();
    void busyOpenBabelGivesAProvisionalDrawing();
    void oddMoleculesGetADefinedDrawing_data();
    void oddMoleculesGetADefinedDrawing();
    void wheelZoomKeepsThePointUnderThePointer();
    void largeMoleculeIsProjectedAndDrawnQuickly_data();
    void largeMoleculeIsProjectedAndDrawnQuickly();
    void moleculeWithoutAtomsDrawsNothing();

private:
    void Open(const boost::shared_ptr<ChemDoc>& document);
    QToolButton* ArrowButton(Qt::ArrowType arrow) const;

    std::unique_ptr<MoleculeWindow> m_window;
    boost::shared_ptr<ChemDoc> m_document;
};

// The set is read once; every test opens its own window on it and leaves nothing selected.
void tst_AppDrawing::initTestCase()
{
    QStringList problems;
    m_document = MoleculeFileReader::Read(LigandSet, problems);
    QVERIFY2(m_document, qPrintable(problems.join('\n')));
}

void tst_AppDrawing::init()
{
    Open(m_document);
}

void tst_AppDrawing::cleanup()
{
    m_window.reset();
    for (TreeNode* node : Children<TreeNode>(*m_document->GetTreeRoot()))
        node->SetSelected(false);
}

void tst_AppDrawing::Open(const boost::shared_ptr<ChemDoc>& document)
{
    m_window = std::make_unique<MoleculeWindow>(document);
    m_window->resize(900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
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
    TreeNode* selected = Children<Bond>(*MoleculeAt(*m_document, 0)).front();
    m_window->Tree()->SelectNode(selected, true);
    m_window->ShowMolecule(MoleculeAt(*m_document, static_cast<std::size_t>(start)));

    m_window->Tree()->setFocus();
    QTest::keyClick(m_window->Tree(), key.key(), key.keyboardModifiers());
    QCOMPARE(m_window->PositionText(), expected);
    Molecule* shown = m_window->CurrentMolecule();
    QCOMPARE(shown, MoleculeAt(*m_document, expected.section(' ', 0, 0).toUInt() - 1));
    QCOMPARE(m_window->Drawing()->GetMolecule(), shown);
    QCOMPARE(m_window->Tree()->CurrentMolecule(), shown);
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
    Molecule* tenth = MoleculeAt(*m_document, 9);
    Atom* atom = Children<Atom>(*tenth).at(3);
    m_window->Tree()->setCurrentIndex(m_window->Tree()->IndexOf(atom));
    QCOMPARE(m_window->CurrentMolecule(), tenth);
    QCOMPARE(m_window->PositionText(), QStringLiteral("10 / 47"));
    QVERIFY(m_window->Drawing()->PositionOf(*atom) != QPointF(-1, -1));

    QToolButton* previous = ArrowButton(Qt::LeftArrow);
    QToolButton* next = ArrowButton(Qt::RightArrow);
    QVERIFY(previous && next);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(m_window->PositionText(), QStringLiteral("11 / 47"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(m_window->PositionText(), QStringLiteral("9 / 47"));
    // Atoms of another molecule are not drawn.
    QCOMPARE(m_window->Drawing()->PositionOf(*atom), QPointF(-1, -1));
    m_window->ShowMolecule(MoleculeAt(*m_document, 0));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
}

void tst_AppDrawing::navigationFollowsALoadingFile()
{
    QStringList problems;
    const boost::shared_ptr<ChemDoc> document = DocumentReader::Read(LigandSet, problems);
    QVERIFY(document && MoleculeLoader::Of(document.get()));
    Open(document);
    QVERIFY(m_window->Drawing());
    QTRY_VERIFY(m_window->CurrentMolecule());
    QCOMPARE(m_window->CurrentMolecule(), MoleculeAt(*document, 0));
    QVERIFY(MoleculeLoader::WaitForAll().isEmpty());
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
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*firstBonds.at(2)).toPoint());
    QCOMPARE(SelectedLabels(*first), std::vector<std::string>({firstBonds.at(2)->GetLabel()}));

    Molecule* fifth = MoleculeAt(*m_document, 4);
    m_window->ShowMolecule(fifth);
    const std::vector<Bond*> bonds = HeavyAtomBonds(*fifth);
    Bond* bond = bonds.at(1);
    Bond* other = bonds.at(6);
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*bond).toPoint());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*other).toPoint());
    QCOMPARE(SelectedLabels(*fifth), std::vector<std::string>({bond->GetLabel(), other->GetLabel()}));
    QVERIFY(m_window->Tree()->IsNodeSelected(bond));
    QVERIFY(m_window->Tree()->IsNodeSelected(other));
    QCOMPARE(m_window->CurrentMolecule(), fifth);

    // A plain click replaces the selection of this molecule only; Ctrl on a selected bond deselects it.
    Atom* atom = bond->GetFirstAtom();
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*atom).toPoint());
    QCOMPARE(SelectedLabels(*fifth), std::vector<std::string>({atom->GetLabel()}));
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*other).toPoint());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*other).toPoint());
    QCOMPARE(SelectedLabels(*fifth), std::vector<std::string>({atom->GetLabel()}));
    QCOMPARE(SelectedLabels(*first), std::vector<std::string>({firstBonds.at(2)->GetLabel()}));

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
    QCOMPARE(CountPixels(drawing->grab().toImage(), SelectionColor()), 0);
    m_window->Tree()->SelectNode(HeavyAtomBonds(*third).at(4), false);
    QVERIFY(CountPixels(drawing->grab().toImage(), SelectionColor()) > 20);
    m_window->Tree()->ClearNodeSelection();
    QCOMPARE(CountPixels(drawing->grab().toImage(), SelectionColor()), 0);
}

void tst_AppDrawing::hydrogensOnCarbonHiddenUntilAskedFor()
{
    MoleculeDrawing* drawing = m_window->Drawing();
    Molecule* molecule = MoleculeAt(*m_document, 0);
    std::vector<Atom*> carbonHydrogens;
    std::vector<Atom*> otherHydrogens;
    for (Bond* bond : Children<Bond>(*molecule)) {
        for (auto [hydrogen, partner] : {std::pair(bond->GetFirstAtom(), bond->GetSecondAtom()),
                                         std::pair(bond->GetSecondAtom(), bond->GetFirstAtom())}) {
            if (hydrogen->GetElement() == "H")
                (partner->GetElement() == "C" ? carbonHydrogens : otherHydrogens).push_back(hydrogen);
        }
    }
    QVERIFY(!carbonHydrogens.empty());
    QVERIFY(!otherHydrogens.empty());
    const QPointF hidden(-1, -1);
    for (Atom* hydrogen : carbonHydrogens)
        QCOMPARE(drawing->PositionOf(*hydrogen), hidden);
    for (Atom* hydrogen : otherHydrogens)
        QVERIFY(drawing->PositionOf(*hydrogen) != hidden);

    auto* toggle = m_window->findChild<QCheckBox*>();
    QVERIFY(toggle);
    QVERIFY(!toggle->isChecked());
    toggle->click();
    for (Atom* hydrogen : carbonHydrogens) {
        const QPointF position = drawing->PositionOf(*hydrogen);
        QVERIFY(drawing->rect().contains(position.toPoint()));
        QCOMPARE(drawing->NodeAt(position), hydrogen);
    }
    // The choice holds for the next molecule too.
    m_window->ShowNextMolecule();
    QVERIFY(drawing->CarbonHydrogensShown());
    toggle->click();
    for (Atom* atom : Children<Atom>(*MoleculeAt(*m_document, 1))) {
        if (drawing->Depiction()->IsCarbonHydrogen(static_cast<std::size_t>(drawing->Depiction()->IndexOf(atom))))
            QCOMPARE(drawing->PositionOf(*atom), hidden);
    }
}

// Every molecule of the 3D set: no two heavy atoms on one spot, and bonds of about one length.
void tst_AppDrawing::threeDimensionalMoleculesAreLaidOutReadably()
{
    ChemDoc& document = *m_document;
    QCOMPARE(document.GetTreeRoot()->GetChildCount(), std::size_t(47));
    MoleculeDrawing* drawing = m_window->Drawing();
    std::size_t aromaticRings = 0;
    std::size_t laidOut = 0;
    for (std::size_t m = 0; m < 47; ++m) {
        m_window->ShowMolecule(MoleculeAt(document, m));
        const MoleculeDepiction& depiction = *drawing->Depiction();
        QVERIFY(depiction.GetSource() == MoleculeDepiction::Source::Layout ||
                depiction.GetSource() == MoleculeDepiction::Source::Projection);
        laidOut += depiction.GetSource() == MoleculeDepiction::Source::Layout ? 1 : 0;
        const auto& atoms = depiction.Atoms();
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            for (std::size_t j = i + 1; j < atoms.size(); ++j) {
                if (IsHeavy(atoms[i]) && IsHeavy(atoms[j]))
                    QVERIFY2(QLineF(depiction.PositionOf(i), depiction.PositionOf(j)).length() > 0.3,
                             qPrintable(QStringLiteral("molecule %1, atoms %2, %3").arg(m + 1).arg(i + 1).arg(j + 1)));
            }
        }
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
        const QSizeF drawn = extent.size() * drawing->Scale();
        QVERIFY(drawn.width() > drawing->width() * 0.5 || drawn.height() > drawing->height() * 0.5);
        aromaticRings += depiction.AromaticRings().size();
    }
    QVERIFY(aromaticRings >= 47);
    qInfo("%zu of 47 laid out", laidOut);
    QVERIFY(laidOut >= 40);
    // The file's coordinates stay as they were.
    QVERIFY(Children<Atom>(*MoleculeAt(document, 0)).front()->GetZ() != 0.0);
}

void tst_AppDrawing::flatMoleculeKeepsItsCoordinates()
{
    Molecule molecule("ethanol");
    Atom* c1 = molecule.AddChild(std::make_unique<Atom>("C", 1, 0.0, 0.0));
    Atom* c2 = molecule.AddChild(std::make_unique<Atom>("C", 2, 1.5, 0.0));
    Atom* o3 = molecule.AddChild(std::make_unique<Atom>("O", 3, 1.5, 1.5, 0.0, -1));
    molecule.AddChild(std::make_unique<Bond>(c1, c2));
    molecule.AddChild(std::make_unique<Bond>(c2, o3));
    const MoleculeDepiction depiction(molecule);
    QCOMPARE(depiction.GetSource(), MoleculeDepiction::Source::File);
    // Same shape, scaled to bonds of one unit.
    QCOMPARE(depiction.PositionOf(1) - depiction.PositionOf(0), QPointF(1.0, 0.0));
    QCOMPARE(depiction.PositionOf(2) - depiction.PositionOf(1), QPointF(0.0, 1.0));

    Molecule stacked("stacked");
    Atom* a = stacked.AddChild(std::make_unique<Atom>("C", 1));
    Atom* b = stacked.AddChild(std::make_unique<Atom>("N", 2));
    stacked.AddChild(std::make_unique<Bond>(a, b));
    const MoleculeDepiction laidOut(stacked);
    QCOMPARE(laidOut.GetSource(), MoleculeDepiction::Source::Layout);
    QVERIFY(QLineF(laidOut.PositionOf(0), laidOut.PositionOf(1)).length() > 0.5);
}

// A loader reading a huge record holds Open Babel; showing a molecule meanwhile must not wait for it.
void tst_AppDrawing::busyOpenBabelGivesAProvisionalDrawing()
{
    QSemaphore locked;
    QSemaphore release;
    std::thread reader([&locked, &release] {
        const std::lock_guard<std::mutex> hold(MoleculeFileReader::OpenBabelMutex());
        locked.release();
        release.acquire();
    });
    locked.acquire();
    MoleculeDrawing drawing;
    Molecule* molecule = MoleculeAt(*m_document, 5);
    drawing.SetMolecule(molecule);
    QVERIFY(drawing.Depiction()->IsProvisional());
    QCOMPARE(drawing.Depiction()->GetSource(), MoleculeDepiction::Source::Projection);
    release.release();
    reader.join();
    drawing.SetMolecule(MoleculeAt(*m_document, 6));
    drawing.SetMolecule(molecule);
    QVERIFY(!drawing.Depiction()->IsProvisional());
    QCOMPARE(drawing.Depiction()->GetSource(), MoleculeDepiction::Source::Layout);
}

void tst_AppDrawing::oddMoleculesGetADefinedDrawing_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::addColumn<QList<QPointF>>("coordinates");
    QTest::addColumn<bool>("bondToItself");
    QTest::addColumn<bool>("bondToAnotherMolecule");
    QTest::addColumn<int>("drawnBonds");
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
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(L"odd", L""));
    auto* molecule = document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("odd"));
    auto* other = document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("other"));
    Atom* foreign = other->AddChild(std::make_unique<Atom>("O", 1));
    std::vector<Atom*> atoms;
    for (const QPointF& point : coordinates)
        atoms.push_back(molecule->AddChild(std::make_unique<Atom>("N", int(atoms.size()) + 1, point.x(), point.y())));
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
    for (Atom* atom : atoms) {
        const QPointF position = drawing->PositionOf(*atom);
        QVERIFY(drawing->rect().contains(position.toPoint()));
        QCOMPARE(drawing->NodeAt(position), atom);
    }
    QCOMPARE(drawing->PositionOf(*foreign), QPointF(-1, -1));
}

void tst_AppDrawing::wheelZoomKeepsThePointUnderThePointer()
{
    MoleculeDrawing* drawing = m_window->Drawing();
    Atom* atom = Children<Atom>(*MoleculeAt(*m_document, 0)).at(2);
    const QPointF before = drawing->PositionOf(*atom);
    const double fitted = drawing->Scale();
    QWheelEvent wheel(before, drawing->mapToGlobal(before), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(drawing, &wheel);
    QVERIFY(drawing->Scale() > fitted * 1.4);
    QVERIFY(QLineF(drawing->PositionOf(*atom), before).length() < 1.0);

    m_window->Tree()->setFocus();
    QTest::keyClick(m_window->Tree(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(drawing->Scale(), fitted);
    QTest::keyClick(m_window->Tree(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(drawing->Scale() < fitted);
    // Zooming out stops at a quarter of the fitted size.
    for (int i = 0; i < 20; ++i)
        drawing->ZoomOut();
    QCOMPARE(drawing->Zoom(), 0.25);
}

void tst_AppDrawing::largeMoleculeIsProjectedAndDrawnQuickly_data()
{
    QTest::addColumn<bool>("atOnePoint");
    QTest::addColumn<MoleculeDepiction::Source>("source");
    QTest::newRow("3D coordinates: seen face on") << false << MoleculeDepiction::Source::Projection;
    QTest::newRow("all at one point: grid") << true << MoleculeDepiction::Source::Grid;
}

// Processor time, so that a busy machine does not fail the test; the bound is far above the usual tenth of a second.
void tst_AppDrawing::largeMoleculeIsProjectedAndDrawnQuickly()
{
    QFETCH(bool, atOnePoint);
    QFETCH(MoleculeDepiction::Source, source);
    const std::unique_ptr<Molecule> molecule = Helix(100000, atOnePoint);
    MoleculeDrawing drawing;
    drawing.resize(800, 600);
    drawing.show();
    const std::clock_t start = std::clock();
    drawing.SetMolecule(molecule.get());
    QCOMPARE(drawing.Depiction()->GetSource(), source);
    drawing.grab();
    const std::vector<Atom*> atoms = Children<Atom>(*molecule);
    QCOMPARE(drawing.NodeAt(drawing.PositionOf(*atoms[5000])), atoms[5000]);
    for (int i = 0; i < 30; ++i)
        drawing.ZoomIn();
    drawing.grab();
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    qInfo("100,000 atoms: depicted, drawn whole and zoomed in in %.2f s of processor time", seconds);
    QVERIFY2(seconds < 5.0, qPrintable(QString::number(seconds)));
}

void tst_AppDrawing::moleculeWithoutAtomsDrawsNothing()
{
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(L"empty", L""));
    document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("methane"))->AddChild(std::make_unique<Atom>("C", 1));
    document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("nothing"));
    Open(document);
    MoleculeDrawing* drawing = m_window->Drawing();
    QVERIFY(!drawing->IsEmpty());
    m_window->ShowNextMolecule();
    QCOMPARE(m_window->PositionText(), QStringLiteral("2 / 2"));
    QVERIFY(drawing->IsEmpty());
    QVERIFY(!drawing->NodeAt(drawing->rect().center()));
    drawing->ZoomIn();
    QCOMPARE(drawing->Zoom(), 1.0);
    QVERIFY(!drawing->grab().isNull());
}

QTEST_MAIN(tst_AppDrawing)
#include "tst_app_drawing.moc"
