/*
 * Gives every cell editor default behaviour: fields that are only set and read back, and editing
 * hooks that do nothing or pass their input through. Derived editors override the hooks they need
 * and must supply the type test, the default value and the cell widget themselves.
 */
#include "parameters/PropertyEditorBase.h"

#include "parameters/ParameterDialog.h"

PropertyEditorBase::PropertyEditorBase() = default;

PropertyEditorBase::PropertyEditorBase(const ParameterType& type, const QVariant& value)
    : m_type(type)
    , m_value(value)
{
}

PropertyEditorBase::~PropertyEditorBase() = default;

QVariant PropertyEditorBase::GetValue() const
{
    return m_value;
}

void PropertyEditorBase::SetValue(const QVariant& value)
{
    m_value = value;
}

// QVariant's own conversion; an invalid value gives an empty string.
QString PropertyEditorBase::ToString() const
{
    return m_value.toString();
}

void PropertyEditorBase::SetSupporterData(const std::vector<Vesk::ParameterData>& supporterData)
{
    m_supporterData = supporterData;
}

const std::vector<Vesk::ParameterData>& PropertyEditorBase::GetSupporterData() const
{
    return m_supporterData;
}

void PropertyEditorBase::SetItems(const QStringList& items)
{
    m_items = items;
}

const QStringList& PropertyEditorBase::GetItems() const
{
    return m_items;
}

void PropertyEditorBase::SetHostTextA(const std::wstring& text)
{
    m_hostTextA = text;
}

const std::wstring& PropertyEditorBase::GetHostTextA() const
{
    return m_hostTextA;
}

// Keeps the raw pointer only; the editor never deletes it.
void PropertyEditorBase::SetParameter(const Vesk::Parameter* parameter)
{
    m_parameter = parameter;
}

const Vesk::Parameter* PropertyEditorBase::GetParameter() const
{
    return m_parameter;
}

// The base offers no dialog: whatever the arguments, an empty pointer tells callers there is none.
boost::shared_ptr<ParameterDialog> PropertyEditorBase::CreateParameterDialog(Orra::IApplication*, QWidget*,
                                                                             const ParameterType&, const QString&,
                                                                             const std::vector<Vesk::ParameterData>&,
                                                                             const std::wstring&, const std::wstring&)
{
    return boost::shared_ptr<ParameterDialog>();
}

// Editors without content to sync keep these as no-ops.
void PropertyEditorBase::UpdateEditorContents(QWidget*)
{
}

void PropertyEditorBase::UpdateValue(QWidget*)
{
}

void PropertyEditorBase::SetMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
}

bool PropertyEditorBase::IsMultiSelect() const
{
    return m_multiSelect;
}

void PropertyEditorBase::SetTitleName(QVariant title)
{
    m_titleName = title;
}

// The current text is taken as it is; secondText is left untouched and true reports the value as
// resolved.
bool PropertyEditorBase::ResolveValue(const std::wstring& current, std::wstring&, std::wstring& value)
{
    value = current;
    return true;
}

void PropertyEditorBase::SetErrorText(const std::wstring& errorText)
{
    m_errorText = errorText;
}

const std::wstring& PropertyEditorBase::GetErrorText() const
{
    return m_errorText;
}

// Validity is only the absence of error text, so SetErrorText with an empty string makes the
// editor valid again.
bool PropertyEditorBase::IsValid() const
{
    return m_errorText.empty();
}

void PropertyEditorBase::SetHostTextB(const std::wstring& text)
{
    m_hostTextB = text;
}

const std::wstring& PropertyEditorBase::GetHostTextB() const
{
    return m_hostTextB;
}

bool PropertyEditorBase::IsAvailable() const
{
    return true;
}

// The base never writes m_selectionData; only derived editors fill it, so here it stays empty.
const std::wstring& PropertyEditorBase::GetSelectionData() const
{
    return m_selectionData;
}

const QVariant& PropertyEditorBase::GetTitleName() const
{
    return m_titleName;
}

// Reads m_items directly, so derived classes still reach the choices when they override GetItems
// to return other per-choice data.
const QStringList& PropertyEditorBase::GetChoices() const
{
    return m_items;
}
