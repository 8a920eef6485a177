/*
 * Builds the main window: a splitter with the protocol parameter grid on the left and a tabbed or
 * tiled area of molecule and query documents on the right. ShowWorkspace loads a workspace: it
 * closes the old document windows, points the application and protocol runner at the new folders,
 * opens each listed document and then loads the protocol into ProtocolDocument, whose model the
 * grid shows with ParameterDelegate editing the value column. Saving, opening another workspace
 * and closing first commit an open cell, and MaySetWorkAside asks before unsaved changes are
 * dropped. Each document window is registered with HostApplication and removed again when
 * destroyed. Window geometry and splitter state are kept in user settings between runs.
 */
#include "app/shell/MainWindow.h"

#include "app/documents/DocumentReader.h"
#include "app/documents/OpenedFile.h"
#include "app/protocol/GridKeyboard.h"
#include "app/protocol/ParameterDelegate.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/Workspace.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/RecentWorkspaces.h"
#include "app/shell/TextValueDialog.h"
#include "app/viewer/MoleculeWindow.h"

#include "chem/ChemDoc.h"
#include "chem/MoleculeDataObject.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"
#include "common/Exception.h"
#include "common/Path.h"
#include "common/URI.h"
#include "server/ProtocolRunner.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QUndoStack>

#include <boost/make_shared.hpp>

