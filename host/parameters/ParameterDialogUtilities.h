#pragma once

#include "OrraHostExport.h"

#include <QString>

#include <string>
#include <vector>

class QComboBox;

namespace ParameterDialogUtilities {

// Replaces the combo's entries with the given texts, in order.
ORRAHOST_EXPORT void AddItemsToComboBox(QComboBox* combo, const std::vector<std::wstring>& texts);
// The text of the current entry; empty when there is none.
ORRAHOST_EXPORT QString GetComboText(const QComboBox* combo);

}
