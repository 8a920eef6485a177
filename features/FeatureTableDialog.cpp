#include "features/FeatureTableDialog.h"

#include "features/FeatureNames.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "plugin/PluginApplication.h"
#include "plugin/ResourceStrings.h"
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

FeatureTableDialog::FeatureTableDialog(const FeatureDialogKind& kind, QWidget* parent, const ParameterType& type,
                                       QString value, const std::vector<Vesk::ParameterData>& supporterData)
    : ParameterDialog(LoadResourceString(kind.helpTopicId), LoadResourceString(kind.titleId), parent, type, value,
                      supporterData)
    , m_kind(kind)
{
    LoadFeatureNames();
    SetUpTable();
    SetUpView();
    SetUpWindow();
}

// The view is a Qt child as well; releasing it here, before the base's teardown of children, keeps its shared
// owner the one that deletes it.
FeatureTableDialog::~FeatureTableDialog()
{
    m_provider.reset();
    m_view.reset();
    m_featureNames.clear();
}

bool FeatureTableDialog::LoadValue(std::wstring value)
{
    // The dialog is shown again after a cancelled edit; what was ticked then must not come back.
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        ResetRow(row);
    for (const std::wstring& text : SplitText(value, L',')) {
        FeatureDialogKind::Entry entry;
        if (!m_kind.readEntry(text, entry))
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
    if (!m_provider)
        return result;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        if (m_provider->GetCellCheckState(row, 0) == CheckState::Selected)
            result += m_kind.rowEntry(*m_provider, row) + L',';
    }
    if (!result.empty())
        result.pop_back();
    return result;
}

std::vector<std::wstring> FeatureTableDialog::SplitText(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    std::wstring::size_type start = 0;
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

void FeatureTableDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
        QDialog::keyPressEvent(event);
}

QPushButton* FeatureTableDialog::GetButton(Button button) const
{
    switch (button) {
    case OkButton:
        return m_okButton;
    case CancelButton:
        return m_cancelButton;
    case HelpButton:
        return m_helpButton;
    case SelectAllButton:
        return m_selectAllButton;
    case UnselectAllButton:
        return m_unselectAllButton;
    }
    return nullptr;
}

void FeatureTableDialog::CloseWithValue()
{
    SetValue(QString::fromStdWString(BuildValue()));
    close();
    setAttribute(Qt::WA_WState_Hidden);
}

void FeatureTableDialog::CloseCancelled()
{
    m_cancelled = true;
    close();
    setAttribute(Qt::WA_WState_Hidden);
}

void FeatureTableDialog::SetAllRowsSelected(bool selected)
{
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row)
        m_provider->SetCellCheckState(row, 0, selected ? CheckState::Selected : CheckState::NotSelected);
}

void FeatureTableDialog::ShowHelp() const
{
    boost::shared_ptr<Orra::IHelpService> help;
    GetApplication()->GetHelpService(help);
    help->ShowTopic(LoadResourceString(m_kind.helpTopicId));
}

void FeatureTableDialog::LoadFeatureNames()
{
    AppendFeatureNames(m_kind.builtInNameIds, m_kind.keepsDictionaryName, m_featureNames);
}

void FeatureTableDialog::SetUpTable()
{
    const int rows = static_cast<int>(m_featureNames.size());
    const int columns = static_cast<int>(m_kind.columns.size());
    m_provider = boost::make_shared<InMemoryDataProvider>(rows, columns);
    for (int column = 0; column < columns; ++column) {
        const FeatureDialogKind::Column& info = m_kind.columns[static_cast<std::size_t>(column)];
        m_provider->SetColumnTitle(column, LoadResourceString(info.titleId));
        m_provider->SetColumnDataType(column, info.dataType.name());
    }
    for (int row = 0; row < rows; ++row) {
        m_provider->SetCellData(row, 0, m_featureNames[static_cast<std::size_t>(row)]);
        ResetRow(row);
    }
}

void FeatureTableDialog::ResetRow(int row)
{
    for (std::size_t column = 1; column < m_kind.columns.size(); ++column)
        m_provider->SetCellData(row, static_cast<int>(column), m_kind.columns[column].initialValue);
    m_provider->SetCellCheckState(row, 0, CheckState::NotSelected);
}

void FeatureTableDialog::SetUpView()
{
    if (!m_provider)
        return;
    m_view = boost::make_shared<TableView>(m_provider, this);
    m_view->GetVerticalTableHeader()->hide();
    QHeaderView* header = m_view->GetHorizontalTableHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    TableModel* model = m_view->GetTableModel();
    const TableItemEditorFactory& editors = TableItemEditorFactory::Instance();
    for (int column = 1; column < m_provider->GetColumnCount(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        int styleKey = 0;
        model->GetStyles().CreateStyle(styleKey).SetEditorKey(
            editors.GetBuiltInEditorKey(TableItemEditorFactory::IntegerEditorType));
        model->SetColumnStyleKey(column, styleKey);
    }
}

void FeatureTableDialog::SetUpWindow()
{
    setWindowTitle(LoadResourceText(m_kind.titleId));
    m_okButton = new QPushButton(LoadResourceText(ResourceId::OkButton), this);
    m_cancelButton = new QPushButton(LoadResourceText(ResourceId::CancelButton), this);
    m_helpButton = new QPushButton(LoadResourceText(ResourceId::HelpButton), this);
    std::vector<QPushButton*> buttonOrder{m_okButton, m_cancelButton};
    if (m_kind.hasSelectAllButtons) {
        m_selectAllButton = new QPushButton(LoadResourceText(ResourceId::SelectAllButton), this);
        m_unselectAllButton = new QPushButton(LoadResourceText(ResourceId::UnselectAllButton), this);
        buttonOrder.push_back(m_selectAllButton);
        buttonOrder.push_back(m_unselectAllButton);
    }
    buttonOrder.push_back(m_helpButton);
    m_okButton->setDefault(true);

    m_buttonColumn = new QVBoxLayout;
    for (QPushButton* button : buttonOrder) {
        button->setEnabled(true);
        m_buttonColumn->addWidget(button, 0, Qt::AlignLeft);
    }
    m_grid = new QGridLayout(this);
    m_grid->addWidget(m_view.get(), 0, 0);
    m_grid->addLayout(m_buttonColumn, 0, 1, Qt::AlignTop);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (std::size_t i = 1; i < buttonOrder.size(); ++i)
        setTabOrder(buttonOrder[i - 1], buttonOrder[i]);
}

int FeatureTableDialog::RowCount() const
{
    return m_view ? m_view->GetTableModel()->rowCount(QModelIndex()) : 0;
}

void FeatureTableDialog::SelectRow(int row, const FeatureDialogKind::Entry& entry)
{
    m_provider->SetCellCheckState(row, 0, CheckState::Selected);
    for (std::size_t i = 0; i < entry.cells.size(); ++i)
        m_provider->SetCellData(row, static_cast<int>(i) + 1, entry.cells[i]);
}
