#pragma once

#include <QRect>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// The widget an editor builds for a value cell, whatever its kind: a drop-down, a line, a dialog line or a check
// list. What the host does with a cell widget goes through here, so the grid, the offscreen commits and the derived
// values work on texts: the choices it offers, a text shown in it as a user would choose it, and how its signals
// reach the delegate.
class CellWidget
{
public:
    explicit CellWidget(QWidget* widget);

    // A drop-down's entries or a check list's visible rows; empty for a line.
    QStringList Choices() const;
    // A drop-down offers the value when it is one of its entries, a check list when each of its comma-separated
    // parts is one of its rows.
    bool Offers(const QString& value) const;
    // Chooses the drop-down entry with the text, types it into a line, or checks (selects) the rows the comma list
    // names and no others. False when the widget cannot show the text.
    bool ShowText(const QString& text) const;
    // A read-only line: the value is computed from other parameters.
    bool IsComputed() const;
    // The drop-down's "Browse..." entry is chosen, which opens a file dialog instead of naming a value.
    bool IsBrowseChoice() const;
    // The editor connected the widget's change signal to choiceSlot. A dialog line's commit goes there too and its
    // failures to failed; a check in a list goes to checkSlot instead, as it must not end the edit, and a click on
    // a list row to clickSlot (QListWidgetItem*); typing into a line goes to editSlot, and a line's end of editing
    // is left to the view (Enter, Escape and leaving the cell). A dialog that closes with the line's own text goes
    // to closeSlot: the edit ends without a choice.
    void Route(const QObject* delegate, const char* choiceSlot, const char* checkSlot, const char* clickSlot,
               const char* editSlot, const char* closeSlot, const std::function<void(const QString&)>& failed) const;
    // Where the widget goes over its cell: a check list opens below its row, tall enough for a few rows; null for
    // any other widget, which takes the cell.
    QRect Placement(const QRect& cell) const;

private:
    QWidget* m_widget;
};