namespace {

// Only for text shown to the user (titles, questions, tooltips); the paths the code stores keep
// their own separators.
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Read when the window is built and written by closeEvent once a close is accepted.
const QString GeometryKey = QStringLiteral("MainWindow/Geometry");
const QString SplitterKey = QStringLiteral("MainWindow/Splitter");
// The size the window opens at when the user has not given one and the screen has room.
constexpr QSize PreferredSize(1600, 960);
// A molecule window shown side by side may be this small, so that any number of them fits the area.
constexpr QSize SmallestTile(160, 120);
// The share of the available screen a first window takes at most.
constexpr int ScreenPercent = 90;

// The key the README promises first, then the platform's own keys for the same command (Ctrl+Y for Redo, say).
QList<QKeySequence> Keys(const QKeySequence& promised, QKeySequence::StandardKey standard)
{
    // The promised key goes first because Qt treats the first shortcut in the list as the primary
    // one shown in the menu. A platform binding equal to it is skipped, so no key appears twice.
    QList<QKeySequence> keys{promised};
    for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

QSettings UserSettings()
{
    // Each call builds a fresh QSettings on the same organisation and application names, so reads
    // and writes in different methods reach the same store.
    return QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
}

// The local files among dropped URLs.
QStringList DroppedFiles(const QMimeData* data)
{
    // Null mime data gives an empty list, and remote URLs are dropped, so a drag that carries only
    // web links is refused.
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

const Object* FeatureSet(const ChemDoc& document)
{
    // Only the root's first child is looked at; an empty tree, or a first child that is not a
    // feature-set QueryOp, gives null and the document counts as molecules.
    const TreeRoot& root = *document.GetTreeRoot();
    const Object* first = root.GetChildCount() > 0 ? root.GetChild(0) : nullptr;
    const bool query = first && first->IsA(QueryOp::classType) &&
                       static_cast<const QueryOp*>(first)->GetOp() == QueryOp::FeatureSet;
    return query ? first : nullptr;
}

// A query model counts the features of its feature set, a molecule document its molecules.
std::size_t DocumentCount(const ChemDoc& document)
{
    const Object* features = FeatureSet(document);
    // For example, a feature set with 3 children gives 3; a molecule document whose root has 5
    // children gives 5.
    return features ? features->GetChildCount() : document.GetTreeRoot()->GetChildCount();
}

QString CountText(const ChemDoc& document)
{
    const std::size_t count = DocumentCount(document);
    // Only a count of exactly 1 is singular, so an empty document reads "0 molecules".
    if (FeatureSet(document))
        return count == 1 ? QStringLiteral("1 feature") : QStringLiteral("%1 features").arg(count);
    return count == 1 ? QStringLiteral("1 molecule") : QStringLiteral("%1 molecules").arg(count);
}

}

MainWindow::MainWindow(HostApplication& application, const Workspace& workspace, QWidget* parent)
    : QMainWindow(parent)
    , m_application(application)
    , m_document(new ProtocolDocument(this))
    , m_delegate(new ParameterDelegate(*m_document, this))
    , m_moleculeArea(new QMdiArea)
{
    // Registered before anything else is built; the destructor clears the registration only if it
    // still points here.
    m_application.SetMainWidget(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("gridAndDocuments"));
    m_splitter->addWidget(CreateGrid());
    m_splitter->addWidget(m_moleculeArea);
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);
    // Placed before the splitter sizes are set, so the fallback halves below use the window's
    // final width.
    PlaceOnScreen();
    // restoreState fails on a first run, when nothing is stored; the split then goes to halves,
    // 720 and 720 for a 1440 pixel window.
    if (!m_splitter->restoreState(UserSettings().value(SplitterKey).toByteArray()))
        m_splitter->setSizes({width() / 2, width() / 2});
    // One document at a time, whole, as a tab: any number of documents fits the area. Side by side on demand.
    m_moleculeArea->setDocumentMode(true);
    m_moleculeArea->setTabsClosable(true);
    // Called after document mode is set; ShowTabs tunes the tab bar the tabbed view creates.
    ShowTabs();
    m_moleculeArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_moleculeArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Resizes of the area re-tile side-by-side windows through eventFilter.
    m_moleculeArea->viewport()->installEventFilter(this);
    setAcceptDrops(true);
    CreateMenus();
    // The modified flag drives the [*] marker in the title; a new protocol location renames the
    // window and moves the file dialogs' default folder.
    connect(m_document, &ProtocolDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_document, &ProtocolDocument::locationChanged, this, &MainWindow::UpdateTitle);
    connect(m_document, &ProtocolDocument::locationChanged, this, &MainWindow::SetDialogFolder);
    // On every application change the current list of window documents is handed back to the
    // protocol document.
    connect(&m_application.Changes(), &ApplicationChanges::changed, this, &MainWindow::ReportWindowDocuments);
    // Created before ShowWorkspace loads the first protocol into the model it is given.
    m_reasons = new RowReasons(m_document->Model(), m_application, m_application.Changes(), this);
    // Last, because loading needs the grid, the area and the connections above.
    ShowWorkspace(workspace);
}

MainWindow::~MainWindow()
{
    // Disconnected first, so changes emitted while the documents are cleared do not call back into
    // a window being destroyed.
    disconnect(&m_application.Changes(), nullptr, this, nullptr);
    m_application.ClearDocuments();
    // Another main widget registered since is left in place.
    if (m_application.GetMainWidget() == this)
        m_application.SetMainWidget(nullptr);
}

ProtocolDocument& MainWindow::Document() const
{
    return *m_document;
}

ProtocolModel& MainWindow::Model() const
{
    return m_document->Model();
}

QTableView* MainWindow::Grid() const
{
    return m_grid;
}

ParameterDelegate* MainWindow::Delegate() const
{
    return m_delegate;
}

RowReasons& MainWindow::Reasons() const
{
    return *m_reasons;
}

UserQuestion& MainWindow::Questions()
{
    return m_questions;
}

QMdiArea* MainWindow::MoleculeArea() const
{
    return m_moleculeArea;
}

std::vector<MoleculeWindow*> MainWindow::MoleculeWindows() const
{
    std::vector<MoleculeWindow*> windows;
    // Kept in the area's order; sub-windows holding any other widget are skipped.
    for (QMdiSubWindow* subWindow : m_moleculeArea->subWindowList()) {
        if (auto* window = qobject_cast<MoleculeWindow*>(subWindow->widget()))
            windows.push_back(window);
    }
    return windows;
}

MoleculeWindow* MainWindow::FindMoleculeWindow(const QString& documentName) const
{
    for (MoleculeWindow* window : MoleculeWindows()) {
        // Matches on the document name, not its path; of two documents with the same name the
        // first in the area's order wins.
        if (QString::fromStdWString(window->GetDocument()->GetName()) == documentName)
            return window;
    }
    return nullptr;
}

bool MainWindow::Save()
{
    CommitOpenCell();
    QString error;
    ProtocolDocument::SaveResult result = m_document->Save(error);
    // Only when the file changed on disk is the user asked; any answer but Save leaves the file
    // alone and returns false, and Save retries with the second argument set to true.
    if (result == ProtocolDocument::SaveResult::ChangedOnDisk) {
        const QString question = QStringLiteral("%1 was changed on disk since it was opened or saved here.\n\n"
                                                "Overwrite it with the values shown?")
                                     .arg(Native(m_document->ProtocolFile()));
        if (m_questions.Ask(this, question, UserQuestion::OverwriteCancel) != UserQuestion::Save)
            return false;
        result = m_document->Save(error, true);
    }
    // Every other failed result, including a failed retry, is reported with the document's error
    // text.
    if (result != ProtocolDocument::SaveResult::Saved) {
        m_application.ShowMessage(error);
        return false;
    }
    return true;
}

bool MainWindow::SaveAs(const QString& target)
{
    CommitOpenCell();
    QString error;
    if (m_document->SaveAs(target, error) != ProtocolDocument::SaveResult::Saved) {
        m_application.ShowMessage(error);
        return false;
    }
    // The recent list gets the protocol file the document now points at, not the target as typed,
    // which may be a folder.
    RecentWorkspaces::Add(m_document->ProtocolFile());
    return true;
}

bool MainWindow::OpenWorkspace(const QString& workspace)
{
    // The workspace is read and checked before the user is asked about unsaved work, so an
    // unusable workspace never makes them decide and the current work stays shown.
    const Workspace loaded = WorkspaceLoader::Load(workspace);
    // A workspace whose protocol cannot be read would only replace the work shown by nothing.
    if (!QFileInfo(loaded.protocolFile).isFile() || !loaded.protocolUnusable.isEmpty()) {
        ShowProblems(loaded.problems);
        return false;
    }
    if (!MaySetWorkAside())
        return false;
    ShowWorkspace(loaded);
    RecentWorkspaces::Add(workspace);
    // The new workspace's problems and those of its documents, gathered by ShowWorkspace, are
    // reported in one message.
    ShowProblems(loaded.problems + m_documentProblems);
    return true;
}

const QStringList& MainWindow::DocumentProblems() const
{
    return m_documentProblems;
}

bool MainWindow::AllDocumentsOpened() const
{
    // False when any document listed by the last loaded workspace failed to open; documents opened
    // later by hand do not change it.
    return m_allDocumentsOpened;
}

std::vector<boost::shared_ptr<ChemDoc>> MainWindow::OpenDocuments(const QStringList& files)
{
    // Problems from all files are gathered and shown in one message; only documents that opened
    // are returned, and none of them is recorded in m_documentProblems.
    std::vector<boost::shared_ptr<ChemDoc>> opened;
    QStringList problems;
    for (const QString& file : files) {
        if (const std::shared_ptr<OpenedFile> opening = OpenedFile::Open(file, m_application.FileOptions(), problems)) {
            AddDocumentWindow(opening);
            opened.push_back(opening->Document());
        }
    }
    ShowProblems(problems);
    return opened;
}

std::vector<boost::shared_ptr<ChemDoc>> MainWindow::ChooseAndOpenDocuments()
{
    return OpenDocuments(
        ChooseFiles(QStringLiteral("Open Document"), FileDialog::AcceptOpen, FileDialog::ExistingFiles, DocumentFilters()));
}

MoleculeWindow* MainWindow::CurrentMoleculeWindow() const
{
    QMdiSubWindow* current = m_moleculeArea->currentSubWindow();
    // When the area reports no current sub-window the first one is used, so document commands
    // still reach a document while the focus is in the grid; an empty area gives null.
    if (!current && !m_moleculeArea->subWindowList().isEmpty())
        current = m_moleculeArea->subWindowList().constFirst();
    return current ? qobject_cast<MoleculeWindow*>(current->widget()) : nullptr;
}

void MainWindow::ShowSideBySide(bool sideBySide)
{
    // A call whose argument differs from the check state only sets the check; that emits toggled,
    // which calls back here with matching values, so the switch is done exactly once.
    if (m_sideBySide->isChecked() != sideBySide) {
        m_sideBySide->setChecked(sideBySide);
        return;
    }
    // The document in front is remembered and made active again after the view mode changes or the
    // windows are tiled.
    QMdiSubWindow* current = m_moleculeArea->currentSubWindow();
    if (sideBySide) {
        m_moleculeArea->setViewMode(QMdiArea::SubWindowView);
        m_moleculeArea->tileSubWindows();
    } else {
        ShowTabs();
    }
    if (current)
        m_moleculeArea->setActiveSubWindow(current);
}

TextValueDialog* MainWindow::EditAsText(int row)
{
    // Only rows the model reports as not editable, those no editor supports, get the dialog; a row
    // out of range, such as -1 when nothing is current, gives null.
    if (row < 0 || row >= Model().rowCount() || Model().IsEditable(row))
        return nullptr;
    const Vesk::Parameter& parameter = Model().GetParameter(row);
    auto* dialog = new TextValueDialog(QString::fromStdWString(parameter.GetName()),
                                       QString::fromStdWString(parameter.GetType().GetDatasetSupportersType()),
                                       QString::fromStdWString(parameter.GetValue()), this);
    // open() returns at once and the dialog deletes itself when closed, so the returned pointer is
    // valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The parameter name is captured rather than the row, and the commit keeps the edited row's
    // selection data and the model's error text.
    const std::wstring name = parameter.GetName();
    connect(dialog, &QDialog::accepted, this, [this, dialog, name] {
        // The row is looked up again: the protocol may have been replaced meanwhile.
        const int current = Model().FindRow(name);
        if (current < 0)
            return;
        const Vesk::Parameter& edited = Model().GetParameter(current);
        m_document->Commit(current, dialog->Text().toStdWString(), edited.GetSelectionData(),
                           Model().GetErrorText(current));
    });
    dialog->open();
    return dialog;
}

QStringList MainWindow::DocumentFilters()
{
    // The two extensions are always listed first; every molecule extension adds itself and its
    // gzip form, so an extension "sdf" gives "*.sdf *.sdf.gz".
    QStringList patterns{QStringLiteral("*.chm"), QStringLiteral("*.enc")};
    for (const QString& suffix : DocumentReader::MoleculeExtensions())
        patterns << QStringLiteral("*.%1").arg(suffix) << QStringLiteral("*.%1.gz").arg(suffix);
    return {QStringLiteral("Molecules and queries (%1)").arg(patterns.join(QLatin1Char(' '))),
            QStringLiteral("All files (*)")};
}

// True means the caller may replace or close the work. Answering Save proceeds only if saving
// succeeds, so a failed save keeps the work; Cancel gives false.
bool MainWindow::MaySetWorkAside()
{
    CommitOpenCell();
    if (!m_document->IsModified())
        return true;
    const QString question =
        QStringLiteral("The protocol %1 has unsaved changes.\n\nSave them?").arg(Native(m_document->ProtocolFile()));
    switch (m_questions.Ask(this, question, UserQuestion::SaveDiscardCancel)) {
    case UserQuestion::Save:
        return Save();
    case UserQuestion::Discard:
        return true;
    case UserQuestion::Cancel:
        break;
    }
    return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Without at least one local file the event is not accepted, so the drop is refused.
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop goes through OpenDocuments like a chosen file: each opened document gets a window
    // and problems are shown at once.
    OpenDocuments(files);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Tiling is done once, on the first show, when the area has its real size; m_tiled also lets
    // eventFilter re-tile on resizes only from then on.
    if (m_tiled)
        return;
    m_tiled = true;
    if (m_moleculeArea->viewMode() == QMdiArea::SubWindowView)
        m_moleculeArea->tileSubWindows();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!MaySetWorkAside()) {
        event->ignore();
        return;
    }
    // Geometry and splitter state are stored only for an accepted close, so a cancelled close
    // keeps the stored values.
    event->accept();
    QSettings settings = UserSettings();
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(SplitterKey, m_splitter->saveState());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Two viewports are watched: the grid's refits its columns and the area's re-tiles in
    // side-by-side view. The event is always passed on, never consumed.
    if (event->type() == QEvent::Resize) {
        if (watched == m_grid->viewport())
            FitGridColumns();
        else if (watched == m_moleculeArea->viewport() && m_tiled &&
                 m_moleculeArea->viewMode() == QMdiArea::SubWindowView)
            m_moleculeArea->tileSubWindows();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ChooseWorkspace()
{
    // Directory mode: a workspace is a folder, and only the first choice is used.
    const QStringList chosen = ChooseFiles(QStringLiteral("Open Workspace"), FileDialog::AcceptOpen,
                                           FileDialog::Directory, {});
    if (!chosen.isEmpty())
        OpenWorkspace(chosen.first());
}

void MainWindow::ChooseDocuments()
{
    ChooseAndOpenDocuments();
}

void MainWindow::ChooseSaveAsTarget()
{
    // AnyFile lets the user name a new folder or a protocol file; SaveAs decides which one it is.
    const QStringList chosen =
        ChooseFiles(QStringLiteral("Save Protocol As (a new workspace folder or a protocol file)"),
                    FileDialog::AcceptSave, FileDialog::AnyFile, {QStringLiteral("Protocol files (*.json)")});
    if (!chosen.isEmpty())
        SaveAs(chosen.first());
}

void MainWindow::FillRecentMenu()
{
    // Rebuilt each time the menu opens, so it lists RecentWorkspaces as it is at that moment; each
    // action captures its workspace by value.
    m_recentMenu->clear();
    const QStringList workspaces = RecentWorkspaces::List();
    for (const QString& workspace : workspaces)
        m_recentMenu->addAction(Native(workspace), this, [this, workspace] { OpenWorkspace(workspace); });
    // An empty list shows a disabled placeholder, so the submenu never opens blank.
    if (workspaces.isEmpty())
        m_recentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void MainWindow::ShowAbout()
{
    // The version comes from the build's ORRA_HOST_VERSION macro.
    m_application.ShowMessage(QStringLiteral("orra-host %1\n\nEdits the parameters of pharmacophore protocols with the "
                                             "editors of the plug-in it loads, and keeps them in the workspace's "
                                             "protocol file.")
                                  .arg(QStringLiteral(ORRA_HOST_VERSION)),
                              false);
}

void MainWindow::FindInCurrentDocument()
{
    MoleculeWindow* window = CurrentMoleculeWindow();
    QLineEdit* find = window ? window->FindBox() : nullptr;
    // Nothing happens when no document is shown or its window has no find box.
    if (!find)
        return;
    find->setFocus(Qt::ShortcutFocusReason);
    // The old search text is selected so that typing replaces it.
    find->selectAll();
}

void MainWindow::EditCurrentAsText()
{
    // With no current cell the row is -1, which EditAsText refuses.
    EditAsText(m_grid->currentIndex().row());
}

void MainWindow::UpdateTitle()
{
    // A protocol file with the workspace's standard name is shown as its folder; any other name
    // shows the full file path, as in "orra-host - /w/other.json".
    QString place = Native(m_document->Folder());
    if (QFileInfo(m_document->ProtocolFile()).fileName() != WorkspaceLoader::ProtocolFileName)
        place = Native(m_document->ProtocolFile());
    // "[*]" is Qt's placeholder for the modified marker, which setWindowModified turns on or off.
    setWindowTitle(QStringLiteral("orra-host - %1[*]").arg(place));
    setWindowModified(m_document->IsModified());
}

void MainWindow::CommitOpenCell()
{
    // What is typed into an open cell belongs to what the user saves.
    if (QWidget* cell = m_grid->indexWidget(m_grid->currentIndex()))
        emit m_delegate->commitData(cell);
}

void MainWindow::PlaceOnScreen()
{
    // With no stored geometry the window takes the preferred size bounded by 90 percent of the
    // screen: 1366 by 728 available gives 1229 by 655, then the window is centred.
    const QRect available = screen()->availableGeometry();
    if (!restoreGeometry(UserSettings().value(GeometryKey).toByteArray())) {
        resize(PreferredSize.boundedTo(available.size() * ScreenPercent / 100));
        move(available.center() - rect().center());
    }
    // A size or place remembered on a larger screen is brought onto this one.
    resize(size().boundedTo(available.size()));
    QRect placed = geometry();
    // Right and bottom are pulled in before left and top are pushed out, so if the window still
    // cannot fit, its top-left corner stays on screen.
    placed.moveRight(qMin(placed.right(), available.right()));
    placed.moveBottom(qMin(placed.bottom(), available.bottom()));
    placed.moveLeft(qMax(placed.left(), available.left()));
    placed.moveTop(qMax(placed.top(), available.top()));
    move(placed.topLeft());
}

void MainWindow::FitGridColumns()
{
    // Name and type take what their texts need up to a fifth of the width each, the value up to three tenths; the
    // message column stretches over the rest and wraps. A column is never narrower than its title.
    const int width = m_grid->viewport()->width();
    // Each column takes its content width capped at the share given, but never less than its
    // title. With a 1000 pixel width the name column is capped at 200: content 350 and title 60
    // give 200, content 40 and title 60 give 60.
    const auto fit = [this](int column, int most) {
        const QAbstractItemView* view = m_grid;
        QHeaderView* header = m_grid->horizontalHeader();
        const int title = header->sectionSizeHint(column);
        header->resizeSection(column, qMax(title, qMin(qMax(view->sizeHintForColumn(column), title), most)));
    };
    fit(ProtocolModel::NameColumn, width / 5);
    fit(ProtocolModel::TypeColumn, width / 5);
    fit(ProtocolModel::ValueColumn, width * 3 / 10);
}

void MainWindow::ShowWorkspace(const Workspace& workspace)
{
    // Old document windows close before the new folders are set, the documents are opened and the
    // protocol is loaded.
    CloseDocumentWindows();
    m_application.SetBaseDirectory(workspace.baseDirectory);
    Vesk::ProtocolRunner::Instance().SetDatabaseFolder(workspace.databaseFolder.toStdWString());
    // Problems and the all-opened flag start afresh for each workspace; each listed document that
    // fails to open clears the flag and leaves a problem.
    m_documentProblems.clear();
    m_allDocumentsOpened = true;
    for (const QString& path : workspace.documents) {
        if (const auto file = OpenedFile::Open(path, m_application.FileOptions(), m_documentProblems))
            AddDocumentWindow(file);
        else
            m_allDocumentsOpened = false;
    }
    m_document->Load(workspace);
    SetDialogFolder();
    ShowProtocolState(workspace);
    UpdateTitle();
    // Before the first show nothing is tiled here; showEvent does it then.
    if (isVisible() && m_moleculeArea->viewMode() == QMdiArea::SubWindowView)
        m_moleculeArea->tileSubWindows();
}

void MainWindow::ShowProtocolState(const Workspace& workspace)
{
    // Built once and reused for later workspaces.
    if (!m_protocolState) {
        m_protocolState = new QLabel(this);
        m_protocolState->setWordWrap(true);
        statusBar()->addWidget(m_protocolState, 1);
    }
    // An empty grid says why for as long as it is shown, not only in the message box when it opened.
    const bool empty = workspace.parameters.empty() && !workspace.problems.isEmpty();
    m_protocolState->setText(empty ? QStringLiteral("No parameters to show: %1").arg(workspace.problems.first())
                                   : QString());
    statusBar()->setVisible(empty);
}

void MainWindow::AddDocumentWindow(const std::shared_ptr<OpenedFile>& file)
{
    const boost::shared_ptr<ChemDoc>& document = file->Document();
    auto* window = new MoleculeWindow(file);
    // Side by side, windows share the area whatever their number; as a tab each is shown whole anyway.
    window->setMinimumSize(SmallestTile);
    QMdiSubWindow* subWindow = m_moleculeArea->addSubWindow(window);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    UpdateTabTitle(subWindow, *document);
    const ChemDoc* shown = document.get();
    // The title follows documents that are still being read, and the sub-window serves as the
    // connection context, so these updates stop when the sub-window is deleted.
    const auto update = [subWindow, shown] { UpdateTabTitle(subWindow, *shown); };
    connect(file.get(), &OpenedFile::moleculesAdded, subWindow, update);
    connect(file.get(), &OpenedFile::finished, subWindow, update);
    subWindow->show();
    m_application.AddWindowFile(file);
    const QString path = QString::fromStdWString(document->GetFilePath());
    // Query files get a window but are not offered as molecule data objects.
    if (!DocumentReader::IsQueryFile(path))
        m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(document->GetName(), document));
    // A closed window's document is no longer offered to the editors.
    HostApplication* application = &m_application;
    connect(window, &QObject::destroyed, this, [application, shown] { application->RemoveWindowDocument(shown); });
}

void MainWindow::ReportWindowDocuments()
{
    QStringList files;
    for (const boost::shared_ptr<ChemDoc>& document : m_application.GetWindowDocuments())
        files << QDir::cleanPath(QFileInfo(QString::fromStdWString(document->GetFilePath())).absoluteFilePath());
    m_document->SetWindowDocuments(files);
}

void MainWindow::SetDialogFolder()
{
    FileDialog::SetDefaultFolder(m_document->Folder().toStdWString());
}

void MainWindow::CloseDocumentWindows()
{
    // Deleting each sub-window destroys its MoleculeWindow, whose destroyed signal removes its
    // document from the application; ClearDocuments then clears the rest.
    for (QMdiSubWindow* subWindow : m_moleculeArea->subWindowList())
        delete subWindow;
    m_application.ClearDocuments();
}

QWidget* MainWindow::CreateGrid()
{
    // Only the value column has the parameter delegate; the other columns use the view's default.
    m_grid = new QTableView;
    m_grid->setModel(&m_document->Model());
    m_grid->setItemDelegateForColumn(ProtocolModel::ValueColumn, m_delegate);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridKeyboard::Attach(*m_grid, ProtocolModel::ValueColumn);
    // A value no editor supports can still be written as text, on the user's word.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == ProtocolModel::ValueColumn)
            EditAsText(index.row());
    });
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // The message column stretches; the others stay interactive and are sized by FitGridColumns
    // whenever the viewport is resized.
    header->setSectionResizeMode(ProtocolModel::MessageColumn, QHeaderView::Stretch);
    m_grid->viewport()->installEventFilter(this);
    return m_grid;
}

