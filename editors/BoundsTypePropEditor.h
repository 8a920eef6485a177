#pragma once

#include "parameters/PEList.h"

class BoundsTypePropEditor : public PEList
{
public:
    BoundsTypePropEditor();
    BoundsTypePropEditor(const ParameterType& type, const QVariant& value);
    ~BoundsTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
