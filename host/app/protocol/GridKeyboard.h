#pragma once

#include <QObject>

class QAbstractItemView;

// Keyboard use of the parameter grid: F2, Enter or Return on any cell of a row opens that row's value cell (when it
// can be edited), so a keyboard user need not move to the value column first; and a cell that closes while the
// keyboard focus is elsewhere (its dialog just closed) hands the focus back to the grid.
class GridKeyboard : public QObject
{
    Q_OBJECT

public:
    // The filter belongs to the grid.
    static void Attach(QAbstractItemView& grid, int valueColumn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnCellClosed();

private:
    GridKeyboard(QAbstractItemView& grid, int valueColumn);

    QAbstractItemView& m_grid;
    int m_valueColumn;
};
