#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <unordered_map>
#include <vector>

class Atom;
class Bond;
class Molecule;

// Where each atom of one molecule is drawn, in units of about one bond length, with y growing upwards. Computed
// once from the data model: a flat 2D molecule keeps its own coordinates; a 3D molecule, or one whose atoms all
// share a point, is laid out in 2D by Open Babel. A molecule too large for that, or one the layout draws with atoms
// on top of each other, is projected onto the plane in which its atoms spread most; atoms without usable
// coordinates go on a grid. The atoms' own coordinates are never changed. The molecule must outlive the depiction.
class MoleculeDepiction
{
public:
    enum class Source { File, Layout, Projection, Grid };

    // Above this many atoms the 2D layout would keep the user waiting, so the xy projection is drawn.
    static constexpr std::size_t LayoutAtomLimit = 1000;

    explicit MoleculeDepiction(Molecule& molecule);

    Source GetSource() const;
    // Atoms and bonds in the data model's order.
    const std::vector<Atom*>& Atoms() const;
    const std::vector<Bond*>& Bonds() const;
    // -1 for an atom of another molecule.
    int IndexOf(const Atom* atom) const;
    QPointF PositionOf(std::size_t atom) const;
    QRectF Extent() const;

    // A hydrogen bound to one carbon only, which chemists leave out of a drawing.
    bool IsCarbonHydrogen(std::size_t atom) const;
    bool IsAromatic(std::size_t bond) const;
    // Each aromatic ring as the indices of its atoms.
    const std::vector<std::vector<std::size_t>>& AromaticRings() const;
    // True when Open Babel was busy reading a file: the drawing is the coordinates seen face on, without aromatic
    // rings, and is worth making again later.
    bool IsProvisional() const;

private:
    void Collect(Molecule& molecule);
    bool HasUsable2D() const;
    void LayOut();
    void UseProjection();
    void UseGrid();
    void Untangle();
    bool IsReadable(const std::vector<QPointF>& positions) const;
    std::size_t CountClashes(const std::vector<QPointF>& positions) const;
    double MedianBondLength(const std::vector<QPointF>& positions) const;
    void FindCarbonHydrogens();
    void NormaliseBondLength();

    Source m_source = Source::File;
    bool m_provisional = false;
    std::vector<Atom*> m_atoms;
    std::vector<Bond*> m_bonds;
    std::unordered_map<const Atom*, int> m_indices;
    std::vector<QPointF> m_positions;
    std::vector<bool> m_carbonHydrogens;
    std::vector<bool> m_aromaticBonds;
    std::vector<std::vector<std::size_t>> m_aromaticRings;
    QRectF m_extent;
};
