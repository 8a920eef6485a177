/*
 * Tests that a structure read through Open Babel and drawn by StructureDepictor is still the same
 * molecule. Each check runs one path: ReadGraph turns a SMILES string, a molfile or an SD record
 * into a ChemicalGraph, Depict draws it, and DrawnSmiles reads the drawn molfile back with RDKit.
 * The result is compared with ReferenceSmiles, which is RDKit's own reading of the same text.
 * UnevenBonds separately checks that the layout is readable. Other checks cover hydrogens written
 * into labels, explicit carbon hydrogens, notes in the SVG, and malformed graphs that must still
 * get an answer.
 */
#include "app/chemistry/OpenBabelGraph.h"
#include "app/chemistry/StructureDepictor.h"

#include <GraphMol/DistGeomHelpers/Embedder.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <openbabel/mol.h>
#include <openbabel/obconversion.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// RDKIT_DATA is a build-time macro naming the installed rdkit-data folder. The public-set rows
// build their paths from it.
const std::string DataFolder = RDKIT_DATA;

// One record as the application reads it: Open Babel parses it and hands over a graph.
ChemicalGraph ReadGraph(const std::string& format, const std::string& text)
{
    // A format Open Babel does not know, or text it cannot parse, gives an empty graph rather than
    // an error, so the depiction checks run on nothing.
    OpenBabel::OBConversion conversion;
    OpenBabel::OBMol mol;
    if (!conversion.SetInFormat(format.c_str()) || !conversion.ReadString(&mol, text))
        return {};
    return OpenBabelGraph::From(mol);
}

// A record in 3D with every hydrogen listed, as a docking program writes it.
std::string ThreeDRecord(const std::string& smiles)
{
    // SmilesToMol returns null on bad SMILES. The empty string returned then is caught by the
    // QVERIFY in drawnMoleculeIsTheFilesMolecule.
    std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
    if (!mol)
        return {};
    // Hydrogens are made explicit before embedding so that each one gets coordinates and is
    // written into the record.
    RDKit::MolOps::addHs(*mol);
    // The fixed seed of 7 makes the embedded coordinates, and so each 3D test row, the same on
    // every run. A negative result means embedding failed.
    if (RDKit::DGeomHelpers::EmbedMolecule(*mol, 0, 7) < 0)
        return {};
    // The "$$$$" terminator turns the molfile into an SD record, which Records and the "sdf"
    // reader expect.
    return RDKit::MolToMolBlock(*mol) + "$$$$\n";
}

// RDKit's own reading of the record, stereo in 3D records taken from their coordinates.
std::string ReferenceSmiles(const std::string& format, const std::string& text)
{
    // SMILES text is parsed directly. Any other format is taken as a molfile or SD record.
    std::unique_ptr<RDKit::RWMol> mol;
    if (format == "smi") {
        mol.reset(RDKit::SmilesToMol(text));
    } else {
        // Parsing sanitizes but keeps hydrogens so that 3D stereo can use their positions. They
        // are removed only after stereo is assigned.
        mol.reset(RDKit::MolBlockToMol(text, true, false));
        if (mol && mol->getNumConformers() && mol->getConformer().is3D())
            RDKit::MolOps::assignStereochemistryFrom3D(*mol);
        if (mol)
            RDKit::MolOps::removeHs(*mol);
    }
    // The failure text can never equal a SMILES string from DrawnSmiles, so an unreadable record
    // shows up as a mismatch.
    return mol ? RDKit::MolToSmiles(*mol) : std::string("(RDKit cannot read it)");
}

// Read with its hydrogens, which are removed after the stereo is perceived, as for the reference: a hydrogen drawn
// because it alone fixes a double bond's configuration then keeps it.
std::string DrawnSmiles(const StructureDepictor::Result& drawn)
{
    // Sanitize on, hydrogens kept, matching the parse in ReferenceSmiles.
    std::unique_ptr<RDKit::RWMol> mol(RDKit::MolBlockToMol(drawn.molfile, true, false));
    // The depictor's problem text is folded into the string so that the failing comparison shows
    // why nothing was drawn.
    if (!mol)
        return std::string("(no drawn molfile: ") + drawn.problem + ")";
    RDKit::MolOps::removeHs(*mol);
    return RDKit::MolToSmiles(*mol);
}

