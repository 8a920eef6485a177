#pragma once

#include "parameters/ParameterDialogPropertyEditor.h"

class FeaturesTypePropEditor : public ParameterDialogPropertyEditor
{
public:
    FeaturesTypePropEditor();
    FeaturesTypePropEditor(const ParameterType& type, const QVariant& value);
    ~FeaturesTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
};
