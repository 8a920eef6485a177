#pragma once

#include <QTableWidget>

class Molecule;

// The shown record's data items (an SD file's "> <name>" fields: IDs, activities, scores) as a two-column table,
// in file order. Read-only; the values can be selected and copied.
class DataItemPanel : public QTableWidget
{
    Q_OBJECT

public:
    explicit DataItemPanel(QWidget* parent = nullptr);

    // Null, or a record without data items, empties the table.
    void ShowRecord(const Molecule* molecule);
    // "name: value" per row, for tests and for copying.
    QStringList Items() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Names as wide as they need, up to half the panel, so that a narrow panel still shows the values.
    void FitNameColumn();
};
