/*
 * Offers the features of the supporter query for a parameter: a query file's features as a
 * multi-select list, or else the window query's current selection as a single choice. CreateEditor
 * fills the choices first and then lets PEList build the widget.
 */
#include "model/SelectedQueryTypePropEditor.h"

#include "model/QueryModelFeatures.h"
#include "model/SupporterQueryFeatures.h"
#include "parameters/ParameterFamily.h"
#include "support/SupporterQuery.h"
#include "support/TypeNameMatch.h"

SelectedQueryTypePropEditor::SelectedQueryTypePropEditor() = default;

SelectedQueryTypePropEditor::SelectedQueryTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

SelectedQueryTypePropEditor::~SelectedQueryTypePropEditor() = default;

bool SelectedQueryTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::SelectedQueryFeatures});
}

// The default is an empty value with an empty second text, and it always counts as given.
bool SelectedQueryTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}

QWidget* SelectedQueryTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                                   const QStyleOptionViewItem& option)
{
    const std::vector<Vesk::ParameterData> supporterData = GetSupporterData();
    const Vesk::ParameterData* record = FirstSupporterRecord(supporterData);
    // With no supporter record the window lookup finds nothing and the list gets no choices.
    if (!record || !OfferQueryFileFeatures(*this, *record)) {
        // A file without features is looked up as a window object of the same name.
        SetItems(WindowSelectionChoices(record));
        SetMultiSelect(false);
    }
    return PEList::CreateEditor(parent, receiver, member, option);
}

QStringList SelectedQueryTypePropEditor::WindowSelectionChoices(const Vesk::ParameterData* record) const
{
    QStringList choices;
    Object* query = record ? FindSupporterObject(*record) : nullptr;
    if (!query)
        return choices;
    const SelectedQueryFeatures selected = GetSelectedQueryFeatures(*query);
    // A query with children gets the blank choice first, then its selection text as the one real
    // choice, even when nothing is selected and that text is empty.
    if (selected.childCount > 0)
        choices.append(QStringLiteral(" "));
    choices.append(selected.text);
    return choices;
}
