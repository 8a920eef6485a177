#include "app/shell/MainWindow.h"

#include "app/molecules/DocumentReader.h"
#include "app/shell/HostApplication.h"
#include "app/molecules/MoleculeWindow.h"
#include "app/protocol/GridKeyboard.h"
#include "app/protocol/ParameterDelegate.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/Workspace.h"

#include "chem/ChemDoc.h"
#include "chem/MoleculeDataObject.h"
#include "server/ProtocolRunner.h"

#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTableView>

#include <boost/make_shared.hpp>

MainWindow::MainWindow(HostApplication& application, const Workspace& workspace, QWidget* parent)
    : QMainWindow(parent)
    , m_application(application)
    , m_model(new ProtocolModel(this))
    , m_delegate(new ParameterDelegate(*m_model, this))
    , m_moleculeArea(new QMdiArea)
{
    setWindowTitle(QStringLiteral("orra-host - %1").arg(QDir::toNativeSeparators(workspace.folder)));
    m_application.SetMainWidget(this);
    m_application.SetBaseDirectory(workspace.baseDirectory);
    Vesk::ProtocolRunner::Instance().SetDatabaseFolder(workspace.databaseFolder.toStdWString());
    m_application.ClearDocuments();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(CreateGrid());
    splitter->addWidget(m_moleculeArea);
    setCentralWidget(splitter);
    resize(1600, 960);
    splitter->setSizes({820, 780});

    new RowReasons(*m_model, m_application, this);
    OpenDocuments(workspace);
    LoadParameters(workspace);
}

MainWindow::~MainWindow()
{
    m_application.ClearDocuments();
    if (m_application.GetMainWidget() == this)
        m_application.SetMainWidget(nullptr);
}

ProtocolModel& MainWindow::Model() const
{
    return *m_model;
}

QTableView* MainWindow::Grid() const
{
    return m_grid;
}

ParameterDelegate* MainWindow::Delegate() const
{
    return m_delegate;
}

QMdiArea* MainWindow::MoleculeArea() const
{
    return m_moleculeArea;
}

std::vector<MoleculeWindow*> MainWindow::MoleculeWindows() const
{
    std::vector<MoleculeWindow*> windows;
    for (QMdiSubWindow* subWindow : m_moleculeArea->subWindowList()) {
        if (auto* window = qobject_cast<MoleculeWindow*>(subWindow->widget()))
            windows.push_back(window);
    }
    return windows;
}

MoleculeWindow* MainWindow::FindMoleculeWindow(const QString& documentName) const
{
    for (MoleculeWindow* window : MoleculeWindows()) {
        if (QString::fromStdWString(window->GetDocument()->GetName()) == documentName)
            return window;
    }
    return nullptr;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_tiled)
        return;
    m_tiled = true;
    m_moleculeArea->tileSubWindows();
}

void MainWindow::OpenDocuments(const Workspace& workspace)
{
    for (const boost::shared_ptr<ChemDoc>& document : workspace.documents) {
        auto* window = new MoleculeWindow(document);
        QMdiSubWindow* subWindow = m_moleculeArea->addSubWindow(window);
        subWindow->setAttribute(Qt::WA_DeleteOnClose);
        subWindow->show();
        m_application.AddWindowDocument(document);
        const QString path = QString::fromStdWString(document->GetFilePath());
        if (!DocumentReader::IsQueryFile(path))
            m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(document->GetName(), document));
        // A closed window's document is no longer offered to the editors.
        HostApplication* application = &m_application;
        const ChemDoc* shown = document.get();
        connect(window, &QObject::destroyed, this, [application, shown] { application->RemoveWindowDocument(shown); });
    }
}

void MainWindow::LoadParameters(const Workspace& workspace)
{
    std::vector<Vesk::Parameter> parameters;
    std::vector<bool> hasValue;
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        parameters.push_back(parameter.parameter);
        hasValue.push_back(parameter.hasValue);
    }
    m_model->SetParameters(parameters);
    ParameterEditing::PrepareValues(*m_model, hasValue);
}

QWidget* MainWindow::CreateGrid()
{
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->setItemDelegateForColumn(ProtocolModel::ValueColumn, m_delegate);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    GridKeyboard::Attach(*m_grid, ProtocolModel::ValueColumn);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(ProtocolModel::NameColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ProtocolModel::ValueColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ProtocolModel::TypeColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ProtocolModel::MessageColumn, QHeaderView::ResizeToContents);
    return m_grid;
}
