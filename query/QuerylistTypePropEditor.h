#pragma once

#include "parameters/ParameterDialogPropertyEditor.h"

class QuerylistTypePropEditor : public ParameterDialogPropertyEditor
{
public:
    QuerylistTypePropEditor();
    QuerylistTypePropEditor(const ParameterType& type, const QVariant& value);
    ~QuerylistTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
};
