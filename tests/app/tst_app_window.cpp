/*
 * Drives the host's main window end to end with Qt Test. Each test builds a MainWindow over a
 * workspace loaded from disk. It then works the parameter grid, molecule windows, dialogs and
 * menus with simulated mouse and key events, and checks what the ProtocolModel stores, which files
 * are written and which message boxes appear. A single PluginHost, built once in initTestCase
 * around a FailingHostApplication, serves the whole run. init gives each test a fresh window on
 * the sample workspace, and cleanup clears service failures, closes boxes, waits for file indexing
 * and drops the window and any temporary copy. File dialogs and save questions are answered from
 * queues filled before the action, so no modal dialog waits for a person.
 */
#include "PluginHost.h"
#include "TestSupport.h"

#include "app/documents/OpenedFile.h"
#include "app/protocol/ParameterDelegate.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HelpViewer.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RecentWorkspaces.h"
#include "app/shell/UserQuestion.h"
#include "app/viewer/DocumentTree.h"
#include "app/viewer/MoleculeDrawing.h"
#include "app/viewer/MoleculeWindow.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/ExperimentOrraTools.h"
#include "chem/QueryOp.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "common/Exception.h"
#include "common/Path.h"
#include "common/SleepRecorder.h"
#include "common/URI.h"
#include "orra/IApplicationServices.h"
#include "parameters/ParameterDialog.h"
#include "server/ProtocolRunner.h"
#include "parameters/ParameterDialogEditLine.h"
#include "widgets/FileDialog.h"

#include "WorkspaceCopy.h"

#include <QtTest>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>

namespace {

// Path of the sample workspace, fixed at build time. Tests that do not call OpenCopy only read it.
// Expected values such as the queries Hinge and Allosteric, four molecule windows and twenty rows
// come from its contents.
const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

// Scans every top-level widget and returns the first QMessageBox that is visible, or null. A box
// that has been closed but not deleted is skipped, so cleanup's loop ends once each box is closed.
// Boxes may appear only after queued events run, which is why callers wrap this in QTRY_VERIFY.
QMessageBox* VisibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// orra-host's application with services that can be made to fail, as on a broken installation.
class FailingHostApplication : public HostApplication
{
public:
    using HostApplication::HostApplication;

    // Replaces the whole list rather than adding to it. The empty list that cleanup passes makes
    // every service work again.
    void Fail(const QStringList& services) { m_failing = services; }
    // Shared by Check, which throws this text, and by dialogFailuresShownOnTheRow, which expects
    // it on the row, so both sides build the same string; for "help" it gives "The help service is
    // not available.".
    static QString FailureText(const QString& service) { return "The " + service + " service is not available."; }

    // Each override checks before it delegates. A failing service therefore throws before the base
    // class is asked, and the out-parameter is never filled.
    void GetWindowProvider(boost::shared_ptr<Orra::IWindowProvider>& provider) override
    {
        Check("window");
        HostApplication::GetWindowProvider(provider);
    }
    void GetMessageService(boost::shared_ptr<Orra::IMessageService>& service) override
    {
        Check("message");
        HostApplication::GetMessageService(service);
    }
    // Also called directly by everyParameterHasARow to count the documents the application knows.
    std::vector<boost::shared_ptr<ChemDoc>> GetWindowDocuments() override
    {
        Check("documents");
        return HostApplication::GetWindowDocuments();
    }
    void GetHelpService(boost::shared_ptr<Orra::IHelpService>& service) override
    {
        Check("help");
        HostApplication::GetHelpService(service);
    }

private:
    // Matches the exact keys "window", "message", "documents" and "help". Only these four
    // overrides call it, so the resource and directory services used elsewhere never fail here.
    void Check(const QString& service) const
    {
        if (m_failing.contains(service))
            throw Common::Exception(FailureText(service).toStdWString());
    }

    // Starts empty, so nothing fails until Fail is called.
    QStringList m_failing;
};

// Walks every Bond below the document's tree root in iterator order and returns the first whose
// label matches, for example "C3-C4", or null when no bond carries that label.
Bond* FindBond(ChemDoc& document, const std::string& label)
{
    DescendentIterator walk(document.GetTreeRoot(), Bond::classType, false, Iterator::Ignore);
    while (Object* bond = walk.GetNext()) {
        if (bond->GetLabel() == label)
            return static_cast<Bond*>(bond);
    }
    return nullptr;
}

// Toggles the check box of the feature table's row with that name, as Space on the row does.
bool CheckFeature(QDialog* dialog, const QString& name)
{
    // Takes the dialog's first QTableView. It returns false when there is no table or when no row
    // has that name in column 0; fingerprintFeaturesIncludeDictionaryFeatures relies on that false
    // for a feature the table lacks.
    auto* table = dialog->findChild<QTableView*>();
    if (!table)
        return false;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        if (index.data().toString() != name)
            continue;
        // Focus and the current index must be on the row before Space, or the key would toggle a
        // different row or reach no table at all.
        table->setFocus();
        table->setCurrentIndex(index);
        QTest::keyClick(table, Qt::Key_Space);
        return true;
    }
    return false;
}

// Clicks the item, with Ctrl to add it to the selection.
void ClickTreeItem(DocumentTree* tree, Object* object, Qt::KeyboardModifiers modifiers)
{
    // Goes through the tree's own index for the object, so the click lands on the row the model
    // shows for it.
    const QModelIndex index = tree->IndexOf(object);
    tree->scrollTo(index);
    // Inside the first column, which may be partly scrolled out of a narrow window.
    const QRect row = tree->visualRect(index);
    // Aims 4 pixels inside the right edge of column 0 and clamps into the viewport. For example,
    // row.left() of -30 after a horizontal scroll and a 120-pixel section give 86; with a viewport
    // 80 wide that is clamped to 79.
    const int x = std::clamp(row.left() + tree->header()->sectionSize(0) - 4, 0, tree->viewport()->width() - 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, QPoint(x, row.center().y()));
}

// Every entry in index order, including the " " placeholder and "Browse..." that the query cells
// add.
QStringList ItemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

// Skips hidden items, so the list is what the user sees and not every row the widget holds.
QStringList ItemTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        if (!list.item(i)->isHidden())
            texts << list.item(i)->text();
    }
    return texts;
}

// Walks all TreeNode descendants in tree order. The labels therefore come in document order, not
// click order, and an empty vector means nothing is selected.
std::vector<std::string> SelectedLabels(ChemDoc& document)
{
    std::vector<std::string> labels;
    DescendentIterator walk(document.GetTreeRoot(), TreeNode::classType, false, Iterator::Ignore);
    while (Object* node = walk.GetNext()) {
        if (static_cast<TreeNode*>(node)->IsSelected())
            labels.push_back(node->GetLabel());
    }
    return labels;
}

}

// QTest runs the private slots in declaration order, calling init before each one and cleanup
// after it. A slot ending in _data supplies the rows that its namesake runs once each.
class tst_AppWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void screenshotShowsGridAndMoleculeWindows();
    void everyParameterHasARow();
    void editorErrorShownOnItsRow();
    void unsupportedTypeIsReadOnly();
    void clickedBondsAreSelectedInTreeAndModel();
    void treeSelectionSelectsQueryFeatures();
    void closingAMoleculeWindowWithdrawsItsDocument();
    void messagesAppearInAMessageBox();
    void helpTopicsOpenShippedPages();
    void availabilityAndBaseDirectory();

    void queryAutoFillsAndTakesAWindowQuery();
    void queryBrowsesForAFile();
    void queryFileDialogFailureIsShown();
    void browseWithoutAFileChangesNothing_data();
    void browseWithoutAFileChangesNothing();
    void queriesChecksSeveral();
    void queryListComposedInItsDialog();
    void databaseChosenFromTheServerList();
    void featuresWithCountsChosenInTheTable();
    void featuresWithoutCountsChosenInTheTable();
    void fingerprintFeaturesIncludeDictionaryFeatures();
    void boundsTypedAndCombinationsFollow();
    void totalFeaturesFollowTheQuery();
    void customDictionaryTypedAndResetOnOpening();
    void featureGroupChosenFromTheQuery();
    void selectedFeaturesComeFromTheQueryWindow();
    void selectedBondsBecomeFixedTorsions();
    void selectedLigandBondsBecomeFixedTorsions();
    void dialogFailuresShownOnTheRow_data();
    void dialogFailuresShownOnTheRow();

    void editedValuesAreSavedAndReopened();
    void choosingAQueryUpdatesItsDependantsAtOnce();
    void undoAndRedoCoverTheDerivedValues();
    void closingWithUnsavedChangesAsks_data();
    void closingWithUnsavedChangesAsks();
    void openingAnotherWorkspaceAsks_data();
    void openingAnotherWorkspaceAsks();
    void valueTypedInAnOpenCellIsNotLost_data();
    void valueTypedInAnOpenCellIsNotLost();
    void failedWriteLeavesTheOldFile();
    void fileChangedOnDiskIsOverwrittenOnlyWhenConfirmed();
    void openDocumentAddsAMoleculeWindow();
    void saveAsMovesTheWorkspaceAndRemembersIt();
    void unreadableProtocolSaysWhyOnScreen();
    void helpMenuOpensTheShippedPages();
    void torsionsOfALaterMoleculeUseFileAtomNumbers();

    void enterAndEscapeCloseABoundCell_data();
    void enterAndEscapeCloseABoundCell();
    void closingACellWithoutAChoiceKeepsItsValue_data();
    void closingACellWithoutAChoiceKeepsItsValue();
    void menuShortcutsAsTheReadmeLists_data();
    void menuShortcutsAsTheReadmeLists();
    void windowFitsTheScreenAndRemembersItsPlace();
    void messageColumnKeepsRoom();
    void columnTitlesStayReadable();
    void moleculeWindowsTiledAgainOnResize();

