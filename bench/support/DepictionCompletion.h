#pragma once

#include "app/chemistry/DrawnStructure.h"
#include "app/depiction/MoleculeDepiction.h"

#include <string>

// The depiction completed as the layout worker completes it, here on the measured thread.
inline void Complete(MoleculeDepiction& depiction)
{
    if (!depiction.IsProvisional())
        return;
    std::string problem;
    depiction.Complete(DrawnStructure::Make(depiction.LayoutInput(), problem));
}
