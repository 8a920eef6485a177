#pragma once

#include "OrraHostExport.h"
#include "table/TableStyle.h"

#include <map>

// The styles of one table model, found by key. Keys start at 1; 0 names no style.
class ORRAHOST_EXPORT TableStyles
{
public:
    // A new style and, in key, its key. The reference stays valid as long as the styles do.
    TableStyle& CreateStyle(int& key);
    // Null when no style has that key.
    const TableStyle* FindStyle(int key) const;

private:
    std::map<int, TableStyle> m_styles;
    int m_nextKey = 1;
};
