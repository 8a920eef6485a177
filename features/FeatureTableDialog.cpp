/*
 * Implements the shared feature dialog as a table driven entirely by a FeatureFamily. The
 * constructor gathers the row names, fills an in-memory provider with them and each column's
 * initial value, builds the view over that provider and then lays out the buttons; the view needs
 * the provider and the layout needs the view. LoadValue parses a comma-separated value text
 * through the family's readEntry and ticks the matching rows. BuildValue walks the ticked rows
 * through rowEntry to compose the text that OK stores. m_family is held by reference, so the
 * family must outlive the dialog.
 */
#include "features/FeatureTableDialog.h"

#include "features/FeatureNames.h"
#include "support/ResourceStrings.h"
#include "table/InMemoryDataProvider.h"
#include "table/TableItemEditorFactory.h"
#include "table/TableModel.h"
#include "table/TableView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>

FeatureTableDialog::FeatureTableDialog(const FeatureFamily& family, QWidget* parent, const ParameterType& type,
                                       QString value, const std::vector<Vesk::ParameterData>& supporterData)
    : PluginDialog(family.helpTopic, family.title, parent, type, value, supporterData)
    , m_family(family)
{
    std::vector<std::wstring> featureNames;
    AppendFeatureNames(m_family.builtInNames, m_family.keepsDictionaryName, featureNames);
    SetUpTable(featureNames);
    SetUpView();
    SetUpButtons();
}

FeatureTableDialog::~FeatureTableDialog() = default;

bool FeatureTableDialog::LoadValue(std::wstring value)
{
    // The dialog is shown again after a cancelled edit; what was ticked then must not come back.
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        ResetRow(row);
    // Entries match rows by exact name against column 0. A name that matches no row is dropped,
    // and a name that matches several rows selects them all. For example, if readEntry gives the
    // names A and B and the rows are A and C, only A is ticked. When two entries name the same
    // row, the later entry's cells win.
    for (const std::wstring& text : SplitText(value, L',')) {
        FeatureEntry entry;
        // Entries the family cannot read, or that select nothing, are skipped without error.
        if (!m_family.readEntry(text, entry))
            continue;
        for (int row = 0; row < rows; ++row) {
            if (m_provider->GetCellInfoText(row, 0) == entry.name)
                SelectRow(row, entry);
        }
    }
    return true;
}

std::wstring FeatureTableDialog::BuildValue() const
{
    std::wstring result;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        // Only column 0's check state decides; unticked rows contribute nothing, even if their
        // counts were edited.
        if (m_provider->GetCellCheckState(row, 0) == CheckState::Selected)
            result += m_family.rowEntry(*m_provider, row) + L',';
    }
    // Drops the trailing comma; with no ticked row the result stays empty. For example, ticked
    // rows whose entries are "A" and "B" yield "A,B".
    if (!result.empty())
        result.pop_back();
    return result;
}

QString FeatureTableDialog::ComposeValue() const
{
    return QString::fromStdWString(BuildValue());
}

