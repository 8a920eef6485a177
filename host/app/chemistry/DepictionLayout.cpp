/*
 * Runs Open Babel on a plain copy of a molecule. ComputeLocked builds an OBMol from the input's
 * atoms and bonds and assigns typical implicit hydrogens. It then reads which input bonds are
 * aromatic and which smallest rings are wholly aromatic, and, when layOut is set, runs the gen2D
 * operation for 2D positions. Compute decides whether the shared Open Babel mutex is taken first.
 */
#include "app/chemistry/DepictionLayout.h"

#include "app/chemistry/OpenBabelLock.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obfunctions.h>
#include <openbabel/op.h>
#include <openbabel/ring.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

double Finite(double coordinate)
{
    // NaN and infinite coordinates are placed at 0.
    return std::isfinite(coordinate) ? coordinate : 0.0;
}

bool IsValidBond(const DepictionLayout::Input& input, const std::array<int, 3>& bond)
{
    const auto count = static_cast<int>(input.elements.size());
    // Rejects a bond with an end outside the atom list or with both ends on one atom.
    return bond[0] >= 0 && bond[1] >= 0 && bond[0] < count && bond[1] < count && bond[0] != bond[1];
}

}

DepictionLayout::Result DepictionLayout::Compute(const Input& input, bool lock)
{
    if (!lock)
        return ComputeLocked(input);
    const std::lock_guard<std::mutex> hold(OpenBabelLock::Mutex());
    return ComputeLocked(input);
}

DepictionLayout::Result DepictionLayout::ComputeLocked(const Input& input)
{
    Result result;
    OpenBabel::OBMol mol;
    mol.BeginModify();
    // coordinates and charges are indexed in step with elements, so each must hold at least as
    // many entries.
    for (std::size_t i = 0; i < input.elements.size(); ++i) {
        OpenBabel::OBAtom* added = mol.NewAtom();
        added->SetAtomicNum(static_cast<int>(OpenBabel::OBElements::GetAtomicNum(input.elements[i].c_str())));
        const auto& xyz = input.coordinates[i];
        added->SetVector(Finite(xyz[0]), Finite(xyz[1]), Finite(xyz[2]));
        added->SetFormalCharge(input.charges[i]);
    }
    for (const auto& bond : input.bonds) {
        // Open Babel numbers atoms from 1, hence the +1. A repeated pair is added once, and orders
        // are clamped to 1..3, so an order of 0 becomes 1 and 4 becomes 3.
        if (IsValidBond(input, bond) && !mol.GetBond(bond[0] + 1, bond[1] + 1))
            mol.AddBond(bond[0] + 1, bond[1] + 1, std::clamp(bond[2], 1, 3));
    }
    mol.EndModify();
    // Aromaticity is perceived from the atoms' full valence, so hydrogens the file leaves implicit must be counted.
    result.implicitHydrogens.reserve(mol.NumAtoms());
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        OpenBabel::OBAtomAssignTypicalImplicitHydrogens(atom);
        result.implicitHydrogens.push_back(static_cast<int>(atom->GetImplicitHCount()));
    }
    result.aromaticBonds.reserve(input.bonds.size());
    for (const auto& bond : input.bonds) {
        // There is one entry per input bond, in input order. A rejected bond reads false, and a
        // repeated pair repeats the answer of the one bond made.
        const OpenBabel::OBBond* found = IsValidBond(input, bond) ? mol.GetBond(bond[0] + 1, bond[1] + 1) : nullptr;
        result.aromaticBonds.push_back(found && found->IsAromatic());
    }
    for (OpenBabel::OBRing* ring : mol.GetSSSR()) {
        std::vector<std::size_t> path;
        bool aromatic = true;
        // A ring counts only when every bond along its path is aromatic, including the one closing
        // the last atom to the first. The loop stops at the first bond that is not. Ring atoms
        // become 0-based positions.
        for (std::size_t k = 0; k < ring->_path.size() && aromatic; ++k) {
            OpenBabel::OBBond* bond = mol.GetBond(ring->_path[k], ring->_path[(k + 1) % ring->_path.size()]);
            aromatic = bond && bond->IsAromatic();
            path.push_back(static_cast<std::size_t>(ring->_path[k] - 1));
        }
        if (aromatic)
            result.aromaticRings.push_back(std::move(path));
    }
    if (!input.layOut)
        return result;
    OpenBabel::OBOp* layout = OpenBabel::OBOp::FindType("gen2D");
    // When the operation is missing, fails or changes the atom count, positions stays empty, but
    // the aromaticity and hydrogen results are still returned.
    if (!layout || !layout->Do(&mol) || mol.NumAtoms() != input.elements.size())
        return result;
    result.positions.reserve(mol.NumAtoms());
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        result.positions.emplace_back(atom->GetX(), atom->GetY());
    }
    return result;
}
