#include "app/chemistry/StructureDepictor.h"

#include "app/chemistry/RdkitMolecule.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolDraw2D/MolDraw2DSVG.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <RDGeneral/RDLog.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// RDKit's switches are process-wide: set once, before the first molecule.
void PrepareToolkit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RDDepict::preferCoordGen = true;
        // Its warnings about a molecule are no message for the person looking at the drawing.
        boost::logging::disable_logs("rdApp.*");
    });
}

bool IsCarbonHydrogen(const RDKit::Atom& atom)
{
    if (atom.getAtomicNum() != 1 || atom.getDegree() != 1)
        return false;
    for (const RDKit::Atom* neighbour : atom.getOwningMol().atomNeighbors(&atom))
        return neighbour->getAtomicNum() == 6;
    return false;
}

// Listed hydrogens go into their atoms' labels unless they carry stereo, have a mass number, or sit on a carbon
// the hydrogens of which were asked for; then the implicit hydrogens on carbon are added as atoms too.
void SettleHydrogens(RDKit::RWMol& mol, bool carbonHydrogens, bool keepCoordinates)
{
    for (RDKit::Atom* atom : mol.atoms()) {
        if (carbonHydrogens && IsCarbonHydrogen(*atom))
            atom->setAtomMapNum(1);
    }
    RDKit::MolOps::RemoveHsParameters parameters;
    parameters.removeMapped = false;
    parameters.showWarnings = false;
    RDKit::MolOps::removeHs(mol, parameters);
    for (RDKit::Atom* atom : mol.atoms())
        atom->setAtomMapNum(0);
    if (!carbonHydrogens)
        return;
    std::vector<unsigned int> carbons;
    for (const RDKit::Atom* atom : mol.atoms()) {
        if (atom->getAtomicNum() == 6)
            carbons.push_back(atom->getIdx());
    }
    RDKit::MolOps::addHs(mol, false, keepCoordinates, &carbons);
}

// Bonds more than a fifth longer or shorter than the median bond.
std::size_t UnevenBonds(const RDKit::ROMol& mol)
{
    const RDKit::Conformer& conformer = mol.getConformer();
    std::vector<double> lengths;
    for (const RDKit::Bond* bond : mol.bonds()) {
        lengths.push_back((conformer.getAtomPos(bond->getBeginAtomIdx()) - conformer.getAtomPos(bond->getEndAtomIdx()))
                              .length());
    }
    if (lengths.empty())
        return 0;
    std::vector<double> sorted = lengths;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    return static_cast<std::size_t>(std::count_if(lengths.begin(), lengths.end(), [median](double length) {
        return std::abs(length - median) > 0.2 * median;
    }));
}

// CoordGen draws rings and macrocycles best, but in a crowded corner of a small molecule it may squeeze a bond;
// RDKit's own depictor's layout is kept instead when it draws fewer bonds out of length. A large molecule is not
// laid out twice.
constexpr unsigned int SecondLayoutAtomLimit = 200;

void ComputeLayout(RDKit::RWMol& mol)
{
    RDDepict::compute2DCoords(mol);
    const std::size_t uneven = UnevenBonds(mol);
    if (uneven == 0 || mol.getNumAtoms() > SecondLayoutAtomLimit)
        return;
    RDKit::RWMol alternative(mol);
    RDDepict::compute2DCoords(alternative, nullptr, false, true, 0, 0, 0, false, true);
    if (UnevenBonds(alternative) < uneven)
        mol.getConformer().getPositions() = alternative.getConformer().getPositions();
}

int SourceOf(const RDKit::RDProps& item)
{
    int source = -1;
    item.getPropIfPresent(RdkitMolecule::SourceProperty, source);
    return source;
}

int WedgeOf(const RDKit::Bond& bond)
{
    switch (bond.getBondDir()) {
    case RDKit::Bond::BEGINWEDGE:
        return 1;
    case RDKit::Bond::BEGINDASH:
        return -1;
    default:
        return 0;
    }
}

int OrderOf(const RDKit::Bond& bond)
{
    switch (bond.getBondType()) {
    case RDKit::Bond::ZERO:
        return 0;
    case RDKit::Bond::DOUBLE:
        return 2;
    case RDKit::Bond::TRIPLE:
        return 3;
    case RDKit::Bond::QUADRUPLE:
        return 4;
    default:
        return 1;
    }
}

void AddNotes(RDKit::RWMol& mol, const std::vector<std::string>& notes)
{
    for (RDKit::Atom* atom : mol.atoms()) {
        const int source = SourceOf(*atom);
        if (source >= 0 && source < static_cast<int>(notes.size()) && !notes[static_cast<std::size_t>(source)].empty())
            atom->setProp(RDKit::common_properties::atomNote, notes[static_cast<std::size_t>(source)]);
    }
}

void Draw(const RDKit::RWMol& mol, const StructureDepictor::Request& request, StructureDepictor::Result& result)
{
    RDKit::MolDraw2DSVG drawer(request.width, request.height);
    // The molecule is prepared already; preparing it again could wedge other bonds than the molfile states.
    drawer.drawOptions().prepareMolsBeforeDrawing = false;
    drawer.drawMolecule(mol);
    drawer.finishDrawing();
    result.svg = drawer.getDrawingText();
    for (std::size_t i = 0; i < result.atoms.size(); ++i) {
        const RDGeom::Point2D point = drawer.getDrawCoords(static_cast<int>(i));
        result.atoms[i].drawX = point.x;
        result.atoms[i].drawY = point.y;
    }
}

void Collect(const RDKit::RWMol& mol, StructureDepictor::Result& result)
{
    const RDKit::Conformer& conformer = mol.getConformer();
    for (const RDKit::Atom* atom : mol.atoms()) {
        const RDGeom::Point3D& position = conformer.getAtomPos(atom->getIdx());
        result.atoms.push_back({SourceOf(*atom), atom->getAtomicNum(), static_cast<int>(atom->getTotalNumHs()),
                                position.x, position.y, 0, 0});
    }
    for (const RDKit::Bond* bond : mol.bonds()) {
        result.bonds.push_back({static_cast<int>(bond->getBeginAtomIdx()), static_cast<int>(bond->getEndAtomIdx()),
                                OrderOf(*bond), WedgeOf(*bond), SourceOf(*bond)});
    }
}

}

StructureDepictor::Result StructureDepictor::Depict(const Request& request)
{
    Result result;
    std::unique_ptr<RDKit::RWMol> mol = Prepare(request, result.problem);
    if (!mol)
        return result;
    try {
        Collect(*mol, result);
        result.molfile = RDKit::MolToMolBlock(*mol, true, -1, true);
        if (request.width > 0 && request.height > 0)
            Draw(*mol, request, result);
    } catch (const std::exception& error) {
        result = Result();
        result.problem = error.what();
    }
    return result;
}

std::unique_ptr<RDKit::RWMol> StructureDepictor::Prepare(const Request& request, std::string& problem)
{
    PrepareToolkit();
    std::unique_ptr<RDKit::RWMol> mol = RdkitMolecule::Build(request.graph, problem);
    if (!mol)
        return mol;
    try {
        const bool keepCoordinates = request.graph.dimension == 2;
        SettleHydrogens(*mol, request.carbonHydrogens, keepCoordinates);
        if (!keepCoordinates)
            ComputeLayout(*mol);
        RDKit::MolOps::Kekulize(*mol, true);
        RDKit::WedgeMolBonds(*mol, &mol->getConformer());
        AddNotes(*mol, request.atomNotes);
    } catch (const std::exception& error) {
        problem = error.what();
        mol.reset();
    }
    return mol;
}
