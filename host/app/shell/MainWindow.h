#pragma once

#include <QMainWindow>

#include <vector>

class HostApplication;
class MoleculeWindow;
class ParameterDelegate;
class ProtocolModel;
class QMdiArea;
class QTableView;
struct Workspace;

// orra-host's main window: the parameter grid of the workspace's protocol beside the molecule windows of its
// documents. While it exists, the application reports its documents, base directory and main widget.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(HostApplication& application, const Workspace& workspace, QWidget* parent = nullptr);
    ~MainWindow() override;

    ProtocolModel& Model() const;
    QTableView* Grid() const;
    ParameterDelegate* Delegate() const;
    QMdiArea* MoleculeArea() const;
    std::vector<MoleculeWindow*> MoleculeWindows() const;
    // The window of the document with that name; null when none is open.
    MoleculeWindow* FindMoleculeWindow(const QString& documentName) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenDocuments(const Workspace& workspace);
    void LoadParameters(const Workspace& workspace);
    QWidget* CreateGrid();

    HostApplication& m_application;
    ProtocolModel* m_model;
    ParameterDelegate* m_delegate;
    QTableView* m_grid = nullptr;
    QMdiArea* m_moleculeArea;
    bool m_tiled = false;
};
