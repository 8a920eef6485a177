#pragma once

#include "OrraHostExport.h"

class QWidget;

// Makes the cell editors of table views, found by editor key. Built-in editors are named by a type number:
// type 1 is an integer editor, a spin box over the whole int range.
class ORRAHOST_EXPORT TableItemEditorFactory
{
public:
    static constexpr int IntegerEditorType = 1;

    static TableItemEditorFactory& Instance();

    // The key of a built-in editor; 0 when there is no built-in editor of that type.
    int GetBuiltInEditorKey(int builtInType) const;
    // A new editor owned by parent; null for key 0 and unknown keys.
    QWidget* CreateEditor(int editorKey, QWidget* parent) const;

private:
    TableItemEditorFactory() = default;
};
