#include "app/depiction/MoleculeDepiction.h"

#include "app/chemistry/OpenBabelLock.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/RecordDetails.h"
#include "chem/TreeIterator.h"

#include <openbabel/math/matrix3x3.h>

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

// Coordinates closer than this count as one point.
constexpr double SamePoint = 1e-4;
// Heavy atoms closer than this share of the typical bond length are drawn on top of each other.
constexpr double ClashDistance = 0.3;
constexpr int UntangleRounds = 300;
constexpr double SettledShift = 1e-3;
// Two neighbours of one atom this far apart (in bond lengths) make an angle of about 100 degrees.
constexpr double AngleDistance = 1.5;
// Untangling compares every pair of atoms in each round: beyond this size it would keep the user waiting.
constexpr std::size_t UntangleAtomLimit = 400;
// Heavy-atom bonds drawn longer than this many times the shortest one look like a different structure.
constexpr double MaxBondRatio = 2.1;

double Finite(double coordinate)
{
    return std::isfinite(coordinate) ? coordinate : 0.0;
}

QRectF ExtentOf(const std::vector<QPointF>& points)
{
    if (points.empty())
        return {};
    double left = points.front().x();
    double right = left;
    double top = points.front().y();
    double bottom = top;
    for (const QPointF& point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

OpenBabel::vector3 Coordinates(const Atom& atom)
{
    return OpenBabel::vector3(Finite(atom.GetX()), Finite(atom.GetY()), Finite(atom.GetZ()));
}

template <class T>
int ValueAt(const std::vector<T>& values, std::size_t index)
{
    return index < values.size() ? static_cast<int>(values[index]) : 0;
}

bool AllAtOnePoint(const std::vector<QPointF>& points)
{
    const QRectF extent = ExtentOf(points);
    return extent.width() < SamePoint && extent.height() < SamePoint;
}

}

MoleculeDepiction::MoleculeDepiction(Molecule& molecule, Completion completion)
{
    Collect(molecule);
    FindCarbonHydrogens();
    if (!HasUsable2D())
        UseProjection();
    m_provisional = m_atoms.size() <= PerceptionAtomLimit;
    Finish();
    if (completion == Completion::Later || !m_provisional)
        return;
    // A loader may hold Open Babel for minutes inside a huge record; the user is not kept waiting for it.
    std::unique_lock<std::mutex> lock(OpenBabelLock::Mutex(), std::try_to_lock);
    if (lock.owns_lock())
        Complete(DepictionLayout::Compute(LayoutInput(), false));
}

DepictionLayout::Input MoleculeDepiction::LayoutInput() const
{
    DepictionLayout::Input input;
    input.elements.reserve(m_atoms.size());
    input.coordinates.reserve(m_atoms.size());
    input.charges.reserve(m_atoms.size());
    for (const Atom* atom : m_atoms) {
        input.elements.push_back(atom->GetElement());
        input.coordinates.push_back({atom->GetX(), atom->GetY(), atom->GetZ()});
        input.charges.push_back(atom->GetCharge());
    }
    input.bonds.reserve(m_bonds.size());
    for (const Bond* bond : m_bonds)
        input.bonds.push_back({IndexOf(bond->GetFirstAtom()), IndexOf(bond->GetSecondAtom()), bond->GetOrder()});
    input.layOut = !HasUsable2D() && m_atoms.size() <= LayoutAtomLimit;
    return input;
}

void MoleculeDepiction::Complete(const DepictionLayout::Result& result)
{
    if (!m_provisional)
        return;
    m_provisional = false;
    // A result for other atoms (it cannot happen through LayoutInput) leaves the drawing as it is.
    if (result.aromaticBonds.size() != m_bonds.size() || result.implicitHydrogens.size() != m_atoms.size())
        return;
    m_aromaticBonds = result.aromaticBonds;
    m_aromaticRings = result.aromaticRings;
    m_implicitHydrogens = result.implicitHydrogens;
    if (!HasUsable2D() && result.positions.size() == m_atoms.size() && !AllAtOnePoint(result.positions))
        UseLayout(result.positions);
    Finish();
}

void MoleculeDepiction::Settle()
{
    m_provisional = false;
}

MoleculeDepiction::Source MoleculeDepiction::GetSource() const
{
    return m_source;
}

const std::vector<Atom*>& MoleculeDepiction::Atoms() const
{
    return m_atoms;
}

const std::vector<Bond*>& MoleculeDepiction::Bonds() const
{
    return m_bonds;
}

int MoleculeDepiction::IndexOf(const Atom* atom) const
{
    const auto found = m_indices.find(atom);
    return found == m_indices.end() ? -1 : found->second;
}

QPointF MoleculeDepiction::PositionOf(std::size_t atom) const
{
    return m_positions[atom];
}

QRectF MoleculeDepiction::Extent() const
{
    return m_extent;
}

bool MoleculeDepiction::IsCarbonHydrogen(std::size_t atom) const
{
    return m_carbonHydrogens[atom];
}

bool MoleculeDepiction::IsAromatic(std::size_t bond) const
{
    return m_aromaticBonds[bond];
}

const std::vector<std::vector<std::size_t>>& MoleculeDepiction::AromaticRings() const
{
    return m_aromaticRings;
}

int MoleculeDepiction::Isotope(std::size_t atom) const
{
    return m_details ? ValueAt(m_details->isotopes, atom) : 0;
}

int MoleculeDepiction::RGroup(std::size_t atom) const
{
    return m_details ? ValueAt(m_details->rGroups, atom) : 0;
}

int MoleculeDepiction::Stereo(std::size_t bond) const
{
    return m_details ? ValueAt(m_details->bondStereo, m_bondRecords[bond]) : 0;
}

std::uint32_t MoleculeDepiction::FileNumber(std::size_t atom) const
{
    if (!m_details || atom >= m_details->atomNumbers.size() || m_details->atomNumbers[atom] == atom + 1)
        return 0;
    return m_details->atomNumbers[atom];
}

int MoleculeDepiction::ImplicitHydrogens(std::size_t atom) const
{
    return m_implicitHydrogens[atom];
}

bool MoleculeDepiction::IsProvisional() const
{
    return m_provisional;
}

void MoleculeDepiction::Collect(Molecule& molecule)
{
    DescendentIterator atoms(&molecule, Atom::classType, false, Iterator::Ignore);
    while (Object* atom = atoms.GetNext()) {
        m_indices.emplace(static_cast<Atom*>(atom), static_cast<int>(m_atoms.size()));
        m_atoms.push_back(static_cast<Atom*>(atom));
    }
    DescendentIterator bonds(&molecule, Bond::classType, false, Iterator::Ignore);
    for (std::size_t record = 0; Object* object = bonds.GetNext(); ++record) {
        auto* bond = static_cast<Bond*>(object);
        // A bond to an atom outside the molecule cannot be drawn.
        if (IndexOf(bond->GetFirstAtom()) >= 0 && IndexOf(bond->GetSecondAtom()) >= 0) {
            m_bonds.push_back(bond);
            m_bondRecords.push_back(record);
        }
    }
    m_details = molecule.GetRecordDetails();
    m_positions.reserve(m_atoms.size());
    for (const Atom* atom : m_atoms)
        m_positions.emplace_back(Finite(atom->GetX()), Finite(atom->GetY()));
    m_aromaticBonds.assign(m_bonds.size(), false);
    m_implicitHydrogens.assign(m_atoms.size(), 0);
    // Judged once, before the positions are replaced by a projection or a grid.
    const bool flat =
        std::all_of(m_atoms.begin(), m_atoms.end(), [](const Atom* atom) { return Finite(atom->GetZ()) == 0.0; });
    m_usable2D = flat && !AllAtOnePoint(m_positions);
}

bool MoleculeDepiction::HasUsable2D() const
{
    return m_usable2D;
}

// A molecule without atoms at one point is drawn on a grid; bonds are made one unit long.
void MoleculeDepiction::Finish()
{
    if (AllAtOnePoint(m_positions) && m_atoms.size() > 1)
        UseGrid();
    NormaliseBondLength();
    m_extent = ExtentOf(m_positions);
}

void MoleculeDepiction::UseLayout(const std::vector<QPointF>& laidOut)
{
    const std::size_t clashes = CountClashes(laidOut);
    m_positions = laidOut;
    m_source = Source::Layout;
    if (IsReadable(laidOut))
        return;
    // The layout tangles some fused ring systems; a flat molecule seen face on may then read better.
    UseProjection();
    if (CountClashes(m_positions) >= clashes) {
        m_positions = laidOut;
        m_source = Source::Layout;
    }
    if (m_atoms.size() <= UntangleAtomLimit)
        Untangle();
}

bool MoleculeDepiction::IsReadable(const std::vector<QPointF>& positions) const
{
    double shortest = std::numeric_limits<double>::max();
    double longest = 0.0;
    for (const Bond* bond : m_bonds) {
        if (bond->GetFirstAtom()->GetElement() == "H" || bond->GetSecondAtom()->GetElement() == "H")
            continue;
        const double length = QLineF(positions[static_cast<std::size_t>(IndexOf(bond->GetFirstAtom()))],
                                     positions[static_cast<std::size_t>(IndexOf(bond->GetSecondAtom()))])
                                  .length();
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
    }
    return (longest == 0.0 || longest <= MaxBondRatio * shortest) && CountClashes(positions) == 0;
}

// Pushes apart atoms drawn too close together while keeping bonds at about one length: non-bonded atoms to at least
// one bond length, two neighbours of one atom to an open angle.
void MoleculeDepiction::Untangle()
{
    const double unit = MedianBondLength(m_positions);
    for (QPointF& position : m_positions)
        position /= unit;
    const std::size_t count = m_positions.size();
    // 0: apart, 1: bonded, 2: neighbours of one atom.
    std::vector<std::uint8_t> relation(count * count, 0);
    std::vector<std::vector<std::size_t>> neighbours(count);
    std::vector<std::pair<std::size_t, std::size_t>> bonded;
    for (const Bond* bond : m_bonds) {
        const auto first = static_cast<std::size_t>(IndexOf(bond->GetFirstAtom()));
        const auto second = static_cast<std::size_t>(IndexOf(bond->GetSecondAtom()));
        bonded.emplace_back(first, second);
        neighbours[first].push_back(second);
        neighbours[second].push_back(first);
    }
    for (const auto& around : neighbours) {
        for (std::size_t a : around) {
            for (std::size_t b : around)
                relation[a * count + b] = a == b ? 0 : 2;
        }
    }
    for (const auto& [first, second] : bonded) {
        relation[first * count + second] = 1;
        relation[second * count + first] = 1;
    }
    for (int round = 0; round < UntangleRounds; ++round) {
        std::vector<QPointF> shifts(count);
        double largest = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                const std::uint8_t kind = relation[i * count + j];
                const double target = kind == 2 ? AngleDistance : 1.0;
                QPointF apart = m_positions[j] - m_positions[i];
                const double distance = std::hypot(apart.x(), apart.y());
                if (kind == 1 || distance >= target)
                    continue;
                // Atoms on one spot part along a direction of their own.
                const auto spin = static_cast<double>(i + j);
                apart = distance < SamePoint ? QPointF(std::cos(spin), std::sin(spin)) : apart / distance;
                const QPointF push = apart * (0.25 * (target - distance));
                shifts[i] -= push;
                shifts[j] += push;
            }
        }
        for (const auto& [first, second] : bonded) {
            const QPointF along = m_positions[second] - m_positions[first];
            const double length = std::hypot(along.x(), along.y());
            if (length < SamePoint)
                continue;
            const QPointF pull = along / length * (0.25 * (length - 1.0));
            shifts[first] += pull;
            shifts[second] -= pull;
        }
        for (std::size_t i = 0; i < count; ++i) {
            m_positions[i] += shifts[i];
            largest = std::max(largest, std::hypot(shifts[i].x(), shifts[i].y()));
        }
        if (largest < SettledShift)
            return;
    }
}

