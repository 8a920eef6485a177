#pragma once

#include "app/chemistry/StructureDepictor.h"

#include <QPointF>
#include <QSizeF>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace RDKit {
class ROMol;
}

// One molecule as RDKit draws it: the molecule StructureDepictor prepared and where RDKit's drawer puts each of its
// atoms on a canvas of its own size (BondPixels per bond, y downwards). Made on any thread; painted on the image of
// the window at any scale and offset by the same drawer (through cairo), so what is on screen is RDKit's drawing and
// its atoms are where the canvas says.
class DrawnStructure
{
public:
    static constexpr double BondPixels = 40.0;

    struct Highlights
    {
        // Indices of the drawn molecule's atoms and bonds.
        std::vector<int> atoms;
        std::vector<int> bonds;
        // Red, green and blue in [0, 1].
        std::array<double, 3> colour{1.0, 0.5, 0.5};
    };
    // 32-bit premultiplied ARGB pixels in native byte order, as cairo and Qt's image keep them.
    struct Image
    {
        unsigned char* bits = nullptr;
        int width = 0;
        int height = 0;
        int bytesPerLine = 0;
    };

    // Null with the problem when RDKit cannot draw the molecule.
    static std::shared_ptr<const DrawnStructure> Make(const StructureDepictor::Request& request, std::string& problem);

    ~DrawnStructure();

    QSizeF CanvasSize() const;
    // The drawn length of a typical bond on the canvas.
    double BondLength() const;
    std::size_t AtomCount() const;
    std::size_t BondCount() const;
    // On the canvas.
    QPointF AtomPosition(std::size_t atom) const;
    // The graph atom or bond drawn here; -1 for a hydrogen the drawing added, or its bond.
    int AtomSource(std::size_t atom) const;
    int BondSource(std::size_t bond) const;
    std::pair<std::size_t, std::size_t> BondAtoms(std::size_t bond) const;
    const RDKit::ROMol& Molecule() const;
    // The molecule as drawn: canonical isomeric SMILES, a molfile with the drawn coordinates and wedges, and RDKit's
    // drawing as SVG the size of the canvas.
    std::string Smiles() const;
    std::string Molfile() const;
    std::string Svg() const;

    // Paints onto the image, a canvas point (x, y) landing at (scale x + dx, scale y + dy).
    void Paint(const Image& image, double scale, QPointF offset, const Highlights& highlights) const;

private:
    DrawnStructure() = default;

    std::unique_ptr<RDKit::ROMol> m_molecule;
    QSizeF m_canvas;
    double m_bondLength = BondPixels;
    std::vector<QPointF> m_atoms;
    std::vector<int> m_atomSources;
    std::vector<int> m_bondSources;
};
