// One pass of the row reasons (RowReasons::Recompute) over the sample workspace, and over protocols of many
// parameters that depend on one query file, to see that each file is read once per pass. The pass runs once per
// burst of changes, after the commit that caused it; the median over repetitions is the figure to read.
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "PluginHost.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

namespace {

HostApplication* Application = nullptr;

void Recompute(benchmark::State& state, ProtocolModel& model)
{
    RowReasons reasons(model, *Application, Application->Changes());
    for (auto _ : state)
        reasons.Recompute();
    state.counters["rows"] = model.rowCount();
}

void SampleWorkspace(benchmark::State& state)
{
    MainWindow window(*Application, WorkspaceLoader::Load(QStringLiteral(SAMPLE_WORKSPACE)));
    Recompute(state, window.Model());
}

// A query file and state.range(0) feature counts that depend on it.
void QueryDependants(benchmark::State& state)
{
    std::vector<Vesk::Parameter> parameters;
    parameters.emplace_back(L"Query", ParameterType(L"QueryType"),
                            QStringLiteral(SAMPLE_WORKSPACE "/queries/Pocket.chm").toStdWString());
    for (int i = 0; i < state.range(0); ++i) {
        Vesk::Parameter total(L"Total " + std::to_wstring(i), ParameterType(L"TotalfeaturesOfQueryType"), L"");
        total.SetSupporterNames({L"Query"});
        parameters.push_back(total);
    }
    ProtocolModel model;
    model.SetParameters(parameters);
    Recompute(state, model);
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
    Application = &application;
    application.SetBaseDirectory(QStringLiteral(SAMPLE_WORKSPACE));
    benchmark::RegisterBenchmark("RowReasons/SampleWorkspace", SampleWorkspace)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("RowReasons/QueryDependants", QueryDependants)
        ->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
