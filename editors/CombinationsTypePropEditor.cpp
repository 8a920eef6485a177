#include "editors/CombinationsTypePropEditor.h"

#include "editors/TypeNameMatch.h"

CombinationsTypePropEditor::CombinationsTypePropEditor() = default;

CombinationsTypePropEditor::CombinationsTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

CombinationsTypePropEditor::~CombinationsTypePropEditor() = default;

bool CombinationsTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"CombinationsOfQueryBoundsBoundsType"});
}

bool CombinationsTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}
