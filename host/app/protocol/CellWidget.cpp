/*
 * Gives the host one way to work with an editor's cell widget, whatever its class. Each method
 * finds the widget's kind with qobject_cast (QComboBox, QLineEdit, ParameterDialogEditLine or
 * QListWidget) and acts on it, answering false or doing nothing for a kind it does not handle. The
 * only state is the widget pointer, which is neither owned nor checked. Route takes away
 * connections the editor made, so it only has an effect once they exist.
 */
#include "app/protocol/CellWidget.h"

#include "parameters/ParameterDialogEditLine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// A check list opens below its row, tall enough for this many rows.
constexpr int VisibleListRows = 8;

// Checks (or selects) each visible row that the comma list names and clears every other row,
// hidden ones included; empty parts are dropped. The result is true only when each named part
// matched a visible row once. "a,a" has two parts but shows one row, so it gives false, as "a,b"
// does when b is hidden.
bool ShowInList(QListWidget& list, const QString& text)
{
    const QStringList chosen = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    int shown = 0;
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        const bool check = !item->isHidden() && chosen.contains(item->text());
        shown += check ? 1 : 0;
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        else
            item->setSelected(check);
    }
    return shown == chosen.size();
}

}

CellWidget::CellWidget(QWidget* widget)
    : m_widget(widget)
{
}

QStringList CellWidget::Choices() const
{
    QStringList choices;
    if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
        for (int i = 0; i < combo->count(); ++i)
            choices << combo->itemText(i);
    } else if (auto* list = qobject_cast<QListWidget*>(m_widget)) {
        for (int i = 0; i < list->count(); ++i) {
            if (!list->item(i)->isHidden())
                choices << list->item(i)->text();
        }
    }
    return choices;
}

// Unlike ShowInList, empty parts are kept here, so "a,,b" is offered only if some row has empty
// text. A line has no choices, and even an empty value splits into one empty part, so a line never
// offers a value.
bool CellWidget::Offers(const QString& value) const
{
    const QStringList choices = Choices();
    if (qobject_cast<QComboBox*>(m_widget))
        return choices.contains(value);
    for (const QString& part : value.split(QLatin1Char(','))) {
        if (!choices.contains(part))
            return false;
    }
    return true;
}

bool CellWidget::ShowText(const QString& text) const
{
    // A text with no entry sets index -1, which clears the drop-down's choice as well as giving
    // false.
    if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
        const int index = combo->findText(text, Qt::MatchExactly);
        combo->setCurrentIndex(index);
        return index >= 0;
    }
    if (auto* line = qobject_cast<QLineEdit*>(m_widget)) {
        line->setText(text);
        return true;
    }
    if (auto* edit = qobject_cast<ParameterDialogEditLine*>(m_widget)) {
        edit->SetText(text);
        return true;
    }
    auto* list = qobject_cast<QListWidget*>(m_widget);
    return list && ShowInList(*list, text);
}

bool CellWidget::IsComputed() const
{
    const auto* line = qobject_cast<const QLineEdit*>(m_widget);
    return line && line->isReadOnly();
}

bool CellWidget::IsBrowseChoice() const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_widget);
    return combo && combo->currentText().trimmed() == QLatin1String("Browse...");
}

void CellWidget::Route(const QObject* delegate, const char* choiceSlot, const char* checkSlot, const char* clickSlot,
                       const char* editSlot, const char* closeSlot,
                       const std::function<void(const QString&)>& failed) const
{
    if (auto* line = qobject_cast<ParameterDialogEditLine*>(m_widget)) {
        QObject::connect(line, SIGNAL(valueCommitted(QString)), delegate, choiceSlot);
        QObject::connect(line, SIGNAL(closedWithoutChange()), delegate, closeSlot);
        QObject::connect(line->LineEdit(), SIGNAL(textEdited(QString)), delegate, editSlot);
        // As for the editor's own failures: shown on the row, the cell stays open with its value.
        QObject::connect(line, &ParameterDialogEditLine::failed, delegate, failed);
    }
    if (auto* field = qobject_cast<QLineEdit*>(m_widget)) {
        // The field's editingFinished would commit once more after the view closed the cell (and on Escape too),
        // and the Enter the field passes on would reach the grid after the cell closed and open it again.
        QObject::disconnect(field, SIGNAL(editingFinished()), delegate, choiceSlot);
        QObject::connect(field, SIGNAL(textEdited(QString)), delegate, editSlot);
    }
    if (auto* list = qobject_cast<QListWidget*>(m_widget)) {
        // Left on choiceSlot, the editor's itemChanged link would end the edit at the first check.
        QObject::disconnect(list, SIGNAL(itemChanged(QListWidgetItem*)), delegate, choiceSlot);
        QObject::connect(list, SIGNAL(itemChanged(QListWidgetItem*)), delegate, checkSlot);
        QObject::connect(list, SIGNAL(itemClicked(QListWidgetItem*)), delegate, clickSlot);
    }
}

// The cell's top-left is kept, so the list hangs down from its row. A row is never shorter than
// the cell: a 24-pixel cell with a 20-pixel row hint and 12 rows gives 8 rows of 24, plus the
// frame above and below.
QRect CellWidget::Placement(const QRect& cell) const
{
    auto* list = qobject_cast<QListWidget*>(m_widget);
    if (!list)
        return QRect();
    const int rowHeight = qMax(list->sizeHintForRow(0), cell.height());
    const int rows = qBound(1, list->count(), VisibleListRows);
    QRect rect = cell;
    rect.setHeight(rows * rowHeight + 2 * list->frameWidth());
    return rect;
}
