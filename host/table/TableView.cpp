#include "table/TableView.h"

#include "table/TableItemDelegate.h"
#include "table/TableModel.h"

#include <QHeaderView>

TableView::TableView(boost::shared_ptr<InMemoryDataProvider> provider, QWidget* parent)
    : QTableView(parent)
    , m_model(new TableModel(std::move(provider), this))
{
    setModel(m_model);
    setItemDelegate(new TableItemDelegate(this));
    // Columns that fit their contents measure only the rows in view, so a long table opens at a flat cost per row.
    horizontalHeader()->setResizeContentsPrecision(0);
}

TableView::~TableView() = default;

TableModel* TableView::GetTableModel() const
{
    return m_model;
}

QHeaderView* TableView::GetHorizontalTableHeader() const
{
    return horizontalHeader();
}

QHeaderView* TableView::GetVerticalTableHeader() const
{
    return verticalHeader();
}
