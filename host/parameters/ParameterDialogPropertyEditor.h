#pragma once

#include "parameters/PropertyEditorBase.h"

// A dialog-backed editor: its cell widget is a ParameterDialogEditLine that opens the editor's dialog.
class ORRAHOST_EXPORT ParameterDialogPropertyEditor : public PropertyEditorBase
{
public:
    ParameterDialogPropertyEditor();
    ParameterDialogPropertyEditor(const ParameterType& type, const QVariant& value);

    // Shows the value in an edit line.
    void UpdateEditorContents(QWidget* editor) override;
    // Takes the edit line's text as the value.
    void UpdateValue(QWidget* editor) override;

    ParameterType GetParameterType() const;
};
