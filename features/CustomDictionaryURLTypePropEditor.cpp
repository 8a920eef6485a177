#include "features/CustomDictionaryURLTypePropEditor.h"

#include "editors/TypeNameMatch.h"

CustomDictionaryURLTypePropEditor::CustomDictionaryURLTypePropEditor() = default;

CustomDictionaryURLTypePropEditor::CustomDictionaryURLTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

CustomDictionaryURLTypePropEditor::~CustomDictionaryURLTypePropEditor() = default;

bool CustomDictionaryURLTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"CustomdictionaryOfFeaturesType", L"CustomdictionaryOfFeaturesnocountsType", L"CustomdictionaryOfFingerprintfeaturesType"});
}

bool CustomDictionaryURLTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}
