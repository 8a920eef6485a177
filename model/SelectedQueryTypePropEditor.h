#pragma once

#include "parameters/PEList.h"

class SelectedQueryTypePropEditor : public PEList
{
public:
    SelectedQueryTypePropEditor();
    SelectedQueryTypePropEditor(const ParameterType& type, const QVariant& value);
    ~SelectedQueryTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