private:
    // Finds a menu by its title, which includes the '&' mnemonic, such as "&Help".
    QMenu* Menu(const QString& title) const;
    // Replaces the window by one on a copy of the sample workspace.
    void OpenCopy();
    // Chooses the drop-down entry of the parameter's cell with that text, as the keyboard does.
    bool Choose(const QString& name, const QString& text);
    // Selects the cell's whole text, types the new text and presses Return. It returns whether the
    // model then stores exactly that text, and false when the cell opens no line edit.
    bool TypeInto(const QString& name, const QString& text);
    // Finds the row by parameter name through the model and pairs it with the value column. Other
    // helpers take the row from this index.
    QModelIndex ValueIndex(const QString& name) const;
    // Reads the value held by the model's parameter, not the cell's display. Text typed into an
    // open editor but not committed therefore does not show here.
    QString StoredValue(const QString& name) const;
    // Extra data stored beside the value. For a query taken from a molecule window it is "window:"
    // plus the name, and for a browsed file it is empty.
    QString StoredSelectionData(const QString& name) const;
    // Double-clicks the parameter's value cell; the open cell widget, or null.
    QWidget* OpenCell(const QString& name);
    // Opens a dialog-backed cell and its dialog.
    ParameterDialog* OpenDialog(const QString& name);

    // The database list editor polls the embedded server; each wait lets its worker finish instead of sleeping.
    Common::SleepRecorder m_sleeps{[](unsigned long) { Vesk::ProtocolRunner::Instance().WaitForIdle(10000); }};
    // Owns the application once initTestCase moves it in. m_application keeps a raw pointer into
    // it, valid until cleanupTestCase resets the host.
    std::unique_ptr<PluginHost> m_host;
    FailingHostApplication* m_application = nullptr;
    // Destroyed before m_host in cleanupTestCase, since the window was built on the application
    // the host owns.
    std::unique_ptr<MainWindow> m_window;
    // Set only by OpenCopy. Cleanup deletes it after the window, so the window never outlives the
    // folder it was opened on.
    std::unique_ptr<QTemporaryDir> m_copy;
    // Temporary folder that receives all QSettings written during the run. It lives as long as the
    // test object.
    QTemporaryDir m_settings;
};

// The settings path is set before any window exists, so remembered geometry and recent workspaces
// never reach the user's real settings.
void tst_AppWindow::initTestCase()
{
    // The recent workspaces go to settings of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    // The help folder given here is where the help service and viewer look for their pages.
    auto application = std::make_unique<FailingHostApplication>(QStringLiteral(ORRA_HELP_FOLDER));
    // The raw pointer is taken before ownership moves into the host; after the move, application
    // is empty.
    m_application = application.get();
    m_host = std::make_unique<PluginHost>(std::move(application));
    // A plug-in that fails to load stops the whole run here, with the host's own explanation as
    // the failure text.
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

// Every test starts from a fresh window on the sample workspace. Loading, the window's documents
// and file indexing must each report no problems, or the test stops before it runs.
void tst_AppWindow::init()
{
    const Workspace workspace = WorkspaceLoader::Load(SampleWorkspace);
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    m_window = std::make_unique<MainWindow>(*m_application, workspace);
    QVERIFY2(m_window->DocumentProblems().isEmpty(), qPrintable(m_window->DocumentProblems().join('\n')));
    // Blocks until the molecule files have been read and returns the problems found. Several tests
    // look up molecule windows and their trees right away.
    const QStringList loadProblems = m_application->WaitUntilFilesIndexed();
    QVERIFY2(loadProblems.isEmpty(), qPrintable(loadProblems.join('\n')));
    m_window->show();
    // Waiting for exposure gives the grid real geometry, so visualRect and the simulated clicks
    // hit the intended cells.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Failures are cleared first, so closing boxes and destroying the window does not run into a
// service that still throws.
void tst_AppWindow::cleanup()
{
    m_application->Fail({});
    // A box left open would be found by VisibleMessageBox in the next test and make its checks
    // pass or fail wrongly.
    while (QMessageBox* box = VisibleMessageBox())
        box->close();
    // A molecule file still being read from the copy would report its removal to a later test.
    m_application->WaitUntilFilesIndexed();
    // The window goes before the copy folder it may have been opened on is deleted.
    m_window.reset();
    m_copy.reset();
    // Answers a test queued but did not use would otherwise be consumed by the next test's first
    // file dialog.
    FileDialog::ResetAnswers();
}

void tst_AppWindow::cleanupTestCase()
{
    // The window goes before the host, because it refers to the application that the host owns.
    m_window.reset();
    m_host.reset();
}

QModelIndex tst_AppWindow::ValueIndex(const QString& name) const
{
    const int row = m_window->Model().FindRow(name.toStdWString());
    return m_window->Model().index(row, ProtocolModel::ValueColumn);
}

QString tst_AppWindow::StoredValue(const QString& name) const
{
    return QString::fromStdWString(m_window->Model().GetParameter(ValueIndex(name).row()).GetValue());
}

QString tst_AppWindow::StoredSelectionData(const QString& name) const
{
    return QString::fromStdWString(m_window->Model().GetParameter(ValueIndex(name).row()).GetSelectionData());
}

// Returns the widget the grid shows over the cell once editing starts. It waits up to qWaitFor's
// default timeout and returns null if no editor appears, for example on a read-only cell.
QWidget* tst_AppWindow::OpenCell(const QString& name)
{
    QTableView* grid = m_window->Grid();
    const QModelIndex index = ValueIndex(name);
    // Scrolling first keeps the cell inside the viewport, so its visualRect centre is a point the
    // click can reach.
    grid->scrollTo(index);
    // A double click: the first click presses the cell, the second arrives as a double click.
    const QPoint centre = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    if (!QTest::qWaitFor([&] { return grid->indexWidget(index) != nullptr; }))
        return nullptr;
    return grid->indexWidget(index);
}

// Opens the cell, which must be a ParameterDialogEditLine, and clicks its button. It returns null
// if the cell is another kind, if there is no dialog, or if the dialog does not become visible in
// time.
ParameterDialog* tst_AppWindow::OpenDialog(const QString& name)
{
    auto* line = qobject_cast<ParameterDialogEditLine*>(OpenCell(name));
    if (!line)
        return nullptr;
    QTest::mouseClick(line->Button(), Qt::LeftButton);
    ParameterDialog* dialog = line->GetDialog().get();
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
        return nullptr;
    return dialog;
}

// Runs the host executable as a separate process with --screenshot, so this test works through the
// command line and not the in-process window.
void tst_AppWindow::screenshotShowsGridAndMoleculeWindows()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("shot.png");
    QProcess host;
    host.start(QStringLiteral(ORRA_HOST_EXECUTABLE), {"--screenshot", file, SampleWorkspace});
    // Two minutes allows for loading the plug-in and the workspace in a fresh process.
    QVERIFY(host.waitForFinished(120000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    const QImage image(file);
    QVERIFY(!image.isNull());
    // As on a common laptop screen, unless asked otherwise.
    QCOMPARE(image.size(), QSize(1366, 768));
    QProcess sized;
    // --size overrides the default, and the image then has exactly the requested pixel size.
    sized.start(QStringLiteral(ORRA_HOST_EXECUTABLE), {"--screenshot", file, "--size", "1024x700", SampleWorkspace});
    QVERIFY(sized.waitForFinished(120000));
    QCOMPARE(sized.exitCode(), 0);
    QCOMPARE(QImage(file).size(), QSize(1024, 700));

    // Without plug-in and workspace the window still comes up and is written; both problems are reported, and the
    // status says that the workspace was not loaded as a whole.
    QVERIFY(QFile::remove(file));
    QProcess failing;
    failing.start(QStringLiteral(ORRA_HOST_EXECUTABLE),
                  {"--plugin-library", "/nonexistent/libQuillonModulesPlugin.so", "--screenshot", file,
                   folder.filePath("missing")});
    QVERIFY(failing.waitForFinished(120000));
    // Exit code 3 marks a run that produced the screenshot but reported problems, unlike the 0 of
    // the two runs above.
    QCOMPARE(failing.exitCode(), 3);
    QVERIFY(!QImage(file).isNull());
    const QByteArray problems = failing.readAllStandardError();
    QVERIFY(problems.contains("The plug-in library /nonexistent/libQuillonModulesPlugin.so cannot be used"));
    QVERIFY(problems.contains("the workspace folder does not exist"));
}

// Builds a workspace whose third parameter depends on two query parameters whose files are not in
// the folder, then checks that the problem shows in that row's message column.
void tst_AppWindow::editorErrorShownOnItsRow()
{
    QTemporaryDir folder;
    QFile protocol(folder.filePath("protocol.json"));
    QVERIFY(protocol.open(QIODevice::WriteOnly));
    protocol.write(R"({"databaseFolder": ".", "parameters": [
        {"name": "Query", "type": "QueryType", "value": "a.chm"},
        {"name": "Other", "type": "QueryType", "value": "b.chm"},
        {"name": "Group", "type": "FeaturegroupOfQueryType", "dependsOn": ["Query", "Other"]}]})");
    protocol.close();
    // The old window is dropped before the new one is built on the same application.
    m_window.reset();
    const Workspace workspace = WorkspaceLoader::Load(folder.path());
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    m_window = std::make_unique<MainWindow>(*m_application, workspace);
    m_window->show();
    // Row 2 is the third parameter, Group; its message names the dependency Query.
    const QModelIndex message = m_window->Model().index(2, ProtocolModel::MessageColumn);
    QCOMPARE(message.data().toString(), QStringLiteral("Query not defined"));
    // A valid visual rectangle means the message column is laid out in the grid and not hidden or
    // zero-width.
    QVERIFY(m_window->Grid()->visualRect(message).isValid());
}

void tst_AppWindow::everyParameterHasARow()
{
    // The workspace is loaded again on its own, so the row count is compared with what the loader
    // reports rather than with the model itself.
    const Workspace workspace = WorkspaceLoader::Load(SampleWorkspace);
    QCOMPARE(m_window->Model().rowCount(), static_cast<int>(workspace.parameters.size()));
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        const QModelIndex value = ValueIndex(QString::fromStdWString(parameter.parameter.GetName()));
        QVERIFY(value.isValid());
        QVERIFY(m_window->Grid()->visualRect(value).isValid());
    }
    // The sample workspace opens four molecule windows, and the application reports one document
    // for each.
    QCOMPARE(m_window->MoleculeWindows().size(), std::size_t(4));
    QCOMPARE(m_application->GetWindowDocuments().size(), std::size_t(4));
}

