/*
 * Qt Test cases for the table stack. InMemoryDataProvider holds typed cells and check states,
 * TableModel presents them as a Qt item model, and TableView shows and edits them. Each test
 * builds a provider, wraps it in a model or view, then drives changes from either side: provider
 * setters, or simulated keys and mouse clicks. It checks the provider and the model afterwards.
 * UseIntegerEditor gives a column a style whose editor key is the built-in integer editor, which
 * is what makes that column editable.
 */
#include "common/Exception.h"
#include "table/InMemoryDataProvider.h"
#include "table/TableItemEditorFactory.h"
#include "table/TableModel.h"
#include "table/TableView.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <limits>
#include <string>

namespace {

// Two rows: a name column with check boxes and an int column edited by the built-in integer editor.
boost::shared_ptr<InMemoryDataProvider> MakeNameAndCountTable()
{
    // The arguments are the row count, then the column count: row 2 and column 2 are out of range,
    // as badCellAccessThrowsAndKeepsCells checks.
    auto provider = boost::make_shared<InMemoryDataProvider>(2, 2);
    provider->SetColumnTitle(0, L"Feature");
    provider->SetColumnTitle(1, L"Min");
    // Column types are typeid names that the provider checks stored values against, so column 0
    // refuses an int and column 1 refuses a wstring.
    provider->SetColumnDataType(0, typeid(std::wstring).name());
    provider->SetColumnDataType(1, typeid(int).name());
    for (int row = 0; row < 2; ++row) {
        provider->SetCellData(row, 0, std::wstring(row == 0 ? L"HB_DONOR" : L"HYDROPHOBIC"));
        provider->SetCellData(row, 1, 0);
        provider->SetCellCheckState(row, 0, CheckState::NotSelected);
    }
    return provider;
}

void UseIntegerEditor(TableModel& model, int column)
{
    // styleKey is handed to CreateStyle and then set as the column's key, so the column ends up
    // with the style just made.
    int styleKey = 0;
    model.GetStyles().CreateStyle(styleKey).SetEditorKey(
        TableItemEditorFactory::Instance().GetBuiltInEditorKey(TableItemEditorFactory::IntegerEditorType));
    model.SetColumnStyleKey(column, styleKey);
}

}

class tst_Table : public QObject
{
    Q_OBJECT

private slots:
    void cellInfoText_data();
    void cellInfoText();
    void badCellAccessThrowsAndKeepsCells();
    void checkStatesShowAsCheckBoxes();
    void userTogglesCheckBox_data();
    void userTogglesCheckBox();
    void integerEditorStoresEditedCount();
    void columnsWithoutEditorAreReadOnly();
};

// Column 2 is given no type and holds a double, and its text comes out empty; the "empty cell" row
// leaves column 1 unset.
void tst_Table::cellInfoText_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("setValue");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wide string as it is") << 0 << true << "HB Ä_1";
    QTest::newRow("int in decimal digits") << 1 << true << "-42";
    QTest::newRow("empty cell") << 1 << false << "";
    QTest::newRow("value of another type") << 2 << true << "";
}

void tst_Table::cellInfoText()
{
    QFETCH(int, column);
    QFETCH(bool, setValue);
    QFETCH(QString, expected);
    InMemoryDataProvider provider(1, 3);
    provider.SetColumnDataType(0, typeid(std::wstring).name());
    provider.SetColumnDataType(1, typeid(int).name());
    // values is indexed by column, so each row stores the value that belongs to its column.
    const boost::any values[] = {std::wstring(L"HB Ä_1"), -42, 2.5};
    if (setValue)
        provider.SetCellData(0, column, values[column]);
    QCOMPARE(QString::fromStdWString(provider.GetCellInfoText(0, column)), expected);
}

void tst_Table::badCellAccessThrowsAndKeepsCells()
{
    auto provider = MakeNameAndCountTable();
    // Type mismatches throw: a wstring into the int column, an int into the text column, and
    // retyping the int column to double.
    QVERIFY_THROWS_EXCEPTION(Common::Exception, provider->SetCellData(0, 1, std::wstring(L"five")));
    QVERIFY_THROWS_EXCEPTION(Common::Exception, provider->SetCellData(0, 0, 5));
    QVERIFY_THROWS_EXCEPTION(Common::Exception, provider->SetColumnDataType(1, typeid(double).name()));
    // Out-of-range indices throw too: row 2, column 2 and row -1.
    QVERIFY_THROWS_EXCEPTION(Common::Exception, provider->SetCellData(2, 0, std::wstring(L"x")));
    QVERIFY_THROWS_EXCEPTION(Common::Exception, provider->GetCellInfoText(0, 2));
    QVERIFY_THROWS_EXCEPTION(Common::Exception, provider->GetCellCheckState(-1, 0));
    // The failed calls left every cell and the column's type as they were.
    QCOMPARE(provider->GetCellInfoText(0, 0), std::wstring(L"HB_DONOR"));
    QCOMPARE(provider->GetCellInfoText(0, 1), std::wstring(L"0"));
    QCOMPARE(provider->GetColumnDataType(1), std::string(typeid(int).name()));

    // An empty value clears a typed cell.
    provider->SetCellData(0, 1, boost::any());
    QCOMPARE(provider->GetCellInfoText(0, 1), std::wstring());
}

