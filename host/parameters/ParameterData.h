#pragma once

#include "OrraHostExport.h"

#include <string>

namespace Vesk {

// What an editor learns of one parameter its type depends on: the value text, the parameter's name and the
// selection data stored with the value (its origin marker).
class ORRAHOST_EXPORT ParameterData
{
public:
    ParameterData();
    ParameterData(const std::wstring& valueText, const std::wstring& name, const std::wstring& originMarker);

    const std::wstring& GetValueText() const;
    const std::wstring& GetName() const;
    const std::wstring& GetOriginMarker() const;

private:
    std::wstring m_valueText;
    std::wstring m_name;
    std::wstring m_originMarker;
};

}
