#pragma once

#include <string>

// A query list after cleaning: the text the list box shows again (one query per line, ending with a line feed)
// and the value text (the queries joined by ",").
struct NormalizedQueryList
{
    std::wstring listText;
    std::wstring value;
};

// Cleans a typed or pasted query list: tabs become spaces, spaces at line ends and blank lines go, and the lines
// are joined by "," with no empty entry. Each rule is one pass, so the cost grows linearly with the text.
NormalizedQueryList NormalizeQueryList(const std::wstring& text);
