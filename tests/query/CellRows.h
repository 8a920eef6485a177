#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The texts of a choice cell's rows, for a drop-down or a list alike.
inline QStringList RowTexts(QWidget* widget)
{
    QStringList texts;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    }
    return texts;
}
