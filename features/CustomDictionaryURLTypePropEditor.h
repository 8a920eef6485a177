#pragma once

#include "parameters/PEList.h"

class CustomDictionaryURLTypePropEditor : public PEList
{
public:
    CustomDictionaryURLTypePropEditor();
    CustomDictionaryURLTypePropEditor(const ParameterType& type, const QVariant& value);
    ~CustomDictionaryURLTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
