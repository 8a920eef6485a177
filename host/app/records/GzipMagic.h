#pragma once

#include <cstddef>

// The two bytes that start every gzip member.
class GzipMagic
{
public:
    static bool StartsWith(const unsigned char* bytes, std::size_t size);
    // Whether the file open on the descriptor starts with them; its position is left as it is.
    static bool AtStartOf(int descriptor);
};
