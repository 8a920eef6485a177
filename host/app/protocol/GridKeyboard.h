#pragma once

#include <QObject>

class QAbstractItemView;

// Opens cells of the parameter grid from the keyboard: F2, Enter or Return on any cell of a row opens that row's
// value cell (when it can be edited), so a keyboard user need not move to the value column first.
class GridKeyboard : public QObject
{
    Q_OBJECT

public:
    // The filter belongs to the grid.
    static void Attach(QAbstractItemView& grid, int valueColumn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridKeyboard(QAbstractItemView& grid, int valueColumn);

    QAbstractItemView& m_grid;
    int m_valueColumn;
};
