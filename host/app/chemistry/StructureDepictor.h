#pragma once

#include "app/chemistry/ChemicalGraph.h"

#include <memory>
#include <string>
#include <vector>

namespace RDKit {
class RWMol;
}

// Lays out and draws one molecule with RDKit, on plain input and result values so that it runs on any thread and
// needs no lock: the drawn molecule (hydrogens left implicit except those that carry stereo or were asked for, 2D
// coordinates, Kekule bonds, wedges as drawn), the same as a molfile, and, when a size is given, an SVG drawing.
// A 2D record keeps the file's drawing; any other record is laid out with CoordGen.
class StructureDepictor
{
public:
    struct Request
    {
        ChemicalGraph graph;
        // Draw the hydrogens on carbon, the file's and the implicit ones.
        bool carbonHydrogens = false;
        // Written beside the graph's atoms when not empty, one per graph atom (empty for none).
        std::vector<std::string> atomNotes;
        // The SVG's size in pixels; no SVG when either is 0.
        int width = 0;
        int height = 0;
    };
    struct Result
    {
        struct Atom
        {
            // The graph atom drawn here, -1 for a hydrogen that the file leaves implicit.
            int source = -1;
            int element = 0;
            // Hydrogens written in the atom's label.
            int hydrogens = 0;
            // Layout coordinates, about one unit per bond, y upwards.
            double x = 0;
            double y = 0;
            // Where the atom is in the SVG, in its pixels.
            double drawX = 0;
            double drawY = 0;
        };
        struct Bond
        {
            int begin = 0;
            int end = 0;
            int order = 1;
            // +1 a wedge, -1 a hash, the narrow end at begin; 0 a plain bond.
            int wedge = 0;
            // The graph bond drawn here, -1 for a bond to an added hydrogen.
            int source = -1;
        };

        std::vector<Atom> atoms;
        std::vector<Bond> bonds;
        std::string molfile;
        std::string svg;
        // Empty when the molecule was drawn.
        std::string problem;
    };

    static Result Depict(const Request& request);
    // The molecule as it is drawn, ready for RDKit's drawer: hydrogens settled, 2D coordinates, Kekule bonds,
    // wedges, and the request's atom notes; every atom and bond from the graph carries its position there as
    // RdkitMolecule::SourceProperty. Null with the problem when RDKit cannot make sense of it.
    static std::unique_ptr<RDKit::RWMol> Prepare(const Request& request, std::string& problem);
};
