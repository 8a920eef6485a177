#pragma once

#include "OrraHostExport.h"

#include <cstddef>
#include <cstdint>

namespace Common {

// A table of constant texts that registers itself with the StringLoader for its lifetime.
// The entries are not copied: they must outlive the table object.
class ORRAHOST_EXPORT StaticStringTable
{
public:
    struct StringEntry
    {
        std::uint32_t id;
        const wchar_t* text;
    };

    StaticStringTable(std::uint32_t tableNumber, const StringEntry* entries, std::size_t count);
    ~StaticStringTable();

    StaticStringTable(const StaticStringTable&) = delete;
    StaticStringTable& operator=(const StaticStringTable&) = delete;

    std::uint32_t GetTableNumber() const;
    // Null when the table has no entry with that identifier.
    const wchar_t* Find(std::uint32_t id) const;

private:
    std::uint32_t m_tableNumber;
    const StringEntry* m_entries;
    std::size_t m_count;
};

}
