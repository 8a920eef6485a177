/*
 * Registers each table with the StringLoader singleton for its lifetime and looks up texts by
 * identifier in an entry array owned by the caller.
 */
#include "common/StaticStringTable.h"

#include "common/StringLoader.h"

namespace Common {

StaticStringTable::StaticStringTable(std::uint32_t tableNumber, const StringEntry* entries, std::size_t count)
    : m_tableNumber(tableNumber)
    , m_entries(entries)
    , m_count(count)
{
    StringLoader::Instance().Register(*this);
}

StaticStringTable::~StaticStringTable()
{
    StringLoader::Instance().Unregister(*this);
}

std::uint32_t StaticStringTable::GetTableNumber() const
{
    return m_tableNumber;
}

// A linear scan: with duplicate identifiers the first entry wins, and null is returned when none
// matches.
const wchar_t* StaticStringTable::Find(std::uint32_t id) const
{
    // Entries need not be sorted, and tables are small.
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_entries[i].id == id)
            return m_entries[i].text;
    }
    return nullptr;
}

}
