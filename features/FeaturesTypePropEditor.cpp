#include "features/FeaturesTypePropEditor.h"

#include "editors/TypeNameMatch.h"

FeaturesTypePropEditor::FeaturesTypePropEditor() = default;

FeaturesTypePropEditor::FeaturesTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

FeaturesTypePropEditor::~FeaturesTypePropEditor() = default;

bool FeaturesTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FeaturesType"});
}

bool FeaturesTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}

QWidget* FeaturesTypePropEditor::CreateEditor(QWidget*, const QObject*, const char*, const QStyleOptionViewItem&)
{
    return nullptr;
}
