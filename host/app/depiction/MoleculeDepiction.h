#pragma once

#include "app/chemistry/DepictionLayout.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Atom;
class Bond;
class Molecule;
struct RecordDetails;

// Where each atom of one molecule is drawn, in units of about one bond length, with y growing upwards. A flat 2D
// molecule keeps its own coordinates; a 3D molecule, or one whose atoms all share a point, is laid out in 2D by Open
// Babel. A molecule too large for that, or one the layout draws with atoms on top of each other, is projected onto
// the plane in which its atoms spread most; atoms without usable coordinates go on a grid. The atoms' own
// coordinates are never changed. The molecule must outlive the depiction.
//
// Made in two steps so that Open Babel's part can run on a worker: at once, the file's coordinates (seen face on
// when 3D), marked provisional; then Complete with what DepictionLayout computed from LayoutInput.
class MoleculeDepiction
{
public:
    enum class Source { File, Layout, Projection, Grid };
    enum class Completion { Now, Later };

    // Above this many atoms aromatic rings and implicit hydrogens are not perceived: the drawing is final at once.
    static constexpr std::size_t PerceptionAtomLimit = 1000;
    // Above this many atoms Open Babel's 2D layout takes longer than a user waits for a drawing (its cost climbs
    // steeply: see bench_app_depiction's LayOutProteinPrefix), so the projection is kept.
    static constexpr std::size_t LayoutAtomLimit = 64;

    // Now: complete on the calling thread, unless Open Babel is busy reading a file (then provisional).
    explicit MoleculeDepiction(Molecule& molecule, Completion completion = Completion::Now);

    // What DepictionLayout needs; meaningful while provisional.
    DepictionLayout::Input LayoutInput() const;
    // Takes the aromatic rings, implicit hydrogens and layout; the depiction is then final.
    void Complete(const DepictionLayout::Result& result);
    // Keeps the drawing as it is, final (its layout took too long).
    void Settle();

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
    // From the file, 0 where it says nothing: the mass number, the R-group number, +1 for a wedge bond and -1 for
    // a hash bond (narrow end at the bond's first atom), the file's own number of an atom where it differs from the
    // atom's position.
    int Isotope(std::size_t atom) const;
    int RGroup(std::size_t atom) const;
    int Stereo(std::size_t bond) const;
    std::uint32_t FileNumber(std::size_t atom) const;
    // Hydrogens that the file leaves implicit on the atom; 0 while provisional.
    int ImplicitHydrogens(std::size_t atom) const;
    // True until completed or settled: the drawing is the coordinates seen face on, without aromatic rings.
    bool IsProvisional() const;

private:
    void Collect(Molecule& molecule);
    bool HasUsable2D() const;
    void Finish();
    void UseLayout(const std::vector<QPointF>& laidOut);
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
    bool m_usable2D = false;
    std::vector<Atom*> m_atoms;
    std::vector<Bond*> m_bonds;
    // Each drawn bond's place among the molecule's bonds, which is its record's.
    std::vector<std::size_t> m_bondRecords;
    const RecordDetails* m_details = nullptr;
    std::unordered_map<const Atom*, int> m_indices;
    std::vector<QPointF> m_positions;
    std::vector<bool> m_carbonHydrogens;
    std::vector<bool> m_aromaticBonds;
    std::vector<int> m_implicitHydrogens;
    std::vector<std::vector<std::size_t>> m_aromaticRings;
    QRectF m_extent;
};
