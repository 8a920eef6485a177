#include "features/FingerprintFeaturesTypePropEditor.h"

#include "editors/TypeNameMatch.h"

FingerprintFeaturesTypePropEditor::FingerprintFeaturesTypePropEditor() = default;

FingerprintFeaturesTypePropEditor::FingerprintFeaturesTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

FingerprintFeaturesTypePropEditor::~FingerprintFeaturesTypePropEditor() = default;

bool FingerprintFeaturesTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FingerprintfeaturesType"});
}

bool FingerprintFeaturesTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}

QWidget* FingerprintFeaturesTypePropEditor::CreateEditor(QWidget*, const QObject*, const char*, const QStyleOptionViewItem&)
{
    return nullptr;
}
