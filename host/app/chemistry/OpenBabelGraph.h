#pragma once

#include "app/chemistry/ChemicalGraph.h"

namespace OpenBabel {
class OBMol;
}

// Copies a molecule Open Babel has read into a ChemicalGraph: its atoms, hydrogen counts, radicals and bonds, and,
// unless the record is 3D, the tetrahedral and cis/trans stereo Open Babel perceived from the file's wedges,
// parities or line notation. The caller holds Open Babel's lock.
class OpenBabelGraph
{
public:
    static ChemicalGraph From(OpenBabel::OBMol& mol);
};
