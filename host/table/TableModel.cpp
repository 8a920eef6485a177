/*
 * Adapts an InMemoryDataProvider to Qt's table model. Reads go to the provider's text, value and
 * check state, edits go back through typed setters, and the provider's CellChanged signal becomes
 * dataChanged. Editability comes from column style keys resolved through TableStyles to an editor
 * key, the same key TableItemDelegate uses. The model shares ownership of the provider.
 */
#include "table/TableModel.h"

#include "table/InMemoryDataProvider.h"

#include <string>
#include <typeinfo>

namespace {

bool IsColumnOf(const InMemoryDataProvider& provider, int column, const std::type_info& type)
{
    // Compares the column's stored type name with type_info::name, the same form HasType uses; an
    // untyped column matches no type.
    return provider.GetColumnDataType(column) == type.name();
}

}

TableModel::TableModel(boost::shared_ptr<InMemoryDataProvider> provider, QObject* parent)
    : QAbstractTableModel(parent)
    , m_provider(std::move(provider))
{
    // Every cell change on the provider, whether made through the model or elsewhere, reaches
    // views through this connection.
    connect(m_provider.get(), &InMemoryDataProvider::CellChanged, this, &TableModel::OnCellChanged);
}

TableModel::~TableModel() = default;

int TableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root index has rows and columns.
    return parent.isValid() ? 0 : m_provider->GetRowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_provider->GetColumnCount();
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects indices of other models and indices out of range, so the provider calls
    // below do not throw.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdWString(m_provider->GetCellInfoText(row, column));
    // Editors receive the raw value as an int or a QString; an empty cell or another type gives an
    // invalid QVariant.
    case Qt::EditRole: {
        const boost::any& value = m_provider->GetCellData(row, column);
        if (const auto* number = boost::any_cast<int>(&value))
            return *number;
        if (const auto* text = boost::any_cast<std::wstring>(&value))
            return QString::fromStdWString(*text);
        return QVariant();
    }
    case Qt::CheckStateRole:
        // A cell with CheckState::None returns no check state, so views draw no check box for it.
        switch (m_provider->GetCellCheckState(row, column)) {
        case CheckState::Selected:
            return Qt::Checked;
        case CheckState::NotSelected:
            return Qt::Unchecked;
        case CheckState::None:
            break;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    if (role == Qt::CheckStateRole) {
        // Cells without a check box ignore check-state edits instead of gaining one.
        if (m_provider->GetCellCheckState(index.row(), index.column()) == CheckState::None)
            return false;
        // Any value other than Qt::Checked, including Qt::PartiallyChecked, becomes NotSelected.
        const bool checked = value.toInt() == Qt::Checked;
        m_provider->SetCellCheckState(index.row(), index.column(),
                                      checked ? CheckState::Selected : CheckState::NotSelected);
        return true;
    }
    // Value edits need an editor key on the column and a successful typed write. cellEdited is
    // emitted only for these, on top of the dataChanged that comes from the provider.
    if (role != Qt::EditRole || GetColumnEditorKey(index.column()) == 0 || !SetEditData(index, value))
        return false;
    emit cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Checkability is judged per cell and editability per column, so a cell can be checkable
    // without being editable.
    if (m_provider->GetCellCheckState(index.row(), index.column()) != CheckState::None)
        result |= Qt::ItemIsUserCheckable;
    if (GetColumnEditorKey(index.column()) != 0)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_provider->GetColumnCount())
        return QVariant();
    return QString::fromStdWString(m_provider->GetColumnTitle(section));
}

TableStyles& TableModel::GetStyles()
{
    return m_styles;
}

void TableModel::SetColumnStyleKey(int column, int styleKey)
{
    // Key 0 means no style; erasing it makes GetColumnEditorKey find nothing and return 0.
    if (styleKey == 0)
        m_columnStyleKeys.erase(column);
    else
        m_columnStyleKeys[column] = styleKey;
}

int TableModel::GetColumnEditorKey(int column) const
{
    const auto found = m_columnStyleKeys.find(column);
    if (found == m_columnStyleKeys.end())
        return 0;
    // A key whose style is not found in m_styles gives 0, so the column is not editable.
    const TableStyle* style = m_styles.FindStyle(found->second);
    return style ? style->GetEditorKey() : 0;
}

InMemoryDataProvider& TableModel::GetDataProvider() const
{
    return *m_provider;
}

void TableModel::OnCellChanged(int row, int column)
{
    // One cell changed, so the top-left and bottom-right of the range are the same index.
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

bool TableModel::SetEditData(const QModelIndex& index, const QVariant& value)
{
    const int column = index.column();
    // An int column takes values that QVariant::toInt converts. For example "12" is stored as 12,
    // while "abc" fails the edit and leaves the cell unchanged.
    if (IsColumnOf(*m_provider, column, typeid(int))) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            return false;
        m_provider->SetCellData(index.row(), column, number);
        return true;
    }
    if (IsColumnOf(*m_provider, column, typeid(std::wstring))) {
        // A text column accepts any variant and stores its toString text.
        m_provider->SetCellData(index.row(), column, value.toString().toStdWString());
        return true;
    }
    // Untyped columns and columns of other types accept no edits, even when they have an editor
    // key.
    return false;
}