void MainWindow::CreateMenus()
{
    // Runs after CreateGrid, since the Edit-as-Text and Documents menus attach actions to m_grid.
    CreateFileMenu();
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Actions made by the undo stack enable themselves and rename themselves after the command
    // they would undo or redo.
    QAction* undo = m_document->UndoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcuts(Keys(QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence::Undo));
    undo->setObjectName(QStringLiteral("undoAction"));
    QAction* redo = m_document->UndoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcuts(Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo));
    redo->setObjectName(QStringLiteral("redoAction"));
    edit->addAction(undo);
    edit->addAction(redo);
    CreateEditAsText(edit);
    CreateDocumentMenu();
    CreateHelpMenu();
}

void MainWindow::CreateFileMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // The keys are spelled out: the platform's standard keys may lack one (Save As has none on some).
    const auto add = [this, file](const QString& text, const QString& name, const QList<QKeySequence>& keys,
                                  void (MainWindow::*slot)()) {
        QAction* action = file->addAction(text, this, slot);
        action->setObjectName(name);
        action->setShortcuts(keys);
        return action;
    };
    add(QStringLiteral("Open &Workspace..."), QStringLiteral("openWorkspaceAction"),
        Keys(QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence::Open), &MainWindow::ChooseWorkspace);
    // Open Document has no shortcut.
    add(QStringLiteral("Open &Document..."), QStringLiteral("openDocumentAction"), {},
        &MainWindow::ChooseDocuments);
    m_recentMenu = file->addMenu(QStringLiteral("&Recent Workspaces"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
    file->addSeparator();
    // Save returns bool and so does not fit the add helper's void slot type; a lambda calls it
    // instead.
    QAction* save = file->addAction(QStringLiteral("&Save"), this, [this] { Save(); });
    save->setObjectName(QStringLiteral("saveAction"));
    save->setShortcuts(Keys(QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence::Save));
    add(QStringLiteral("Save &As..."), QStringLiteral("saveAsAction"),
        Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QKeySequence::SaveAs), &MainWindow::ChooseSaveAsTarget);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, [this] {
        // close() runs closeEvent, so the application quits only when the user did not cancel over
        // unsaved changes.
        if (close())
            QCoreApplication::quit();
    });
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcuts(Keys(QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit));
}

