#include "model/SelectedQueryTypePropEditor.h"

#include "editors/TypeNameMatch.h"

SelectedQueryTypePropEditor::SelectedQueryTypePropEditor() = default;

SelectedQueryTypePropEditor::SelectedQueryTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

SelectedQueryTypePropEditor::~SelectedQueryTypePropEditor() = default;

bool SelectedQueryTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FeaturesOfQueryType"});
}

bool SelectedQueryTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}
