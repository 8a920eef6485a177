#pragma once

#include "parameters/PEList.h"

class QLineEdit;

// A list editor whose cell is a one-line text field showing the value's text.
class TextFieldPropEditor : public PEList
{
public:
    TextFieldPropEditor();
    TextFieldPropEditor(const ParameterType& type, const QVariant& value);
    ~TextFieldPropEditor() override;

    // Shows ToString() in a QLineEdit cell, from its first character; other widgets are left alone.
    void UpdateEditorContents(QWidget* editor) override;

protected:
    // A new field owned by parent; its editingFinished() commits through receiver and member when they are given.
    static QLineEdit* CreateTextField(QWidget* parent, const QObject* receiver, const char* member, bool readOnly);
    // Stores a freshly computed value, then gives a read-only field for it.
    QLineEdit* CreateComputedField(const QVariant& value, QWidget* parent, const QObject* receiver,
                                   const char* member);
};
