/*
 * Implements a value holder for a protocol parameter. The constructor sets the name, type and
 * value; selection data, the auto-fill flag and supporter names start empty or false and are set
 * afterwards. Name and type have no setters, so only the other four fields change after
 * construction.
 */
#include "parameters/Parameter.h"

namespace Vesk {

Parameter::Parameter() = default;

Parameter::Parameter(const std::wstring& name, const ParameterType& type, const std::wstring& value)
    : m_name(name)
    , m_type(type)
    , m_value(value)
{
}

const std::wstring& Parameter::GetName() const
{
    return m_name;
}

const ParameterType& Parameter::GetType() const
{
    return m_type;
}

const std::wstring& Parameter::GetValue() const
{
    return m_value;
}

void Parameter::SetValue(const std::wstring& value)
{
    m_value = value;
}

const std::wstring& Parameter::GetSelectionData() const
{
    return m_selectionData;
}

void Parameter::SetSelectionData(const std::wstring& selectionData)
{
    m_selectionData = selectionData;
}

bool Parameter::GetLumoAutoFill() const
{
    return m_autoFill;
}

void Parameter::SetLumoAutoFill(bool autoFill)
{
    m_autoFill = autoFill;
}

const std::vector<std::wstring>& Parameter::GetSupporterNames() const
{
    return m_supporterNames;
}

void Parameter::SetSupporterNames(const std::vector<std::wstring>& names)
{
    // Replaces the whole list, keeping the order given.
    m_supporterNames = names;
}

}