// Splits an SD file into records, each ending with its "$$$$" line. Text after the last terminator
// is dropped. A missing file gives no records, which the public-set test treats as rdkit-data not
// being installed.
std::vector<std::string> Records(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> records;
    std::string line;
    std::string record;
    while (std::getline(file, line)) {
        record += line + "\n";
        if (line.rfind("$$$$", 0) == 0) {
            records.push_back(record);
            record.clear();
        }
    }
    return records;
}

// Uses the Request defaults for everything except the graph and carbonHydrogens, which asks for
// carbon hydrogens to be drawn.
StructureDepictor::Result Depict(const ChemicalGraph& graph, bool carbonHydrogens = false)
{
    StructureDepictor::Request request;
    request.graph = graph;
    request.carbonHydrogens = carbonHydrogens;
    return StructureDepictor::Depict(request);
}

// Bonds drawn more than a fifth longer or shorter than the median, which a readable layout does not have.
int UnevenBonds(const StructureDepictor::Result& drawn)
{
    // The distance between the two drawn atoms of each bond, in layout coordinates.
    std::vector<double> lengths;
    for (const auto& bond : drawn.bonds) {
        const auto& a = drawn.atoms[static_cast<std::size_t>(bond.begin)];
        const auto& b = drawn.atoms[static_cast<std::size_t>(bond.end)];
        lengths.push_back(std::hypot(a.x - b.x, a.y - b.y));
    }
    if (lengths.empty())
        return 0;
    std::vector<double> sorted = lengths;
    // nth_element puts the middle element, at index size/2, in place, which is enough for the
    // median. For lengths 1.0, 1.0 and 1.3 the median is 1.0. 1.3 differs from it by 0.3, which is
    // over 0.2, so one bond counts as uneven.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    return static_cast<int>(std::count_if(lengths.begin(), lengths.end(), [median](double length) {
        return std::abs(length - median) > 0.2 * median;
    }));
}

// Returns the first drawn atom of the element. The charge is only checked when a graph is passed,
// by looking up the drawn atom's source index in that graph. It returns null when nothing matches.
const StructureDepictor::Result::Atom* DrawnAtom(const StructureDepictor::Result& drawn, int element, int charge = 0,
                                                 const ChemicalGraph* graph = nullptr)
{
    for (const auto& atom : drawn.atoms) {
        if (atom.element == element &&
            (!graph || graph->atoms[static_cast<std::size_t>(atom.source)].charge == charge))
            return &atom;
    }
    return nullptr;
}

}

class ChemistryTest : public QObject
{
    Q_OBJECT

private slots:
    void drawnMoleculeIsTheFilesMolecule_data();
    void drawnMoleculeIsTheFilesMolecule();
    void publicSetsAreDrawnAsRead_data();
    void publicSetsAreDrawnAsRead();
    void hydrogensGoIntoLabels_data();
    void hydrogensGoIntoLabels();
    void carbonHydrogensAreDrawnWhenAskedFor();
    void drawingShowsAtomsAndNotes();
    void badGraphsGetAnAnswer();
};