void tst_Table::checkStatesShowAsCheckBoxes()
{
    auto provider = MakeNameAndCountTable();
    // TableView makes its own TableModel over the provider; the spy is attached before the change
    // so it catches the signal.
    TableView view(provider, nullptr);
    TableModel* model = view.GetTableModel();
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    // A change made directly in the provider must reach the model as exactly one dataChanged for
    // that cell.
    provider->SetCellCheckState(1, 0, CheckState::Selected);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<QModelIndex>(), model->index(1, 0));
    QCOMPARE(model->data(model->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Only column 0, whose cells have check states, is checkable; column 1 gives no check state at
    // all.
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!model->data(model->index(0, 1), Qt::CheckStateRole).isValid());
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Min"));
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("HYDROPHOBIC"));
}

void tst_Table::userTogglesCheckBox_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("space key") << false;
    QTest::newRow("mouse click on the check box") << true;
}

void tst_Table::userTogglesCheckBox()
{
    QFETCH(bool, byMouse);
    auto provider = MakeNameAndCountTable();
    TableView view(provider, nullptr);
    // The view is shown and exposed so visualRect and the simulated input work on real geometry.
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = view.GetTableModel()->index(1, 0);

    // Starting from NotSelected, the first toggle gives Selected and the second returns to
    // NotSelected, so each input method is checked in both directions.
    for (CheckState expected : {CheckState::Selected, CheckState::NotSelected}) {
        if (byMouse) {
            // The option describes an item with a check indicator and text at the cell's
            // rectangle, so subElementRect returns the indicator's rectangle inside the cell, and
            // the click lands on the box.
            QStyleOptionViewItem option;
            option.initFrom(view.viewport());
            option.rect = view.visualRect(index);
            option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
        } else {
            view.setCurrentIndex(index);
            QTest::keyClick(&view, Qt::Key_Space);
        }
        QCOMPARE(provider->GetCellCheckState(1, 0), expected);
    }
    // Row 0 was never toggled and stays unselected.
    QCOMPARE(provider->GetCellCheckState(0, 0), CheckState::NotSelected);
}

void tst_Table::integerEditorStoresEditedCount()
{
    auto provider = MakeNameAndCountTable();
    TableView view(provider, nullptr);
    // The editor style is set before edit(), since a column without an editor key is not editable.
    UseIntegerEditor(*view.GetTableModel(), 1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = view.GetTableModel()->index(0, 1);

    view.setCurrentIndex(index);
    view.edit(index);
    // The integer editor opens as a QSpinBox under the viewport and spans the full int range.
    auto* spinBox = view.viewport()->findChild<QSpinBox*>();
    QVERIFY(spinBox);
    QCOMPARE(spinBox->minimum(), std::numeric_limits<int>::min());
    QCOMPARE(spinBox->maximum(), std::numeric_limits<int>::max());
    spinBox->setValue(-7);
    // Return commits the spin box value through the model into the provider; QTRY_COMPARE keeps
    // retrying, so the commit may land after later event processing.
    QTest::keyClick(spinBox, Qt::Key_Return);

    QTRY_COMPARE(provider->GetCellInfoText(0, 1), std::wstring(L"-7"));
    // The stored value keeps the column's int type.
    QVERIFY(provider->GetCellData(0, 1).type() == typeid(int));
}

void tst_Table::columnsWithoutEditorAreReadOnly()
{
    auto provider = MakeNameAndCountTable();
    TableModel model(provider, nullptr);
    // GetBuiltInEditorKey(7) yields 0, and CreateEditor with key 0 returns null.
    QCOMPARE(TableItemEditorFactory::Instance().GetBuiltInEditorKey(7), 0);
    QVERIFY(!TableItemEditorFactory::Instance().CreateEditor(0, nullptr));

    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    // Without an editor, setData is refused even for a value of the column's type.
    QVERIFY(!model.setData(model.index(0, 1), 3));
    UseIntegerEditor(model, 1);
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // With the editor in place, a text value for the int column is still refused.
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("three")));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("RENAMED")));
    // None of the refused setData calls changed the provider.
    QCOMPARE(provider->GetCellInfoText(0, 0), std::wstring(L"HB_DONOR"));
    QCOMPARE(provider->GetCellInfoText(0, 1), std::wstring(L"0"));
}

QTEST_MAIN(tst_Table)
#include "tst_table.moc"
