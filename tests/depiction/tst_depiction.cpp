#include "app/depiction/AtomLabel.h"
#include "app/depiction/MoleculeDepiction.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"

#include <QtTest>

#include <memory>

class tst_Depiction : public QObject
{
    Q_OBJECT

private slots:
    void flatMoleculeKeepsItsCoordinates();
    void labelParts_data();
    void labelParts();
};

void tst_Depiction::flatMoleculeKeepsItsCoordinates()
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

void tst_Depiction::labelParts_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("hydrogens");
    QTest::addColumn<int>("charge");
    QTest::addColumn<int>("isotope");
    QTest::addColumn<int>("rGroup");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("text");
    QTest::newRow("carbon-13") << "C" << 0 << 0 << 13 << 0 << "¹³"
                               << ""
                               << "¹³C";
    QTest::newRow("deuterium oxide hydrogen") << "H" << 0 << 0 << 2 << 0 << "²"
                                              << ""
                                              << "²H";
    QTest::newRow("labelled ammonium") << "N" << 3 << 1 << 15 << 0 << "¹⁵"
                                       << "H₃⁺"
                                       << "¹⁵NH₃⁺";
    QTest::newRow("R1") << "*" << 0 << 0 << 0 << 1 << ""
                        << ""
                        << "R1";
    QTest::newRow("R10") << "*" << 0 << 0 << 0 << 10 << ""
                         << ""
                         << "R10";
    QTest::newRow("dianion") << "O" << 0 << -2 << 0 << 0 << ""
                             << "²⁻"
                             << "O²⁻";
    QTest::newRow("damaged charge not drawn") << "O" << 1 << 100 << 0 << 0 << ""
                                              << "H"
                                              << "OH";
    QTest::newRow("damaged hydrogen count not drawn") << "N" << 40 << 0 << 0 << 0 << ""
                                                      << ""
                                                      << "N";
}

void tst_Depiction::labelParts()
{
    QFETCH(QString, element);
    QFETCH(int, hydrogens);
    QFETCH(int, charge);
    QFETCH(int, isotope);
    QFETCH(int, rGroup);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, text);
    const AtomLabel label(element.toStdString(), hydrogens, charge, isotope, rGroup);
    QCOMPARE(label.Before(), before);
    QCOMPARE(label.After(), after);
    QCOMPARE(label.Text(), text);
}

QTEST_GUILESS_MAIN(tst_Depiction)
#include "tst_depiction.moc"