// Each row is a format name and the record text. line rows are SMILES strings. threeD rows go
// through ThreeDRecord, so their stereo comes only from coordinates. The handmade molfiles test
// radicals and wedges written in molfile form.
void ChemistryTest::drawnMoleculeIsTheFilesMolecule_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const auto line = [](const char* name, const char* smiles) {
        QTest::newRow(name) << QStringLiteral("smi") << QString::fromLatin1(smiles);
    };
    const auto threeD = [](const char* name, const char* smiles) {
        QTest::newRow(name) << QStringLiteral("sdf") << QString::fromStdString(ThreeDRecord(smiles));
    };
    line("azulene", "c1ccc2cccc2cc1");
    line("tropylium", "[CH+]1C=CC=CC=C1");
    line("tropone", "O=C1C=CC=CC=C1");
    line("uracil", "O=C1NC(=O)C=CN1");
    line("2-pyridone", "O=C1C=CC=CN1");
    line("TEMPO radical", "CC1(C)CCCC(C)(C)N1[O]");
    line("methyl radical", "[CH3]");
    line("trityl radical", "[C](c1ccccc1)(c1ccccc1)c1ccccc1");
    line("carbene", "[CH2]");
    line("carbanion", "[CH2-]C(=O)C");
    line("ammonium zwitterion", "[NH3+]CC(=O)[O-]");
    line("nitro group", "C[N+](=O)[O-]");
    line("13C methanol", "[13CH3]O");
    line("deuterated methanol", "[2H]C([2H])([2H])O");
    line("L-alanine", "C[C@@H](C(=O)O)N");
    line("D-alanine", "C[C@H](C(=O)O)N");
    line("centre written first", "[C@@H](F)(Cl)Br");
    line("sulfoxide lone pair", "C[S@](=O)c1ccccc1");
    line("E difluoroethene", "F/C=C/F");
    line("Z difluoroethene", "F/C=C\\F");
    line("double bond to implicit hydrogens", "C/C=C/C(C)=C(/C)F");
    line("unspecified double bond", "FC=CF");
    line("cis decalin", "[H][C@@]12CCCC[C@@H]1CCCC2");
    line("morphine", "CN1CC[C@]23[C@@H]4[C@H]1CC5=C2C(=C(C=C5)O)O[C@H]3[C@H](C=C4)O");
    line("two molecules", "[Na+].[O-]C(=O)c1ccccc1");
    threeD("3D morphine", "CN1CC[C@]23[C@@H]4[C@H]1CC5=C2C(=C(C=C5)O)O[C@H]3[C@H](C=C4)O");
    threeD("3D Z-stilbene", "c1ccccc1/C=C\\c1ccccc1");
    threeD("3D L-alanine", "C[C@@H](C(=O)O)N");
    threeD("3D tropylium", "[CH+]1C=CC=CC=C1");
    threeD("3D 13C methanol", "[13CH3]O");
    // "M  RAD" gives atom 1 radical value 2, a doublet, with no charge or hydrogen count on the
    // atom line.
    QTest::newRow("molfile radical") << QStringLiteral("mol")
                                     << QStringLiteral("\n  handmade\n\n"
                                                       "  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                                                       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\n"
                                                       "M  RAD  1   1   2\nM  END\n");
    // Bond 1–2 carries wedge flag 1. The 2D coordinates of the other neighbours then fix the
    // configuration of atom 1.
    QTest::newRow("molfile wedge") << QStringLiteral("mol")
                                   << QStringLiteral("\n  handmade\n\n"
                                                     "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                                                     "    0.0000    0.0000    0.0000 C   0  0\n"
                                                     "    1.2990    0.7500    0.0000 N   0  0\n"
                                                     "   -1.2990    0.7500    0.0000 C   0  0\n"
                                                     "    0.0000   -1.5000    0.0000 O   0  0\n"
                                                     "  1  2  1  1\n  1  3  1  0\n  1  4  1  0\nM  END\n");
    // Its neighbours differ only by the radical: the wedge alone states the centre.
    QTest::newRow("molfile wedge beside a radical")
        << QStringLiteral("mol")
        << QStringLiteral("\n  handmade\n\n"
                          "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                          "   -1.2990   -0.7500    0.0000 C   0  0\n"
                          "    0.0000    0.0000    0.0000 C   0  0\n"
                          "    0.0000    1.5000    0.0000 O   0  0\n"
                          "    1.2990   -0.7500    0.0000 C   0  0\n"
                          "  2  1  1  6\n  2  3  1  0\n  2  4  1  0\nM  RAD  1   4   2\nM  END\n");
}

// Three conditions must all hold: no problem reported, the drawn molecule reads back as RDKit's
// reading of the source, and no bond is drawn unevenly.
void ChemistryTest::drawnMoleculeIsTheFilesMolecule()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    // An empty text means ThreeDRecord failed, and the row would otherwise compare two empty
    // readings.
    QVERIFY(!text.isEmpty());
    const StructureDepictor::Result drawn = Depict(ReadGraph(format.toStdString(), text.toStdString()));
    QCOMPARE(QString::fromStdString(drawn.problem), QString());
    QCOMPARE(QString::fromStdString(DrawnSmiles(drawn)),
             QString::fromStdString(ReferenceSmiles(format.toStdString(), text.toStdString())));
    QCOMPARE(UnevenBonds(drawn), 0);
}