void MainWindow::CreateHelpMenu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    const HelpPages& pages = m_application.GetHelpPages();
    // One entry per help topic, titled by the help pages.
    for (const QString& topic : pages.Topics())
        help->addAction(pages.Title(topic), this, [this, topic] { m_application.ShowHelp(topic); });
    help->addSeparator();
    help->addAction(QStringLiteral("&About orra-host"), this, &MainWindow::ShowAbout);
}

void MainWindow::CreateEditAsText(QMenu* edit)
{
    edit->addSeparator();
    QAction* asText = edit->addAction(QStringLiteral("Edit as &Text…"), this, &MainWindow::EditCurrentAsText);
    asText->setObjectName(QStringLiteral("editAsTextAction"));
    // Disabled until the current cell moves to a row with no editor; the grid's context menu
    // carries the same action.
    asText->setEnabled(false);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(asText);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, asText,
            [this, asText](const QModelIndex& current) {
                asText->setEnabled(current.isValid() && !Model().IsEditable(current.row()));
            });
}

void MainWindow::CreateDocumentMenu()
{
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Documents"));
    const auto add = [menu](const QString& text, const QString& name, const QList<QKeySequence>& keys) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcuts(keys);
        return action;
    };
    // The document in front is the current one also while the focus is in the grid.
    connect(add(QStringLiteral("&Close Document"), QStringLiteral("closeDocumentAction"),
                Keys(QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence::Close)),
            &QAction::triggered, this, [this] {
                if (MoleculeWindow* window = CurrentMoleculeWindow())
                    window->parentWidget()->close();
            });
    // Next and Previous wrap around the area's list of windows through StepDocument.
    connect(add(QStringLiteral("&Next Document"), QStringLiteral("nextDocumentAction"),
                {QKeySequence(Qt::CTRL | Qt::Key_Tab)}),
            &QAction::triggered, this, [this] { StepDocument(1); });
    connect(add(QStringLiteral("&Previous Document"), QStringLiteral("previousDocumentAction"),
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}),
            &QAction::triggered, this, [this] { StepDocument(-1); });
    // Within a molecule window its own Ctrl+F finds; from the grid this one finds in the document in front.
    QAction* find = add(QStringLiteral("&Find in Document"), QStringLiteral("findInDocumentAction"),
                        {QKeySequence(Qt::CTRL | Qt::Key_F)});
    // Added to the grid with this context, the shortcut fires only while the focus is in the grid,
    // leaving a molecule window's own Ctrl+F free.
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(find);
    connect(find, &QAction::triggered, this, &MainWindow::FindInCurrentDocument);
    menu->addSeparator();
    m_sideBySide = add(QStringLiteral("&Side by Side"), QStringLiteral("sideBySideAction"), {});
    m_sideBySide->setCheckable(true);
    // Toggling the check switches the view through ShowSideBySide.
    connect(m_sideBySide, &QAction::toggled, this, &MainWindow::ShowSideBySide);
}

