#pragma once

#include <array>
#include <string>

// The toolkit's element colours as a table read once, so that painting looks colours up without the toolkit.
class ElementTable
{
public:
    // Red, green and blue in [0, 1] for an element symbol; the colour of an unknown element for anything else.
    static std::array<double, 3> Rgb(const std::string& symbol);
};
