/*
 * Links "QueryList" parameters to the query list dialog. CreateEditor returns an editable line
 * that holds a QuerylistTypeDialog built on the current value, and CreateParameterDialog builds a
 * dialog without a line. Both the default value and the resolved value are empty texts.
 */
#include "query/QuerylistTypePropEditor.h"

#include "parameters/ParameterDialogEditLine.h"
#include "parameters/ParameterFamily.h"
#include "query/QuerylistTypeDialog.h"
#include "support/TypeNameMatch.h"

#include <memory>

namespace {

// The user may also type the list into the line.
const bool ReadOnlyLine = false;

}

QuerylistTypePropEditor::QuerylistTypePropEditor() = default;

QuerylistTypePropEditor::QuerylistTypePropEditor(const ParameterType& type, const QVariant& value)
    : ParameterDialogPropertyEditor(type, value)
{
}

QuerylistTypePropEditor::~QuerylistTypePropEditor() = default;

bool QuerylistTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::QueryList});
}

bool QuerylistTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    // Both texts end up empty, because secondText is copied from the value just cleared.
    secondText = value;
    return true;
}

QWidget* QuerylistTypePropEditor::CreateEditor(QWidget* parent, const QObject*, const char*,
                                               const QStyleOptionViewItem& option)
{
    // The value is read once and given to both the line and its dialog, so they start from the
    // same text.
    const QString value = GetValue().toString();
    // Owned here until the dialog is built, so a host failure while building it leaves no stray line behind.
    std::unique_ptr<ParameterDialogEditLine> line(
        new ParameterDialogEditLine(parent, option, value, ReadOnlyLine));
    boost::shared_ptr<ParameterDialog> dialog(
        new QuerylistTypeDialog(line.get(), GetParameterType(), value, GetSupporterData()));
    line->SetDialog(dialog);
    // Ownership passes to the caller only after SetDialog has succeeded.
    return line.release();
}

boost::shared_ptr<ParameterDialog> QuerylistTypePropEditor::CreateParameterDialog(
    Orra::IApplication*, QWidget* parent, const ParameterType& type, const QString& value,
    const std::vector<Vesk::ParameterData>& supporterData, const std::wstring&, const std::wstring&)
{
    // The application, title and help-topic arguments are not used, because the dialog takes its
    // title and help topic from the resource strings.
    return boost::shared_ptr<ParameterDialog>(new QuerylistTypeDialog(parent, type, value, supporterData));
}

bool QuerylistTypePropEditor::ResolveValue(const std::wstring&, std::wstring& secondText, std::wstring& value)
{
    secondText.clear();
    value.clear();
    return true;
}
