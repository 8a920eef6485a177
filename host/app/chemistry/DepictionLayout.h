#pragma once

#include <QPointF>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The Open Babel part of a depiction, on plain copies of a molecule's atoms and bonds so that it can run on any
// thread while the data model stays with the user-interface thread: aromatic bonds and rings, hydrogens that the file
// leaves implicit, and, when asked for, a 2D layout.
class DepictionLayout
{
public:
    struct Input
    {
        std::vector<std::string> elements;
        std::vector<std::array<double, 3>> coordinates;
        std::vector<int> charges;
        // 0-based atom positions and the bond order.
        std::vector<std::array<int, 3>> bonds;
        bool layOut = false;
    };
    struct Result
    {
        std::vector<bool> aromaticBonds;
        std::vector<std::vector<std::size_t>> aromaticRings;
        std::vector<int> implicitHydrogens;
        // Empty when no layout was asked for or the layout failed.
        std::vector<QPointF> positions;
    };

    // Holds Open Babel's lock while it works: call it with the lock held already and locked false, or with locked
    // true to have it wait for the lock.
    static Result Compute(const Input& input, bool lock);

private:
    static Result ComputeLocked(const Input& input);
};
