#include "features/FeaturesnocountsTypePropEditor.h"

#include "editors/TypeNameMatch.h"

FeaturesnocountsTypePropEditor::FeaturesnocountsTypePropEditor() = default;

FeaturesnocountsTypePropEditor::FeaturesnocountsTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

FeaturesnocountsTypePropEditor::~FeaturesnocountsTypePropEditor() = default;

bool FeaturesnocountsTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FeaturesnocountsType"});
}

bool FeaturesnocountsTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}

QWidget* FeaturesnocountsTypePropEditor::CreateEditor(QWidget*, const QObject*, const char*, const QStyleOptionViewItem&)
{
    return nullptr;
}
