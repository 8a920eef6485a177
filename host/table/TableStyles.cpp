/*
 * Hands out default styles under increasing keys, and finds them by key without creating entries.
 */
#include "table/TableStyles.h"

TableStyle& TableStyles::CreateStyle(int& key)
{
    key = m_nextKey++;
    return m_styles[key];
}

const TableStyle* TableStyles::FindStyle(int key) const
{
    const auto found = m_styles.find(key);
    return found == m_styles.end() ? nullptr : &found->second;
}
