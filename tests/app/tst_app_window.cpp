#include "app/DocumentTree.h"
#include "app/HelpViewer.h"
#include "app/HostApplication.h"
#include "app/MainWindow.h"
#include "app/MoleculeDrawing.h"
#include "app/MoleculeWindow.h"
#include "app/PluginLoader.h"
#include "app/ProtocolModel.h"
#include "app/WorkspaceLoader.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/ExperimentOrraTools.h"
#include "chem/QueryOp.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "common/Path.h"
#include "common/URI.h"
#include "orra/IApplicationServices.h"

#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTableView>
#include <QTextBrowser>

#include <memory>

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

QMessageBox* VisibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

Bond* FindBond(ChemDoc& document, const std::string& label)
{
    DescendentIterator walk(document.GetTreeRoot(), Bond::classType, false, Iterator::Ignore);
    while (Object* bond = walk.GetNext()) {
        if (bond->GetLabel() == label)
            return static_cast<Bond*>(bond);
    }
    return nullptr;
}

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
    void unsupportedTypeIsReadOnly();
    void clickedBondsAreSelectedInTreeAndModel();
    void treeSelectionSelectsQueryFeatures();
    void closingAMoleculeWindowWithdrawsItsDocument();
    void messagesAppearInAMessageBox();
    void helpTopicsOpenShippedPages();
    void availabilityAndBaseDirectory();

private:
    QModelIndex ValueIndex(const QString& name) const;

    std::unique_ptr<HostApplication> m_application;
    std::unique_ptr<PluginLoader> m_plugin;
    std::unique_ptr<MainWindow> m_window;
};

void tst_AppWindow::initTestCase()
{
    m_application = std::make_unique<HostApplication>(QStringLiteral(ORRA_HELP_FOLDER));
    m_plugin = std::make_unique<PluginLoader>();
    QVERIFY2(m_plugin->Load(QStringLiteral(PLUGIN_PATH), *m_application), qPrintable(m_plugin->ErrorText()));
}

void tst_AppWindow::init()
{
    const Workspace workspace = WorkspaceLoader::Load(SampleWorkspace);
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    m_window = std::make_unique<MainWindow>(*m_application, workspace);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_AppWindow::cleanup()
{
    while (QMessageBox* box = VisibleMessageBox())
        box->close();
    m_window.reset();
}

void tst_AppWindow::cleanupTestCase()
{
    m_window.reset();
    m_plugin.reset();
    m_application.reset();
}

QModelIndex tst_AppWindow::ValueIndex(const QString& name) const
{
    const int row = m_window->Model().FindRow(name.toStdWString());
    return m_window->Model().index(row, ProtocolModel::ValueColumn);
}

void tst_AppWindow::screenshotShowsGridAndMoleculeWindows()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("shot.png");
    QProcess host;
    host.start(QStringLiteral(ORRA_HOST_EXECUTABLE), {"--screenshot", file, SampleWorkspace});
    QVERIFY(host.waitForFinished(120000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    const QImage image(file);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), m_window->size());

    QProcess failing;
    failing.start(QStringLiteral(ORRA_HOST_EXECUTABLE), {"--screenshot", file, folder.filePath("missing")});
    QVERIFY(failing.waitForFinished(120000));
    QCOMPARE(failing.exitCode(), 0);
    QVERIFY(failing.readAllStandardError().contains("the workspace folder does not exist"));
}

void tst_AppWindow::everyParameterHasARow()
{
    const Workspace workspace = WorkspaceLoader::Load(SampleWorkspace);
    QCOMPARE(m_window->Model().rowCount(), static_cast<int>(workspace.parameters.size()));
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        const QModelIndex value = ValueIndex(QString::fromStdWString(parameter.parameter.GetName()));
        QVERIFY(value.isValid());
        QVERIFY(m_window->Grid()->visualRect(value).isValid());
    }
    QCOMPARE(m_window->MoleculeWindows().size(), std::size_t(4));
    QCOMPARE(m_application->GetWindowDocuments().size(), std::size_t(4));
}

void tst_AppWindow::unsupportedTypeIsReadOnly()
{
    const QModelIndex structure = ValueIndex("Structure");
    QCOMPARE(structure.data().toString(), QStringLiteral("ligand"));
    QVERIFY(!(structure.flags() & Qt::ItemIsEditable));
    QTableView* grid = m_window->Grid();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(structure).center());
    QVERIFY(!grid->indexWidget(structure));
    QCOMPARE(structure.data().toString(), QStringLiteral("ligand"));
}

