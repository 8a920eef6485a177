/*
 * Parses a whole decimal int with strtol. It rejects texts without digits, values outside int, and
 * trailing characters that are not blanks.
 */
#include "common/StringUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <climits>

namespace StringUtils {

bool StringToInteger(const char* text, int& value)
{
    if (!text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // A value that fits long but not int fails here, such as 3000000000 where long is 64-bit.
    if (end == text || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return false;
    value = static_cast<int>(parsed);
    return true;
}

}
