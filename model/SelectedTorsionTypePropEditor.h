#pragma once

#include "parameters/PEList.h"

class SelectedTorsionTypePropEditor : public PEList
{
public:
    SelectedTorsionTypePropEditor();
    SelectedTorsionTypePropEditor(const ParameterType& type, const QVariant& value);
    ~SelectedTorsionTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
};
