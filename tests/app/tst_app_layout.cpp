/*
 * Qt Test cases that size the host's main window to a common laptop screen and check that the
 * parameter grid and the tabbed area of molecule documents share it with nothing cut or out of
 * sight. init clears the saved main-window settings and opens the sample workspace at 1366 by 768,
 * so every test starts from the default layout. OpenFiveDocuments adds one query file, bringing
 * the count to five documents. Further tests cover moving between and closing documents by
 * keyboard, find going to the document in front, the splitter being restored with the window,
 * dropped files and the patterns offered by Open Document.
 */
#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include "app/viewer/DataItemPanel.h"
#include "app/viewer/DocumentTree.h"
#include "app/documents/OpenedFile.h"
#include "app/viewer/MoleculeWindow.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "chem/ChemDoc.h"
#include "chem/TreeRoot.h"
#include "widgets/FileDialog.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>

#include <memory>

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);
// The size every test starts from; the fit test also tries nine tenths of it.
const QSize CommonScreen(1366, 768);
// A tree or data panel narrower than this cuts the names it lists.
constexpr int ReadableWidth = 150;

// The widget's rectangle in the coordinates of an ancestor.
QRect RectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// What in the window is cut: a control narrower than it needs, or lying beyond the window; a tree or data panel
// too narrow to read. Names that may be cut by design (a long molecule name) are left out.
QStringList CutParts(const MoleculeWindow& window)
{
    QStringList cut;
    for (const QWidget* part : window.findChildren<QWidget*>()) {
        // Only parts visible within the window count, so hidden pages and closed popups are
        // skipped.
        if (!part->isVisibleTo(&window))
            continue;
        // A line edit inside a spin box is left to the spin box, which is measured as a control
        // itself.
        const bool control = qobject_cast<const QAbstractButton*>(part) || qobject_cast<const QAbstractSpinBox*>(part) ||
                             (qobject_cast<const QLineEdit*>(part) && !part->parentWidget()->inherits("QAbstractSpinBox"));
        const bool readable = qobject_cast<const DocumentTree*>(part) || qobject_cast<const DataItemPanel*>(part);
        const auto* label = qobject_cast<const QLabel*>(part);
        // A label counts as fixed only when it has text, no word wrap and a horizontal policy
        // other than Ignored; an Ignored label is left out.
        const bool fixedLabel = label && !label->wordWrap() && !label->text().isEmpty() &&
                                label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored;
        // A name of common length is shown whole.
        if (label && part->objectName() == QLatin1String("moleculeName") && label->text().size() <= 16 &&
            part->width() < label->fontMetrics().horizontalAdvance(label->text()))
            cut << QStringLiteral("the name \"%1\" is %2 wide").arg(label->text()).arg(part->width());
        if (!control && !readable && !fixedLabel)
            continue;
        const QString name = QStringLiteral("%1 \"%2\"").arg(part->metaObject()->className(),
                                                              label ? label->text() : part->objectName());
        // Each part yields at most one finding. Lying outside the window is checked first, then a
        // control or fixed label below its minimum size hint, then a tree or data panel under
        // ReadableWidth.
        if (!window.rect().contains(RectIn(part, &window)))
            cut << name + " lies beyond the window";
        else if ((control || fixedLabel) && part->width() < part->minimumSizeHint().width())
            cut << QStringLiteral("%1 is %2 wide, needs %3").arg(name).arg(part->width()).arg(part->minimumSizeHint().width());
        else if (readable && part->width() < ReadableWidth)
            cut << QStringLiteral("%1 is only %2 wide").arg(name).arg(part->width());
    }
    return cut;
}

QMimeData* FileUrls(const QStringList& files)
{
    // The caller owns the returned object, which droppedFilesOpenAsDocuments holds in a
    // unique_ptr; each path becomes a local-file URL whether or not the file exists.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
}

}

