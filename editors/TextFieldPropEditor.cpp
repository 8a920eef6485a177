/*
 * Supplies the QLineEdit cell that text-field list editors share. CreateTextField builds and wires
 * a field, CreateComputedField stores a value before building a read-only one, and
 * UpdateEditorContents writes the value's text into an existing field.
 */
#include "editors/TextFieldPropEditor.h"

#include <QLineEdit>

TextFieldPropEditor::TextFieldPropEditor() = default;

TextFieldPropEditor::TextFieldPropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

TextFieldPropEditor::~TextFieldPropEditor() = default;

void TextFieldPropEditor::UpdateEditorContents(QWidget* editor)
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    // Signals are blocked so that setting the text from code does not emit the field's own
    // signals.
    field->blockSignals(true);
    field->setText(ToString());
    // Cursor at 0 shows the start of a long text rather than its end.
    field->setCursorPosition(0);
    field->blockSignals(false);
}

QLineEdit* TextFieldPropEditor::CreateTextField(QWidget* parent, const QObject* receiver, const char* member,
                                                bool readOnly)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(readOnly);
    // Without both a receiver and a member, the field is left unconnected.
    if (receiver && member)
        QObject::connect(field, SIGNAL(editingFinished()), receiver, member);
    return field;
}

QLineEdit* TextFieldPropEditor::CreateComputedField(const QVariant& value, QWidget* parent, const QObject* receiver,
                                                    const char* member)
{
    SetValue(value);
    return CreateTextField(parent, receiver, member, true);
}
