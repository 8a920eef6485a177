#pragma once

#include "parameters/PEList.h"

class TotalFeaturesTypePropEditor : public PEList
{
public:
    TotalFeaturesTypePropEditor();
    TotalFeaturesTypePropEditor(const ParameterType& type, const QVariant& value);
    ~TotalFeaturesTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
