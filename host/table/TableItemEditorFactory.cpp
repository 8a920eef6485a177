/*
 * Maps built-in editor types to editor keys, and keys to new widgets. Only the integer editor
 * exists, so type 1 and key 1 both lead to a frameless QSpinBox.
 */
#include "table/TableItemEditorFactory.h"

#include <QSpinBox>

#include <limits>

namespace {

const int IntegerEditorKey = 1;

}

TableItemEditorFactory& TableItemEditorFactory::Instance()
{
    static TableItemEditorFactory factory;
    return factory;
}

int TableItemEditorFactory::GetBuiltInEditorKey(int builtInType) const
{
    return builtInType == IntegerEditorType ? IntegerEditorKey : 0;
}

QWidget* TableItemEditorFactory::CreateEditor(int editorKey, QWidget* parent) const
{
    if (editorKey != IntegerEditorKey)
        return nullptr;
    auto* spinBox = new QSpinBox(parent);
    // The full int range lets the spin box show any stored int without clamping it.
    spinBox->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spinBox->setFrame(false);
    return spinBox;
}
