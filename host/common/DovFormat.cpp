/*
 * Collects arguments as wide strings and, in str, replaces each %n marker with the n-th argument.
 */
#include "common/DovFormat.h"

namespace Common {

DovFormat::DovFormat(const std::wstring& pattern)
    : m_pattern(pattern)
{
}

DovFormat& DovFormat::operator%(long long number)
{
    m_arguments.push_back(std::to_wstring(number));
    return *this;
}

DovFormat& DovFormat::operator%(const std::wstring& text)
{
    m_arguments.push_back(text);
    return *this;
}

std::wstring DovFormat::str() const
{
    std::wstring result;
    result.reserve(m_pattern.size());
    for (std::wstring::size_type i = 0; i < m_pattern.size(); ++i) {
        std::wstring::size_type digitsEnd = i + 1;
        std::size_t index = 0;
        // Digits are read only after a '%'. With two arguments, "%12" reads 12, which is out of
        // range, so the whole marker is copied as text; "%0" is kept as text too.
        while (m_pattern[i] == L'%' && digitsEnd < m_pattern.size() && m_pattern[digitsEnd] >= L'0'
               && m_pattern[digitsEnd] <= L'9' && index <= m_arguments.size()) {
            index = index * 10 + static_cast<std::size_t>(m_pattern[digitsEnd] - L'0');
            ++digitsEnd;
        }
        if (index >= 1 && index <= m_arguments.size()) {
            result += m_arguments[index - 1];
            // Skips the digits; the loop's ++i then moves past the last of them.
            i = digitsEnd - 1;
        } else {
            result += m_pattern[i];
        }
    }
    return result;
}

}