void tst_AppWindow::unsupportedTypeIsReadOnly()
{
    QTemporaryDir folder;
    // A type the host does not know must still show its value.
    QVERIFY(WriteFile(folder.filePath("protocol.json"),
                      R"({"parameters": [{"name": "Structure", "type": "MysteryType", "value": "ligand"}]})"));
    m_window = std::make_unique<MainWindow>(*m_application, WorkspaceLoader::Load(folder.path()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QModelIndex structure = ValueIndex("Structure");
    QCOMPARE(structure.data().toString(), QStringLiteral("ligand"));
    // Without the editable flag, the double click below must open no editor.
    QVERIFY(!(structure.flags() & Qt::ItemIsEditable));
    QTableView* grid = m_window->Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(structure).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(structure).center());
    QVERIFY(!grid->indexWidget(structure));
    QCOMPARE(structure.data().toString(), QStringLiteral("ligand"));
}

// Selecting in the drawing must show up both in the document's nodes and in the window's tree
// view.
void tst_AppWindow::clickedBondsAreSelectedInTreeAndModel()
{
    MoleculeWindow* window = m_window->FindMoleculeWindow("ligand");
    QVERIFY(window);
    // The ligand's sub-window is brought to the front, so the clicks reach its drawing and not one
    // covering it.
    m_window->MoleculeArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    MoleculeDrawing* drawing = window->Drawing();
    QVERIFY(drawing);
    ChemDoc& document = *window->GetDocument();
    Bond* first = FindBond(document, "C3-C4");
    Bond* second = FindBond(document, "C7-C8");
    QVERIFY(first && second);

    // PositionOf gives the bond's point in the drawing widget's coordinates, which is where
    // mouseClick needs it.
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*first).toPoint());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*second).toPoint());
    // The labels come in document order, as SelectedLabels returns them.
    QCOMPARE(SelectedLabels(document), std::vector<std::string>({"C3-C4", "C7-C8"}));
    QVERIFY(window->Tree()->IsNodeSelected(first));
    QVERIFY(window->Tree()->IsNodeSelected(second));

    // A plain click replaces the selection; a click on an atom selects the atom.
    Atom* atom = second->GetFirstAtom();
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*atom).toPoint());
    QCOMPARE(SelectedLabels(document), std::vector<std::string>({atom->GetLabel()}));

    // The point (2, 2) near the corner holds no atom or bond, so the click clears the selection in
    // both the document and the tree.
    QTest::mouseClick(drawing, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(SelectedLabels(document).empty());
    QVERIFY(!window->Tree()->selectionModel()->hasSelection());
}

// The Hinge document has no drawing, so features can be selected only through its tree.
void tst_AppWindow::treeSelectionSelectsQueryFeatures()
{
    MoleculeWindow* window = m_window->FindMoleculeWindow("Hinge");
    QVERIFY(window);
    QVERIFY(!window->Drawing());
    ChemDoc& document = *window->GetDocument();
    // Child 0 of the root holds the features, whose children are the individual features.
    Object* features = document.GetTreeRoot()->GetChild(0);
    DocumentTree* tree = window->Tree();
    tree->setFocus();
    tree->setCurrentIndex(tree->IndexOf(features->GetChild(0)));
    // Shift+Down from the first feature extends the selection to the second, leaving the third
    // unselected.
    QTest::keyClick(tree->viewport(), Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(static_cast<TreeNode*>(features->GetChild(0))->IsSelected());
    QVERIFY(static_cast<TreeNode*>(features->GetChild(1))->IsSelected());
    QVERIFY(!static_cast<TreeNode*>(features->GetChild(2))->IsSelected());
}

void tst_AppWindow::closingAMoleculeWindowWithdrawsItsDocument()
{
    // The sample workspace starts with two queries, Hinge and Allosteric.
    QCOMPARE(ExperimentOrraTools::GetQueries(*m_application).size(), std::size_t(2));
    MoleculeWindow* window = m_window->FindMoleculeWindow("Allosteric");
    QVERIFY(window);
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
    // Withdrawing the document may happen only after the close event is processed, hence the
    // retrying compare.
    QTRY_COMPARE(ExperimentOrraTools::GetQueries(*m_application).size(), std::size_t(1));
    QVERIFY(!m_window->FindMoleculeWindow("Allosteric"));
    const auto queries = ExperimentOrraTools::GetQueries(*m_application);
    QCOMPARE(queries.size(), std::size_t(1));
    QCOMPARE(queries.front().first, std::wstring(L"Hinge"));
    QVERIFY(!ExperimentOrraTools::FindObject(*m_application, L"Allosteric"));
}

void tst_AppWindow::messagesAppearInAMessageBox()
{
    boost::shared_ptr<Orra::IMessageService> messages;
    m_application->GetMessageService(messages);
    // Notify alone must show nothing; only ShowMessage brings a box.
    messages->Notify();
    QVERIFY(!VisibleMessageBox());
    messages->ShowMessage(L"Invalid file.\nPlease check the file and try again.", 8, 0, L"", L"", L"", 1);
    QTRY_VERIFY(VisibleMessageBox());
    QCOMPARE(VisibleMessageBox()->text(), QStringLiteral("Invalid file.\nPlease check the file and try again."));
}

// Help topics are paths relative to the help folder given to the application in initTestCase.
void tst_AppWindow::helpTopicsOpenShippedPages()
{
    boost::shared_ptr<Orra::IHelpService> help;
    m_application->GetHelpService(help);
    help->ShowTopic(L"RUVedududuruvavi/dl_select-features.html");
    HelpViewer* viewer = m_application->GetHelpViewer();
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    QVERIFY(viewer->GetPage().endsWith("RUVedududuruvavi/dl_select-features.html"));
    // The title comes from the loaded page, which proves the page itself was read and not just its
    // path recorded.
    QCOMPARE(viewer->Browser()->documentTitle(), QStringLiteral("Select Features"));
    help->ShowTopic(L"RUVedududuruvavi/dl_specify-querylist.html");
    QCOMPARE(viewer->Browser()->documentTitle(), QStringLiteral("Specify Queries"));
    QVERIFY(!VisibleMessageBox());

    // A topic with no page behind it produces a message box naming the path instead of an empty
    // viewer.
    help->ShowTopic(L"RUVedududuruvavi/missing.html");
    QTRY_VERIFY(VisibleMessageBox());
    QVERIFY(VisibleMessageBox()->text().contains("RUVedududuruvavi/missing.html"));
}

void tst_AppWindow::availabilityAndBaseDirectory()
{
    boost::shared_ptr<Orra::IResourceService> resources;
    m_application->GetResourceService(resources);
    // Turns a local path into a "file" URI, as the resource service expects, and asks whether it
    // is available.
    const auto available = [&resources](const QString& path) {
        return resources->IsAvailable(URIFromPath(Path(path.toStdWString(), std::wstring()), "file"));
    };
    QVERIFY(available(SampleWorkspace + "/queries/Pocket.chm"));
    QVERIFY(!available(SampleWorkspace + "/queries/Missing.chm"));
    // An empty path counts as unavailable.
    QVERIFY(!available(QString()));

    boost::shared_ptr<Orra::IDirectoryProvider> directories;
    m_application->GetDirectoryProvider(directories);
    // The base directory is the cleaned workspace path, so trailing separators or dot segments in
    // SampleWorkspace do not matter.
    QCOMPARE(QString::fromStdWString(directories->GetBaseDirectory()), QDir::cleanPath(SampleWorkspace));

    boost::shared_ptr<Orra::IWindowProvider> windows;
    m_application->GetWindowProvider(windows);
    // The main widget handed to plug-ins is the window built in init.
    QCOMPARE(windows->GetMainWidget(), m_window.get());
}

void tst_AppWindow::queryAutoFillsAndTakesAWindowQuery()
{
    // With no value of its own, Query is filled with the first window query and remembers that it
    // came from a window.
    QCOMPARE(StoredValue("Query"), QStringLiteral("Hinge"));
    QCOMPARE(StoredSelectionData("Query"), QStringLiteral("window:Hinge"));

    auto* combo = qobject_cast<QComboBox*>(OpenCell("Query"));
    QVERIFY(combo);
    // The choices are a blank entry, the window queries in window order, and "Browse..." last.
    QCOMPARE(ItemTexts(*combo), QStringList({" ", "Hinge", "Allosteric", "Browse..."}));
    QCOMPARE(combo->currentText(), QStringLiteral("Hinge"));
    // The QPointer becomes null once the editor is deleted, which shows that choosing an entry
    // commits and closes the cell.
    QPointer<QComboBox> open(combo);
    // Down from Hinge moves to Allosteric, which is committed at once.
    QTest::keyClick(combo, Qt::Key_Down);
    QTRY_VERIFY(!open);
    QCOMPARE(StoredValue("Query"), QStringLiteral("Allosteric"));
    QCOMPARE(StoredSelectionData("Query"), QStringLiteral("window:Allosteric"));
}

void tst_AppWindow::queryBrowsesForAFile()
{
    const QString pocket = SampleWorkspace + "/queries/Pocket.chm";
    // Earlier answers are cleared, so the single queued answer is the one the Browse entry uses.
    FileDialog::ResetAnswers();
    FileDialog::AnswerAccepted({URIFromPath(Path(pocket.toStdWString(), std::wstring()), "file")});
    auto* combo = qobject_cast<QComboBox*>(OpenCell("Query"));
    QVERIFY(combo);
    // End selects "Browse...", the last entry, which opens the file dialog and takes the queued
    // answer.
    QTest::keyClick(combo, Qt::Key_End);
    QTRY_COMPARE(StoredValue("Query"), pocket);
    QCOMPARE(FileDialog::PendingAnswers(), std::size_t(0));
    // A browsed file has no window behind it, so its selection data is empty.
    QCOMPARE(StoredSelectionData("Query"), QString());

    // The file is now one of the query's choices, marked as a file.
    combo = qobject_cast<QComboBox*>(OpenCell("Query"));
    QVERIFY(combo);
    QCOMPARE(ItemTexts(*combo), QStringList({" ", "Hinge", "Allosteric", pocket, "Browse..."}));
    QCOMPARE(combo->currentText(), pocket);
    // Index 3 is the file entry: " " is 0, Hinge 1 and Allosteric 2. Its item data tells a file
    // apart from a window query.
    QCOMPARE(combo->itemData(3).toString(), QStringLiteral("THISISAFILE"));
    // No answer is queued, and Escape closes the cell without choosing, leaving the file value in
    // place.
    FileDialog::ResetAnswers();
    QTest::keyClick(combo, Qt::Key_Escape);

    // The dependants read the file: its three features.
    auto* total = qobject_cast<QLineEdit*>(OpenCell("Total features"));
    QVERIFY(total);
    QCOMPARE(total->text(), QStringLiteral("3"));
}

// A file dialog that fails must report its text in a box and keep the earlier value.
void tst_AppWindow::queryFileDialogFailureIsShown()
{
    FileDialog::ResetAnswers();
    FileDialog::AnswerWithFailure(L"The folder cannot be listed.");
    auto* combo = qobject_cast<QComboBox*>(OpenCell("Query"));
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_End);
    QTRY_VERIFY(VisibleMessageBox());
    QCOMPARE(VisibleMessageBox()->text(), QStringLiteral("The folder cannot be listed."));
    QCOMPARE(StoredValue("Query"), QStringLiteral("Hinge"));
    FileDialog::ResetAnswers();
}

// A cancelled dialog and a failing one must both leave everything as it was.
void tst_AppWindow::browseWithoutAFileChangesNothing_data()
{
    QTest::addColumn<bool>("dialogFails");
    QTest::newRow("cancelled") << false;
    QTest::newRow("dialog fails") << true;
}

