#pragma once

#include <string>

// The toolkit's element symbols as a table read once, so that any thread may look them up without the toolkit.
class ElementTable
{
public:
    // 0 for what is no element ("*", "R", a damaged symbol).
    static int AtomicNumber(const std::string& symbol);
};