// The file's coordinates seen face on: projected onto the plane in which the atoms spread most.
void MoleculeDepiction::UseProjection()
{
    m_source = Source::Projection;
    if (m_atoms.empty())
        return;
    OpenBabel::vector3 centre(0.0, 0.0, 0.0);
    for (const Atom* atom : m_atoms)
        centre += Coordinates(*atom);
    centre /= static_cast<double>(m_atoms.size());
    double spread[3][3] = {};
    for (const Atom* atom : m_atoms) {
        const OpenBabel::vector3 offset = Coordinates(*atom) - centre;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                spread[i][j] += offset[i] * offset[j];
        }
    }
    OpenBabel::vector3 values;
    const OpenBabel::matrix3x3 axes = OpenBabel::matrix3x3(spread).findEigenvectorsIfSymmetric(values);
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&values](int a, int b) { return values[a] > values[b]; });
    const OpenBabel::vector3 first = axes.GetColumn(static_cast<unsigned int>(order[0]));
    const OpenBabel::vector3 second = axes.GetColumn(static_cast<unsigned int>(order[1]));
    for (std::size_t i = 0; i < m_atoms.size(); ++i) {
        const OpenBabel::vector3 offset = Coordinates(*m_atoms[i]) - centre;
        m_positions[i] = QPointF(OpenBabel::dot(offset, first), OpenBabel::dot(offset, second));
    }
}

