/*
 * Shows the supporter query's feature count in a read-only text field. Both the default value and
 * the cell count the features of GetSupporterData() at the moment of the call, so the number
 * follows the current query rather than a stored value.
 */
#include "editors/TotalFeaturesTypePropEditor.h"

#include "model/SupporterQueryFeatures.h"
#include "parameters/ParameterFamily.h"
#include "support/TypeNameMatch.h"

#include <QLineEdit>

TotalFeaturesTypePropEditor::TotalFeaturesTypePropEditor() = default;

TotalFeaturesTypePropEditor::TotalFeaturesTypePropEditor(const ParameterType& type, const QVariant& value)
    : TextFieldPropEditor(type, value)
{
}

TotalFeaturesTypePropEditor::~TotalFeaturesTypePropEditor() = default;

bool TotalFeaturesTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::TotalFeatures});
}

bool TotalFeaturesTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    // The count is written as decimal text; for example, 7 features give "7" in both outputs.
    value = std::to_wstring(CountSupporterQueryFeatures(GetSupporterData()));
    secondText = value;
    return true;
}

QWidget* TotalFeaturesTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                                   const QStyleOptionViewItem&)
{
    // CreateComputedField stores the count as the value, so UpdateEditorContents later shows it.
    // The style option is unused.
    return CreateComputedField(QVariant(CountSupporterQueryFeatures(GetSupporterData())), parent, receiver, member);
}
