/*
 * Turns a depiction request into a molecule as RDKit draws it. Make takes the molecule from
 * StructureDepictor::Prepare and draws it once on a canvas that sizes itself. From that drawing it
 * reads the canvas size, each atom's drawn position, the graph source of each atom and bond, and
 * the median bond length. Later calls redraw the same molecule with the same Configure options, as
 * SVG or onto a caller's image through ContextDrawer, so those positions hold there too.
 */
#include "app/chemistry/DrawnStructure.h"

#include "app/chemistry/RdkitMolecule.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/MolDraw2D/MolDraw2DCairo.h>
#include <GraphMol/MolDraw2D/MolDraw2DSVG.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// RDKit's cairo drawer, painting into a context it is given as it is (its own start would replace it).
class ContextDrawer : public RDKit::MolDraw2DCairo
{
public:
    ContextDrawer(int width, int height, cairo_t* context)
        : RDKit::MolDraw2DCairo(width, height, context)
    {
        needs_init_ = false;
    }
};

// The same options for measuring and painting, so that the painted atoms are where the canvas says.
void Configure(RDKit::MolDraw2D& drawer)
{
    drawer.drawOptions().fixedBondLength = DrawnStructure::BondPixels;
    // RDKit's layouts have bonds 1.5 long; a canvas that fits the drawing is this many pixels to one.
    drawer.drawOptions().scalingFactor = DrawnStructure::BondPixels / 1.5;
    drawer.drawOptions().clearBackground = false;
}

int SourceOf(const RDKit::RDProps& item)
{
    // An atom or bond without the source property reads -1.
    int source = -1;
    item.getPropIfPresent(RdkitMolecule::SourceProperty, source);
    return source;
}

}

std::shared_ptr<const DrawnStructure> DrawnStructure::Make(const StructureDepictor::Request& request,
                                                           std::string& problem)
{
    std::unique_ptr<RDKit::RWMol> mol = StructureDepictor::Prepare(request, problem);
    if (!mol)
        return {};
    std::shared_ptr<DrawnStructure> drawn(new DrawnStructure);
    try {
        // A canvas that fits the drawing at BondPixels per bond.
        RDKit::MolDraw2DCairo measure(-1, -1);
        Configure(measure);
        // The drawer takes mol as Prepare left it, so the atom indices passed to getDrawCoords are
        // mol's own.
        measure.drawOptions().prepareMolsBeforeDrawing = false;
        measure.drawMolecule(*mol);
        drawn->m_canvas = QSizeF(measure.width(), measure.height());
        for (const RDKit::Atom* atom : mol->atoms()) {
            const RDGeom::Point2D point = measure.getDrawCoords(static_cast<int>(atom->getIdx()));
            drawn->m_atoms.emplace_back(point.x, point.y);
            drawn->m_atomSources.push_back(SourceOf(*atom));
        }
        std::vector<double> lengths;
        for (const RDKit::Bond* bond : mol->bonds()) {
            drawn->m_bondSources.push_back(SourceOf(*bond));
            // Positions are index-aligned with mol's atoms, so a bond's end indices pick its drawn
            // endpoints.
            const QPointF along = drawn->m_atoms[bond->getEndAtomIdx()] - drawn->m_atoms[bond->getBeginAtomIdx()];
            lengths.push_back(std::hypot(along.x(), along.y()));
        }
        if (!lengths.empty()) {
            // This takes the median of the drawn lengths: with 30, 40 and 60, middle index 1 gives
            // 40, and with four lengths index 2, the upper middle, is used. The floor of 1 keeps
            // it positive, and with no bonds it stays BondPixels.
            std::nth_element(lengths.begin(), lengths.begin() + static_cast<long>(lengths.size() / 2), lengths.end());
            drawn->m_bondLength = std::max(1.0, lengths[lengths.size() / 2]);
        }
    } catch (const std::exception& error) {
        // Any drawing failure gives null with its message, and the partly filled object is
        // dropped.
        problem = error.what();
        return {};
    }
    drawn->m_molecule = std::move(mol);
    return drawn;
}

DrawnStructure::~DrawnStructure() = default;

QSizeF DrawnStructure::CanvasSize() const
{
    return m_canvas;
}

double DrawnStructure::BondLength() const
{
    return m_bondLength;
}

std::size_t DrawnStructure::AtomCount() const
{
    return m_atoms.size();
}

std::size_t DrawnStructure::BondCount() const
{
    return m_bondSources.size();
}

QPointF DrawnStructure::AtomPosition(std::size_t atom) const
{
    return m_atoms[atom];
}

int DrawnStructure::AtomSource(std::size_t atom) const
{
    return m_atomSources[atom];
}

int DrawnStructure::BondSource(std::size_t bond) const
{
    return m_bondSources[bond];
}

std::pair<std::size_t, std::size_t> DrawnStructure::BondAtoms(std::size_t bond) const
{
    const RDKit::Bond* drawn = m_molecule->getBondWithIdx(static_cast<unsigned int>(bond));
    // bond is an index into the drawn molecule, below BondCount.
    return {drawn->getBeginAtomIdx(), drawn->getEndAtomIdx()};
}

const RDKit::ROMol& DrawnStructure::Molecule() const
{
    return *m_molecule;
}

std::string DrawnStructure::Smiles() const
{
    return RDKit::MolToSmiles(*m_molecule);
}

std::string DrawnStructure::Molfile() const
{
    // The molfile includes stereo, uses the default conformer and is not kekulized, so aromatic
    // bonds stay as the molecule holds them.
    return RDKit::MolToMolBlock(*m_molecule, true, -1, false);
}

std::string DrawnStructure::Svg() const
{
    RDKit::MolDraw2DSVG drawer(static_cast<int>(m_canvas.width()), static_cast<int>(m_canvas.height()));
    Configure(drawer);
    // Unlike Paint, the SVG gets a background of its own.
    drawer.drawOptions().clearBackground = true;
    drawer.drawOptions().prepareMolsBeforeDrawing = false;
    drawer.drawMolecule(*m_molecule);
    drawer.finishDrawing();
    return drawer.getDrawingText();
}

void DrawnStructure::Paint(const Image& image, double scale, QPointF offset, const Highlights& highlights) const
{
    // The surface paints straight into the image's pixels, which must stay valid for the whole
    // call.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits, CAIRO_FORMAT_ARGB32, image.width,
                                                                   image.height, image.bytesPerLine);
    cairo_t* context = cairo_create(surface);
    cairo_matrix_t matrix;
    // A canvas point maps as x' = scale x + dx. With scale 2 and offset (5, 5), an atom at (10,
    // 20) lands at (25, 45).
    cairo_matrix_init(&matrix, scale, 0.0, 0.0, scale, offset.x(), offset.y());
    cairo_set_matrix(context, &matrix);
    {
        // The drawer lives in this block so that it is destroyed before the context it draws on.
        ContextDrawer drawer(static_cast<int>(m_canvas.width()), static_cast<int>(m_canvas.height()), context);
        Configure(drawer);
        drawer.drawOptions().prepareMolsBeforeDrawing = false;
        drawer.drawOptions().highlightColour =
            RDKit::DrawColour(highlights.colour[0], highlights.colour[1], highlights.colour[2]);
        drawer.drawMolecule(*m_molecule, &highlights.atoms, &highlights.bonds);
    }
    cairo_destroy(context);
    // Flushing makes cairo's drawing reach the image's bytes before the surface is released.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}