void ChemistryTest::publicSetsAreDrawnAsRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("egfr") << QString::fromStdString(DataFolder + "/Contrib/PBF/testData/egfr.sdf");
    QTest::newRow("cdk2") << QString::fromStdString(DataFolder + "/Contrib/Fastcluster/testdata/cdk2.sdf");
}

// Every record is checked and all mismatches are gathered, numbered from 1, so one run reports the
// whole set. Bond evenness is only reported for records whose molecule already matches.
void ChemistryTest::publicSetsAreDrawnAsRead()
{
    QFETCH(QString, path);
    const std::vector<std::string> records = Records(path.toStdString());
    if (records.empty())
        QSKIP("rdkit-data is not installed");
    QStringList differences;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StructureDepictor::Result drawn = Depict(ReadGraph("sdf", records[i]));
        const std::string expected = ReferenceSmiles("sdf", records[i]);
        const std::string actual = DrawnSmiles(drawn);
        if (actual != expected)
            differences << QStringLiteral("%1: %2 drawn as %3").arg(i + 1).arg(expected.c_str(), actual.c_str());
        else if (UnevenBonds(drawn) > 0)
            differences << QStringLiteral("%1: %2 uneven bonds").arg(i + 1).arg(UnevenBonds(drawn));
    }
    QCOMPARE(differences.join(QLatin1Char('\n')), QString());
}

// Each row gives the element and charge of the atom to find and the hydrogen count its label must
// show.
void ChemistryTest::hydrogensGoIntoLabels_data()
{
    QTest::addColumn<QString>("smiles");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("charge");
    QTest::addColumn<int>("hydrogens");
    QTest::newRow("tropylium carbon") << QStringLiteral("[CH+]1C=CC=CC=C1") << 6 << 1 << 1;
    QTest::newRow("carbanion") << QStringLiteral("[CH2-]C(=O)C") << 6 << -1 << 2;
    QTest::newRow("ammonium") << QStringLiteral("[NH3+]CC(=O)[O-]") << 7 << 1 << 3;
    QTest::newRow("hydroxyl") << QStringLiteral("CCO") << 8 << 0 << 1;
    QTest::newRow("amine") << QStringLiteral("CCN") << 7 << 0 << 2;
}

// With every hydrogen listed in the file, as docked ligands come, hydrogens are written in their atoms' labels.
void ChemistryTest::hydrogensGoIntoLabels()
{
    QFETCH(QString, smiles);
    QFETCH(int, element);
    QFETCH(int, charge);
    QFETCH(int, hydrogens);
    const ChemicalGraph graph = ReadGraph("sdf", ThreeDRecord(smiles.toStdString()));
    QVERIFY(std::any_of(graph.atoms.begin(), graph.atoms.end(), [](const auto& atom) { return atom.element == 1; }));
    const StructureDepictor::Result drawn = Depict(graph);
    QVERIFY(std::none_of(drawn.atoms.begin(), drawn.atoms.end(), [](const auto& atom) { return atom.element == 1; }));
    // The charge check picks out the charged atom. For example, in the zwitterion it picks the
    // ammonium nitrogen, not an uncharged one.
    const auto* atom = DrawnAtom(drawn, element, charge, &graph);
    QVERIFY(atom);
    QCOMPARE(atom->hydrogens, hydrogens);
}