// Pairs of heavy atoms drawn on top of each other.
std::size_t MoleculeDepiction::CountClashes(const std::vector<QPointF>& positions) const
{
    const double limit = ClashDistance * MedianBondLength(positions);
    std::size_t clashes = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (m_atoms[i]->GetElement() == "H")
            continue;
        for (std::size_t j = i + 1; j < positions.size(); ++j) {
            if (m_atoms[j]->GetElement() != "H" && QLineF(positions[i], positions[j]).length() < limit)
                ++clashes;
        }
    }
    return clashes;
}

// The last resort for atoms without usable coordinates: a square grid in file order.
void MoleculeDepiction::UseGrid()
{
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(m_atoms.size()))));
    for (std::size_t i = 0; i < m_positions.size(); ++i)
        m_positions[i] = QPointF(static_cast<double>(i % side), -static_cast<double>(i / side));
    m_source = Source::Grid;
}

void MoleculeDepiction::FindCarbonHydrogens()
{
    std::vector<int> neighbours(m_atoms.size(), 0);
    std::vector<bool> onCarbon(m_atoms.size(), false);
    for (const Bond* bond : m_bonds) {
        const auto first = static_cast<std::size_t>(IndexOf(bond->GetFirstAtom()));
        const auto second = static_cast<std::size_t>(IndexOf(bond->GetSecondAtom()));
        ++neighbours[first];
        ++neighbours[second];
        onCarbon[first] = onCarbon[first] || m_atoms[second]->GetElement() == "C";
        onCarbon[second] = onCarbon[second] || m_atoms[first]->GetElement() == "C";
    }
    m_carbonHydrogens.resize(m_atoms.size());
    for (std::size_t i = 0; i < m_atoms.size(); ++i)
        m_carbonHydrogens[i] = m_atoms[i]->GetElement() == "H" && neighbours[i] == 1 && onCarbon[i];
}

// 1 when no bond has a length.
double MoleculeDepiction::MedianBondLength(const std::vector<QPointF>& positions) const
{
    std::vector<double> lengths;
    lengths.reserve(m_bonds.size());
    for (const Bond* bond : m_bonds) {
        const double length = QLineF(positions[static_cast<std::size_t>(IndexOf(bond->GetFirstAtom()))],
                                     positions[static_cast<std::size_t>(IndexOf(bond->GetSecondAtom()))])
                                  .length();
        if (length > SamePoint)
            lengths.push_back(length);
    }
    if (lengths.empty())
        return 1.0;
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
}

// Scales the drawing so that a typical bond is one unit long, whatever the units of the coordinates.
void MoleculeDepiction::NormaliseBondLength()
{
    const double scale = 1.0 / MedianBondLength(m_positions);
    for (QPointF& position : m_positions)
        position *= scale;
}
