#include "app/chemistry/ElementTable.h"

#include "app/chemistry/OpenBabelLock.h"

#include <openbabel/elements.h>

#include <mutex>
#include <unordered_map>

namespace {

// Atomic numbers 0 (an unknown element) through 118.
constexpr unsigned int ElementCount = 119;

struct Colours
{
    std::unordered_map<std::string, std::array<double, 3>> bySymbol;
    std::array<double, 3> unknown = {0.0, 0.0, 0.0};
};

Colours ReadColours()
{
    const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
    Colours colours;
    for (unsigned int number = 0; number < ElementCount; ++number) {
        std::array<double, 3> rgb = {0.0, 0.0, 0.0};
        OpenBabel::OBElements::GetRGB(number, &rgb[0], &rgb[1], &rgb[2]);
        colours.bySymbol.emplace(OpenBabel::OBElements::GetSymbol(number), rgb);
        if (number == 0)
            colours.unknown = rgb;
    }
    return colours;
}

}

std::array<double, 3> ElementTable::Rgb(const std::string& symbol)
{
    static const Colours colours = ReadColours();
    const auto found = colours.bySymbol.find(symbol);
    return found != colours.bySymbol.end() ? found->second : colours.unknown;
}