void tst_AppWindow::clickedBondsAreSelectedInTreeAndModel()
{
    MoleculeWindow* window = m_window->FindMoleculeWindow("ligand");
    QVERIFY(window);
    m_window->MoleculeArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    MoleculeDrawing* drawing = window->Drawing();
    QVERIFY(drawing);
    ChemDoc& document = *window->GetDocument();
    Bond* first = FindBond(document, "C3-C4");
    Bond* second = FindBond(document, "C7-C8");
    QVERIFY(first && second);

    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*first).toPoint());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, drawing->PositionOf(*second).toPoint());
    QCOMPARE(SelectedLabels(document), std::vector<std::string>({"C3-C4", "C7-C8"}));
    QVERIFY(window->Tree()->ItemOf(first)->isSelected());
    QVERIFY(window->Tree()->ItemOf(second)->isSelected());

    // A plain click replaces the selection; a click on an atom selects the atom.
    Atom* atom = second->GetFirstAtom();
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->PositionOf(*atom).toPoint());
    QCOMPARE(SelectedLabels(document), std::vector<std::string>({atom->GetLabel()}));

    QTest::mouseClick(drawing, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(SelectedLabels(document).empty());
    QVERIFY(window->Tree()->selectedItems().isEmpty());
}

void tst_AppWindow::treeSelectionSelectsQueryFeatures()
{
    MoleculeWindow* window = m_window->FindMoleculeWindow("Hinge");
    QVERIFY(window);
    QVERIFY(!window->Drawing());
    ChemDoc& document = *window->GetDocument();
    Object* features = document.GetTreeRoot()->GetChild(0);
    DocumentTree* tree = window->Tree();
    tree->setFocus();
    tree->setCurrentItem(tree->ItemOf(features->GetChild(0)));
    QTest::keyClick(tree->viewport(), Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(static_cast<TreeNode*>(features->GetChild(0))->IsSelected());
    QVERIFY(static_cast<TreeNode*>(features->GetChild(1))->IsSelected());
    QVERIFY(!static_cast<TreeNode*>(features->GetChild(2))->IsSelected());
}

void tst_AppWindow::closingAMoleculeWindowWithdrawsItsDocument()
{
    QCOMPARE(ExperimentOrraTools::GetQueries(*m_application).size(), std::size_t(2));
    MoleculeWindow* window = m_window->FindMoleculeWindow("Allosteric");
    QVERIFY(window);
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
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
    messages->Notify();
    QVERIFY(!VisibleMessageBox());
    messages->ShowMessage(L"Invalid file.\nPlease check the file and try again.", 8, 0, L"", L"", L"", 1);
    QTRY_VERIFY(VisibleMessageBox());
    QCOMPARE(VisibleMessageBox()->text(), QStringLiteral("Invalid file.\nPlease check the file and try again."));
}

void tst_AppWindow::helpTopicsOpenShippedPages()
{
    boost::shared_ptr<Orra::IHelpService> help;
    m_application->GetHelpService(help);
    help->ShowTopic(L"RUVedududuruvavi/dl_select-features.html");
    HelpViewer* viewer = m_application->GetHelpViewer();
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    QVERIFY(viewer->GetPage().endsWith("RUVedududuruvavi/dl_select-features.html"));
    QCOMPARE(viewer->Browser()->documentTitle(), QStringLiteral("Select Features"));
    help->ShowTopic(L"RUVedududuruvavi/dl_specify-querylist.html");
    QCOMPARE(viewer->Browser()->documentTitle(), QStringLiteral("Specify Queries"));
    QVERIFY(!VisibleMessageBox());

    help->ShowTopic(L"RUVedududuruvavi/missing.html");
    QTRY_VERIFY(VisibleMessageBox());
    QVERIFY(VisibleMessageBox()->text().contains("RUVedududuruvavi/missing.html"));
}

void tst_AppWindow::availabilityAndBaseDirectory()
{
    boost::shared_ptr<Orra::IResourceService> resources;
    m_application->GetResourceService(resources);
    const auto available = [&resources](const QString& path) {
        return resources->IsAvailable(URIFromPath(Path(path.toStdWString(), std::wstring()), "file"));
    };
    QVERIFY(available(SampleWorkspace + "/queries/Pocket.chm"));
    QVERIFY(!available(SampleWorkspace + "/queries/Missing.chm"));
    QVERIFY(!available(QString()));

    boost::shared_ptr<Orra::IDirectoryProvider> directories;
    m_application->GetDirectoryProvider(directories);
    QCOMPARE(QString::fromStdWString(directories->GetBaseDirectory()), QDir::cleanPath(SampleWorkspace));

    boost::shared_ptr<Orra::IWindowProvider> windows;
    m_application->GetWindowProvider(windows);
    QCOMPARE(windows->GetMainWidget(), m_window.get());
}

QTEST_MAIN(tst_AppWindow)
#include "tst_app_window.moc"
