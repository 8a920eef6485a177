#include "editors/FeaturegroupTypePropEditor.h"

#include "editors/TypeNameMatch.h"

FeaturegroupTypePropEditor::FeaturegroupTypePropEditor() = default;

FeaturegroupTypePropEditor::FeaturegroupTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

FeaturegroupTypePropEditor::~FeaturegroupTypePropEditor() = default;

bool FeaturegroupTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FeaturegroupOfQueryType"});
}

bool FeaturegroupTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}
