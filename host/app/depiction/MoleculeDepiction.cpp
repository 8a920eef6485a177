/*
 * Draws one molecule from the data model's atoms and bonds, first as a skeleton and then, once the
 * layout worker delivers it, as RDKit's drawing. The constructor collects atoms and bonds in tree
 * order and keeps a usable flat drawing as it is. Other coordinates are projected onto their
 * widest plane, with a grid as the fallback, and the result is scaled so that the median bond is
 * one unit long. LayoutInput builds the worker's request. Complete maps the returned drawing's
 * atoms and bonds back to the molecule's by their source indices, after which positions and extent
 * come from the drawing; Settle or a null drawing keeps the skeleton.
 */
#include "app/depiction/MoleculeDepiction.h"

#include "app/chemistry/ChemicalGraph.h"
#include "app/chemistry/ElementTable.h"
#include "app/chemistry/DrawnStructure.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/RecordDetails.h"
#include "chem/TreeIterator.h"

#include <openbabel/math/matrix3x3.h>

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Coordinates closer than this count as one point.
constexpr double SamePoint = 1e-4;

// NaN or infinite coordinates become 0, so extents, projections and bond lengths stay finite.
double Finite(double coordinate)
{
    return std::isfinite(coordinate) ? coordinate : 0.0;
}

QRectF ExtentOf(const std::vector<QPointF>& points)
{
    // No points give a null rectangle of zero size, so AllAtOnePoint treats an empty molecule as a
    // single point.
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

// Reads a per-atom record value; it is 0 when the list is shorter than the atom index.
template <class T> int ValueAt(const std::vector<T>& values, std::size_t index)
{
    return index < values.size() ? static_cast<int>(values[index]) : 0;
}

bool AllAtOnePoint(const std::vector<QPointF>& points)
{
    const QRectF extent = ExtentOf(points);
    return extent.width() < SamePoint && extent.height() < SamePoint;
}

// Puts the smaller index first so that a bond matches whichever way round its two ends are listed.
std::pair<int, int> Pair(int first, int second)
{
    return {std::min(first, second), std::max(first, second)};
}

}

MoleculeDepiction::MoleculeDepiction(Molecule& molecule, std::shared_ptr<const ChemicalGraph> graph, Style style)
    : m_style(style)
{
    Collect(molecule);
    // A graph with a different atom count is dropped, and LayoutInput then builds one from the
    // atoms. This keeps graph indices equal to the depiction's atom indices.
    if (graph && graph->atoms.size() == m_atoms.size())
        m_graph = std::move(graph);
    FindCarbonHydrogens();
    if (!m_usable2D)
        UseProjection();
    // A single atom stays where it is. Two or more on one point, even after projection, are spread
    // on a grid so that there are bond lengths to normalise.
    if (AllAtOnePoint(m_positions) && m_atoms.size() > 1)
        UseGrid();
    NormaliseBondLength();
    m_extent = ExtentOf(m_positions);
    // Empty molecules and those above LayoutAtomLimit heavy atoms are final at once and are never
    // sent to RDKit.
    m_provisional = !m_atoms.empty() && m_heavyAtoms <= LayoutAtomLimit;
}

MoleculeDepiction::MoleculeDepiction(Molecule& molecule)
    : MoleculeDepiction(molecule, nullptr, Style())
{
}

MoleculeDepiction::~MoleculeDepiction() = default;

StructureDepictor::Request MoleculeDepiction::LayoutInput() const
{
    StructureDepictor::Request request;
    request.graph = m_graph ? *m_graph : GraphFromAtoms();
    request.carbonHydrogens = m_style.carbonHydrogens;
    // One note per atom, in model order, using the same text as the skeleton's numbers.
    if (m_style.atomNumbers) {
        for (std::size_t i = 0; i < m_atoms.size(); ++i)
            request.atomNotes.push_back(NumberText(i).toStdString());
    }
    return request;
}

