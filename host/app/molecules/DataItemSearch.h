#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QString;

// Finds the record of an SD file that holds a data item value, from the file's bytes alone: the file is searched
// block by block for the text, and a hit counts only when it is a whole value line of the record's data items (not
// a title, an atom line or part of a longer value). Nothing is parsed by Open Babel, so a million records stay quick.
// Plain and gzip-compressed files alike; offsets are those of the uncompressed bytes.
class DataItemSearch
{
public:
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    // The byte offset at which record i (0-based, ascending) starts.
    using RecordOffset = std::function<std::uint64_t(std::size_t record)>;

    // The first record, from record `from` on and wrapping around, one of whose data item values is the text
    // (leading and trailing blanks aside); NotFound when none is, or the file cannot be read.
    static std::size_t Find(const QString& path, const RecordOffset& offsetOf, std::size_t count, std::size_t from,
                            const std::string& value);
    // Whether the text of one SD record holds the value as a data item value line.
    static bool HoldsValue(const std::string& record, const std::string& value);
};
