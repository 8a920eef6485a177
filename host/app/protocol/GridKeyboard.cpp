/*
 * A filter owned by the grid turns an opening key pressed on the grid itself into edit() on the
 * current row's value cell. When the value column's delegate reports closeEditor, the filter hands
 * focus back to the grid. The delegate is looked up only at construction, so it must be set on the
 * column before Attach; without one, closing a cell does not bring the focus back.
 */
#include "app/protocol/GridKeyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace {

bool IsOpeningKey(const QKeyEvent& key)
{
    // Keypad Enter carries KeypadModifier, so it is let through. Any other modifier, as in
    // Shift+Enter, leaves the key to the grid.
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier)
        return false;
    return key.key() == Qt::Key_F2 || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}

void GridKeyboard::Attach(QAbstractItemView& grid, int valueColumn)
{
    grid.installEventFilter(new GridKeyboard(grid, valueColumn));
}

GridKeyboard::GridKeyboard(QAbstractItemView& grid, int valueColumn)
    : QObject(&grid)
    , m_grid(grid)
    , m_valueColumn(valueColumn)
{
    if (QAbstractItemDelegate* delegate = grid.itemDelegateForColumn(valueColumn))
        connect(delegate, &QAbstractItemDelegate::closeEditor, this, &GridKeyboard::OnCellClosed);
}

void GridKeyboard::OnCellClosed()
{
    // Focus that moved on to another widget of the window stays there.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == m_grid.window())
        return;
    m_grid.setFocus();
    if (!QApplication::activeWindow())
        m_grid.activateWindow();
}

bool GridKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    // Keys an open cell passes on to the grid arrive here too; only the grid's own keys open cells.
    if (watched != &m_grid || event->type() != QEvent::KeyPress || QApplication::focusWidget() != &m_grid ||
        !IsOpeningKey(*static_cast<QKeyEvent*>(event)))
        return false;
    const QModelIndex value = m_grid.currentIndex().siblingAtColumn(m_valueColumn);
    if (!value.isValid() || !(value.flags() & Qt::ItemIsEditable))
        return false;
    // The current cell moves to the value column first, so the editor opens there and the keyboard
    // carries on from it.
    m_grid.setCurrentIndex(value);
    m_grid.edit(value);
    return true;
}