void MoleculeDepiction::Complete(std::shared_ptr<const DrawnStructure> drawn)
{
    // A depiction that is already completed or settled ignores any later result.
    if (!m_provisional)
        return;
    m_provisional = false;
    if (!drawn)
        return;
    m_drawn = std::move(drawn);
    // Model atoms with no drawn counterpart stay at -1. Drawn hydrogens that RDKit added have
    // source -1 and are skipped.
    m_drawnAtoms.assign(m_atoms.size(), -1);
    for (std::size_t i = 0; i < m_drawn->AtomCount(); ++i) {
        const int source = m_drawn->AtomSource(i);
        if (source >= 0 && source < static_cast<int>(m_atoms.size()))
            m_drawnAtoms[static_cast<std::size_t>(source)] = static_cast<int>(i);
    }
    // Bonds by the atoms they join: the file's bond list and the molecule's may differ where the file named a bond
    // twice or to no atom.
    std::map<std::pair<int, int>, int> drawnBonds;
    for (std::size_t i = 0; i < m_drawn->BondCount(); ++i) {
        // Only bonds with both ends from the model are keyed. A later drawn bond between the same
        // two atoms overwrites an earlier one.
        const auto [begin, end] = m_drawn->BondAtoms(i);
        const int first = m_drawn->AtomSource(begin);
        const int second = m_drawn->AtomSource(end);
        if (first >= 0 && second >= 0)
            drawnBonds[Pair(first, second)] = static_cast<int>(i);
    }
    m_drawnBonds.assign(m_bonds.size(), -1);
    for (std::size_t i = 0; i < m_bonds.size(); ++i) {
        const auto found =
            drawnBonds.find(Pair(IndexOf(m_bonds[i]->GetFirstAtom()), IndexOf(m_bonds[i]->GetSecondAtom())));
        if (found != drawnBonds.end())
            m_drawnBonds[i] = found->second;
    }
    // Canvas pixels divided by the drawing's bond length give bond lengths. For example, a 400 by
    // 300 canvas with 40-pixel bonds spans 10 by 7.5 units, placed from y -7.5 to 0 to match
    // PositionOf's flipped y.
    const QSizeF canvas = m_drawn->CanvasSize() / m_drawn->BondLength();
    m_extent = QRectF(QPointF(0.0, -canvas.height()), canvas);
    // The file counts as the source only when its coordinates were a usable flat drawing and the
    // graph, if there is one, is 2D; otherwise RDKit laid the atoms out.
    m_source = m_usable2D && (!m_graph || m_graph->dimension == 2) ? Source::File : Source::Layout;
}

void MoleculeDepiction::Settle()
{
    m_provisional = false;
}

