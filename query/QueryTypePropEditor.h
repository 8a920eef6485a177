#pragma once

#include "parameters/PEList.h"

class QueryTypePropEditor : public PEList
{
public:
    QueryTypePropEditor();
    QueryTypePropEditor(const ParameterType& type, const QVariant& value);
    ~QueryTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