void MainWindow::ShowTabs()
{
    // Applied on each switch back to tabs; the tab bar is looked up because the area creates it
    // for the tabbed view.
    m_moleculeArea->setViewMode(QMdiArea::TabbedView);
    // Tabs share the bar's width, their names shortened in the middle, rather than running out of sight.
    if (auto* tabs = m_moleculeArea->findChild<QTabBar*>()) {
        tabs->setUsesScrollButtons(false);
        tabs->setElideMode(Qt::ElideMiddle);
        tabs->setExpanding(false);
    }
}

void MainWindow::StepDocument(int offset)
{
    const QList<QMdiSubWindow*> windows = m_moleculeArea->subWindowList();
    if (windows.isEmpty())
        return;
    // No current window gives index -1, which counts as 0.
    const int current = qMax(0, windows.indexOf(m_moleculeArea->currentSubWindow()));
    const int count = static_cast<int>(windows.size());
    // The double modulo keeps the index positive: with 3 windows, current 0 and offset -1 it gives
    // (-1 + 3) % 3 = 2.
    m_moleculeArea->setActiveSubWindow(windows.at(((current + offset) % count + count) % count));
}

void MainWindow::UpdateTabTitle(QWidget* subWindow, const ChemDoc& document)
{
    // Short enough that several tabs fit a laptop's screen; the tooltip has the whole path.
    subWindow->setWindowTitle(QStringLiteral("%1 (%2)").arg(QString::fromStdWString(document.GetName()))
                                  .arg(DocumentCount(document)));
    subWindow->setToolTip(QStringLiteral("%1\n%2").arg(Native(QString::fromStdWString(document.GetFilePath())),
                                                       CountText(document)));
}

