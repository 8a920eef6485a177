/*
 * Provides the text-field editor for the three feature-dictionary parameter families.
 * GetDefaultValue and CreateEditor both take the value from GetDefaultDictionaryPath, and
 * UpdateEditorContents copies the stored value into the field.
 */
#include "features/CustomDictionaryURLTypePropEditor.h"

#include "features/FeatureNames.h"
#include "parameters/ParameterFamily.h"
#include "support/TypeNameMatch.h"

#include <QLineEdit>
#include <QSignalBlocker>

CustomDictionaryURLTypePropEditor::CustomDictionaryURLTypePropEditor() = default;

CustomDictionaryURLTypePropEditor::CustomDictionaryURLTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

CustomDictionaryURLTypePropEditor::~CustomDictionaryURLTypePropEditor() = default;

bool CustomDictionaryURLTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::FeaturesDictionary, ParameterFamily::FeaturesNoCountsDictionary,
                                  ParameterFamily::FingerprintFeaturesDictionary});
}

bool CustomDictionaryURLTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value = GetDefaultDictionaryPath();
    secondText = value;
    return true;
}

QWidget* CustomDictionaryURLTypePropEditor::CreateEditor(QWidget* parent, const QObject*, const char*,
                                                         const QStyleOptionViewItem&)
{
    // Checking the type here means an editor bound to a type outside these families yields no
    // widget.
    if (!SupportsParameterType(GetParameterType()))
        return nullptr;
    SetValue(QVariant(QString::fromStdWString(GetDefaultDictionaryPath())));
    // receiver and member are ignored, so none of the field's signals is connected here.
    auto* line = new QLineEdit(parent);
    line->setReadOnly(false);
    return line;
}

void CustomDictionaryURLTypePropEditor::UpdateEditorContents(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    // Blocks the field's signals until the method ends, so setting the text does not emit them.
    const QSignalBlocker blocker(line);
    line->setText(GetValue().toString());
    line->setCursorPosition(0);
}
