#pragma once

#include "OrraHostExport.h"

#include <QTableView>

#include <boost/shared_ptr.hpp>

class InMemoryDataProvider;
class TableModel;

// A table widget showing an InMemoryDataProvider through its own TableModel; cells are edited with the editors
// that the model's column styles name. Columns resized to their contents are measured on the rows in view.
class ORRAHOST_EXPORT TableView : public QTableView
{
    Q_OBJECT

public:
    // The view's model shares ownership of the provider.
    TableView(boost::shared_ptr<InMemoryDataProvider> provider, QWidget* parent);
    ~TableView() override;

    // Owned by the view.
    TableModel* GetTableModel() const;
    QHeaderView* GetHorizontalTableHeader() const;
    QHeaderView* GetVerticalTableHeader() const;

private:
    TableModel* m_model;
};
