#include "model/SelectedTorsionTypePropEditor.h"

#include "editors/TypeNameMatch.h"

SelectedTorsionTypePropEditor::SelectedTorsionTypePropEditor() = default;

SelectedTorsionTypePropEditor::SelectedTorsionTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

SelectedTorsionTypePropEditor::~SelectedTorsionTypePropEditor() = default;

bool SelectedTorsionTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FixedtorsionsOfStructureType", L"FixedtorsionsOfLigandsType"});
}

bool SelectedTorsionTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}