// The main window at a common laptop's size: the grid and the molecule documents share it and nothing is cut.
class tst_AppLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fiveDocumentsFitACommonScreen_data();
    void fiveDocumentsFitACommonScreen();
    void sideBySideStaysInTheArea();
    void keysMoveBetweenAndCloseDocuments_data();
    void keysMoveBetweenAndCloseDocuments();
    void findGoesToTheDocumentInFront();
    void splitterIsRememberedWithTheWindow();
    void droppedFilesOpenAsDocuments();
    void openDocumentListsEveryReadableFormat();

private:
    void OpenFiveDocuments();
    MoleculeWindow* InFront() const;

    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
    // Receives the user settings for the run, so init can clear the window's saved state without
    // touching real settings.
    QTemporaryDir m_settings;
};

void tst_AppLayout::initTestCase()
{
    // Settings are redirected before the host is created; a host that failed to load fails the run
    // with its error text.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    m_host = std::make_unique<PluginHost>();
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppLayout::init()
{
    // Removing the saved window state makes each test start from the default layout rather than
    // one saved on close by an earlier test, such as the splitter test; geometry is set before
    // show, so the window first appears at the common size.
    QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost")).remove(QStringLiteral("MainWindow"));
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(SampleWorkspace));
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    m_window->setGeometry(QRect(QPoint(0, 0), CommonScreen));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_AppLayout::cleanup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget))
            widget->close();
    }
    // Indexing is waited for so that no file work is still running when the window is destroyed,
    // and queued dialog answers are cleared for the next test.
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    FileDialog::ResetAnswers();
}

void tst_AppLayout::OpenFiveDocuments()
{
    // The sample workspace opens four documents and the query file makes five; indexing must end
    // without error before they are counted.
    m_window->OpenDocuments({SampleWorkspace + "/queries/Pocket.chm"});
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    QCOMPARE(m_window->MoleculeWindows().size(), std::size_t(5));
}

MoleculeWindow* tst_AppLayout::InFront() const
{
    return m_window->CurrentMoleculeWindow();
}

void tst_AppLayout::fiveDocumentsFitACommonScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the whole screen") << CommonScreen;
    // The size a first window takes on that screen.
    QTest::newRow("nine tenths of it") << CommonScreen * 9 / 10;
}

void tst_AppLayout::fiveDocumentsFitACommonScreen()
{
    QFETCH(QSize, size);
    // Set after init's geometry and before the documents open, and the window must still be
    // exactly this size afterwards; the molecule area must take at least a third of the width, for
    // example 455 of 1366.
    m_window->setGeometry(QRect(QPoint(0, 0), size));
    OpenFiveDocuments();
    QCOMPARE(m_window->size(), size);
    const QRect inside = m_window->rect();
    QVERIFY(inside.contains(RectIn(m_window->menuBar(), m_window.get())));
    QVERIFY(inside.contains(RectIn(m_window->Grid(), m_window.get())));
    QMdiArea* area = m_window->MoleculeArea();
    QVERIFY(inside.contains(RectIn(area, m_window.get())));
    QVERIFY2(area->width() >= inside.width() / 3, qPrintable(QString::number(area->width())));

    // One tab per document, named with its count; the tab bar stays within the area.
    auto* tabs = area->findChild<QTabBar*>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 5);
    QVERIFY(area->rect().contains(RectIn(tabs, area)));
    // Tabs follow opening order and show the document's count in brackets: one for ligand, two for
    // ligands, and for Pocket the child count of its root's first child.
    QCOMPARE(tabs->tabText(2), QStringLiteral("ligand (1)"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("ligands (2)"));
    const QString pocket = QStringLiteral("Pocket (%1)").arg(
        m_window->FindMoleculeWindow("Pocket")->GetDocument()->GetTreeRoot()->GetChild(0)->GetChildCount());
    QCOMPARE(tabs->tabText(4), pocket);
    // Every tab is in sight, its name whole.
    for (int i = 0; i < tabs->count(); ++i) {
        // A tab's rectangle must lie within the bar and be at least as wide as its text, so no tab
        // is scrolled off or shown elided.
        QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
        QVERIFY2(tabs->tabRect(i).width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)),
                 qPrintable(tabs->tabText(i)));
    }

    // Each document, brought to the front, is shown whole with nothing cut.
    for (QMdiSubWindow* subWindow : area->subWindowList()) {
        // Each sub window is activated in turn, and QTRY waits for the layout to settle before the
        // viewport and the cut parts are checked.
        area->setActiveSubWindow(subWindow);
        QTRY_VERIFY(subWindow->isVisible());
        QVERIFY(area->viewport()->rect().contains(subWindow->geometry()));
        const auto* window = qobject_cast<MoleculeWindow*>(subWindow->widget());
        QTRY_VERIFY2(CutParts(*window).isEmpty(), qPrintable(CutParts(*window).join("; ")));
    }
}

