#pragma once

#include <array>
#include <vector>

// A molecule as the file states it, in plain values that any thread may read: every atom the file holds (hydrogens
// included) in file order, bonds by 0-based atom positions, and the stereo the reader found. It is what passes from
// the reading toolkit, under its lock, to the drawing toolkit, which needs no lock.
struct ChemicalGraph
{
    struct Atom
    {
        int element = 0;
        // Mass number, 0 for the natural mixture.
        int isotope = 0;
        int charge = 0;
        int radicalElectrons = 0;
        // Hydrogens the file leaves implicit on this atom; hydrogens it lists are atoms of their own. -1 when the
        // source does not say: the element's usual valence decides.
        int hydrogens = 0;
        double x = 0;
        double y = 0;
        double z = 0;
        // The R-group number of a substituent atom (element 0), 0 for none.
        int rGroup = 0;
    };
    struct Bond
    {
        int begin = 0;
        int end = 0;
        // 0 to 4; aromatic bonds come with the Kekule order the reader gave them.
        int order = 1;
        // As the file draws it, from its begin atom: 1 a wedge, -1 a hash, 0 neither.
        int wedge = 0;
    };
    // A stereocentre: looking from the first neighbour, the other three turn anticlockwise. -1 stands for the
    // centre's implicit hydrogen or lone pair.
    struct Centre
    {
        int atom = 0;
        std::array<int, 4> neighbours{};
    };
    // A double bond's configuration by one neighbour of each end.
    struct DoubleBond
    {
        int bond = 0;
        int beginNeighbour = 0;
        int endNeighbour = 0;
        bool cis = false;
    };

    // 3: stereo is read from the coordinates; 2: the coordinates are a drawing to keep; 0: no usable coordinates.
    int dimension = 0;
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    // From the file's wedges, parities or line notation; empty for 3D records.
    std::vector<Centre> centres;
    std::vector<DoubleBond> doubleBonds;
};
