/*
 * Offers a free text field for parameters of the Bounds family and stores the field's text
 * unchanged as the value.
 */
#include "editors/BoundsTypePropEditor.h"

#include "parameters/ParameterFamily.h"
#include "support/TypeNameMatch.h"

#include <QLineEdit>

BoundsTypePropEditor::BoundsTypePropEditor() = default;

BoundsTypePropEditor::BoundsTypePropEditor(const ParameterType& type, const QVariant& value)
    : TextFieldPropEditor(type, value)
{
}

BoundsTypePropEditor::~BoundsTypePropEditor() = default;

bool BoundsTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::Bounds});
}

// Always reports success and leaves both strings as the caller passed them.
bool BoundsTypePropEditor::GetDefaultValue(std::wstring&, std::wstring&)
{
    return true;
}

QWidget* BoundsTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                            const QStyleOptionViewItem&)
{
    // A second check, on the type of the dataset supporters: when it is not Bounds, no editor is
    // made and null is returned.
    if (GetParameterType().GetDatasetSupportersType() != ParameterFamily::Bounds)
        return nullptr;
    return CreateTextField(parent, receiver, member, false);
}

void BoundsTypePropEditor::UpdateValue(QWidget* editor)
{
    // Editors other than a QLineEdit leave the value untouched.
    if (const auto* field = qobject_cast<QLineEdit*>(editor))
        SetValue(QVariant(field->text()));
}
