#pragma once

#include "OrraHostExport.h"

namespace StringUtils {

// Reads a whole decimal integer (optional sign, surrounding blanks allowed). On failure returns false
// and leaves value unchanged.
ORRAHOST_EXPORT bool StringToInteger(const char* text, int& value);

}
