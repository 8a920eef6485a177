/*
 * Tests that MoleculeDepiction keeps a flat molecule's file coordinates and falls back to a
 * computed layout when the file has none. A depiction starts provisional. CompleteOnWorker sends
 * its LayoutInput to a LayoutWorker, waits for the finished signal that carries the matching
 * ticket, and passes the DrawnStructure to Complete. Afterwards GetSource tells which coordinates
 * were used.
 */
#include "app/chemistry/DrawnStructure.h"
#include "app/depiction/LayoutWorker.h"
#include "app/depiction/MoleculeDepiction.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"

#include <GraphMol/ROMol.h>

#include <QtTest>

#include <cmath>

#include <memory>

namespace {

// As the drawing completes it: the layout worker draws what the depiction asks for.
void CompleteOnWorker(MoleculeDepiction& depiction)
{
    LayoutWorker worker;
    std::shared_ptr<const DrawnStructure> drawn;
    // The lambda keeps the result. QSignalSpy::wait runs the event loop until finished arrives, so
    // the result is set before Complete is called.
    QObject::connect(&worker, &LayoutWorker::finished, &worker,
                     [&drawn](quint64, std::shared_ptr<const DrawnStructure> result) { drawn = std::move(result); });
    QSignalSpy finished(&worker, &LayoutWorker::finished);
    const quint64 ticket = worker.Request(depiction.LayoutInput());
    QVERIFY(finished.wait());
    // The first signal argument must be the ticket Request returned, so this result answers this
    // request.
    QCOMPARE(finished.front().front().value<quint64>(), ticket);
    depiction.Complete(drawn);
}

}

class tst_Depiction : public QObject
{
    Q_OBJECT

private slots:
    void flatMoleculeKeepsItsCoordinates();
};

void tst_Depiction::flatMoleculeKeepsItsCoordinates()
{
    Molecule molecule("ethanol");
    // The atoms lie 1.5 apart, in an L shape. The oxygen's last argument is its charge, -1, which
    // is checked below.
    Atom* c1 = molecule.AddChild(std::make_unique<Atom>("C", 1, 0.0, 0.0));
    Atom* c2 = molecule.AddChild(std::make_unique<Atom>("C", 2, 1.5, 0.0));
    Atom* o3 = molecule.AddChild(std::make_unique<Atom>("O", 3, 1.5, 1.5, 0.0, -1));
    molecule.AddChild(std::make_unique<Bond>(c1, c2));
    molecule.AddChild(std::make_unique<Bond>(c2, o3));
    MoleculeDepiction depiction(molecule);
    QVERIFY(depiction.IsProvisional());
    CompleteOnWorker(depiction);
    QCOMPARE(depiction.GetSource(), MoleculeDepiction::Source::File);
    QVERIFY(depiction.Drawn());
    // Same shape as RDKit draws it, scaled to bonds of about one unit.
    const QPointF first = depiction.PositionOf(1) - depiction.PositionOf(0);
    const QPointF second = depiction.PositionOf(2) - depiction.PositionOf(1);
    QVERIFY(std::abs(first.x() - 1.0) < 0.05 && std::abs(first.y()) < 0.05);
    QVERIFY(std::abs(second.x()) < 0.05 && std::abs(second.y() - 1.0) < 0.05);
    // The charge is the file's; the hydrogens come from the usual valences when no file states them.
    const RDKit::Atom& oxygen =
        *depiction.Drawn()->Molecule().getAtomWithIdx(static_cast<unsigned int>(depiction.DrawnAtomOf(2)));
    QCOMPARE(oxygen.getFormalCharge(), -1);
    // With charge -1 and one bond, the oxygen's usual valence of 2 is fully used, so it gets no
    // hydrogens.
    QCOMPARE(oxygen.getTotalNumHs(), 0u);

    Molecule stacked("stacked");
    // Both atoms are given no coordinates, so nothing from the file can be used, and the worker
    // lays them out apart.
    Atom* a = stacked.AddChild(std::make_unique<Atom>("C", 1));
    Atom* b = stacked.AddChild(std::make_unique<Atom>("N", 2));
    stacked.AddChild(std::make_unique<Bond>(a, b));
    MoleculeDepiction laidOut(stacked);
    CompleteOnWorker(laidOut);
    QCOMPARE(laidOut.GetSource(), MoleculeDepiction::Source::Layout);
    QVERIFY(QLineF(laidOut.PositionOf(0), laidOut.PositionOf(1)).length() > 0.5);
}

QTEST_GUILESS_MAIN(tst_Depiction)
#include "tst_depiction.moc"