void tst_AppWindow::browseWithoutAFileChangesNothing()
{
    QFETCH(bool, dialogFails);
    const QString selectionData = StoredSelectionData("Query");
    // The query starts with window selection data, so the check below shows that it is kept and
    // not cleared.
    QVERIFY(!selectionData.isEmpty());
    FileDialog::ResetAnswers();
    if (dialogFails)
        FileDialog::AnswerWithFailure(L"The folder cannot be listed.");
    else
        FileDialog::AnswerCancelled();
    auto* combo = qobject_cast<QComboBox*>(OpenCell("Query"));
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_End);
    // The cell closes on its own once the dialog ends without a file.
    QTRY_VERIFY(!m_window->Grid()->indexWidget(ValueIndex("Query")));
    QCOMPARE(FileDialog::PendingAnswers(), std::size_t(0));
    QCOMPARE(StoredValue("Query"), QStringLiteral("Hinge"));
    QCOMPARE(StoredSelectionData("Query"), selectionData);
    // The derived values keep the Hinge numbers, 5 features and 20 combinations, so nothing was
    // recomputed from a missing file.
    QCOMPARE(StoredValue("Total features"), QStringLiteral("5"));
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("20"));
    // No undo entry and no modified flag: an aborted browse leaves no trace on the document.
    QCOMPARE(m_window->Document().UndoStack()->count(), 0);
    QVERIFY(!m_window->Document().IsModified());
    FileDialog::ResetAnswers();
}

void tst_AppWindow::queriesChecksSeveral()
{
    // The screening queries cell is a check list. Its value is the checked texts in list order,
    // joined by commas.
    auto* list = qobject_cast<QListWidget*>(OpenCell("Screening queries"));
    QVERIFY(list);
    QCOMPARE(ItemTexts(*list), QStringList({"Hinge", "Allosteric", "Browse..."}));
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    list->setFocus();
    list->setCurrentRow(1);
    // Space toggles the current row, and the stored value changes at once, before the cell is
    // closed.
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(StoredValue("Screening queries"), QStringLiteral("Hinge,Allosteric"));

    // Clicking "Browse..." adds the chosen file as a checked row.
    const QString pocket = SampleWorkspace + "/queries/Pocket.chm";
    FileDialog::ResetAnswers();
    FileDialog::AnswerAccepted({URIFromPath(Path(pocket.toStdWString(), std::wstring()), "file")});
    // Clicking the "Browse..." row, index 2, opens the file dialog with the queued answer.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // The file is inserted before "Browse..." and comes up checked.
    QTRY_COMPARE(ItemTexts(*list), QStringList({"Hinge", "Allosteric", pocket, "Browse..."}));
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QPointer<QListWidget> open(list);
    // Return commits the list and closes the cell.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!open);
    QCOMPARE(StoredValue("Screening queries"), "Hinge,Allosteric," + pocket);
    FileDialog::ResetAnswers();
}

void tst_AppWindow::queryListComposedInItsDialog()
{
    ParameterDialog* dialog = OpenDialog("Query list");
    QVERIFY(dialog);
    // "Add 3D Query" puts the window query into the dialog's text.
    QTest::mouseClick(Button(dialog, "Add 3D Query"), Qt::LeftButton);
    auto* list = dialog->findChild<QTextEdit*>();
    QVERIFY(list);
    list->setFocus();
    list->moveCursor(QTextCursor::End);
    // The typed name has spaces around it; the expected value shows it trimmed and joined to the
    // added query with a comma.
    QTest::keyClicks(list, "  Pocket.chm ");
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Return);
    // Help opens the dialog's own page and leaves the dialog open, since OK is clicked afterwards.
    QTest::mouseClick(Button(dialog, "&Help"), Qt::LeftButton);
    QVERIFY(m_application->GetHelpViewer());
    QVERIFY(m_application->GetHelpViewer()->GetPage().endsWith("RUVedududuruvavi/dl_specify-querylist.html"));
    QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    QTRY_COMPARE(StoredValue("Query list"), QStringLiteral("Hinge,Pocket.chm"));
    // The editor closes after OK, but possibly after the value is stored, hence a separate
    // retrying check.
    QTRY_VERIFY(!m_window->Grid()->indexWidget(ValueIndex("Query list")));
}

