#pragma once

#include "app/chemistry/StructureDepictor.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Atom;
class Bond;
class DrawnStructure;
class Molecule;
struct ChemicalGraph;
struct RecordDetails;

// How one molecule is drawn. RDKit draws it (DrawnStructure: its layout, or the file's 2D drawing, with its labels,
// Kekule bonds, wedges, radicals and charges) from the molecule as the file states it; until that arrives from the
// layout worker (LayoutInput goes to it, its result to Complete), or for a molecule above LayoutAtomLimit heavy
// atoms, the drawing is the skeleton of the file's coordinates (seen face on when 3D, on a grid when they are all
// one point). Positions are in bond lengths, y upwards. The molecule must outlive the depiction.
class MoleculeDepiction
{
public:
    enum class Source { File, Layout, Projection, Grid };

    struct Style
    {
        // Hydrogens on carbon drawn as atoms, the file's and the implicit ones.
        bool carbonHydrogens = false;
        // Each atom's number written beside it (NumberText).
        bool atomNumbers = false;
    };

    // RDKit lays out 500 atoms in about a second on the worker; a protein beyond this keeps the skeleton.
    static constexpr std::size_t LayoutAtomLimit = 1000;

    // The graph is the file's statement of the molecule (its hydrogen counts, radicals, stereo); without one, or
    // for other atoms than the molecule's, it is made from the molecule's atoms and bonds. Provisional when RDKit is
    // to draw it.
    MoleculeDepiction(Molecule& molecule, std::shared_ptr<const ChemicalGraph> graph, Style style);
    explicit MoleculeDepiction(Molecule& molecule);
    ~MoleculeDepiction();

    // What RDKit needs; meaningful while provisional.
    StructureDepictor::Request LayoutInput() const;
    // Takes RDKit's drawing (null: it could not draw the molecule, the skeleton stays); the depiction is then final.
    void Complete(std::shared_ptr<const DrawnStructure> drawn);
    // Keeps the skeleton, final (its layout took too long).
    void Settle();

    Style GetStyle() const;
    Source GetSource() const;
    // Atoms and bonds in the data model's order.
    const std::vector<Atom*>& Atoms() const;
    const std::vector<Bond*>& Bonds() const;
    // -1 for an atom of another molecule.
    int IndexOf(const Atom* atom) const;
    // Null while the skeleton is drawn.
    const DrawnStructure* Drawn() const;
    // The drawn atom or bond that shows this one; -1 when it is not drawn (a hydrogen in its atom's label, or
    // while the skeleton is drawn).
    int DrawnAtomOf(std::size_t atom) const;
    int DrawnBondOf(std::size_t bond) const;
    // Where the atom is: on RDKit's drawing when there is one, on the skeleton otherwise.
    QPointF PositionOf(std::size_t atom) const;
    // What is drawn, labels included.
    QRectF Extent() const;

    // A hydrogen bound to one carbon only, which the skeleton leaves out unless asked for.
    bool IsCarbonHydrogen(std::size_t atom) const;
    // The file's own number of an atom where it differs from the atom's position, 0 otherwise.
    std::uint32_t FileNumber(std::size_t atom) const;
    // "12", or "12 [2131]" with the file's own number.
    QString NumberText(std::size_t atom) const;
    // True until completed or settled.
    bool IsProvisional() const;

private:
    void Collect(Molecule& molecule);
    ChemicalGraph GraphFromAtoms() const;
    void UseProjection();
    void UseGrid();
    void FindCarbonHydrogens();
    void NormaliseBondLength();

    Source m_source = Source::File;
    Style m_style;
    bool m_provisional = false;
    bool m_usable2D = false;
    std::size_t m_heavyAtoms = 0;
    std::vector<Atom*> m_atoms;
    std::vector<Bond*> m_bonds;
    const RecordDetails* m_details = nullptr;
    std::shared_ptr<const ChemicalGraph> m_graph;
    std::unordered_map<const Atom*, int> m_indices;
    std::vector<QPointF> m_positions;
    std::vector<bool> m_carbonHydrogens;
    std::shared_ptr<const DrawnStructure> m_drawn;
    std::vector<int> m_drawnAtoms;
    std::vector<int> m_drawnBonds;
    QRectF m_extent;
};
