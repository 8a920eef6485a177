#include "query/QuerylistTypePropEditor.h"

#include "editors/TypeNameMatch.h"

QuerylistTypePropEditor::QuerylistTypePropEditor() = default;

QuerylistTypePropEditor::QuerylistTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

QuerylistTypePropEditor::~QuerylistTypePropEditor() = default;

bool QuerylistTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"QuerylistType"});
}

bool QuerylistTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}

QWidget* QuerylistTypePropEditor::CreateEditor(QWidget*, const QObject*, const char*, const QStyleOptionViewItem&)
{
    return nullptr;
}
