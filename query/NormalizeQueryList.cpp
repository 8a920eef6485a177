#include "query/NormalizeQueryList.h"

#include <algorithm>

namespace {

const wchar_t Space = L' ';
const wchar_t Tab = L'\t';
const wchar_t LineFeed = L'\n';
const wchar_t CarriageReturn = L'\r';
const wchar_t Comma = L',';
const wchar_t* const EdgeCharacters = L" \t\n";

std::wstring Replace(std::wstring text, wchar_t from, wchar_t to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// Each run of spaces that ends right before mark is dropped; other spaces stay.
std::wstring DropSpacesBefore(const std::wstring& text, wchar_t mark)
{
    std::wstring result;
    result.reserve(text.size());
    std::size_t pendingSpaces = 0;
    for (const wchar_t c : text) {
        if (c == Space) {
            ++pendingSpaces;
            continue;
        }
        if (c != mark)
            result.append(pendingSpaces, Space);
        pendingSpaces = 0;
        result += c;
    }
    result.append(pendingSpaces, Space);
    return result;
}

std::wstring DropSpacesAfterLineFeeds(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    bool afterLineFeed = false;
    for (const wchar_t c : text) {
        if (c == Space && afterLineFeed)
            continue;
        afterLineFeed = c == LineFeed;
        result += c;
    }
    return result;
}

// Every run of c becomes a single c.
std::wstring CollapseRuns(const std::wstring& text, wchar_t c)
{
    std::wstring result;
    result.reserve(text.size());
    for (const wchar_t next : text) {
        if (next == c && !result.empty() && result.back() == c)
            continue;
        result += next;
    }
    return result;
}

std::wstring TrimEdges(const std::wstring& text)
{
    const std::wstring::size_type first = text.find_first_not_of(EdgeCharacters);
    if (first == std::wstring::npos)
        return std::wstring();
    const std::wstring::size_type last = text.find_last_not_of(EdgeCharacters);
    return text.substr(first, last - first + 1);
}

// A "," typed at the very start or end of the list would leave an empty first or last entry.
std::wstring DropEdgeSeparators(std::wstring value)
{
    if (!value.empty() && value.front() == Comma)
        value.erase(0, 1);
    if (!value.empty() && value.back() == Comma)
        value.pop_back();
    return value;
}

}

NormalizedQueryList NormalizeQueryList(const std::wstring& text)
{
    std::wstring lines = Replace(text, Tab, Space);
    lines = DropSpacesBefore(lines, CarriageReturn);
    lines = DropSpacesBefore(lines, LineFeed);
    lines = DropSpacesAfterLineFeeds(lines);
    lines = CollapseRuns(lines, LineFeed);
    lines = TrimEdges(lines);
    std::wstring value = CollapseRuns(Replace(lines, LineFeed, Comma), Comma);
    return {lines + LineFeed, DropEdgeSeparators(std::move(value))};
}
