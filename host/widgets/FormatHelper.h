#pragma once

#include "OrraHostExport.h"

#include <string>
#include <vector>

namespace FormatHelper {

// Adds a file filter such as "Query Files (*.chm;*.enc)" to a file dialog's filter list; a filter the list
// already holds is not added twice.
ORRAHOST_EXPORT void AddCustomFilter(const std::wstring& filter, std::vector<std::wstring>& filters);

}
