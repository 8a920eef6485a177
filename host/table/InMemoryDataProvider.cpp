/*
 * Keeps a fixed-size table as one row-major vector of cells, plus one entry per column for its
 * title and type name. Each cell access goes through CheckColumn and CellAt, which throw for
 * indices outside the table. SetCellData and SetCellCheckState emit CellChanged, which TableModel
 * turns into dataChanged. Column typing compares run-time type names through HasType, both when a
 * type is set on a filled column and when a value is stored.
 */
#include "table/InMemoryDataProvider.h"

#include "common/DovFormat.h"
#include "common/Exception.h"
#include "common/TextConversion.h"

#include <algorithm>

namespace {

bool HasType(const boost::any& value, const std::string& typeName)
{
    // An untyped column (empty name) and an empty value always match; otherwise the names compare
    // as type_info::name strings.
    return typeName.empty() || value.empty() || typeName == value.type().name();
}

}

// Counts are clamped to 0 before the vectors are sized; for example (3, -2) gives 3 rows, 0
// columns and no cells, so any cell access then throws on the column.
InMemoryDataProvider::InMemoryDataProvider(int rows, int columns)
    : m_rows(std::max(rows, 0))
    , m_columns(std::max(columns, 0))
    , m_columnInfo(static_cast<std::size_t>(m_columns))
    , m_cells(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns))
{
}

InMemoryDataProvider::~InMemoryDataProvider() = default;

int InMemoryDataProvider::GetRowCount() const
{
    return m_rows;
}

int InMemoryDataProvider::GetColumnCount() const
{
    return m_columns;
}

void InMemoryDataProvider::SetColumnTitle(int column, const std::wstring& title)
{
    CheckColumn(column);
    m_columnInfo[static_cast<std::size_t>(column)].title = title;
}

const std::wstring& InMemoryDataProvider::GetColumnTitle(int column) const
{
    CheckColumn(column);
    return m_columnInfo[static_cast<std::size_t>(column)].title;
}

void InMemoryDataProvider::SetColumnDataType(int column, const std::string& typeName)
{
    CheckColumn(column);
    // Every existing value is checked before the type is stored, so a failing call leaves the
    // column's old type in place.
    for (int row = 0; row < m_rows; ++row) {
        if (!HasType(CellAt(row, column).value, typeName))
            throw Common::Exception(
                (Common::DovFormat(L"Column %1 holds values of another type than %2.") % column
                 % Common::ToWString(typeName)).str());
    }
    m_columnInfo[static_cast<std::size_t>(column)].dataType = typeName;
}

const std::string& InMemoryDataProvider::GetColumnDataType(int column) const
{
    CheckColumn(column);
    return m_columnInfo[static_cast<std::size_t>(column)].dataType;
}

void InMemoryDataProvider::SetCellData(int row, int column, const boost::any& value)
{
    Cell& cell = CellAt(row, column);
    // CellAt has already checked the column, so this index into m_columnInfo is in range.
    const std::string& dataType = m_columnInfo[static_cast<std::size_t>(column)].dataType;
    // The type is checked before assignment, so on a throw the cell is unchanged and no signal is
    // emitted.
    if (!HasType(value, dataType))
        throw Common::Exception(
            (Common::DovFormat(L"Column %1 takes only values of type %2.") % column
             % Common::ToWString(dataType)).str());
    cell.value = value;
    // Emitted even when the new value equals the old one.
    emit CellChanged(row, column);
}

const boost::any& InMemoryDataProvider::GetCellData(int row, int column) const
{
    return CellAt(row, column).value;
}

void InMemoryDataProvider::SetCellCheckState(int row, int column, CheckState state)
{
    CellAt(row, column).checkState = state;
    emit CellChanged(row, column);
}

CheckState InMemoryDataProvider::GetCellCheckState(int row, int column) const
{
    return CellAt(row, column).checkState;
}

std::wstring InMemoryDataProvider::GetCellInfoText(int row, int column) const
{
    const boost::any& value = CellAt(row, column).value;
    // Only std::wstring and int become text; any other stored type, including other integer types,
    // gives the empty text.
    if (const auto* text = boost::any_cast<std::wstring>(&value))
        return *text;
    if (const auto* number = boost::any_cast<int>(&value))
        return std::to_wstring(*number);
    return std::wstring();
}

InMemoryDataProvider::Cell& InMemoryDataProvider::CellAt(int row, int column)
{
    // The non-const overload reuses the const one's checks; casting away const is valid because
    // this object is non-const here.
    return const_cast<Cell&>(static_cast<const InMemoryDataProvider&>(*this).CellAt(row, column));
}

const InMemoryDataProvider::Cell& InMemoryDataProvider::CellAt(int row, int column) const
{
    CheckColumn(column);
    if (row < 0 || row >= m_rows)
        throw Common::Exception((Common::DovFormat(L"The table has no row %1.") % row).str());
    // Row-major layout: in a 4-column table, cell (2, 1) is at 2*4+1 = 9. The size_t casts keep
    // the product from overflowing int.
    return m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)];
}

void InMemoryDataProvider::CheckColumn(int column) const
{
    if (column < 0 || column >= m_columns)
        throw Common::Exception((Common::DovFormat(L"The table has no column %1.") % column).str());
}
