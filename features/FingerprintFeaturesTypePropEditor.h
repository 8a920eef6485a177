/*
 * Declares the property-grid editor of "FingerprintfeaturesType" parameters, whose edit line opens
 * a FingerprintFeaturesTypeDialog.
 */
#pragma once

#include "parameters/ParameterDialogPropertyEditor.h"

class FingerprintFeaturesTypePropEditor : public ParameterDialogPropertyEditor
{
public:
    FingerprintFeaturesTypePropEditor();
    FingerprintFeaturesTypePropEditor(const ParameterType& type, const QVariant& value);
    ~FingerprintFeaturesTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
};
