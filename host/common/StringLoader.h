#pragma once

#include "OrraHostExport.h"

#include <cstdint>
#include <map>
#include <string>

namespace Common {

class StaticStringTable;

// The process-wide string service: answers texts of every registered table by identifier.
class ORRAHOST_EXPORT StringLoader
{
public:
    static StringLoader& Instance();

    // Unknown identifiers give the empty text.
    std::wstring GetString(std::uint32_t id) const;

    void Register(const StaticStringTable& table);
    void Unregister(const StaticStringTable& table);

private:
    StringLoader() = default;

    std::map<std::uint32_t, const StaticStringTable*> m_tables;
};

}