void tst_AppWindow::databaseChosenFromTheServerList()
{
    // The protocol runner is pointed at the workspace's databases folder when the window loads it.
    QCOMPARE(Vesk::ProtocolRunner::Instance().GetDatabaseFolder(),
             QDir::cleanPath(SampleWorkspace + "/databases").toStdWString());
    QCOMPARE(StoredValue("Database"), QStringLiteral("Approved drugs"));
    auto* combo = qobject_cast<QComboBox*>(OpenCell("Database"));
    QVERIFY(combo);
    // The databases are listed in this order by the server.
    QCOMPARE(ItemTexts(*combo), QStringList({"Approved drugs", "Kinase fragments", "Natural products"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Approved drugs"));
    // End picks "Natural products", the last entry. The value is stored only after the list editor
    // has heard from the server, hence the retrying compare.
    QTest::keyClick(combo, Qt::Key_End);
    QTRY_COMPARE(StoredValue("Database"), QStringLiteral("Natural products"));
}

void tst_AppWindow::featuresWithCountsChosenInTheTable()
{
    ParameterDialog* dialog = OpenDialog("Required features");
    QVERIFY(dialog);
    // Checking HB_DONOR adds it with a minimum of 0, as the expected value shows.
    QVERIFY(CheckFeature(dialog, "HB_DONOR"));
    // The maximum count of HB_DONOR (row 3), typed into its cell.
    auto* table = dialog->findChild<QTableView*>();
    // Column 2 holds the maximum count.
    const QModelIndex maximum = table->model()->index(2, 2);
    table->setCurrentIndex(maximum);
    table->edit(maximum);
    QTRY_VERIFY(table->indexWidget(maximum));
    QWidget* countEditor = table->indexWidget(maximum);
    // Select-all first, so typing replaces the old count instead of appending to it.
    QTest::keyClick(countEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(countEditor, "4");
    QTest::keyClick(countEditor, Qt::Key_Return);
    QTRY_COMPARE(maximum.data().toString(), QStringLiteral("4"));
    QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    // Each entry is the name, its minimum and its maximum, separated by spaces and joined by
    // commas.
    QTRY_COMPARE(StoredValue("Required features"), QStringLiteral("HB_ACCEPTOR 1 2,HB_DONOR 0 4,HYDROPHOBIC 0 3"));
}

void tst_AppWindow::featuresWithoutCountsChosenInTheTable()
{
    ParameterDialog* dialog = OpenDialog("Excluded features");
    QVERIFY(dialog);
    // HALOGEN_BOND is checked before HYDROPHOBIC, yet the stored value lists HYDROPHOBIC first, so
    // the order is not that of the clicks.
    QVERIFY(CheckFeature(dialog, "HALOGEN_BOND"));
    QVERIFY(CheckFeature(dialog, "HYDROPHOBIC"));
    QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    QTRY_COMPARE(StoredValue("Excluded features"), QStringLiteral("HYDROPHOBIC,NEG_CHARGE,HALOGEN_BOND"));

    // Cancel keeps the value.
    dialog = OpenDialog("Excluded features");
    QVERIFY(dialog);
    // Unselect All clears the table, and Cancel then throws that change away.
    QTest::mouseClick(Button(dialog, "&Unselect All"), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, "&Cancel"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(StoredValue("Excluded features"), QStringLiteral("HYDROPHOBIC,NEG_CHARGE,HALOGEN_BOND"));
}

void tst_AppWindow::fingerprintFeaturesIncludeDictionaryFeatures()
{
    ParameterDialog* dialog = OpenDialog("Fingerprint features");
    QVERIFY(dialog);
    // HALOGEN_BOND is not offered in the fingerprint table, while CUSTOM_Y comes from the feature
    // dictionary.
    QVERIFY(!CheckFeature(dialog, "HALOGEN_BOND"));
    QVERIFY(CheckFeature(dialog, "CUSTOM_Y"));
    QVERIFY(CheckFeature(dialog, "HB_DONOR"));
    QTest::mouseClick(Button(dialog, "&Help"), Qt::LeftButton);
    QVERIFY(m_application->GetHelpViewer()->GetPage().endsWith("RUVedududuruvavi/dl_select-features.html"));
    // Return accepts the dialog as OK does.
    QTest::keyClick(dialog, Qt::Key_Return);
    QTRY_COMPARE(StoredValue("Fingerprint features"), QStringLiteral("HB_DONOR,CUSTOM_Y"));
}

void tst_AppWindow::boundsTypedAndCombinationsFollow()
{
    // With 5 features and bounds 2 to 3, there are C(5,2) + C(5,3) = 10 + 10 = 20 combinations.
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("20"));
    auto* bound = qobject_cast<QLineEdit*>(OpenCell("Minimum features"));
    QVERIFY(bound);
    QCOMPARE(bound->text(), QStringLiteral("2"));
    // Select-all first, so the typed "1" replaces the old bound.
    QTest::keyClick(bound, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bound, "1");
    QTest::keyClick(bound, Qt::Key_Return);
    QTRY_COMPARE(StoredValue("Minimum features"), QStringLiteral("1"));

    // 5 features, from 1 to 3 of them: 5 + 10 + 10.
    auto* combinations = qobject_cast<QLineEdit*>(OpenCell("Feature combinations"));
    QVERIFY(combinations);
    // The combinations cell is read-only; it shows the recomputed count but cannot be typed into.
    QVERIFY(combinations->isReadOnly());
    QCOMPARE(combinations->text(), QStringLiteral("25"));
    // Return on the read-only line stores the value it shows, which must match what the model
    // already derived.
    QTest::keyClick(combinations, Qt::Key_Return);
    QTRY_COMPARE(StoredValue("Feature combinations"), QStringLiteral("25"));
}

void tst_AppWindow::totalFeaturesFollowTheQuery()
{
    // The Hinge query has 5 features.
    QCOMPARE(StoredValue("Total features"), QStringLiteral("5"));
    auto* query = qobject_cast<QComboBox*>(OpenCell("Query"));
    QVERIFY(query);
    QTest::keyClick(query, Qt::Key_Down);
    QTRY_COMPARE(StoredValue("Query"), QStringLiteral("Allosteric"));
    auto* total = qobject_cast<QLineEdit*>(OpenCell("Total features"));
    QVERIFY(total);
    // Allosteric has 4 features, and the open cell already shows the new count.
    QCOMPARE(total->text(), QStringLiteral("4"));
    QTest::keyClick(total, Qt::Key_Return);
    QTRY_COMPARE(StoredValue("Total features"), QStringLiteral("4"));
}

void tst_AppWindow::customDictionaryTypedAndResetOnOpening()
{
    // The default dictionary sits under the workspace's configuration folder, as a cleaned path.
    const QString standard = QDir::cleanPath(SampleWorkspace + "/Quillon/conf/Dictionary.chm");
    QCOMPARE(StoredValue("Feature dictionary"), standard);
    auto* path = qobject_cast<QLineEdit*>(OpenCell("Feature dictionary"));
    QVERIFY(path);
    QCOMPARE(path->text(), standard);
    QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(path, "/data/dictionaries/kinases.chm");
    QTest::keyClick(path, Qt::Key_Return);
    // A typed path is stored as written.
    QTRY_COMPARE(StoredValue("Feature dictionary"), QStringLiteral("/data/dictionaries/kinases.chm"));
    path = qobject_cast<QLineEdit*>(OpenCell("Feature dictionary"));
    QVERIFY(path);
    // Opening the cell again shows the standard path, not the stored custom one.
    QCOMPARE(path->text(), standard);
}

void tst_AppWindow::featureGroupChosenFromTheQuery()
{
    auto* groups = qobject_cast<QComboBox*>(OpenCell("Feature group"));
    QVERIFY(groups);
    // The groups of the Hinge query follow the blank entry.
    QCOMPARE(ItemTexts(*groups), QStringList({" ", "Hinge contacts", "Hydrophobic core", "Acceptors"}));
    QTest::keyClick(groups, Qt::Key_End);
    QTRY_COMPARE(StoredValue("Feature group"), QStringLiteral("Acceptors"));
    // A group the query offers leaves no error on its row.
    QVERIFY(m_window->Model().GetErrorText(ValueIndex("Feature group").row()).empty());
}

void tst_AppWindow::selectedFeaturesComeFromTheQueryWindow()
{
    MoleculeWindow* window = m_window->FindMoleculeWindow("Hinge");
    QVERIFY(window);
    Object* features = window->GetDocument()->GetTreeRoot()->GetChild(0);
    // Features 0 and 2 of the Hinge tree are selected; the Ctrl click adds the second to the
    // first.
    ClickTreeItem(window->Tree(), features->GetChild(0), {});
    ClickTreeItem(window->Tree(), features->GetChild(2), Qt::ControlModifier);

    auto* choice = qobject_cast<QComboBox*>(OpenCell("Selected features"));
    QVERIFY(choice);
    // The selection is offered as one entry: 1-based feature numbers with names, joined by commas,
    // so children 0 and 2 become 1 and 3.
    QCOMPARE(ItemTexts(*choice), QStringList({" ", "1:HB_ACCEPTOR,3:HYDROPHOBIC"}));
    QTest::keyClick(choice, Qt::Key_End);
    QTRY_COMPARE(StoredValue("Selected features"), QStringLiteral("1:HB_ACCEPTOR,3:HYDROPHOBIC"));
}

void tst_AppWindow::selectedBondsBecomeFixedTorsions()
{
    MoleculeWindow* window = m_window->FindMoleculeWindow("ligand");
    QVERIFY(window);
    // Its tab in front, as a person would bring it before picking bonds.
    m_window->MoleculeArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    MoleculeDrawing* drawing = window->Drawing();
    ChemDoc& document = *window->GetDocument();
    // The second bond is added with Ctrl, so both C3-C4 and C7-C8 are selected.
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*FindBond(document, "C3-C4")).toPoint());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier,
                      drawing->PositionOf(*FindBond(document, "C7-C8")).toPoint());

    auto* choice = qobject_cast<QComboBox*>(OpenCell("Fixed torsions"));
    QVERIFY(choice);
    // Each bond gives its atom numbers joined by "-", and the bonds are joined by "_". C3-C4 and
    // C7-C8 become "3-4_7-8", the only choice.
    QCOMPARE(ItemTexts(*choice), QStringList({"3-4_7-8"}));
    QTest::keyClick(choice, Qt::Key_Down);
    QTRY_COMPARE(StoredValue("Fixed torsions"), QStringLiteral("3-4_7-8"));
}

void tst_AppWindow::selectedLigandBondsBecomeFixedTorsions()
{
    // The "ligands" document holds two molecules.
    MoleculeWindow* window = m_window->FindMoleculeWindow("ligands");
    QVERIFY(window);
    ChemDoc& document = *window->GetDocument();
    // The tree of a document with two molecules: the second molecule's bond between its atoms 4 and 5.
    Object* ibuprofen = document.GetTreeRoot()->GetChild(1);
    QCOMPARE(ibuprofen->GetLabel(), std::string("ibuprofen"));
    Bond* bond = nullptr;
    DescendentIterator walk(ibuprofen, Bond::classType, false, Iterator::Ignore);
    // The loop keeps the last bond labelled C4-C5 within that molecule.
    while (Object* object = walk.GetNext()) {
        if (object->GetLabel() == "C4-C5")
            bond = static_cast<Bond*>(object);
    }
    QVERIFY(bond);
    ClickTreeItem(window->Tree(), bond, {});

    auto* choice = qobject_cast<QComboBox*>(OpenCell("Fixed ligand torsions"));
    QVERIFY(choice);
    // The numbers are the molecule's own atom numbers 4 and 5, giving "4-5".
    QCOMPARE(ItemTexts(*choice), QStringList({"4-5"}));
    QTest::keyClick(choice, Qt::Key_Down);
    QTRY_COMPARE(StoredValue("Fixed ligand torsions"), QStringLiteral("4-5"));
}

// Plug-in code run from a dialog's buttons or while it opens lets host failures pass; the host shows each once on
// the row, and the cell, its value and the application carry on.
void tst_AppWindow::dialogFailuresShownOnTheRow_data()
{
    // parameter is the row whose dialog is used.
    QTest::addColumn<QString>("parameter");
    // failing lists the services made to fail.
    QTest::addColumn<QStringList>("failing");
    // An empty button means the failure strikes while the dialog opens from the cell's button.
    QTest::addColumn<QString>("button");
    // shown is the service whose failure text must end up on the row.
    QTest::addColumn<QString>("shown");
    QTest::newRow("query list cannot list the window queries")
        << "Query list" << QStringList{"documents"} << QString() << "documents";
    QTest::newRow("query list help") << "Query list" << QStringList{"help"} << "&Help" << "help";
    // Both the window and the message service fail; the row shows the message failure, the last
    // one hit while reporting the first.
    QTest::newRow("add file queries, and the report of its failure, fail")
        << "Query list" << QStringList{"window", "message"} << "Add File Queries" << "message";
    QTest::newRow("features help") << "Required features" << QStringList{"help"} << "&Help" << "help";
    QTest::newRow("features without counts help") << "Excluded features" << QStringList{"help"} << "&Help" << "help";
    QTest::newRow("fingerprint features help") << "Fingerprint features" << QStringList{"help"} << "&Help" << "help";
}

void tst_AppWindow::dialogFailuresShownOnTheRow()
{
    QFETCH(QString, parameter);
    QFETCH(QStringList, failing);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    // Value and row are taken before anything fails, to compare once the failure has passed.
    const QString value = StoredValue(parameter);
    const int row = ValueIndex(parameter).row();
    ParameterDialog* dialog = nullptr;
    if (button.isEmpty()) {
        auto* line = qobject_cast<ParameterDialogEditLine*>(OpenCell(parameter));
        QVERIFY(line);
        // The failure starts only after the cell is open, so the editor itself opens normally.
        m_application->Fail(failing);
        QTest::mouseClick(line->Button(), Qt::LeftButton);
        // Opening the dialog failed, so it stays hidden.
        QVERIFY(!line->GetDialog()->isVisible());
    } else {
        dialog = OpenDialog(parameter);
        QVERIFY(dialog);
        // The dialog opens before the failure starts, so only the button's action meets it.
        m_application->Fail(failing);
        QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
        // A failing button leaves the dialog open.
        QVERIFY(dialog->isVisible());
    }

    // The failure appears as the row's error text and not in a message box.
    QCOMPARE(QString::fromStdWString(m_window->Model().GetErrorText(row)), FailingHostApplication::FailureText(shown));
    QVERIFY(!VisibleMessageBox());
    // The cell's editor is still open and still shows the old value.
    auto* line = qobject_cast<ParameterDialogEditLine*>(m_window->Grid()->indexWidget(ValueIndex(parameter)));
    QVERIFY(line);
    QCOMPARE(line->GetText(), value);
    QCOMPARE(StoredValue(parameter), value);

    // The application goes on: the dialog still works once the host does.
    m_application->Fail({});
    // When the first opening failed, the dialog is opened again now that the services work.
    if (!dialog) {
        QTest::mouseClick(line->Button(), Qt::LeftButton);
        dialog = line->GetDialog().get();
        QTRY_VERIFY(dialog->isVisible());
    }
    // OK with no change closes the editor and keeps the value.
    QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    QTRY_VERIFY(!m_window->Grid()->indexWidget(ValueIndex(parameter)));
    QCOMPARE(StoredValue(parameter), value);
}

QMenu* tst_AppWindow::Menu(const QString& title) const
{
    // Searches every QMenu below the window and returns the first whose title matches, or null.
    for (QMenu* menu : m_window->findChildren<QMenu*>()) {
        if (menu->title() == title)
            return menu;
    }
    return nullptr;
}

void tst_AppWindow::OpenCopy()
{
    // The window goes first, so nothing refers to the previous copy when m_copy is replaced and
    // that copy deleted.
    m_window.reset();
    m_copy = std::make_unique<QTemporaryDir>();
    // A fresh copy lets tests save and overwrite the protocol file without touching the sample
    // workspace.
    QVERIFY(CopyFolder(SampleWorkspace, m_copy->path()));
    m_window = std::make_unique<MainWindow>(*m_application, WorkspaceLoader::Load(m_copy->path()));
    // Indexing must finish without problems before the tests look up molecule windows in the copy.
    QVERIFY(m_application->WaitUntilFilesIndexed().isEmpty());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

bool tst_AppWindow::Choose(const QString& name, const QString& text)
{
    // Returns false when the cell opens no combo box or the combo lacks the text.
    auto* combo = qobject_cast<QComboBox*>(OpenCell(name));
    const int index = combo ? combo->findText(text) : -1;
    if (index < 0)
        return false;
    QPointer<QComboBox> open(combo);
    // Sets the entry and emits activated itself, so any entry can be chosen in one step.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    // True once the editor has been deleted, which shows that the choice was committed and the
    // cell closed.
    return QTest::qWaitFor([&open] { return !open; });
}

bool tst_AppWindow::TypeInto(const QString& name, const QString& text)
{
    // Returns false when the cell is not a line edit.
    auto* line = qobject_cast<QLineEdit*>(OpenCell(name));
    if (!line)
        return false;
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    // The wait checks the model's value, not the line's text, so success means the value was
    // committed.
    return QTest::qWaitFor([this, &name, &text] { return StoredValue(name) == text; });
}

void tst_AppWindow::editedValuesAreSavedAndReopened()
{
    OpenCopy();
    QVERIFY(!m_window->isWindowModified());
    // The title shows the workspace folder with native separators.
    QVERIFY(m_window->windowTitle().contains(QDir::toNativeSeparators(m_copy->path())));
    QVERIFY(Choose("Query", "Allosteric"));
    QVERIFY(TypeInto("Maximum features", "4"));
    QVERIFY(Choose("Database", "Natural products"));
    ParameterDialog* dialog = OpenDialog("Excluded features");
    QVERIFY(dialog);
    QVERIFY(CheckFeature(dialog, "HYDROPHOBIC"));
    QTest::mouseClick(Button(dialog, "&OK"), Qt::LeftButton);
    QTRY_COMPARE(StoredValue("Excluded features"), QStringLiteral("HYDROPHOBIC,NEG_CHARGE"));
    QVERIFY(m_window->isWindowModified());
    // The last value is still being typed when the user saves.
    auto* bound = qobject_cast<QLineEdit*>(OpenCell("Minimum features"));
    QVERIFY(bound);
    QTest::keyClick(bound, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bound, "3");

    // The Save shortcut goes to the window, which must commit the open editor before writing.
    QTest::keySequence(m_window.get(), QKeySequence::Save);
    QTRY_VERIFY(!m_window->isWindowModified());
    QCOMPARE(StoredValue("Minimum features"), QStringLiteral("3"));
    QVERIFY(!VisibleMessageBox());

    // A second window reads the saved copy while m_window is still open on the same application.
    MainWindow reopened(*m_application, WorkspaceLoader::Load(m_copy->path()));
    const ProtocolModel& saved = m_window->Model();
    QCOMPARE(reopened.Model().rowCount(), saved.rowCount());
    // Row by row, name, value and selection data must match what was saved.
    for (int row = 0; row < saved.rowCount(); ++row) {
        QCOMPARE(QString::fromStdWString(reopened.Model().GetParameter(row).GetName() + L"=" +
                                         reopened.Model().GetParameter(row).GetValue()),
                 QString::fromStdWString(saved.GetParameter(row).GetName() + L"=" + saved.GetParameter(row).GetValue()));
        QCOMPARE(reopened.Model().GetParameter(row).GetSelectionData(), saved.GetParameter(row).GetSelectionData());
    }
    const ProtocolModel& model = reopened.Model();
    QCOMPARE(model.GetParameter(model.FindRow(L"Maximum features")).GetValue(), std::wstring(L"4"));
    QCOMPARE(model.GetParameter(model.FindRow(L"Query")).GetSelectionData(), std::wstring(L"window:Allosteric"));
    QCOMPARE(model.GetParameter(model.FindRow(L"Database")).GetValue(), std::wstring(L"Natural products"));
}

void tst_AppWindow::choosingAQueryUpdatesItsDependantsAtOnce()
{
    // The group is chosen first, so changing the query afterwards leaves a value that the new
    // query may not offer.
    QVERIFY(Choose("Feature group", "Hydrophobic core"));
    QVERIFY(Choose("Query", "Allosteric"));
    // No dependent cell was opened: 4 features; 2 or 3 of them make 6 + 4 combinations.
    QCOMPARE(StoredValue("Total features"), QStringLiteral("4"));
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("10"));
    // The grid shows the new count even though no editor was opened on that cell.
    QCOMPARE(ValueIndex("Total features").data().toString(), QStringLiteral("4"));
    QVERIFY(!m_window->Grid()->indexWidget(ValueIndex("Total features")));
    const QModelIndex groupMessage = m_window->Model().index(ValueIndex("Feature group").row(),
                                                             ProtocolModel::MessageColumn);
    QCOMPARE(StoredValue("Feature group"), QStringLiteral("Hydrophobic core"));
    // The group keeps its stored value, and the message column explains that the query no longer
    // offers it.
    QVERIFY2(groupMessage.data().toString().contains("no longer offers it"), qPrintable(groupMessage.data().toString()));
}

void tst_AppWindow::undoAndRedoCoverTheDerivedValues()
{
    QVERIFY(TypeInto("Minimum features", "1"));
    // Minimum 1 with 5 features gives 5 + 10 + 10 = 25.
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("25"));
    QVERIFY(Choose("Query", "Allosteric"));
    // Allosteric has 4 features; from 1 to 3 of them gives 4 + 6 + 4 = 14.
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("14"));
    // Two user edits make two undo entries; the recomputed values add none of their own.
    QCOMPARE(m_window->Document().UndoStack()->count(), 2);

    // Focus on the grid sends the undo shortcut to the window's action rather than to an open
    // editor.
    m_window->Grid()->setFocus();
    QTest::keySequence(m_window.get(), QKeySequence::Undo);
    // One undo restores the query together with its selection data and everything derived from it.
    QCOMPARE(StoredValue("Query"), QStringLiteral("Hinge"));
    QCOMPARE(StoredSelectionData("Query"), QStringLiteral("window:Hinge"));
    QCOMPARE(StoredValue("Total features"), QStringLiteral("5"));
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("25"));
    QTest::keySequence(m_window.get(), QKeySequence::Undo);
    QCOMPARE(StoredValue("Minimum features"), QStringLiteral("2"));
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("20"));
    // After both undos the document is back at its saved state, so the modified mark goes.
    QVERIFY(!m_window->isWindowModified());

    QTest::keySequence(m_window.get(), QKeySequence::Redo);
    QTest::keySequence(m_window.get(), QKeySequence::Redo);
    QCOMPARE(StoredValue("Query"), QStringLiteral("Allosteric"));
    QCOMPARE(StoredSelectionData("Query"), QStringLiteral("window:Allosteric"));
    QCOMPARE(StoredValue("Feature combinations"), QStringLiteral("14"));
    // Redoing both edits brings back the Allosteric values and the modified mark.
    QVERIFY(m_window->isWindowModified());
}

