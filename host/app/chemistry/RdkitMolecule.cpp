#include "app/chemistry/RdkitMolecule.h"

#include "app/chemistry/ChemicalGraph.h"

#include <GraphMol/Conformer.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SanitException.h>

#include <algorithm>

const std::string RdkitMolecule::SourceProperty = "orraSource";

namespace {

RDKit::Bond::BondType TypeOf(int order)
{
    switch (order) {
    case 0:
        return RDKit::Bond::ZERO;
    case 2:
        return RDKit::Bond::DOUBLE;
    case 3:
        return RDKit::Bond::TRIPLE;
    case 4:
        return RDKit::Bond::QUADRUPLE;
    default:
        return RDKit::Bond::SINGLE;
    }
}

bool IsAtom(const ChemicalGraph& graph, int atom)
{
    return atom >= 0 && atom < static_cast<int>(graph.atoms.size());
}

void AddAtoms(const ChemicalGraph& graph, RDKit::RWMol& mol)
{
    auto* conformer = new RDKit::Conformer(static_cast<unsigned int>(graph.atoms.size()));
    conformer->set3D(graph.dimension == 3);
    for (std::size_t i = 0; i < graph.atoms.size(); ++i) {
        const ChemicalGraph::Atom& source = graph.atoms[i];
        auto* atom = new RDKit::Atom(std::clamp(source.element, 0, 118));
        atom->setFormalCharge(source.charge);
        atom->setIsotope(static_cast<unsigned int>(std::max(source.isotope, 0)));
        atom->setNumRadicalElectrons(static_cast<unsigned int>(std::clamp(source.radicalElectrons, 0, 4)));
        // The reader's hydrogen count is the file's statement; RDKit must not add hydrogens of its own. Without
        // one, the element's usual valence decides.
        if (source.hydrogens >= 0) {
            atom->setNumExplicitHs(static_cast<unsigned int>(std::min(source.hydrogens, 8)));
            atom->setNoImplicit(true);
        }
        if (source.rGroup > 0) {
            atom->setProp(RDKit::common_properties::_MolFileRLabel, static_cast<unsigned int>(source.rGroup));
            atom->setProp(RDKit::common_properties::dummyLabel, "R" + std::to_string(source.rGroup));
        }
        atom->setProp(RdkitMolecule::SourceProperty, static_cast<int>(i));
        mol.addAtom(atom, true, true);
        conformer->setAtomPos(static_cast<unsigned int>(i), RDGeom::Point3D(source.x, source.y, source.z));
    }
    mol.addConformer(conformer, true);
}

// The RDKit bond made from each of the graph's bonds, -1 for a bond that names no pair of atoms or repeats one.
std::vector<int> AddBonds(const ChemicalGraph& graph, RDKit::RWMol& mol)
{
    std::vector<int> made(graph.bonds.size(), -1);
    for (std::size_t i = 0; i < graph.bonds.size(); ++i) {
        const ChemicalGraph::Bond& bond = graph.bonds[i];
        if (!IsAtom(graph, bond.begin) || !IsAtom(graph, bond.end) || bond.begin == bond.end ||
            mol.getBondBetweenAtoms(static_cast<unsigned int>(bond.begin), static_cast<unsigned int>(bond.end)))
            continue;
        const unsigned int count = mol.addBond(static_cast<unsigned int>(bond.begin),
                                               static_cast<unsigned int>(bond.end), TypeOf(bond.order));
        mol.getBondWithIdx(count - 1)->setProp(RdkitMolecule::SourceProperty, static_cast<int>(i));
        made[i] = static_cast<int>(count - 1);
    }
    return made;
}

// Whether reordering from one list into the other takes an odd number of swaps; -1 when they hold different atoms.
int Parity(std::array<int, 4> from, const std::array<int, 4>& to)
{
    int swaps = 0;
    for (std::size_t i = 0; i < to.size(); ++i) {
        const auto found = std::find(from.begin() + static_cast<long>(i), from.end(), to[i]);
        if (found == from.end())
            return -1;
        if (found != from.begin() + static_cast<long>(i)) {
            std::iter_swap(found, from.begin() + static_cast<long>(i));
            ++swaps;
        }
    }
    return swaps % 2;
}

// RDKit states a centre by its bonds' order, looking from the first neighbour, an implicit hydrogen or lone pair
// counting as the last.
void SetCentre(const ChemicalGraph::Centre& centre, RDKit::RWMol& mol)
{
    if (centre.atom < 0 || centre.atom >= static_cast<int>(mol.getNumAtoms()))
        return;
    RDKit::Atom* atom = mol.getAtomWithIdx(static_cast<unsigned int>(centre.atom));
    std::array<int, 4> order{-1, -1, -1, -1};
    std::size_t count = 0;
    for (const RDKit::Bond* bond : mol.atomBonds(atom)) {
        if (count == order.size())
            return;
        order[count++] = static_cast<int>(bond->getOtherAtomIdx(atom->getIdx()));
    }
    if (count < 3)
        return;
    const int parity = Parity(centre.neighbours, order);
    if (parity >= 0)
        atom->setChiralTag(parity == 0 ? RDKit::Atom::CHI_TETRAHEDRAL_CCW : RDKit::Atom::CHI_TETRAHEDRAL_CW);
}

void SetDoubleBond(const ChemicalGraph::DoubleBond& doubleBond, const std::vector<int>& made, RDKit::RWMol& mol)
{
    if (doubleBond.bond < 0 || doubleBond.bond >= static_cast<int>(made.size()) || made[doubleBond.bond] < 0)
        return;
    RDKit::Bond* bond = mol.getBondWithIdx(static_cast<unsigned int>(made[doubleBond.bond]));
    int first = doubleBond.beginNeighbour;
    int second = doubleBond.endNeighbour;
    const auto bonded = [&mol](int atom, unsigned int other) {
        return atom >= 0 && atom < static_cast<int>(mol.getNumAtoms()) &&
               mol.getBondBetweenAtoms(static_cast<unsigned int>(atom), other) != nullptr;
    };
    if (!bonded(first, bond->getBeginAtomIdx()))
        std::swap(first, second);
    if (bond->getBondType() != RDKit::Bond::DOUBLE || !bonded(first, bond->getBeginAtomIdx()) ||
        !bonded(second, bond->getEndAtomIdx()) || first == static_cast<int>(bond->getEndAtomIdx()) ||
        second == static_cast<int>(bond->getBeginAtomIdx()))
        return;
    bond->setStereoAtoms(static_cast<unsigned int>(first), static_cast<unsigned int>(second));
    bond->setStereo(doubleBond.cis ? RDKit::Bond::STEREOCIS : RDKit::Bond::STEREOTRANS);
}

// Open Babel finds no centre whose neighbours differ only by a radical; RDKit reads the file's wedges, as it does
// reading the file itself, for the atoms Open Babel left without one.
void SetCentresFromWedges(const ChemicalGraph& graph, const std::vector<int>& made, RDKit::RWMol& mol)
{
    bool wedged = false;
    for (std::size_t i = 0; i < graph.bonds.size(); ++i) {
        if (graph.bonds[i].wedge == 0 || made[i] < 0)
            continue;
        RDKit::Bond* bond = mol.getBondWithIdx(static_cast<unsigned int>(made[i]));
        if (bond->getBondType() != RDKit::Bond::SINGLE)
            continue;
        bond->setBondDir(graph.bonds[i].wedge > 0 ? RDKit::Bond::BEGINWEDGE : RDKit::Bond::BEGINDASH);
        wedged = true;
    }
    if (wedged)
        RDKit::MolOps::assignChiralTypesFromBondDirs(mol, -1, false);
}

// Sanitising tidies the molecule as RDKit does when it reads a file. A molecule whose valences RDKit finds odd
// is still drawn as the file states it, with the valence check left out.
std::unique_ptr<RDKit::RWMol> Assemble(const ChemicalGraph& graph, std::vector<int>& made)
{
    for (const unsigned int operations :
         {static_cast<unsigned int>(RDKit::MolOps::SANITIZE_ALL),
          static_cast<unsigned int>(RDKit::MolOps::SANITIZE_ALL ^ RDKit::MolOps::SANITIZE_PROPERTIES)}) {
        auto mol = std::make_unique<RDKit::RWMol>();
        AddAtoms(graph, *mol);
        made = AddBonds(graph, *mol);
        try {
            unsigned int failed = 0;
            RDKit::MolOps::sanitizeMol(*mol, failed, operations);
            return mol;
        } catch (const RDKit::MolSanitizeException&) {
            if (operations != RDKit::MolOps::SANITIZE_ALL)
                throw;
        }
    }
    return {};
}

}

std::unique_ptr<RDKit::RWMol> RdkitMolecule::Build(const ChemicalGraph& graph, std::string& problem)
{
    try {
        std::vector<int> made;
        std::unique_ptr<RDKit::RWMol> mol = Assemble(graph, made);
        if (graph.dimension == 3) {
            RDKit::MolOps::assignStereochemistryFrom3D(*mol);
            return mol;
        }
        for (const ChemicalGraph::Centre& centre : graph.centres)
            SetCentre(centre, *mol);
        SetCentresFromWedges(graph, made, *mol);
        // Cleaning drops centres that are none; it would drop double bonds without directions, so they come after.
        RDKit::MolOps::assignStereochemistry(*mol, true, true);
        for (const ChemicalGraph::DoubleBond& doubleBond : graph.doubleBonds)
            SetDoubleBond(doubleBond, made, *mol);
        return mol;
    } catch (const std::exception& error) {
        problem = error.what();
        return {};
    }
}
