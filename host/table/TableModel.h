#pragma once

#include "OrraHostExport.h"
#include "table/TableStyles.h"

#include <QAbstractTableModel>

#include <boost/shared_ptr.hpp>

#include <map>

class InMemoryDataProvider;

// Shows an InMemoryDataProvider to Qt views. Cells with a check state have a check box (Qt::Checked for
// Selected, Qt::Unchecked for NotSelected). A column is editable when its style names an editor; edits of int
// and std::wstring columns are stored in the provider, other column types are not editable.
class ORRAHOST_EXPORT TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The model shares ownership of the provider.
    TableModel(boost::shared_ptr<InMemoryDataProvider> provider, QObject* parent);
    ~TableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    TableStyles& GetStyles();
    // styleKey 0 removes the column's style.
    void SetColumnStyleKey(int column, int styleKey);
    // The editor key of the column's style; 0 when the column has none.
    int GetColumnEditorKey(int column) const;
    InMemoryDataProvider& GetDataProvider() const;

signals:
    // An edit through the view (setData in the edit role) was stored in the cell; changes made to the provider
    // directly do not emit it.
    void cellEdited(int row, int column);

private:
    void OnCellChanged(int row, int column);
    bool SetEditData(const QModelIndex& index, const QVariant& value);

    boost::shared_ptr<InMemoryDataProvider> m_provider;
    TableStyles m_styles;
    std::map<int, int> m_columnStyleKeys;
};