void MainWindow::ShowProblems(const QStringList& problems)
{
    // An empty list shows no message; otherwise each problem gets its own line starting with "- ".
    if (!problems.isEmpty())
        m_application.ShowMessage(
            QStringLiteral("Not everything could be opened:\n\n- %1").arg(problems.join(QStringLiteral("\n- "))));
}

QStringList MainWindow::ChooseFiles(const QString& title, FileDialog::AcceptMode acceptMode,
                                    FileDialog::FileMode fileMode, const QStringList& filters)
{
    std::vector<std::wstring> filterTexts;
    for (const QString& filter : filters)
        filterTexts.push_back(filter.toStdWString());
    // Dialogs start in the protocol document's folder.
    const URI start = URIFromPath(Path(m_document->Folder().toStdWString(), std::wstring()), "file");
    FileDialog dialog(this, title.toStdWString(), start, filterTexts);
    dialog.SetAcceptMode(acceptMode);
    dialog.SetFileMode(fileMode);
    QStringList files;
    try {
        // A cancelled dialog gives an empty list; a dialog that throws shows its message and also
        // gives an empty list.
        if (!dialog.Exec())
            return files;
    } catch (const Common::Exception& failure) {
        m_application.ShowMessage(QString::fromStdWString(failure.GetMessageText()));
        return files;
    }
    // Selected URIs are turned back into local paths.
    for (const URI& uri : dialog.SelectedFiles())
        files << QString::fromStdWString(PathFromURI(uri).AsWString());
    return files;
}
