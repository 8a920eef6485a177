#pragma once

#include "OrraHostExport.h"

#include <string>
#include <vector>

namespace Common {

// Positional formatter: DovFormat(L"%1:%2") % 3 % L"HYDROPHOBIC" gives "3:HYDROPHOBIC".
// A marker without a matching argument stays as it is.
class ORRAHOST_EXPORT DovFormat
{
public:
    explicit DovFormat(const std::wstring& pattern);

    DovFormat& operator%(long long number);
    DovFormat& operator%(const std::wstring& text);

    std::wstring str() const;

private:
    std::wstring m_pattern;
    std::vector<std::wstring> m_arguments;
};

}