void ChemistryTest::carbonHydrogensAreDrawnWhenAskedFor()
{
    // Ethanol in 3D lists its six hydrogens; 2D ethanol lists none.
    const ChemicalGraph listed = ReadGraph("sdf", ThreeDRecord("CCO"));
    const StructureDepictor::Result fromFile = Depict(listed, true);
    const auto hydrogens = [](const StructureDepictor::Result& drawn) {
        std::vector<int> sources;
        for (const auto& atom : drawn.atoms) {
            if (atom.element == 1)
                sources.push_back(atom.source);
        }
        return sources;
    };
    const std::vector<int> fileHydrogens = hydrogens(fromFile);
    // Of ethanol's six hydrogens, the five on carbon are drawn as atoms. Their sources must point
    // at hydrogen atoms in the read graph. The hydroxyl hydrogen stays in the oxygen label, which
    // checks 1.
    QCOMPARE(fileHydrogens.size(), std::size_t(5));
    for (const int source : fileHydrogens)
        QCOMPARE(listed.atoms[static_cast<std::size_t>(source)].element, 1);
    QCOMPARE(DrawnAtom(fromFile, 8)->hydrogens, 1);

    const StructureDepictor::Result implicit = Depict(ReadGraph("smi", "CCO"), true);
    // With no hydrogens in the graph, the five drawn carbon hydrogens have source -1, meaning they
    // are not in the graph. Reading back still gives plain ethanol.
    QCOMPARE(hydrogens(implicit), std::vector<int>(5, -1));
    QCOMPARE(QString::fromStdString(DrawnSmiles(implicit)), QStringLiteral("CCO"));
}

void ChemistryTest::drawingShowsAtomsAndNotes()
{
    StructureDepictor::Request request;
    request.graph = ReadGraph("smi", "CC1(C)CCCC(C)(C)N1[O]");
    // Notes are indexed like graph atoms, so the vector is sized to the atom count first. Index 9
    // in SMILES order is the ring nitrogen of TEMPO.
    request.atomNotes.assign(request.graph.atoms.size(), std::string());
    request.atomNotes[9] = "417";
    request.width = 300;
    request.height = 200;
    const StructureDepictor::Result drawn = StructureDepictor::Depict(request);
    const QString svg = QString::fromStdString(drawn.svg);
    QVERIFY(svg.startsWith(QLatin1String("<?xml")));
    // Labels are drawn as outlines, each tagged with its atom; the note's three digits are three outlines.
    const auto nitrogen = std::find_if(drawn.atoms.begin(), drawn.atoms.end(), [](const auto& atom) {
        return atom.element == 7;
    });
    QVERIFY(nitrogen != drawn.atoms.end());
    // The class index is the atom's position in drawn.atoms, not its source index in the graph.
    QVERIFY(svg.contains(QStringLiteral("<path class='atom-%1'").arg(nitrogen - drawn.atoms.begin())));
    QCOMPARE(svg.count(QLatin1String("<path class='note'")), 3);
    // Every drawn position must fall inside the requested 300 by 200 canvas.
    for (const auto& atom : drawn.atoms) {
        QVERIFY(atom.drawX >= 0 && atom.drawX <= request.width);
        QVERIFY(atom.drawY >= 0 && atom.drawY <= request.height);
    }
}

void ChemistryTest::badGraphsGetAnAnswer()
{
    ChemicalGraph graph;
    // An empty graph must give an empty drawing, not a failure.
    QVERIFY(Depict(graph).atoms.empty());
    graph.atoms.resize(2);
    graph.atoms[0].element = 6;
    graph.atoms[1].element = 500;
    // These bonds point past the two atoms, join an atom to itself, carry a third field of 9, or
    // repeat a pair in reverse. Element 500 is beyond any element, and the centres and double
    // bonds name missing atoms.
    graph.bonds = {{0, 7, 1}, {0, 0, 1}, {0, 1, 9}, {1, 0, 2}};
    graph.centres = {{0, {5, 1, -1, 3}}, {9, {0, 1, 2, 3}}};
    graph.doubleBonds = {{0, 1, 0, true}, {40, 0, 0, false}};
    const StructureDepictor::Result drawn = Depict(graph);
    // Either the input is drawn without complaint, or a problem is reported and nothing is drawn.
    // At most one bond between the two atoms may survive.
    QVERIFY(drawn.problem.empty() || drawn.atoms.empty());
    QVERIFY(drawn.bonds.size() <= 1);
}

QTEST_GUILESS_MAIN(ChemistryTest)
#include "tst_chemistry.moc"
