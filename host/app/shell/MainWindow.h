#pragma once

#include "app/shell/UserQuestion.h"

#include "widgets/FileDialog.h"

#include <QMainWindow>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

class ChemDoc;
class HostApplication;
class MoleculeWindow;
class OpenedFile;
class ParameterDelegate;
class ProtocolDocument;
class ProtocolModel;
class QLabel;
class QMdiArea;
class RowReasons;
class QSplitter;
class TextValueDialog;
class QMenu;
class QTableView;
struct Workspace;

// orra-host's main window: the parameter grid of the workspace's protocol beside the molecule windows of its
// documents, with the File, Edit and Help menus. While it exists, the application reports its documents, base
// directory and main widget. The title names the workspace and carries "*" while there are unsaved changes;
// closing the window, or opening another workspace, with unsaved changes asks first (UserQuestion).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(HostApplication& application, const Workspace& workspace, QWidget* parent = nullptr);
    ~MainWindow() override;

    ProtocolDocument& Document() const;
    ProtocolModel& Model() const;
    QTableView* Grid() const;
    ParameterDelegate* Delegate() const;
    RowReasons& Reasons() const;
    // What the window asks the user about unsaved or changed work.
    UserQuestion& Questions();
    QMdiArea* MoleculeArea() const;
    std::vector<MoleculeWindow*> MoleculeWindows() const;
    // The window of the document with that name; null when none is open.
    MoleculeWindow* FindMoleculeWindow(const QString& documentName) const;
    // Why documents of the workspace shown last could not be opened, each naming the file.
    const QStringList& DocumentProblems() const;
    // False when a document of the workspace could not be opened at all (problems inside one that opened are only
    // listed).
    bool AllDocumentsOpened() const;

    // Saves the protocol, with the value of a cell still open; asks before writing over a file that changed on
    // disk. A failure is shown in one message. True when the protocol was written.
    bool Save();
    // Saves to a new workspace folder or protocol file and keeps working there.
    bool SaveAs(const QString& target);
    // Opens another workspace (a folder or a protocol file) in this window, after asking about unsaved changes.
    // False, with the work shown kept, when the user cancelled or the workspace's protocol cannot be read.
    bool OpenWorkspace(const QString& workspace);
    // Opens molecule and query files in new molecule windows; what cannot be opened is shown in one message.
    // Returns the documents opened.
    std::vector<boost::shared_ptr<ChemDoc>> OpenDocuments(const QStringList& files);
    // Asks for molecule and query files (Open Document's dialog) and opens them; the documents opened.
    std::vector<boost::shared_ptr<ChemDoc>> ChooseAndOpenDocuments();
    // The document shown in front (the current tab); null when none is open.
    MoleculeWindow* CurrentMoleculeWindow() const;
    // Shows the molecule windows side by side instead of as tabs, or as tabs again.
    void ShowSideBySide(bool sideBySide);
    // Opens "Edit as Text…" for the row's value when no editor supports its type; null otherwise. The dialog is
    // window-modal and commits what it holds when accepted.
    TextValueDialog* EditAsText(int row);
    // Open Document's file filters: every format the molecule reader opens, plain and gzip-compressed, and queries.
    static QStringList DocumentFilters();
    // Asks what to do with unsaved changes and does it. True when the work may be dropped or was saved.
    bool MaySetWorkAside();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ChooseWorkspace();
    void ChooseDocuments();
    void ChooseSaveAsTarget();
    void FillRecentMenu();
    void ShowAbout();
    void FindInCurrentDocument();
    void EditCurrentAsText();
    void UpdateTitle();
    // Tells the protocol which documents the molecule windows show.
    void ReportWindowDocuments();
    // File dialogs without a start of their own open in the workspace.
    void SetDialogFolder();

private:
    void CommitOpenCell();
    // The user's last size and position, else a size that fits the screen; never beyond the available area.
    void PlaceOnScreen();
    // Shares the grid's width out so that the message column keeps room to be read (it wraps).
    void FitGridColumns();
    // Opens the workspace's documents as it goes; their problems become DocumentProblems.
    void ShowWorkspace(const Workspace& workspace);
    // Says in the status bar why the grid is empty, when the protocol could not be read.
    void ShowProtocolState(const Workspace& workspace);
    void AddDocumentWindow(const std::shared_ptr<OpenedFile>& file);
    void CloseDocumentWindows();
    QWidget* CreateGrid();
    void CreateMenus();
    void CreateFileMenu();
    void CreateHelpMenu();
    void CreateDocumentMenu();
    // The documents as tabs that share the bar's width.
    void ShowTabs();
    // Brings the document that many tabs on (or back) to the front, wrapping around.
    void StepDocument(int offset);
    void CreateEditAsText(QMenu* edit);
    // The tab's text: the document's name and how many molecules (or query features) it holds.
    static void UpdateTabTitle(QWidget* subWindow, const ChemDoc& document);
    void ShowProblems(const QStringList& problems);
    // The files chosen in the host's file dialog; empty when cancelled (a failure is shown).
    QStringList ChooseFiles(const QString& title, FileDialog::AcceptMode acceptMode, FileDialog::FileMode fileMode,
                            const QStringList& filters);

    HostApplication& m_application;
    ProtocolDocument* m_document;
    ParameterDelegate* m_delegate;
    RowReasons* m_reasons = nullptr;
    QTableView* m_grid = nullptr;
    QMdiArea* m_moleculeArea;
    QSplitter* m_splitter = nullptr;
    QAction* m_sideBySide = nullptr;
    QMenu* m_recentMenu = nullptr;
    QLabel* m_protocolState = nullptr;
    bool m_tiled = false;
    UserQuestion m_questions;
    QStringList m_documentProblems;
    bool m_allDocumentsOpened = true;
};
