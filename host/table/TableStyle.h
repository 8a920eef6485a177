#pragma once

#include "OrraHostExport.h"

// How the cells of a styled column are presented; for now, which editor edits them.
class ORRAHOST_EXPORT TableStyle
{
public:
    // A key from TableItemEditorFactory; 0 (the default) means the cells are not editable.
    void SetEditorKey(int editorKey);
    int GetEditorKey() const;

private:
    int m_editorKey = 0;
};
