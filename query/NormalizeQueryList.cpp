#include "query/NormalizeQueryList.h"

#include <algorithm>

namespace {

const wchar_t Space = L' ';
const wchar_t Tab = L'\t';
const wchar_t LineFeed = L'\n';
const wchar_t CarriageReturn = L'\r';
const wchar_t Comma = L',';
const wchar_t* const EdgeCharacters = L" \t\n";

// Every rule below rewrites the text in place in one pass: it only ever drops characters, so the write position
// never overtakes the read position, and no long text is copied per rule.

// Each run of spaces that ends right before mark is dropped; other spaces stay.
void DropSpacesBefore(std::wstring& text, wchar_t mark)
{
    std::size_t write = 0;
    std::size_t pendingSpaces = 0;
    for (const wchar_t c : text) {
        if (c == Space) {
            ++pendingSpaces;
            continue;
        }
        if (c != mark) {
            std::fill_n(text.begin() + write, pendingSpaces, Space);
            write += pendingSpaces;
        }
        pendingSpaces = 0;
        text[write++] = c;
    }
    std::fill_n(text.begin() + write, pendingSpaces, Space);
    text.resize(write + pendingSpaces);
}

void DropSpacesAfterLineFeeds(std::wstring& text)
{
    std::size_t write = 0;
    bool afterLineFeed = false;
    for (const wchar_t c : text) {
        if (c == Space && afterLineFeed)
            continue;
        afterLineFeed = c == LineFeed;
        text[write++] = c;
    }
    text.resize(write);
}

// Every run of c becomes a single c.
void CollapseRuns(std::wstring& text, wchar_t c)
{
    std::size_t write = 0;
    for (const wchar_t next : text) {
        if (next == c && write > 0 && text[write - 1] == c)
            continue;
        text[write++] = next;
    }
    text.resize(write);
}

void TrimEdges(std::wstring& text)
{
    text.erase(0, std::min(text.find_first_not_of(EdgeCharacters), text.size()));
    text.erase(text.find_last_not_of(EdgeCharacters) + 1);
}

// A "," typed at the very start or end of the list would leave an empty first or last entry.
void DropEdgeSeparators(std::wstring& value)
{
    if (!value.empty() && value.front() == Comma)
        value.erase(0, 1);
    if (!value.empty() && value.back() == Comma)
        value.pop_back();
}

}

NormalizedQueryList NormalizeQueryList(const std::wstring& text)
{
    NormalizedQueryList result;
    std::wstring& lines = result.listText;
    lines = text;
    std::replace(lines.begin(), lines.end(), Tab, Space);
    DropSpacesBefore(lines, CarriageReturn);
    DropSpacesBefore(lines, LineFeed);
    DropSpacesAfterLineFeeds(lines);
    CollapseRuns(lines, LineFeed);
    TrimEdges(lines);

    std::wstring& value = result.value;
    value = lines;
    std::replace(value.begin(), value.end(), LineFeed, Comma);
    CollapseRuns(value, Comma);
    DropEdgeSeparators(value);

    lines += LineFeed;
    return result;
}
