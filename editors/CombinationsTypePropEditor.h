#pragma once

#include "parameters/PEList.h"

class CombinationsTypePropEditor : public PEList
{
public:
    CombinationsTypePropEditor();
    CombinationsTypePropEditor(const ParameterType& type, const QVariant& value);
    ~CombinationsTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
