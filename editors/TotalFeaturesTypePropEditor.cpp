#include "editors/TotalFeaturesTypePropEditor.h"

#include "editors/TypeNameMatch.h"

TotalFeaturesTypePropEditor::TotalFeaturesTypePropEditor() = default;

TotalFeaturesTypePropEditor::TotalFeaturesTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

TotalFeaturesTypePropEditor::~TotalFeaturesTypePropEditor() = default;

bool TotalFeaturesTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"TotalfeaturesOfQueryType"});
}

bool TotalFeaturesTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}