std::vector<std::wstring> FeatureTableDialog::SplitText(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    std::wstring::size_type start = 0;
    // The <= lets a final empty piece be visited, and start moves past each separator. For
    // example, ",a,,b," split on ',' gives "a" and "b", and an empty text gives nothing. Pieces
    // are not trimmed, so " a" keeps its space.
    while (start <= text.size()) {
        std::wstring::size_type end = text.find(separator, start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::wstring FeatureTableDialog::RowName(const InMemoryDataProvider& provider, int row)
{
    return provider.GetCellInfoText(row, 0);
}

void FeatureTableDialog::OnOK()
{
    // The value is stored before Finish, so it is in place when the dialog ends.
    SetValue(QString::fromStdWString(BuildValue()));
    Finish();
}

void FeatureTableDialog::OnSelectAll()
{
    SetAllRowsSelected(true);
}

void FeatureTableDialog::OnUnselectAll()
{
    SetAllRowsSelected(false);
}

void FeatureTableDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
        QDialog::keyPressEvent(event);
}

void FeatureTableDialog::SetUpTable(const std::vector<std::wstring>& featureNames)
{
    const int rows = static_cast<int>(featureNames.size());
    const int columns = static_cast<int>(m_family.columns.size());
    // The provider is sized up front, with one row per name and one column per family column.
    m_provider = boost::make_shared<InMemoryDataProvider>(rows, columns);
    for (int column = 0; column < columns; ++column) {
        const FeatureColumn& info = m_family.columns[static_cast<std::size_t>(column)];
        m_provider->SetColumnTitle(column, LoadResourceString(info.title));
        // dataType must point to a type; NameColumn and CountColumn always set it.
        m_provider->SetColumnDataType(column, info.dataType->name());
    }
    for (int row = 0; row < rows; ++row) {
        m_provider->SetCellData(row, 0, featureNames[static_cast<std::size_t>(row)]);
        // Each row starts unticked with the family's initial counts.
        ResetRow(row);
    }
}

void FeatureTableDialog::SetUpView()
{
    m_view = new TableView(m_provider, this);
    m_view->GetVerticalTableHeader()->hide();
    QHeaderView* header = m_view->GetHorizontalTableHeader();
    // The name column takes the spare width; the count columns shrink to their contents below.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    TableModel* model = m_view->GetTableModel();
    // Connected only when the family gives a correction. The lambda uses this and m_provider on
    // each edit the model reports.
    if (m_family.fitEditedRow) {
        connect(model, &TableModel::cellEdited, this,
                [this](int row, int column) { m_family.fitEditedRow(*m_provider, row, column); });
    }
    const TableItemEditorFactory& editors = TableItemEditorFactory::Instance();
    // Column 0 keeps its default style. Each later column gets a new style, whose key CreateStyle
    // writes into styleKey.
    for (int column = 1; column < m_provider->GetColumnCount(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        int styleKey = 0;
        model->GetStyles().CreateStyle(styleKey).SetEditorKey(
            editors.GetBuiltInEditorKey(TableItemEditorFactory::IntegerEditorType));
        model->SetColumnStyleKey(column, styleKey);
    }
}

void FeatureTableDialog::SetUpButtons()
{
    // This list sets both the vertical order and the tab order: OK, Cancel, the optional
    // select-all pair, then Help.
    const StandardButtons standard = AddStandardButtons();
    std::vector<QPushButton*> buttonOrder{standard.ok, standard.cancel};
    if (m_family.hasSelectAllButtons) {
        auto* selectAll = new QPushButton(LoadResourceText(ResourceId::SelectAllButton), this);
        auto* unselectAll = new QPushButton(LoadResourceText(ResourceId::UnselectAllButton), this);
        connect(selectAll, &QPushButton::clicked, this, &FeatureTableDialog::OnSelectAll);
        connect(unselectAll, &QPushButton::clicked, this, &FeatureTableDialog::OnUnselectAll);
        buttonOrder.push_back(selectAll);
        buttonOrder.push_back(unselectAll);
    }
    buttonOrder.push_back(standard.help);
    // OK is the default button, so Enter and Return, which keyPressEvent passes on, press it.
    standard.ok->setDefault(true);

    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : buttonOrder)
        buttonColumn->addWidget(button, 0, Qt::AlignLeft);
    // Giving the grid this as parent installs it as the dialog's layout. The table sits on the
    // left and the buttons stack at the top right.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_view, 0, 0);
    grid->addLayout(buttonColumn, 0, 1, Qt::AlignTop);
    for (std::size_t i = 1; i < buttonOrder.size(); ++i)
        setTabOrder(buttonOrder[i - 1], buttonOrder[i]);
}

void FeatureTableDialog::SetAllRowsSelected(bool selected)
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        m_provider->SetCellCheckState(row, 0, selected ? CheckState::Selected : CheckState::NotSelected);
}

int FeatureTableDialog::RowCount() const
{
    // Rows are counted through the view's model, so this needs SetUpView to have run first.
    return m_view->GetTableModel()->rowCount(QModelIndex());
}

void FeatureTableDialog::ResetRow(int row)
{
    // Column 0 is skipped so the feature name stays; the check is cleared last.
    for (std::size_t column = 1; column < m_family.columns.size(); ++column)
        m_provider->SetCellData(row, static_cast<int>(column), m_family.columns[column].initialValue);
    m_provider->SetCellCheckState(row, 0, CheckState::NotSelected);
}

void FeatureTableDialog::SelectRow(int row, const FeatureEntry& entry)
{
    m_provider->SetCellCheckState(row, 0, CheckState::Selected);
    // Cell i goes to column i + 1. Columns past the entry's cells keep the values ResetRow gave
    // them.
    for (std::size_t i = 0; i < entry.cells.size(); ++i)
        m_provider->SetCellData(row, static_cast<int>(i) + 1, entry.cells[i]);
}
