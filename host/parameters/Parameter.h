#pragma once

#include "parameters/ParameterType.h"

#include <string>
#include <vector>

namespace Vesk {

// A protocol parameter: its name, type, value text, selection data and whether the host fills it automatically.
class ORRAHOST_EXPORT Parameter
{
public:
    Parameter();
    Parameter(const std::wstring& name, const ParameterType& type, const std::wstring& value);

    const std::wstring& GetName() const;
    const ParameterType& GetType() const;

    const std::wstring& GetValue() const;
    void SetValue(const std::wstring& value);

    const std::wstring& GetSelectionData() const;
    void SetSelectionData(const std::wstring& selectionData);

    bool GetLumoAutoFill() const;
    void SetLumoAutoFill(bool autoFill);

    // Names of the parameters this one's type depends on, in the order the type name lists them.
    const std::vector<std::wstring>& GetSupporterNames() const;
    void SetSupporterNames(const std::vector<std::wstring>& names);

private:
    std::wstring m_name;
    ParameterType m_type;
    std::wstring m_value;
    std::wstring m_selectionData;
    bool m_autoFill = false;
    std::vector<std::wstring> m_supporterNames;
};

}
