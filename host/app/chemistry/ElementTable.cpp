/*
 * Maps element symbols to atomic numbers, using a table read once from Open Babel under its lock.
 */
#include "app/chemistry/ElementTable.h"

#include "app/chemistry/OpenBabelLock.h"

#include <openbabel/elements.h>

#include <mutex>
#include <unordered_map>

namespace {

// Atomic numbers 1 through 118.
constexpr unsigned int ElementCount = 119;

std::unordered_map<std::string, int> ReadNumbers()
{
    const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
    std::unordered_map<std::string, int> numbers;
    for (unsigned int number = 1; number < ElementCount; ++number)
        numbers.emplace(OpenBabel::OBElements::GetSymbol(number), static_cast<int>(number));
    return numbers;
}

}

int ElementTable::AtomicNumber(const std::string& symbol)
{
    // The table is built on the first call, once even when first calls run together. The match is
    // exact, so a lower-case "cl" gives 0.
    static const std::unordered_map<std::string, int> numbers = ReadNumbers();
    const auto found = numbers.find(symbol);
    return found != numbers.end() ? found->second : 0;
}
