/*
 * Finds a data item in a record's raw text without parsing it. FromQuery turns "<NAME> value" into
 * the tag "<NAME>" and a value prefix. Matches walks the record line by line, with LineLength
 * cutting each line and dropping a trailing "\r". A line that starts with '>' and holds the tag
 * counts as a header, and the start of the line after it is compared with the value.
 */
#include "app/records/DataItemFinder.h"

#include <cstring>

namespace {

// The line from text up to its end (without "\r\n"), and where the next one starts.
std::size_t LineLength(const char* text, std::size_t left, std::size_t& next)
{
    const void* end = std::memchr(text, '\n', left);
    const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : left;
    next = end ? length + 1 : left;
    // Example: "ab\r\nc" with left 5 sets next to 4 and returns 2.
    return length > 0 && text[length - 1] == '\r' ? length - 1 : length;
}

bool Contains(const char* text, std::size_t length, const std::string& what)
{
    if (what.size() > length)
        return false;
    for (std::size_t at = 0; at + what.size() <= length; ++at) {
        if (std::memcmp(text + at, what.data(), what.size()) == 0)
            return true;
    }
    return false;
}

}

DataItemFinder::DataItemFinder(std::string name, std::string value)
    : m_tag("<" + std::move(name) + ">")
    , m_value(std::move(value))
{
}

std::optional<DataItemFinder> DataItemFinder::FromQuery(const std::string& query)
{
    const std::string::size_type close = query.find('>');
    // close == 1 rejects "<>", whose name would be empty.
    if (query.empty() || query.front() != '<' || close == std::string::npos || close == 1)
        return std::nullopt;
    // Spaces after '>' are skipped. A query with nothing after them gives an empty value, which
    // any line after a matching header matches.
    const std::string::size_type value = query.find_first_not_of(' ', close + 1);
    return DataItemFinder(query.substr(1, close - 1), value == std::string::npos ? std::string() : query.substr(value));
}

bool DataItemFinder::Matches(const char* record, std::size_t length) const
{
    std::size_t at = 0;
    while (at < length) {
        std::size_t next = 0;
        const std::size_t line = LineLength(record + at, length - at, next);
        const bool header = line > 0 && record[at] == '>' && Contains(record + at, line, m_tag);
        // at moves to the line after the header. When that line does not match, the loop goes on
        // from it, so it is itself checked as a header.
        at += next;
        if (!header)
            continue;
        const std::size_t value = LineLength(record + at, length - at, next);
        // Only the start of the value line is compared, so "<NAME> 12" matches a value of "123".
        if (value >= m_value.size() && std::memcmp(record + at, m_value.data(), m_value.size()) == 0)
            return true;
    }
    return false;
}
