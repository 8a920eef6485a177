/*
 * Fills a combo box from wide strings and reads back its current entry.
 */
#include "parameters/ParameterDialogUtilities.h"

#include <QComboBox>

namespace ParameterDialogUtilities {

void AddItemsToComboBox(QComboBox* combo, const std::vector<std::wstring>& texts)
{
    // Clearing first makes repeated calls replace the list.
    combo->clear();
    for (const std::wstring& text : texts)
        combo->addItem(QString::fromStdWString(text));
}

QString GetComboText(const QComboBox* combo)
{
    return combo->currentText();
}

}
