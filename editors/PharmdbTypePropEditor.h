#pragma once

#include "parameters/PEList.h"

class PharmdbTypePropEditor : public PEList
{
public:
    PharmdbTypePropEditor();
    PharmdbTypePropEditor(const ParameterType& type, const QVariant& value);
    ~PharmdbTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
