/*
 * Builds and runs the dialog in which a list of queries is edited as plain text, one entry per
 * line. The constructor fills the text box from the incoming comma-separated value, fills the
 * combo with the names of the queries the application's windows hold, and wires the buttons. Each
 * add button appends new lines to the end of the text. ComposeValue and OnOK both pass the text
 * through NormalizeQueryList, but only OnOK writes the cleaned lines back into the box before
 * storing the value and ending the dialog. The remembered query directory links this dialog with
 * its file dialog: it is set from the first entry of the incoming value when that file exists, and
 * again from the first file the user adds.
 */
#include "query/QuerylistTypeDialog.h"

#include "chem/ExperimentOrraTools.h"
#include "common/Exception.h"
#include "common/Path.h"
#include "common/TextConversion.h"
#include "common/URI.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "parameters/ParameterDialogUtilities.h"
#include "query/NormalizeQueryList.h"
#include "query/QueryFileDialog.h"
#include "support/PluginApplication.h"
#include "support/RememberedState.h"
#include "support/ReportHostError.h"
#include "support/ResourceStrings.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>

namespace {

const wchar_t* const FileDialogTitle = L"Choose Quillon query file(s)";
// Minimum width of the query text box, in pixels.
const int QueryListMinimumWidth = 400;

// Keeps only the folder part of a path; Path::SplitPath also yields the file name, which is
// dropped.
Path DirectoryOf(const Path& path)
{
    Path directory;
    Path fileName;
    Path::SplitPath(path, directory, fileName);
    return directory;
}

}

QuerylistTypeDialog::QuerylistTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                                         const std::vector<Vesk::ParameterData>& supporterData)
    : PluginDialog(ResourceId::QuerylistHelpTopic, ResourceId::QuerylistTitle, parent, type, value, supporterData)
{
    m_queryChoice = new QComboBox(this);
    // The combo and the text box share this policy: they take any spare width and stay at their
    // minimum height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The height-for-width flag is copied from the combo's default policy so that changing the
    // rest of the policy does not reset it.
    policy.setHeightForWidth(m_queryChoice->sizePolicy().hasHeightForWidth());
    m_queryChoice->setSizePolicy(policy);
    m_addWindowQueryButton = new QPushButton(LoadResourceText(ResourceId::AddWindowQueryButton), this);
    m_addFileButton = new QPushButton(LoadResourceText(ResourceId::AddFileQueriesButton), this);
    m_queryList = new QTextEdit(this);
    m_queryList->setMinimumWidth(QueryListMinimumWidth);
    m_queryList->setSizePolicy(policy);
    // This call needs m_queryList, made just above. It may also set the remembered directory
    // before any file is added.
    FillQueryList(value.toStdWString());
    m_clearButton = new QPushButton(LoadResourceText(ResourceId::ClearListButton), this);
    // The buttons must exist before LayOut, which places m_buttons in the bottom row.
    m_buttons = AddStandardButtons();
    LayOut();
    // The standard buttons are created after the other widgets, so these calls put OK, then
    // Cancel, then Help at the end of the tab chain.
    setTabOrder(m_buttons.ok, m_buttons.cancel);
    setTabOrder(m_buttons.cancel, m_buttons.help);
    ListWindowQueries();
    // Clear only empties the box, so it uses a plain connection. The add handlers catch
    // Common::Exception themselves as well.
    connect(m_clearButton, &QPushButton::clicked, this, &QuerylistTypeDialog::OnClear);
    ConnectGuarded(m_addWindowQueryButton, &QuerylistTypeDialog::OnAdd3DButtonPressed);
    ConnectGuarded(m_addFileButton, &QuerylistTypeDialog::OnAddFileButtonPressed);
}

QuerylistTypeDialog::~QuerylistTypeDialog() = default;

// The value text is ignored. Reloading only refreshes the combo of window queries and leaves the
// list text as it is.
bool QuerylistTypeDialog::LoadValue(std::wstring)
{
    ListWindowQueries();
    return true;
}

QString QuerylistTypeDialog::ComposeValue() const
{
    // The text is cleaned here without writing it back, so asking for the value does not change
    // what the user sees.
    return QString::fromStdWString(NormalizeQueryList(m_queryList->toPlainText().toStdWString()).value);
}

void QuerylistTypeDialog::OnClear()
{
    m_queryList->setPlainText(QString());
}

void QuerylistTypeDialog::OnOK()
{
    // The box is updated before SetValue and Finish, so the cleaned lines are what stays on screen
    // while the dialog closes.
    const NormalizedQueryList list = NormalizeQueryList(m_queryList->toPlainText().toStdWString());
    m_queryList->setPlainText(QString::fromStdWString(list.listText));
    SetValue(QString::fromStdWString(list.value));
    Finish();
}

