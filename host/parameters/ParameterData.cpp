/*
 * Implements a record of value text, name and origin marker, all set by the constructor and never
 * changed afterwards. The default constructor leaves all three empty.
 */
#include "parameters/ParameterData.h"

namespace Vesk {

ParameterData::ParameterData() = default;

ParameterData::ParameterData(const std::wstring& valueText, const std::wstring& name, const std::wstring& originMarker)
    : m_valueText(valueText)
    , m_name(name)
    , m_originMarker(originMarker)
{
}

const std::wstring& ParameterData::GetValueText() const
{
    return m_valueText;
}

const std::wstring& ParameterData::GetName() const
{
    return m_name;
}

const std::wstring& ParameterData::GetOriginMarker() const
{
    return m_originMarker;
}

}