void tst_AppLayout::sideBySideStaysInTheArea()
{
    OpenFiveDocuments();
    // Side by side switches the area to sub-window view, where every document must lie within the
    // viewport; switching back restores tabs.
    m_window->ShowSideBySide(true);
    QMdiArea* area = m_window->MoleculeArea();
    QCOMPARE(area->viewMode(), QMdiArea::SubWindowView);
    for (QMdiSubWindow* subWindow : area->subWindowList())
        QTRY_VERIFY(area->viewport()->rect().contains(subWindow->geometry()));
    m_window->ShowSideBySide(false);
    QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
}

void tst_AppLayout::keysMoveBetweenAndCloseDocuments_data()
{
    // Each row gives the keys, the sub window index expected in front (-1 when one is closed) and
    // the documents left. Starting from index 1, Ctrl+Tab gives 2, Ctrl+Shift+Tab gives 0, and
    // four presses pass 2, 3 and 4, then wrap to 0.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("documents");
    QTest::newRow("Ctrl+Tab moves on") << "Ctrl+Tab" << 2 << 5;
    QTest::newRow("Ctrl+Shift+Tab moves back") << "Ctrl+Shift+Tab" << 0 << 5;
    QTest::newRow("Ctrl+Tab wraps around at the end") << "Ctrl+Tab,Ctrl+Tab,Ctrl+Tab,Ctrl+Tab" << 0 << 5;
    QTest::newRow("Ctrl+W closes the one in front") << "Ctrl+W" << -1 << 4;
}

void tst_AppLayout::keysMoveBetweenAndCloseDocuments()
{
    QFETCH(QString, keys);
    QFETCH(int, front);
    QFETCH(int, documents);
    OpenFiveDocuments();
    QMdiArea* area = m_window->MoleculeArea();
    // The second document is kept so that, after Ctrl+W, its name can be shown no longer open; the
    // window must be active for shortcuts to reach it, and keys start with focus in the grid.
    MoleculeWindow* second = qobject_cast<MoleculeWindow*>(area->subWindowList().at(1)->widget());
    area->setActiveSubWindow(area->subWindowList().at(1));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // From the grid as from a document.
    m_window->Grid()->setFocus();
    QTest::keySequence(m_window.get(), QKeySequence::fromString(keys));
    QTRY_COMPARE(m_window->MoleculeWindows().size(), std::size_t(documents));
    if (front >= 0)
        QCOMPARE(InFront(), qobject_cast<MoleculeWindow*>(area->subWindowList().at(front)->widget()));
    else
        QVERIFY(!m_window->FindMoleculeWindow(QString::fromStdWString(second->GetDocument()->GetName())));
}