MoleculeDepiction::Style MoleculeDepiction::GetStyle() const
{
    return m_style;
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

const DrawnStructure* MoleculeDepiction::Drawn() const
{
    return m_drawn.get();
}

int MoleculeDepiction::DrawnAtomOf(std::size_t atom) const
{
    // The mapping vectors are filled only in Complete, so the drawn check guards the index.
    return m_drawn ? m_drawnAtoms[atom] : -1;
}

int MoleculeDepiction::DrawnBondOf(std::size_t bond) const
{
    return m_drawn ? m_drawnBonds[bond] : -1;
}

QPointF MoleculeDepiction::PositionOf(std::size_t atom) const
{
    if (!m_drawn)
        return m_positions[atom];
    const int drawn = m_drawnAtoms[atom];
    if (drawn < 0)
        return {};
    // Drawing coordinates grow downwards. Dividing by the bond length and negating y gives
    // bond-length units with y upwards, like the skeleton; an atom with no drawn counterpart sits
    // at the origin.
    const QPointF point = m_drawn->AtomPosition(static_cast<std::size_t>(drawn)) / m_drawn->BondLength();
    return QPointF(point.x(), -point.y());
}

QRectF MoleculeDepiction::Extent() const
{
    return m_extent;
}

bool MoleculeDepiction::IsCarbonHydrogen(std::size_t atom) const
{
    return m_carbonHydrogens[atom];
}

std::uint32_t MoleculeDepiction::FileNumber(std::size_t atom) const
{
    // Returns 0 without details, beyond their list, or when the file's number equals the 1-based
    // position. For example, atom index 11 numbered 12 gives 0, while numbered 2131 it gives 2131.
    if (!m_details || atom >= m_details->atomNumbers.size() || m_details->atomNumbers[atom] == atom + 1)
        return 0;
    return m_details->atomNumbers[atom];
}

QString MoleculeDepiction::NumberText(std::size_t atom) const
{
    const std::uint32_t fileNumber = FileNumber(atom);
    const QString position = QString::number(atom + 1);
    return fileNumber == 0 ? position : QStringLiteral("%1 [%2]").arg(position).arg(fileNumber);
}

bool MoleculeDepiction::IsProvisional() const
{
    return m_provisional;
}

void MoleculeDepiction::Collect(Molecule& molecule)
{
    // m_indices is filled before the bonds are read so that IndexOf can reject bonds to atoms
    // outside this molecule.
    DescendentIterator atoms(&molecule, Atom::classType, false, Iterator::Ignore);
    while (Object* atom = atoms.GetNext()) {
        m_indices.emplace(static_cast<Atom*>(atom), static_cast<int>(m_atoms.size()));
        m_atoms.push_back(static_cast<Atom*>(atom));
        // Only hydrogens are left out of the heavy-atom count that is compared with
        // LayoutAtomLimit.
        m_heavyAtoms += static_cast<Atom*>(atom)->GetElement() == "H" ? 0 : 1;
    }
    DescendentIterator bonds(&molecule, Bond::classType, false, Iterator::Ignore);
    while (Object* object = bonds.GetNext()) {
        auto* bond = static_cast<Bond*>(object);
        // A bond to an atom outside the molecule cannot be drawn.
        if (IndexOf(bond->GetFirstAtom()) >= 0 && IndexOf(bond->GetSecondAtom()) >= 0)
            m_bonds.push_back(bond);
    }
    m_details = molecule.GetRecordDetails();
    m_positions.reserve(m_atoms.size());
    for (const Atom* atom : m_atoms)
        m_positions.emplace_back(Finite(atom->GetX()), Finite(atom->GetY()));
    // Judged once, before the positions are replaced by a projection or a grid.
    const bool flat =
        std::all_of(m_atoms.begin(), m_atoms.end(), [](const Atom* atom) { return Finite(atom->GetZ()) == 0.0; });
    // The coordinates count as a 2D drawing only when every z is 0 and the atoms do not all share
    // one x, y point.
    m_usable2D = flat && !AllAtOnePoint(m_positions);
}

// A molecule no file states (one a protocol made): its atoms' usual valences give the hydrogens, its coordinates
// the dimension.
ChemicalGraph MoleculeDepiction::GraphFromAtoms() const
{
    ChemicalGraph graph;
    bool spread = false;
    for (std::size_t i = 0; i < m_atoms.size(); ++i) {
        const Atom& atom = *m_atoms[i];
        ChemicalGraph::Atom added;
        added.element = ElementTable::AtomicNumber(atom.GetElement());
        added.isotope = m_details ? ValueAt(m_details->isotopes, i) : 0;
        added.rGroup = m_details ? ValueAt(m_details->rGroups, i) : 0;
        added.charge = atom.GetCharge();
        // -1 marks the hydrogen count as not stated.
        added.hydrogens = -1;
        added.x = Finite(atom.GetX());
        added.y = Finite(atom.GetY());
        added.z = Finite(atom.GetZ());
        spread = spread || added.z != 0.0;
        graph.atoms.push_back(added);
    }
    for (const Bond* bond : m_bonds)
        graph.bonds.push_back({IndexOf(bond->GetFirstAtom()), IndexOf(bond->GetSecondAtom()), bond->GetOrder()});
    // A usable flat drawing is 2D and any nonzero z makes it 3D. Anything else is 0, for example
    // flat atoms that all sit on one point.
    graph.dimension = m_usable2D ? 2 : spread ? 3 : 0;
    return graph;
}

// The file's coordinates seen face on: projected onto the plane in which the atoms spread most.
void MoleculeDepiction::UseProjection()
{
    // Set first so that an empty molecule, which returns early, is still marked as projected.
    m_source = Source::Projection;
    if (m_atoms.empty())
        return;
    OpenBabel::vector3 centre(0.0, 0.0, 0.0);
    for (const Atom* atom : m_atoms)
        centre += Coordinates(*atom);
    centre /= static_cast<double>(m_atoms.size());
    // The summed outer products of offsets from the centroid form a symmetric scatter matrix; its
    // eigenvectors are the directions in which the atoms spread.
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
    // Axes are sorted by descending eigenvalue, so the first two span the plane of widest spread.
    std::sort(order, order + 3, [&values](int a, int b) { return values[a] > values[b]; });
    const OpenBabel::vector3 first = axes.GetColumn(static_cast<unsigned int>(order[0]));
    const OpenBabel::vector3 second = axes.GetColumn(static_cast<unsigned int>(order[1]));
    for (std::size_t i = 0; i < m_atoms.size(); ++i) {
        const OpenBabel::vector3 offset = Coordinates(*m_atoms[i]) - centre;
        // Each atom's position is its offset from the centroid measured along the two widest axes.
        m_positions[i] = QPointF(OpenBabel::dot(offset, first), OpenBabel::dot(offset, second));
    }
}

// The last resort for atoms without usable coordinates: a square grid in file order.
void MoleculeDepiction::UseGrid()
{
    // The side is the ceiling of the square root of the atom count. For 10 atoms the side is 4, so
    // atom index 5 lands at (1, -1), and rows fill downwards.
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
        // These casts hold because Collect kept only bonds whose two atoms are both in the
        // molecule.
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

// Scales the skeleton so that a typical bond is one unit long, whatever the units of the coordinates.
void MoleculeDepiction::NormaliseBondLength()
{
    std::vector<double> lengths;
    lengths.reserve(m_bonds.size());
    for (const Bond* bond : m_bonds) {
        const double length = QLineF(m_positions[static_cast<std::size_t>(IndexOf(bond->GetFirstAtom()))],
                                     m_positions[static_cast<std::size_t>(IndexOf(bond->GetSecondAtom()))])
                                  .length();
        // Near-zero bonds are left out so that stacked atoms cannot shrink the median to zero.
        if (length > SamePoint)
            lengths.push_back(length);
    }
    // With no measurable bond the positions keep their original units.
    if (lengths.empty())
        return;
    // This takes the upper median. For lengths 1.4, 1.5, 1.5 and 3.0, index 2 holds 1.5, so every
    // position is divided by 1.5 and a typical bond becomes 1 unit long.
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    for (QPointF& position : m_positions)
        position /= *middle;
}
