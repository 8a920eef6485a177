/*
 * Maps the upper 16 bits of each identifier to a registered table and asks that table for the full
 * identifier. A single process-wide instance holds the map.
 */
#include "common/StringLoader.h"

#include "common/StaticStringTable.h"

namespace Common {

StringLoader& StringLoader::Instance()
{
    static StringLoader loader;
    return loader;
}

std::wstring StringLoader::GetString(std::uint32_t id) const
{
    const auto table = m_tables.find(id >> 16);
    if (table == m_tables.end())
        return std::wstring();
    const wchar_t* text = table->second->Find(id);
    return text ? std::wstring(text) : std::wstring();
}

void StringLoader::Register(const StaticStringTable& table)
{
    m_tables[table.GetTableNumber()] = &table;
}

void StringLoader::Unregister(const StaticStringTable& table)
{
    const auto found = m_tables.find(table.GetTableNumber());
    // Only the table registered under that number is removed, so unregistering a table that was
    // replaced keeps its successor.
    if (found != m_tables.end() && found->second == &table)
        m_tables.erase(found);
}

}
