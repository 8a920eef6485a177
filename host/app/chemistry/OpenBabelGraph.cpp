/*
 * Copies an Open Babel molecule into a ChemicalGraph: atoms and bonds in Open Babel's order with
 * 0-based positions, and a dimension judged from the coordinates. Except for 3D records, it also
 * copies the specified tetrahedral centres and double-bond configurations read through Open
 * Babel's stereo facade. Helpers turn spin multiplicity into radical electrons and Open Babel atom
 * ids into graph positions.
 */
#include "app/chemistry/OpenBabelGraph.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/mol.h>
#include <openbabel/stereo/cistrans.h>
#include <openbabel/stereo/stereo.h>
#include <openbabel/stereo/tetrahedral.h>

#include <algorithm>
#include <cmath>

namespace {

double Finite(double coordinate)
{
    // Keeps NaN and infinite coordinates out of the graph as 0.
    return std::isfinite(coordinate) ? coordinate : 0.0;
}

// Open Babel states radicals as spin multiplicity: a doublet has one unpaired electron, a singlet or triplet carbene
// two.
int RadicalElectrons(const OpenBabel::OBAtom& atom)
{
    switch (atom.GetSpinMultiplicity()) {
    case 2:
        return 1;
    case 1:
    case 3:
        return 2;
    default:
        return 0;
    }
}

// The 0-based position of the atom with Open Babel's id, -1 for an implicit reference or an unknown id.
int PositionOf(OpenBabel::OBMol& mol, unsigned long id)
{
    if (id == OpenBabel::OBStereo::ImplicitRef || id == OpenBabel::OBStereo::NoRef)
        return -1;
    const OpenBabel::OBAtom* atom = mol.GetAtomById(id);
    // Open Babel's atom index is 1-based, hence the -1. An id that matches no atom also gives -1.
    return atom ? static_cast<int>(atom->GetIdx()) - 1 : -1;
}

bool HasSpread(const ChemicalGraph& graph)
{
    // Returns true once any atom is more than 1e-4 from the first on any axis. A record whose
    // atoms all coincide, such as a single atom, gives false.
    for (const auto& atom : graph.atoms) {
        const auto& first = graph.atoms.front();
        if (std::abs(atom.x - first.x) > 1e-4 || std::abs(atom.y - first.y) > 1e-4 || std::abs(atom.z - first.z) > 1e-4)
            return true;
    }
    return false;
}

void CollectCentres(OpenBabel::OBMol& mol, OpenBabel::OBStereoFacade& facade, ChemicalGraph& graph)
{
    for (OpenBabel::OBTetrahedralStereo* stereo : facade.GetAllTetrahedralStereo()) {
        const auto config = stereo->GetConfig(OpenBabel::OBStereo::AntiClockwise, OpenBabel::OBStereo::ViewFrom);
        const int centre = PositionOf(mol, config.center);
        // Skipped are unspecified centres, centres that are no atom, and configurations without
        // three references. Implicit neighbours stay -1.
        if (!config.specified || centre < 0 || config.refs.size() != 3)
            continue;
        graph.centres.push_back({centre, {PositionOf(mol, config.from), PositionOf(mol, config.refs[0]),
                                          PositionOf(mol, config.refs[1]), PositionOf(mol, config.refs[2])}});
    }
}

// The first of a double bond end's two references that is an atom of the record.
unsigned long RealReference(unsigned long first, unsigned long second)
{
    const auto real = [](unsigned long id) {
        return id != OpenBabel::OBStereo::ImplicitRef && id != OpenBabel::OBStereo::NoRef;
    };
    const unsigned long none = OpenBabel::OBStereo::NoRef;
    // For example, with the references implicit and 7, the result is 7. With both implicit it is
    // NoRef, and the caller skips the bond.
    return real(first) ? first : real(second) ? second : none;
}

void CollectDoubleBonds(OpenBabel::OBMol& mol, OpenBabel::OBStereoFacade& facade, ChemicalGraph& graph)
{
    for (OpenBabel::OBCisTransStereo* stereo : facade.GetAllCisTransStereo()) {
        const auto config = stereo->GetConfig(OpenBabel::OBStereo::ShapeU);
        if (!config.specified || config.refs.size() != 4)
            continue;
        OpenBabel::OBAtom* begin = mol.GetAtomById(config.begin);
        OpenBabel::OBAtom* end = mol.GetAtomById(config.end);
        // A stereo unit whose ends are not bonded atoms of the record is skipped.
        OpenBabel::OBBond* bond = begin && end ? mol.GetBond(begin, end) : nullptr;
        const unsigned long beginRef = RealReference(config.refs[0], config.refs[1]);
        const unsigned long endRef = RealReference(config.refs[2], config.refs[3]);
        if (!bond || beginRef == OpenBabel::OBStereo::NoRef || endRef == OpenBabel::OBStereo::NoRef)
            continue;
        // GetIdx is the bond's 0-based Open Babel index, the same position From gives it in
        // graph.bonds, since bonds are copied in index order.
        graph.doubleBonds.push_back({static_cast<int>(bond->GetIdx()), PositionOf(mol, beginRef),
                                     PositionOf(mol, endRef), stereo->IsCis(beginRef, endRef)});
    }
}

}

ChemicalGraph OpenBabelGraph::From(OpenBabel::OBMol& mol)
{
    ChemicalGraph graph;
    graph.atoms.reserve(mol.NumAtoms());
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        // Implicit hydrogens come from Open Babel's count, and rGroup is left 0.
        graph.atoms.push_back({static_cast<int>(atom->GetAtomicNum()), static_cast<int>(atom->GetIsotope()),
                               atom->GetFormalCharge(), RadicalElectrons(*atom),
                               static_cast<int>(atom->GetImplicitHCount()), Finite(atom->GetX()),
                               Finite(atom->GetY()), Finite(atom->GetZ())});
    }
    graph.bonds.reserve(mol.NumBonds());
    for (unsigned int i = 0; i < mol.NumBonds(); ++i) {
        OpenBabel::OBBond* bond = mol.GetBond(static_cast<int>(i));
        graph.bonds.push_back({static_cast<int>(bond->GetBeginAtomIdx()) - 1,
                               static_cast<int>(bond->GetEndAtomIdx()) - 1,
                               std::clamp(static_cast<int>(bond->GetBondOrder()), 0, 4),
                               bond->IsWedge() ? 1 : bond->IsHash() ? -1 : 0});
    }
    const bool spread = !graph.atoms.empty() && HasSpread(graph);
    // A record with no atoms, or with all its atoms at one point, gets 0 whatever Open Babel says.
    // Otherwise the molecule's dimension gives 3 or 2, and any other value gives 0.
    graph.dimension = !spread ? 0 : mol.GetDimension() == 3 ? 3 : mol.GetDimension() == 2 ? 2 : 0;
    // 3D records carry their stereo in the coordinates, so no centres or double bonds are
    // collected for them.
    if (graph.dimension == 3)
        return graph;
    OpenBabel::OBStereoFacade facade(&mol);
    CollectCentres(mol, facade, graph);
    CollectDoubleBonds(mol, facade, graph);
    return graph;
}
