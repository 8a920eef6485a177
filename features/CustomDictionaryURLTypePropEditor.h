#pragma once

#include "parameters/PEList.h"

// Edits the parameters that name a custom feature dictionary: a writable text field holding a file path. Each
// opening of the field resets the value to the default dictionary's path (the empty text when that file is
// unavailable).
class CustomDictionaryURLTypePropEditor : public PEList
{
public:
    CustomDictionaryURLTypePropEditor();
    CustomDictionaryURLTypePropEditor(const ParameterType& type, const QVariant& value);
    ~CustomDictionaryURLTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    // A QLineEdit owned by parent; no widget for a parameter type this editor does not accept.
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    // Shows the value in a QLineEdit from its start; other widgets are left alone.
    void UpdateEditorContents(QWidget* editor) override;
};