void tst_AppWindow::closingWithUnsavedChangesAsks_data()
{
    // answer is the reply queued for the unsaved-changes question.
    QTest::addColumn<int>("answer");
    // closed says whether the window closes.
    QTest::addColumn<bool>("closed");
    // savedBound is the Minimum features value expected in the file afterwards.
    QTest::addColumn<QString>("savedBound");
    QTest::newRow("save") << int(UserQuestion::Save) << true << "1";
    // Discard closes without writing, so the file keeps the original 2.
    QTest::newRow("discard") << int(UserQuestion::Discard) << true << "2";
    QTest::newRow("cancel") << int(UserQuestion::Cancel) << false << "2";
}

void tst_AppWindow::closingWithUnsavedChangesAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, savedBound);
    OpenCopy();
    // Without changes nothing is asked.
    QVERIFY(m_window->MaySetWorkAside());
    QVERIFY(m_window->Questions().AnsweredQuestions().isEmpty());
    QVERIFY(TypeInto("Minimum features", "1"));
    m_window->Questions().QueueAnswer(static_cast<UserQuestion::Answer>(answer));
    // close() returns false when the question is answered with Cancel.
    QCOMPARE(m_window->close(), closed);
    QCOMPARE(m_window->Questions().AnsweredQuestions().size(), 1);
    QVERIFY(m_window->Questions().AnsweredQuestions().first().contains("unsaved changes"));
    QCOMPARE(m_window->isVisible(), !closed);
    // Only Save clears the modified flag; Discard closes but leaves the in-memory document
    // modified.
    QCOMPARE(m_window->Document().IsModified(), answer != UserQuestion::Save);
    const Workspace saved = WorkspaceLoader::Load(m_copy->path());
    // The bound is looked up by name in the workspace read back from the copy.
    const auto bound = std::find_if(saved.parameters.begin(), saved.parameters.end(),
                                    [](const WorkspaceParameter& p) { return p.parameter.GetName() == L"Minimum features"; });
    QCOMPARE(QString::fromStdWString(bound->parameter.GetValue()), savedBound);
}

void tst_AppWindow::openingAnotherWorkspaceAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("savedBound");
    QTest::newRow("save") << int(UserQuestion::Save) << true << "1";
    QTest::newRow("discard") << int(UserQuestion::Discard) << true << "2";
    QTest::newRow("cancel") << int(UserQuestion::Cancel) << false << "2";
}

void tst_AppWindow::openingAnotherWorkspaceAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QFETCH(QString, savedBound);
    OpenCopy();
    QTemporaryDir other;
    // The other workspace has a single parameter and no documents.
    QVERIFY(WriteFile(other.filePath("protocol.json"),
                      R"({"databaseFolder": ".", "parameters": [{"name": "Only", "type": "BoundsType", "value": "7"}]})"));
    QVERIFY(TypeInto("Minimum features", "1"));
    m_window->Questions().QueueAnswer(static_cast<UserQuestion::Answer>(answer));
    // This answer is for the folder dialog that the open action shows after the question.
    FileDialog::AnswerAccepted({URIFromPath(Path(other.path().toStdWString(), std::wstring()), "file")});
    m_window->findChild<QAction*>("openWorkspaceAction")->trigger();
    QCOMPARE(m_window->Questions().AnsweredQuestions().size(), 1);
    // The workspace is chosen as a folder, not as a file.
    QCOMPARE(FileDialog::AnsweredSetups().back().fileMode, FileDialog::Directory);
    // Opening the other workspace gives its one row; Cancel keeps the sample's 20.
    QCOMPARE(m_window->Model().rowCount(), opened ? 1 : 20);
    QCOMPARE(m_window->Document().Folder(), opened ? QDir::cleanPath(other.path()) : QDir::cleanPath(m_copy->path()));
    QCOMPARE(m_window->isWindowModified(), !opened);
    // The other workspace lists no documents, so it has no molecule windows.
    QCOMPARE(m_window->MoleculeWindows().size(), opened ? std::size_t(0) : std::size_t(4));
    const QByteArray saved = ReadFile(m_copy->filePath("protocol.json"));
    // The protocol is written one parameter per object, with spaces inside the braces, which is
    // what this exact text matches.
    QVERIFY(saved.contains("{ \"name\": \"Minimum features\", \"type\": \"BoundsType\", \"value\": \"" +
                           savedBound.toUtf8() + "\" }"));
}

void tst_AppWindow::valueTypedInAnOpenCellIsNotLost_data()
{
    // how names the way the window is left: the quit shortcut, close(), or opening another
    // workspace.
    QTest::addColumn<QString>("how");
    QTest::newRow("quit") << "quit";
    QTest::newRow("close") << "close";
    QTest::newRow("open workspace") << "open";
}

