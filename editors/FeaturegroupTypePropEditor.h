#pragma once

#include "parameters/PEList.h"

class FeaturegroupTypePropEditor : public PEList
{
public:
    FeaturegroupTypePropEditor();
    FeaturegroupTypePropEditor(const ParameterType& type, const QVariant& value);
    ~FeaturegroupTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
