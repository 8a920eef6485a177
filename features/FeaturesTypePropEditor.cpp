/*
 * Connects "FeaturesType" parameters in the property grid to FeaturesTypeDialog. The type test
 * picks this editor, CreateEditor builds the in-cell edit line through CreateFeatureEditLine, and
 * CreateParameterDialog builds the same dialog on its own.
 */
#include "features/FeaturesTypePropEditor.h"

#include "editors/TypeNameMatch.h"
#include "features/FeaturesTypeDialog.h"
#include "features/FeatureEditLine.h"

FeaturesTypePropEditor::FeaturesTypePropEditor() = default;

FeaturesTypePropEditor::FeaturesTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

FeaturesTypePropEditor::~FeaturesTypePropEditor() = default;

bool FeaturesTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    // Only this one type name is listed; the uncounted and fingerprint names are listed by their
    // own editors.
    return MatchesTypeName(type, {L"FeaturesType"});
}

bool FeaturesTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    // The default is an empty value, the second text is set to that same empty string, and the
    // answer is always true.
    value.clear();
    secondText = value;
    return true;
}

QWidget* FeaturesTypePropEditor::CreateEditor(QWidget* parent, const QObject*, const char*, const QStyleOptionViewItem& option)
{
    return CreateFeatureEditLine<FeaturesTypeDialog>(*this, parent, option);
}

boost::shared_ptr<ParameterDialog>
FeaturesTypePropEditor::CreateParameterDialog(Orra::IApplication*, QWidget* parent, const ParameterType& type,
                                              const QString& value,
                                              const std::vector<Vesk::ParameterData>& supporterData,
                                              const std::wstring&, const std::wstring&)
{
    // The application, title and help topic arguments go unused; the dialog's title and help topic
    // come from its family.
    return boost::make_shared<FeaturesTypeDialog>(parent, type, value, supporterData);
}