void tst_AppWindow::valueTypedInAnOpenCellIsNotLost()
{
    QFETCH(QString, how);
    OpenCopy();
    QTemporaryDir other;
    QVERIFY(WriteFile(other.filePath("protocol.json"), R"({"parameters": []})"));
    auto* line = qobject_cast<QLineEdit*>(OpenCell("Maximum features"));
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, "4");
    // Typed, never committed: the open cell's value still counts as a change to ask about.
    QVERIFY(!m_window->Document().IsModified());
    m_window->Questions().QueueAnswer(UserQuestion::Save);
    if (how == "quit") {
        // Ctrl+Q is sent to the open line edit, so the quit shortcut must work while an editor has
        // focus.
        QTest::keyClick(line, Qt::Key_Q, Qt::ControlModifier);
    } else if (how == "close") {
        QVERIFY(m_window->close());
    } else {
        // The folder answer is used only after the queued Save answer lets the open go ahead.
        FileDialog::AnswerAccepted({URIFromPath(Path(other.path().toStdWString(), std::wstring()), "file")});
        m_window->findChild<QAction*>("openWorkspaceAction")->trigger();
    }
    QCOMPARE(m_window->Questions().AnsweredQuestions().size(), 1);
    QVERIFY(m_window->Questions().AnsweredQuestions().first().contains("unsaved changes"));
    // The typed 4 reached the file, so the open editor was committed before saving.
    QVERIFY(ReadFile(m_copy->filePath("protocol.json"))
                .contains(R"({ "name": "Maximum features", "type": "BoundsType", "value": "4" })"));
}

void tst_AppWindow::failedWriteLeavesTheOldFile()
{
    OpenCopy();
    const QString file = m_copy->filePath("protocol.json");
    const QByteArray before = ReadFile(file);
    QVERIFY(TypeInto("Maximum features", "4"));
    // The writer is made to fail at its flush step with ENOSPC, as on a full disk.
    m_window->Document().Writer().InjectFailure(FileReplacer::Step::Flush, ENOSPC);
    m_window->findChild<QAction*>("saveAction")->trigger();
    QTRY_VERIFY(VisibleMessageBox());
    // The box names the file with native separators.
    QVERIFY(VisibleMessageBox()->text().contains(QDir::toNativeSeparators(file)));
    // The error number's system text appears in the box.
    QVERIFY(VisibleMessageBox()->text().contains("No space left on device"));
    // The old file survives unchanged.
    QCOMPARE(ReadFile(file), before);
    // The document stays modified and keeps the edit, so the user can save again.
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(StoredValue("Maximum features"), QStringLiteral("4"));
}

void tst_AppWindow::fileChangedOnDiskIsOverwrittenOnlyWhenConfirmed()
{
    OpenCopy();
    const QString file = m_copy->filePath("protocol.json");
    QVERIFY(TypeInto("Maximum features", "4"));
    // Appending a newline changes the file on disk behind the window's back.
    const QByteArray outside = ReadFile(file) + "\n";
    QVERIFY(WriteFile(file, outside));
    m_window->Questions().QueueAnswer(UserQuestion::Cancel);
    // Save returns false when the overwrite question is cancelled.
    QVERIFY(!m_window->Save());
    QVERIFY(m_window->Questions().AnsweredQuestions().first().contains("changed on disk"));
    // Cancel leaves the outside change in place.
    QCOMPARE(ReadFile(file), outside);
    m_window->Questions().QueueAnswer(UserQuestion::Save);
    // Confirming overwrites the file with the window's values and clears the modified mark.
    QVERIFY(m_window->Save());
    QVERIFY(ReadFile(file).contains("\"value\": \"4\""));
    QVERIFY(!m_window->isWindowModified());
}

void tst_AppWindow::openDocumentAddsAMoleculeWindow()
{
    const QString pocket = SampleWorkspace + "/queries/Pocket.chm";
    // Two files are given: one that exists and one that does not.
    FileDialog::AnswerAccepted({URIFromPath(Path(pocket.toStdWString(), std::wstring()), "file"),
                                URIFromPath(Path(L"/nonexistent/gone.sdf", std::wstring()), "file")});
    m_window->findChild<QAction*>("openDocumentAction")->trigger();
    // The existing file is opened even though the other fails, and its query joins the two already
    // present.
    QVERIFY(m_window->FindMoleculeWindow("Pocket"));
    QCOMPARE(ExperimentOrraTools::GetQueries(*m_application).size(), std::size_t(3));
    QTRY_VERIFY(VisibleMessageBox());
    // The missing file is reported by name in a box.
    QVERIFY(VisibleMessageBox()->text().contains("gone.sdf"));
}

void tst_AppWindow::saveAsMovesTheWorkspaceAndRemembersIt()
{
    OpenCopy();
    QVERIFY(TypeInto("Minimum features", "1"));
    QTemporaryDir elsewhere;
    // The target folder does not exist yet; Save As creates the workspace there.
    const QString target = elsewhere.filePath("moved");
    FileDialog::AnswerAccepted({URIFromPath(Path(target.toStdWString(), std::wstring()), "file")});
    m_window->findChild<QAction*>("saveAsAction")->trigger();
    // The file dialog was set up for saving.
    QCOMPARE(FileDialog::AnsweredSetups().back().acceptMode, FileDialog::AcceptSave);
    QVERIFY(!m_window->isWindowModified());
    // "[*]" is the placeholder Qt replaces with the modified mark; the title now names the new
    // folder.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("orra-host - %1[*]").arg(QDir::toNativeSeparators(target)));
    // Kept as the folder, which opening its protocol file or the folder both name.
    QCOMPARE(RecentWorkspaces::List().value(0), target);

    // The recent entry opens it again; the old copy was not touched.
    QVERIFY(!ReadFile(m_copy->filePath("protocol.json")).contains("\"value\": \"1\""));
    // Opening the old copy shows its unchanged value.
    QVERIFY(m_window->OpenWorkspace(m_copy->path()));
    QCOMPARE(StoredValue("Minimum features"), QStringLiteral("2"));
    QMenu* recent = Menu("&Recent Workspaces");
    QVERIFY(recent);
    // Emitting aboutToShow fills the recent menu, as opening it would.
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 2);
    // Entry 1 is the moved workspace, shown with native separators.
    QCOMPARE(recent->actions().at(1)->text(), QDir::toNativeSeparators(target));
    recent->actions().at(1)->trigger();
    // Triggering the entry opens the workspace's protocol file inside the target folder.
    QCOMPARE(m_window->Document().ProtocolFile(), target + "/protocol.json");
    QCOMPARE(StoredValue("Minimum features"), QStringLiteral("1"));
    QCOMPARE(m_window->MoleculeWindows().size(), std::size_t(4));
    // The workspace opened last comes first in the recent list.
    QCOMPARE(RecentWorkspaces::List(), QStringList({target, m_copy->path()}));
}

// The problems' message box goes once dismissed; the empty grid still says why it is empty.
void tst_AppWindow::unreadableProtocolSaysWhyOnScreen()
{
    QTemporaryDir folder;
    // A truncated JSON array cannot be parsed.
    QVERIFY(WriteFile(folder.filePath("protocol.json"), "{ \"parameters\": ["));
    m_window.reset();
    m_window = std::make_unique<MainWindow>(*m_application, WorkspaceLoader::Load(folder.path()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->Model().rowCount(), 0);
    // The status bar's label carries the reason for the empty grid.
    auto* state = m_window->statusBar()->findChild<QLabel*>();
    QVERIFY(state && state->isVisible());
    QVERIFY2(state->text().contains("the protocol file is not valid JSON"), qPrintable(state->text()));

    QVERIFY(m_window->OpenWorkspace(SampleWorkspace));
    // A workspace that loads fully hides the status bar again.
    QVERIFY(!m_window->statusBar()->isVisible());
}

void tst_AppWindow::helpMenuOpensTheShippedPages()
{
    QMenu* help = Menu("&Help");
    QVERIFY(help);
    QStringList texts;
    for (QAction* action : help->actions())
        texts << action->text();
    // Two page entries, a separator with empty text, then About.
    QCOMPARE(texts, QStringList({"Select Features", "Specify Queries", "", "&About orra-host"}));
    // Entry 1 opens the query list page, the same one the query list dialog's Help opens.
    help->actions().at(1)->trigger();
    QVERIFY(m_application->GetHelpViewer()->GetPage().endsWith("RUVedududuruvavi/dl_specify-querylist.html"));
    // Entry 3 is About; its box text begins with the program name.
    help->actions().at(3)->trigger();
    QTRY_VERIFY(VisibleMessageBox());
    QVERIFY(VisibleMessageBox()->text().startsWith("orra-host"));
}

// A 3D library of 47 ligands: the bonds picked in the tree of the seventh ligand (or a later one with a name of its
// own) give the atom numbers its record in the file gives them.
void tst_AppWindow::torsionsOfALaterMoleculeUseFileAtomNumbers()
{
    // The ligand file path is fixed at build time; without the file the test is skipped instead of
    // failing.
    QFile library(QStringLiteral(LIGAND_SET));
    if (!library.open(QIODevice::ReadOnly))
        QSKIP("needs cdk2.sdf of the rdkit-data package");
    // Records end with "$$$$", so splitting on '$' leaves empty pieces and pieces holding only a
    // newline.
    const QList<QByteArray> records = library.readAll().split('$');
    QList<QList<QByteArray>> molecules;
    for (const QByteArray& record : records) {
        QList<QByteArray> lines = record.split('\n');
        // Leading blank lines are dropped, so each record starts with its name line.
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        // Pieces of four lines or fewer are the empty leftovers of the separator and are not
        // molecules.
        if (lines.size() > 4)
            molecules << lines;
    }
    QCOMPARE(molecules.size(), 47);
    // Index 6 is the seventh ligand. The loop moves on while that name occurs more than once,
    // since the Ligands value picks a molecule by name.
    int chosen = 6;
    const auto nameOf = [&molecules](int index) { return molecules[index].first().trimmed(); };
    while (std::count_if(molecules.begin(), molecules.end(),
                         [&](const QList<QByteArray>& m) { return m.first().trimmed() == nameOf(chosen); }) > 1)
        ++chosen;
    const QList<QByteArray>& lines = molecules[chosen];
    const int atoms = lines[3].left(3).trimmed().toInt();
    const auto bondText = [&lines, atoms](int bond) {
        const QByteArray& line = lines[3 + atoms + bond];
        // A bond line's first two three-column fields are its two atom numbers.
        return line.left(3).trimmed() + "-" + line.mid(3, 3).trimmed();
    };
    // Bonds 2 and 9, counted from 1, are the ones clicked below at indexes 1 and 8.
    const QString expected = bondText(2) + "_" + bondText(9);

    QTemporaryDir folder;
    QVERIFY(library.copy(folder.filePath("cdk2.sdf")));
    QFile protocol(folder.filePath("protocol.json"));
    QVERIFY(protocol.open(QIODevice::WriteOnly));
    // The chosen molecule's name is spliced into the JSON as the Ligands value.
    protocol.write(R"({"databaseFolder": ".", "documents": ["cdk2.sdf"], "parameters": [
        {"name": "Ligands", "type": "LigandsType", "value": ")" + nameOf(chosen) + R"("},
        {"name": "Fixed ligand torsions", "type": "FixedtorsionsOfLigandsType", "dependsOn": ["Ligands"]}]})");
    protocol.close();
    m_window.reset();
    const Workspace workspace = WorkspaceLoader::Load(folder.path());
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    m_window = std::make_unique<MainWindow>(*m_application, workspace);
    m_window->show();
    QVERIFY(m_application->WaitUntilFilesIndexed().isEmpty());

    MoleculeWindow* window = m_window->FindMoleculeWindow("cdk2");
    QVERIFY(window);
    // The root's children are the molecules in file order, so the record index is also the child
    // index.
    Object* molecule = window->GetDocument()->GetTreeRoot()->GetChild(static_cast<std::size_t>(chosen));
    std::vector<Object*> bonds;
    DescendentIterator walk(molecule, Bond::classType, false, Iterator::Ignore);
    while (Object* bond = walk.GetNext())
        bonds.push_back(bond);
    ClickTreeItem(window->Tree(), bonds.at(1), {});
    ClickTreeItem(window->Tree(), bonds.at(8), Qt::ControlModifier);

    auto* choice = qobject_cast<QComboBox*>(OpenCell("Fixed ligand torsions"));
    QVERIFY(choice);
    QCOMPARE(ItemTexts(*choice), QStringList({expected}));
}

