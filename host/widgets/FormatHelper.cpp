/*
 * Appends a file filter to a list unless an identical string is already there.
 */
#include "widgets/FormatHelper.h"

#include <algorithm>

namespace FormatHelper {

void AddCustomFilter(const std::wstring& filter, std::vector<std::wstring>& filters)
{
    if (std::find(filters.cbegin(), filters.cend(), filter) == filters.cend())
        filters.push_back(filter);
}

}