void tst_AppLayout::findGoesToTheDocumentInFront()
{
    QMdiArea* area = m_window->MoleculeArea();
    // The test expects sub window 3 to be the ligands document; Ctrl+F typed in the grid must move
    // focus to that document's find box.
    area->setActiveSubWindow(area->subWindowList().at(3));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->Grid()->setFocus();
    QTest::keyClick(m_window->Grid(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(InFront()->FindBox()->hasFocus());
    QCOMPARE(InFront(), m_window->FindMoleculeWindow("ligands"));
}

void tst_AppLayout::splitterIsRememberedWithTheWindow()
{
    // Within the screen, which the window is brought back onto.
    m_window->setGeometry(m_window->screen()->availableGeometry());
    auto* splitter = m_window->findChild<QSplitter*>("gridAndDocuments");
    QVERIFY(splitter);
    // Sizes are read only once the splitter has its full width. The split chosen is one third and
    // the rest, so a total of 1000 gives 333 and 667. Closing saves it, and a new window on the
    // same workspace must restore both sizes.
    QTRY_COMPARE(splitter->width(), m_window->centralWidget()->width());
    const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
    const QList<int> chosen{total / 3, total - total / 3};
    splitter->setSizes(chosen);
    QVERIFY(m_window->close());
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(SampleWorkspace));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->findChild<QSplitter*>("gridAndDocuments")->sizes(), chosen);
}

void tst_AppLayout::droppedFilesOpenAsDocuments()
{
    QTemporaryDir folder;
    const QString molecules = folder.filePath("dropped.sdf");
    QVERIFY(QFile::copy(SampleWorkspace + "/molecules/ligand.sdf", molecules));
    const QString query = SampleWorkspace + "/queries/Pocket.chm";
    const QPoint centre = m_window->rect().center();

    // Plain text is no file: the window does not take it.
    QMimeData text;
    text.setText(query);
    QDragEnterEvent refused(centre, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(m_window.get(), &refused);
    QVERIFY(!refused.isAccepted());

    // The three URLs are a copied molecule file, the sample query and a path that does not exist.
    // The enter event must be accepted for the drop to count, and the two readable files bring the
    // four open documents to six.
    std::unique_ptr<QMimeData> files(FileUrls({molecules, query, folder.filePath("gone.sdf")}));
    QDragEnterEvent enter(centre, Qt::CopyAction, files.get(), Qt::LeftButton, {});
    QApplication::sendEvent(m_window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, files.get(), Qt::LeftButton, {});
    QApplication::sendEvent(m_window.get(), &drop);
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    QVERIFY(m_window->FindMoleculeWindow("dropped"));
    QVERIFY(m_window->FindMoleculeWindow("Pocket"));
    QCOMPARE(m_window->MoleculeWindows().size(), std::size_t(6));
    // What cannot be opened is said, as for Open Document.
    QMessageBox* box = nullptr;
    // The box is waited for as a child of the window and must name the missing file.
    QTRY_VERIFY((box = m_window->findChild<QMessageBox*>()) && box->isVisible());
    QVERIFY(box->text().contains("gone.sdf"));
}

void tst_AppLayout::openDocumentListsEveryReadableFormat()
{
    // With the dialog answering cancel, triggering the action records its setup once. The first
    // filter has the form "label (patterns)", and the text between the first opening parenthesis
    // and the final closing one is split on spaces; each expected pattern must be among the
    // results.
    FileDialog::AnswerCancelled();
    m_window->findChild<QAction*>("openDocumentAction")->trigger();
    QCOMPARE(FileDialog::AnsweredSetups().size(), std::size_t(1));
    const QString filter = QString::fromStdWString(FileDialog::AnsweredSetups().back().filters.at(0));
    const QStringList patterns = filter.section('(', 1).chopped(1).split(' ');
    for (const char* expected : {"*.chm", "*.enc", "*.sdf", "*.sdf.gz", "*.mol2", "*.mol2.gz", "*.pdb", "*.pdbqt",
                                    "*.pdbqt.gz", "*.xyz", "*.smi", "*.cml", "*.mrv", "*.hin"})
        QVERIFY2(patterns.contains(expected), qPrintable(expected));
}

QTEST_MAIN(tst_AppLayout)
#include "tst_app_layout.moc"
