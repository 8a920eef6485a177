#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a molecule file says about one record beyond elements, coordinates, charges and bond orders, kept for showing
// it. Each list is empty when the file says nothing of the kind; otherwise the per-atom lists follow the atom
// records and the per-bond list the bond records.
struct RecordDetails
{
    // An SD record's data items ("> <IC50>") in file order: name and value.
    std::vector<std::pair<std::string, std::string>> dataItems;
    // The file's own number of each atom (PDB serial, V3000 or MOL2 atom id), when one differs from its position.
    std::vector<std::uint32_t> atomNumbers;
    // Mass number (0 for the natural mixture) and R-group number (0 for none).
    std::vector<std::uint16_t> isotopes;
    std::vector<std::uint16_t> rGroups;
    // +1 wedge (towards the viewer) and -1 hash (away) from the bond's first atom; 0 plain.
    std::vector<std::int8_t> bondStereo;
    // A MOL2 record's partial charge of each atom, as the file gives it.
    std::vector<float> partialCharges;
    // A PDB record's atom name of each atom ("CA") and its residue ("ALA 42 A").
    std::vector<std::string> atomNames;
    std::vector<std::string> residues;
    // The format states no bond orders (PDB, XYZ): the reader guessed them from the geometry.
    bool bondOrdersGuessed = false;
    // Something the reader lost from the record without failing it ("the bonds were dropped ...").
    std::string note;
};