void tst_AppWindow::enterAndEscapeCloseABoundCell_data()
{
    // key is the key that closes the editor.
    QTest::addColumn<int>("key");
    // stored is the value expected afterwards.
    QTest::addColumn<QString>("stored");
    QTest::newRow("Return") << int(Qt::Key_Return) << "1";
    QTest::newRow("Enter") << int(Qt::Key_Enter) << "1";
    // Escape throws away the typed 1, leaving the original 2.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "2";
}

void tst_AppWindow::enterAndEscapeCloseABoundCell()
{
    QFETCH(int, key);
    QFETCH(QString, stored);
    // Qt warns with this text when commitData receives an editor it no longer knows; any such
    // warning fails the test.
    QTest::failOnWarning(QRegularExpression("commitData called with an editor"));
    const QModelIndex index = ValueIndex("Minimum features");
    auto* bound = qobject_cast<QLineEdit*>(OpenCell("Minimum features"));
    QVERIFY(bound);
    QTest::keyClick(bound, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bound, "1");
    QTest::keyClick(bound, Qt::Key(key));
    QTRY_VERIFY(!m_window->Grid()->indexWidget(index));
    // Whatever the key left queued has run by now: the cell stays closed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!m_window->Grid()->indexWidget(index));
    QCOMPARE(StoredValue("Minimum features"), stored);
    // Only a committed value adds an undo entry.
    QCOMPARE(m_window->Document().UndoStack()->count(), stored == "1" ? 1 : 0);
}

void tst_AppWindow::closingACellWithoutAChoiceKeepsItsValue_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("closing");
    // Values that none of the cell's choices show (a retired database, a group or feature the query no longer
    // has), one the cell offers, and a line's and a dialog line's value.
    const QList<QPair<QString, QString>> cells = {{"Database", "Retired drugs"},
                                                  {"Database", "Kinase fragments"},
                                                  {"Feature group", "Gone group"},
                                                  {"Selected features", "Gone feature"},
                                                  {"Screening queries", "Hinge,Closed query"},
                                                  {"Minimum features", "2"},
                                                  {"Required features", "FOO 1 1"}};
    for (const auto& [parameter, value] : cells) {
        // Each row is named from the cell, the value and the closing, such as: Database "Retired
        // drugs", Tab.
        for (const QString closing : {"click away", "Return", "Escape", "Tab"})
            QTest::addRow("%s \"%s\", %s", qPrintable(parameter), qPrintable(value), qPrintable(closing))
                << parameter << value << closing;
    }
}

void tst_AppWindow::closingACellWithoutAChoiceKeepsItsValue()
{
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    QFETCH(QString, closing);
    const QModelIndex index = ValueIndex(parameter);
    // The value is stored straight into the model with empty selection data. This bypasses the
    // undo stack, so the count stays 0 unless closing stores something.
    m_window->Model().StoreValue(index.row(), value.toStdWString(), std::wstring());
    QTableView* grid = m_window->Grid();
    QVERIFY(OpenCell(parameter));

    if (closing == "click away") {
        // Clicking row 0's name cell moves focus away from the editor.
        const QModelIndex elsewhere = m_window->Model().index(0, ProtocolModel::NameColumn);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(elsewhere).center());
    } else {
        // QKeySequence reads "Return", "Escape" and "Tab" as the matching keys, which are sent to
        // the focused editor.
        QTest::keyClick(QApplication::focusWidget(), QKeySequence::fromString(closing)[0].key());
    }
    QTRY_VERIFY(!grid->indexWidget(index));
    QCOMPARE(StoredValue(parameter), value);
    // No undo entry and no modified mark: closing without a choice writes nothing.
    QCOMPARE(m_window->Document().UndoStack()->count(), 0);
    QVERIFY(!m_window->isWindowModified());
}

void tst_AppWindow::menuShortcutsAsTheReadmeLists_data()
{
    // keys is the shortcut text.
    QTest::addColumn<QString>("keys");
    // action is the object name of the QAction it must trigger.
    QTest::addColumn<QString>("action");
    QTest::newRow("Open Workspace") << "Ctrl+O" << "openWorkspaceAction";
    QTest::newRow("Save") << "Ctrl+S" << "saveAction";
    QTest::newRow("Save As") << "Ctrl+Shift+S" << "saveAsAction";
    QTest::newRow("Quit") << "Ctrl+Q" << "quitAction";
    QTest::newRow("Undo") << "Ctrl+Z" << "undoAction";
    QTest::newRow("Redo") << "Ctrl+Shift+Z" << "redoAction";
}

void tst_AppWindow::menuShortcutsAsTheReadmeLists()
{
    QFETCH(QString, keys);
    QFETCH(QString, action);
    OpenCopy();
    // A change to undo, and one undone to redo; the dialogs and the question the keys may bring are answered.
    QVERIFY(TypeInto("Minimum features", "1"));
    // Redo needs an undone change, so the typed change is undone first.
    if (action == "redoAction")
        m_window->Document().UndoStack()->undo();
    // The open dialogs and the quit question that some shortcuts bring are answered with cancel,
    // so the shortcut returns.
    FileDialog::AnswerCancelled();
    m_window->Questions().QueueAnswer(UserQuestion::Cancel);
    auto* triggered = m_window->findChild<QAction*>(action);
    QVERIFY(triggered);
    // The spy counts the action's own triggered signal, so a shortcut that reaches another action
    // does not count.
    QSignalSpy spy(triggered, &QAction::triggered);
    // Window shortcuts are delivered only while the window is active.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->Grid()->setFocus();
    QTest::keySequence(m_window.get(), QKeySequence::fromString(keys));
    // Each shortcut triggers its action exactly once.
    QCOMPARE(spy.count(), 1);
}

void tst_AppWindow::windowFitsTheScreenAndRemembersItsPlace()
{
    const QRect available = m_window->screen()->availableGeometry();
    // On failure the message gives the window's position and size.
    QVERIFY2(available.contains(m_window->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                          .arg(m_window->x())
                                                                          .arg(m_window->y())
                                                                          .arg(m_window->width())
                                                                          .arg(m_window->height())));
    // Half the available area, offset by (20, 30); on a 1920×1080 area at the origin that is
    // 960×540 at (20, 30).
    const QRect chosen(available.topLeft() + QPoint(20, 30), available.size() / 2);
    m_window->setGeometry(chosen);
    // Closing stores the geometry, which the next window reads back.
    QVERIFY(m_window->close());
    m_window.reset();
    m_window = std::make_unique<MainWindow>(*m_application, WorkspaceLoader::Load(SampleWorkspace));
    QCOMPARE(m_window->geometry(), chosen);
    // The stored geometry is removed, so later windows open at their default place.
    QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost")).remove(QStringLiteral("MainWindow"));
}

void tst_AppWindow::messageColumnKeepsRoom()
{
    QTableView* grid = m_window->Grid();
    const int width = grid->viewport()->width();
    const QHeaderView* header = grid->horizontalHeader();
    const int column = ProtocolModel::MessageColumn;
    // The message column keeps at least a quarter of the viewport; with an 800-pixel viewport that
    // is at least 200 pixels.
    QVERIFY2(header->sectionSize(column) >= width / 4, qPrintable(QString::number(header->sectionSize(column))));
    // The column ends inside the viewport, so no horizontal scrolling is needed to read it.
    QVERIFY(header->sectionViewportPosition(column) + header->sectionSize(column) <= width);
    // Word wrap lets long messages take several lines within that width.
    QVERIFY(grid->wordWrap());
}

// Columns fitted to short values still show their titles.
void tst_AppWindow::columnTitlesStayReadable()
{
    QTemporaryDir folder;
    QFile protocol(folder.filePath("protocol.json"));
    QVERIFY(protocol.open(QIODevice::WriteOnly));
    // A single short value makes the columns fit narrow content.
    protocol.write(R"({"parameters": [{"name": "A", "type": "BoundsType", "value": "2"}]})");
    protocol.close();
    MainWindow window(*m_application, WorkspaceLoader::Load(folder.path()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QHeaderView* header = window.Grid()->horizontalHeader();
    // Each column must be at least as wide as its header's size hint. The retrying check allows
    // fitting that happens after showing.
    for (const int column : {ProtocolModel::NameColumn, ProtocolModel::ValueColumn, ProtocolModel::TypeColumn})
        QTRY_VERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QStringLiteral("column %1: %2").arg(column).arg(header->sectionSize(column))));
}

void tst_AppWindow::moleculeWindowsTiledAgainOnResize()
{
    QMdiArea* area = m_window->MoleculeArea();
    // The union of all sub-window rectangles, compared with the viewport to see whether the tiles
    // fill it.
    const auto covered = [area] {
        QRect united;
        for (QMdiSubWindow* subWindow : area->subWindowList())
            united |= subWindow->geometry();
        return united;
    };
    // Side-by-side mode tiles the molecule windows in the area.
    m_window->ShowSideBySide(true);
    // Large enough that the tiled windows are above their minimum sizes and fill the area exactly.
    m_window->resize(2600, 1600);
    QTRY_COMPARE(covered(), area->viewport()->rect());
    // A window the user moved does not keep the others from being tiled again.
    area->subWindowList().constFirst()->move(5, 5);
    // Each resize tiles all the windows again, even after one was moved by hand.
    m_window->resize(2400, 1400);
    QTRY_COMPARE(covered(), area->viewport()->rect());
    m_window->resize(2500, 1500);
    QTRY_COMPARE(covered(), area->viewport()->rect());
}

// QTEST_MAIN creates the QApplication and runs every slot of tst_AppWindow.
QTEST_MAIN(tst_AppWindow)
#include "tst_app_window.moc"
