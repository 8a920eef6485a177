/*
 * Moves the value between the editor and its ParameterDialogEditLine cell as plain text, in both
 * directions.
 */
#include "parameters/ParameterDialogPropertyEditor.h"

#include "parameters/ParameterDialogEditLine.h"

ParameterDialogPropertyEditor::ParameterDialogPropertyEditor() = default;

ParameterDialogPropertyEditor::ParameterDialogPropertyEditor(const ParameterType& type, const QVariant& value)
    : PropertyEditorBase(type, value)
{
}

void ParameterDialogPropertyEditor::UpdateEditorContents(QWidget* editor)
{
    // Any other widget type casts to null and is left untouched.
    if (auto* line = qobject_cast<ParameterDialogEditLine*>(editor))
        line->SetText(ToString());
}

void ParameterDialogPropertyEditor::UpdateValue(QWidget* editor)
{
    // Kept as a string variant, so ToString returns the same text on the next
    // UpdateEditorContents.
    if (auto* line = qobject_cast<ParameterDialogEditLine*>(editor))
        SetValue(QVariant(line->GetText()));
}

ParameterType ParameterDialogPropertyEditor::GetParameterType() const
{
    return m_type;
}
