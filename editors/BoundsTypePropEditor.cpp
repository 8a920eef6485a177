#include "editors/BoundsTypePropEditor.h"

#include "editors/TypeNameMatch.h"

BoundsTypePropEditor::BoundsTypePropEditor() = default;

BoundsTypePropEditor::BoundsTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

BoundsTypePropEditor::~BoundsTypePropEditor() = default;

bool BoundsTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"BoundsType"});
}

bool BoundsTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    return true;
}
