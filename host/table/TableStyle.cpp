/*
 * Stores and returns the editor key of one column style.
 */
#include "table/TableStyle.h"

void TableStyle::SetEditorKey(int editorKey)
{
    m_editorKey = editorKey;
}

int TableStyle::GetEditorKey() const
{
    return m_editorKey;
}
