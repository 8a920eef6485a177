#include "query/QueryTypePropEditor.h"

#include "editors/TypeNameMatch.h"

QueryTypePropEditor::QueryTypePropEditor() = default;

QueryTypePropEditor::QueryTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

QueryTypePropEditor::~QueryTypePropEditor() = default;

bool QueryTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"QueryType", L"QueriesType"});
}

bool QueryTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    return false;
}
