// Opens every value cell of the sample workspace the way the grid does: the grid's delegate makes a fresh editor
// (CreateEditor) and fills it (UpdateEditorContents), and the cell widget is shown offscreen. One benchmark per
// parameter type; the median over repetitions is the figure to read.
#include "app/documents/OpenedFile.h"
#include "app/protocol/ParameterDelegate.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "PluginHost.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <cstdio>

namespace {

void OpenCell(benchmark::State& state, MainWindow* window, int row)
{
    QTableView* grid = window->Grid();
    const QModelIndex index = window->Model().index(row, ProtocolModel::ValueColumn);
    QStyleOptionViewItem option;
    option.rect = grid->visualRect(index);
    for (auto _ : state) {
        QWidget* cell = window->Delegate()->createEditor(grid->viewport(), option, index);
        if (!cell) {
            state.SkipWithError("the editor made no cell widget");
            return;
        }
        window->Delegate()->setEditorData(cell, index);
        window->Delegate()->updateEditorGeometry(cell, option, index);
        cell->show();
        QApplication::processEvents();
        delete cell;
    }
}

}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PluginHost host;
    if (!host.Loaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(host.ErrorText()));
        return 1;
    }
    HostApplication& application = host.Application();
    const Workspace workspace = WorkspaceLoader::Load(QStringLiteral(SAMPLE_WORKSPACE));
    MainWindow window(application, workspace);
    // Measure with every molecule file read, not beside a loading thread.
    application.WaitUntilFilesIndexed();
    window.show();
    QApplication::processEvents();

    QSet<QString> types;
    for (int row = 0; row < window.Model().rowCount(); ++row) {
        const QString type = window.Model().index(row, ProtocolModel::TypeColumn).data().toString();
        if (!window.Model().IsEditable(row) || types.contains(type))
            continue;
        types.insert(type);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("OpenCell/") + type), OpenCell, &window, row)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
