/*
 * Connects "FingerprintfeaturesType" parameters in the property grid to
 * FingerprintFeaturesTypeDialog. The type test picks this editor, CreateEditor builds the in-cell
 * edit line through CreateFeatureEditLine, and CreateParameterDialog builds the same dialog alone.
 */
#include "features/FingerprintFeaturesTypePropEditor.h"

#include "editors/TypeNameMatch.h"
#include "features/FingerprintFeaturesTypeDialog.h"
#include "features/FeatureEditLine.h"

FingerprintFeaturesTypePropEditor::FingerprintFeaturesTypePropEditor() = default;

FingerprintFeaturesTypePropEditor::FingerprintFeaturesTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

FingerprintFeaturesTypePropEditor::~FingerprintFeaturesTypePropEditor() = default;

bool FingerprintFeaturesTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    // The name has a lower-case "features", the same spelling the fuzz harness gives the
    // fingerprint dialog's parameter type.
    return MatchesTypeName(type, {L"FingerprintfeaturesType"});
}

bool FingerprintFeaturesTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    // The default is an empty value, the second text is a copy of it, and the answer is always
    // true.
    value.clear();
    secondText = value;
    return true;
}

QWidget* FingerprintFeaturesTypePropEditor::CreateEditor(QWidget* parent, const QObject*, const char*, const QStyleOptionViewItem& option)
{
    return CreateFeatureEditLine<FingerprintFeaturesTypeDialog>(*this, parent, option);
}

// The application, title and help topic arguments are ignored; the dialog's title and help topic
// come from its family.
boost::shared_ptr<ParameterDialog>
FingerprintFeaturesTypePropEditor::CreateParameterDialog(Orra::IApplication*, QWidget* parent, const ParameterType& type,
                                                         const QString& value,
                                                         const std::vector<Vesk::ParameterData>& supporterData,
                                                         const std::wstring&, const std::wstring&)
{
    return boost::make_shared<FingerprintFeaturesTypeDialog>(parent, type, value, supporterData);
}
