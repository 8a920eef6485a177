/*
 * Connects "FeaturesnocountsType" parameters in the property grid to FeaturesnocountsTypeDialog.
 * SupportsParameterType selects the editor, CreateEditor builds the in-cell edit line through
 * CreateFeatureEditLine, and CreateParameterDialog builds the dialog alone.
 */
#include "features/FeaturesnocountsTypePropEditor.h"

#include "editors/TypeNameMatch.h"
#include "features/FeaturesnocountsTypeDialog.h"
#include "features/FeatureEditLine.h"

FeaturesnocountsTypePropEditor::FeaturesnocountsTypePropEditor() = default;

FeaturesnocountsTypePropEditor::FeaturesnocountsTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

FeaturesnocountsTypePropEditor::~FeaturesnocountsTypePropEditor() = default;

bool FeaturesnocountsTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    // Only this type name matches; the counted and fingerprint names belong to their own editors.
    return MatchesTypeName(type, {L"FeaturesnocountsType"});
}

bool FeaturesnocountsTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    // An empty value is the default, the second text is a copy of it, and the answer is always
    // true.
    value.clear();
    secondText = value;
    return true;
}

QWidget* FeaturesnocountsTypePropEditor::CreateEditor(QWidget* parent, const QObject*, const char*, const QStyleOptionViewItem& option)
{
    return CreateFeatureEditLine<FeaturesnocountsTypeDialog>(*this, parent, option);
}

// The application, title and help topic arguments are ignored; the dialog takes its title and help
// topic from its family.
boost::shared_ptr<ParameterDialog>
FeaturesnocountsTypePropEditor::CreateParameterDialog(Orra::IApplication*, QWidget* parent, const ParameterType& type,
                                                      const QString& value,
                                                      const std::vector<Vesk::ParameterData>& supporterData,
                                                      const std::wstring&, const std::wstring&)
{
    return boost::make_shared<FeaturesnocountsTypeDialog>(parent, type, value, supporterData);
}
