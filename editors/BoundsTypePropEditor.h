#pragma once

#include "editors/TextFieldPropEditor.h"

// A bound on a number of features, typed freely: the value is exactly the typed text.
class BoundsTypePropEditor : public TextFieldPropEditor
{
public:
    BoundsTypePropEditor();
    BoundsTypePropEditor(const ParameterType& type, const QVariant& value);
    ~BoundsTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    void UpdateValue(QWidget* editor) override;
};
