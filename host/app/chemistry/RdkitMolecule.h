#pragma once

#include <memory>
#include <string>

struct ChemicalGraph;

namespace RDKit {
class RWMol;
}

// Builds RDKit's molecule from a ChemicalGraph: the file's atoms with their hydrogen counts fixed (so that radicals
// stay radicals), its bonds in Kekule form, and its stereo, read from the coordinates of a 3D record or from the
// graph's centres and double bonds otherwise. Every atom and bond carries its position in the graph as the
// property SourceProperty, so that whatever is drawn from it can be traced back to the file. Needs no lock.
class RdkitMolecule
{
public:
    static const std::string SourceProperty;

    // Null with a reason when RDKit cannot make sense of the molecule.
    static std::unique_ptr<RDKit::RWMol> Build(const ChemicalGraph& graph, std::string& problem);
};
