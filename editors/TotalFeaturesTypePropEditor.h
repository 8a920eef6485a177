#pragma once

#include "editors/TextFieldPropEditor.h"

// The number of features of the supporter query, recomputed whenever it is asked for; read-only.
class TotalFeaturesTypePropEditor : public TextFieldPropEditor
{
public:
    TotalFeaturesTypePropEditor();
    TotalFeaturesTypePropEditor(const ParameterType& type, const QVariant& value);
    ~TotalFeaturesTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
};
