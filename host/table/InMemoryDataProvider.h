#pragma once

#include "OrraHostExport.h"
#include "table/CheckState.h"

#include <QObject>

#include <boost/any.hpp>

#include <string>
#include <vector>

// A table of cells held in memory; the number of rows and columns is fixed at construction. A cell holds a value
// (empty until set) and a check state (None: no check box). A column may be typed with the run-time type name of
// its cells (typeid(T).name()); a typed column holds only values of that type.
// Every operation that names a row or column outside the table throws Common::Exception.
class ORRAHOST_EXPORT InMemoryDataProvider : public QObject
{
    Q_OBJECT

public:
    // Negative counts give an empty dimension.
    InMemoryDataProvider(int rows, int columns);
    ~InMemoryDataProvider() override;

    int GetRowCount() const;
    int GetColumnCount() const;

    void SetColumnTitle(int column, const std::wstring& title);
    const std::wstring& GetColumnTitle(int column) const;
    // An empty name makes the column untyped. Throws Common::Exception when a cell of the column already holds a
    // value of another type.
    void SetColumnDataType(int column, const std::string& typeName);
    const std::string& GetColumnDataType(int column) const;

    // An empty value clears the cell. Throws Common::Exception when a typed column is given another type.
    void SetCellData(int row, int column, const boost::any& value);
    const boost::any& GetCellData(int row, int column) const;
    void SetCellCheckState(int row, int column, CheckState state);
    CheckState GetCellCheckState(int row, int column) const;
    // The cell's value as text: a std::wstring as it is, an int in decimal digits; the empty text for an empty
    // cell and for values of other types.
    std::wstring GetCellInfoText(int row, int column) const;

signals:
    // A cell's value or check state was set.
    void CellChanged(int row, int column);

private:
    struct Cell
    {
        boost::any value;
        CheckState checkState = CheckState::None;
    };

    struct Column
    {
        std::wstring title;
        std::string dataType;
    };

    Cell& CellAt(int row, int column);
    const Cell& CellAt(int row, int column) const;
    void CheckColumn(int column) const;

    int m_rows;
    int m_columns;
    std::vector<Column> m_columnInfo;
    std::vector<Cell> m_cells;
};