void QuerylistTypeDialog::OnAdd3DButtonPressed()
{
    try {
        // If reading the combo throws, the box is left unchanged and the error goes to
        // ReportHostError. Example: the box holds "a\n" and "b" is chosen; the box becomes
        // "a\nb\n", so every entry ends with a newline.
        const QString query = ParameterDialogUtilities::GetComboText(m_queryChoice);
        m_queryList->setPlainText(m_queryList->toPlainText() + query + QLatin1Char('\n'));
        // Forces an immediate redraw so the new line shows before control returns to the event
        // loop.
        repaint();
    } catch (const Common::Exception& error) {
        ReportHostError(error);
    }
}

void QuerylistTypeDialog::OnAddFileButtonPressed()
{
    try {
        // The window provider supplies the main widget, which becomes the parent of the file
        // dialog.
        boost::shared_ptr<Orra::IWindowProvider> windows;
        GetApplication()->GetWindowProvider(windows);
        // The dialog opens in the folder this dialog or FillQueryList last remembered.
        FileDialog dialog = CreateQueryFileDialog(windows->GetMainWidget(), FileDialogTitle,
                                                  RememberedState::Instance().QueryDirectory());
        std::wstring text = m_queryList->toPlainText().toStdWString();
        bool first = true;
        // Empty URIs are skipped. Only the first non-empty file moves the remembered directory, so
        // one run of the dialog sets it at most once.
        for (const URI& file : RunQueryFileDialog(dialog)) {
            if (file.IsEmpty())
                continue;
            const Path path = PathFromURI(file);
            if (first)
                RememberedState::Instance().SetQueryDirectory(DirectoryOf(path));
            first = false;
            // Each chosen file's path is added as a line of its own.
            text += Common::ToWString(path.AsString()) + L'\n';
        }
        // The box is written once, after the loop. If a conversion throws partway through, none of
        // the chosen files are added.
        m_queryList->setPlainText(QString::fromStdWString(text));
        repaint();
    } catch (const Common::Exception& error) {
        ReportHostError(error);
    }
}

// One line per entry; an existing first file sets where "Add File Queries" starts.
void QuerylistTypeDialog::FillQueryList(const std::wstring& value)
{
    const Path firstEntry(value.substr(0, value.find(L',')), std::wstring());
    boost::shared_ptr<Orra::IResourceService> resources;
    GetApplication()->GetResourceService(resources);
    if (resources->IsAvailable(URIFromPath(firstEntry, "file"))) {
        const Path directory = DirectoryOf(firstEntry);
        if (!directory.IsEmpty())
            RememberedState::Instance().SetQueryDirectory(directory);
    }
    std::wstring lines = value;
    // Every comma becomes a line break, and a final newline is added so later entries start on a
    // line of their own. Example: "a,b" becomes "a\nb\n", while an empty value leaves the box
    // empty.
    std::replace(lines.begin(), lines.end(), L',', L'\n');
    if (!lines.empty())
        lines += L'\n';
    m_queryList->setPlainText(QString::fromStdWString(lines));
}

// Stacks three group boxes above the button row. Only the list group has stretch 1, so it takes
// any extra height when the dialog grows.
void QuerylistTypeDialog::LayOut()
{
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_buttons.ok);
    buttonRow->addWidget(m_buttons.cancel);
    buttonRow->addWidget(m_buttons.help);

    auto* windowGrid = new QGridLayout;
    windowGrid->addWidget(m_queryChoice, 0, 0);
    windowGrid->addWidget(m_addWindowQueryButton, 1, 0, Qt::AlignLeft);
    auto* fileGrid = new QGridLayout;
    fileGrid->addWidget(m_addFileButton, 0, 0, Qt::AlignLeft);
    auto* listGrid = new QGridLayout;
    listGrid->addWidget(m_queryList, 0, 0);
    listGrid->addWidget(m_clearButton, 1, 0, Qt::AlignLeft);

    auto* windowGroup = new QGroupBox(LoadResourceText(ResourceId::QueriesWindowGroup));
    windowGroup->setLayout(windowGrid);
    auto* fileGroup = new QGroupBox(LoadResourceText(ResourceId::QueriesFileGroup));
    fileGroup->setLayout(fileGrid);
    auto* listGroup = new QGroupBox(LoadResourceText(ResourceId::QueryListGroup));
    listGroup->setLayout(listGrid);

    // Passing this makes the box layout the dialog's own layout. The unparented group boxes become
    // the dialog's children when they are added to it.
    auto* mainLayout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    mainLayout->addWidget(windowGroup, 0);
    mainLayout->addWidget(fileGroup, 0);
    mainLayout->addWidget(listGroup, 1);
    mainLayout->addLayout(buttonRow, 0);
}

// Collects the first member of each pair GetQueries returns and puts those names in the combo.
void QuerylistTypeDialog::ListWindowQueries()
{
    std::vector<std::wstring> names;
    for (const auto& query : ExperimentOrraTools::GetQueries(*GetApplication()))
        names.push_back(query.first);
    // Blocks the combo's signals until the end of the function, so refilling it triggers no change
    // handlers.
    const QSignalBlocker blocker(m_queryChoice);
    ParameterDialogUtilities::AddItemsToComboBox(m_queryChoice, names);
}
