#include "editors/PharmdbTypePropEditor.h"

#include "editors/TypeNameMatch.h"

PharmdbTypePropEditor::PharmdbTypePropEditor() = default;

PharmdbTypePropEditor::PharmdbTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

PharmdbTypePropEditor::~PharmdbTypePropEditor() = default;

bool PharmdbTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"PharmdbType"});
}

bool PharmdbTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    return false;
}
