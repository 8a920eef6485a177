#include "app/viewer/DataItemPanel.h"

#include "chem/Molecule.h"
#include "chem/RecordDetails.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// A value is shown in one line; the whole text stays in the tooltip.
constexpr int MaxShownValueLength = 200;

QTableWidgetItem* ReadOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text.simplified().left(MaxShownValueLength));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(text);
    return item;
}

}

DataItemPanel::DataItemPanel(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({tr("Data item"), tr("Value")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Narrow enough that two tiled molecule windows fit side by side on a laptop screen.
    setMinimumWidth(100);
}

void DataItemPanel::ShowRecord(const Molecule* molecule)
{
    const RecordDetails* details = molecule ? molecule->GetRecordDetails() : nullptr;
    const int count = details ? static_cast<int>(details->dataItems.size()) : 0;
    setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const auto& [name, value] = details->dataItems[static_cast<std::size_t>(row)];
        setItem(row, 0, ReadOnlyItem(QString::fromStdString(name)));
        setItem(row, 1, ReadOnlyItem(QString::fromStdString(value)));
    }
    FitNameColumn();
}

void DataItemPanel::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    FitNameColumn();
}

void DataItemPanel::FitNameColumn()
{
    resizeColumnToContents(0);
    setColumnWidth(0, std::min(columnWidth(0), viewport()->width() / 2));
}

QStringList DataItemPanel::Items() const
{
    QStringList items;
    for (int row = 0; row < rowCount(); ++row)
        items << QStringLiteral("%1: %2").arg(item(row, 0)->text(), item(row, 1)->text());
    return items;
}

// Wide enough for a name and a short value beside the drawing.
QSize DataItemPanel::sizeHint() const
{
    return QSize(260, QTableWidget::sizeHint().height());
}
