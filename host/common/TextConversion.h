#pragma once

#include "OrraHostExport.h"

#include <string>

namespace Common {

// Narrow host texts are UTF-8; wide texts are the platform's std::wstring.
ORRAHOST_EXPORT std::string ToSString(const std::wstring& text);
ORRAHOST_EXPORT std::wstring ToWString(const std::string& text);

}
