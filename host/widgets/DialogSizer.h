#pragma once

#include "OrraHostExport.h"

#include <QSize>
#include <QString>

class QWidget;

// The size a dialog opens at: the size the user last gave a dialog of its class, else one that shows its content
// (every row of its tables, room for several more lines in its text fields), in both cases kept within the
// screen's available area. Remembered sizes live in the user's settings for organisation "Orra", application
// "OrraHost", under "Dialogs/<class name>/Size".
class ORRAHOST_EXPORT DialogSizer
{
public:
    // Resizes the (not yet shown) dialog and returns the size it got.
    static QSize ApplyOpeningSize(QWidget& dialog);
    // Keeps the dialog's current size for the next dialog of its class.
    static void RememberSize(const QWidget& dialog);
    // The remembered size; invalid when there is none.
    static QSize RememberedSize(const QWidget& dialog);
    static QString SettingsKey(const QWidget& dialog);

private:
    static QSize FittingSize(QWidget& dialog);
    // How much larger the dialog must grow so that its scroll areas show their content.
    static QSize MissingSpace(const QWidget& dialog);
    static QSize AvailableSize(const QWidget& dialog);
};
