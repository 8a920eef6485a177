// Committing values and loading and saving protocols the way orra-host does.
// - Commit/*: one committed value in the sample workspace with every dependent brought up to date (the grid's
//   commit path, and the headless path that builds the cell offscreen); the median is the figure to read against
//   one frame (16 ms).
// - Load/N, Save/N: a protocol of N parameters read into a document (values prepared through the editors) and written
//   back; "per_parameter" is the time per parameter, which should stay flat from 100 to 10,000.
#include "app/documents/OpenedFile.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "PluginHost.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Addresses of objects that live in main for the whole run; each benchmark gets its own copy of
// these pointers, so they stay valid only until main returns.
struct Setting
{
    HostApplication* application;
    MainWindow* window;
    QTemporaryDir* folder;
};

void CommitQuery(benchmark::State& state, Setting setting)
{
    ProtocolDocument& document = setting.window->Document();
    const int row = document.Model().FindRow(L"Query");
    const std::wstring names[] = {L"Hinge", L"Allosteric"};
    std::size_t turn = 0;
    for (auto _ : state) {
        // Turn starts at 1, so commits go "Allosteric", "Hinge", "Allosteric" and so on: each
        // commit changes the value instead of committing the one already held.
        const std::wstring& name = names[++turn % 2];
        document.Commit(row, name, L"window:" + name, std::wstring());
    }
}

void ApplyBound(benchmark::State& state, Setting setting)
{
    ProtocolDocument& document = setting.window->Document();
    const QString values[] = {QStringLiteral("1"), QStringLiteral("2")};
    std::size_t turn = 0;
    QString error;
    for (auto _ : state) {
        // Alternating "1" and "2" means each ApplyText call changes the bound's value.
        if (!document.ApplyText(QStringLiteral("Minimum features"), values[++turn % 2], error))
            state.SkipWithError(qPrintable(error));
    }
}

// Groups of four: a query file, two bounds and the combinations they give.
QByteArray Protocol(int parameters, const QString& queryFile)
{
    QByteArray text = "{\n  \"databaseFolder\": \".\",\n  \"parameters\": [\n";
    for (int i = 0; i < parameters; ++i) {
        // Group number and name suffix: i = 6 gives group 1, and i % 4 = 2 picks "High 1" with
        // value "3".
        const QByteArray group = QByteArray::number(i / 4);
        const QByteArray names[] = {"Query " + group, "Low " + group, "High " + group, "Combinations " + group};
        QByteArray entry;
        switch (i % 4) {
        case 0:
            entry = R"({ "name": ")" + names[0] + R"(", "type": "QueryType", "value": ")" + queryFile.toUtf8() + "\" }";
            break;
        case 1:
        case 2:
            // Low gets "2" and High gets "3" (i % 4 + 1), each with a note field.
            entry = R"({ "name": ")" + names[i % 4] + R"(", "type": "BoundsType", "value": ")" +
                    QByteArray::number(i % 4 + 1) + "\", \"note\": \"kept\" }";
            break;
        default:
            // Depends on the query and both bounds of its own group. If the count is not a
            // multiple of four, the last group has no combinations entry; 100, 1,000 and 10,000
            // all are.
            entry = R"({ "name": ")" + names[3] + R"(", "type": "CombinationsOfQueryBoundsBoundsType", "dependsOn": [")" +
                    names[0] + "\", \"" + names[1] + "\", \"" + names[2] + "\"] }";
        }
        // A comma follows every entry but the last, so the array stays valid JSON.
        text += "    " + entry + (i + 1 < parameters ? ",\n" : "\n");
    }
    return text + "  ]\n}\n";
}

QString WriteProtocol(const QTemporaryDir& folder, int parameters)
{
    // One subfolder per parameter count, so Load/N and Save/N write to the same path, and each
    // call rewrites the file.
    const QString workspace = folder.filePath(QStringLiteral("protocol-%1").arg(parameters));
    WriteFile(QDir(workspace).filePath(QStringLiteral("protocol.json")),
              Protocol(parameters, QStringLiteral(SAMPLE_WORKSPACE "/queries/Hinge.chm")));
    return workspace;
}

void Load(benchmark::State& state, Setting setting)
{
    const int parameters = static_cast<int>(state.range(0));
    // Written once before the timed loop, so writing the file is not measured.
    const QString workspace = WriteProtocol(*setting.folder, parameters);
    for (auto _ : state) {
        // A fresh document each iteration, so every load starts empty. Reading the workspace with
        // WorkspaceLoader::Load is timed as well.
        ProtocolDocument document;
        document.Load(WorkspaceLoader::Load(workspace));
        benchmark::DoNotOptimize(document.Model().rowCount());
    }
    // kIsIterationInvariantRate turns the count into parameters per second over all iterations;
    // kInvert flips that into seconds per parameter.
    state.counters["per_parameter"] =
        benchmark::Counter(parameters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Save(benchmark::State& state, Setting setting)
{
    const int parameters = static_cast<int>(state.range(0));
    ProtocolDocument document;
    // Loaded once outside the loop, so only Save is timed, and each pass writes the same document
    // again.
    document.Load(WorkspaceLoader::Load(WriteProtocol(*setting.folder, parameters)));
    QString error;
    for (auto _ : state) {
        if (document.Save(error, true) != ProtocolDocument::SaveResult::Saved)
            state.SkipWithError(qPrintable(error));
    }
    state.counters["per_parameter"] =
        benchmark::Counter(parameters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    // Removed with everything written in it when main returns, after every benchmark has run.
    QTemporaryDir folder;
    MainWindow window(application, WorkspaceLoader::Load(QStringLiteral(SAMPLE_WORKSPACE)));
    // Measure with every molecule file read, not beside a loading thread.
    application.WaitUntilFilesIndexed();
    window.show();
    QApplication::processEvents();
    const Setting setting{&application, &window, &folder};

    // Options common to all four registrations: milliseconds, five repetitions, and only mean,
    // median and deviation reported.
    const auto repeated = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    repeated(benchmark::RegisterBenchmark("Commit/Query", CommitQuery, setting)->MinTime(0.5));
    repeated(benchmark::RegisterBenchmark("Commit/MinimumFeaturesAsText", ApplyBound, setting)->MinTime(0.5));
    // Wall time rather than CPU time, so time spent waiting on file reads and writes counts.
    repeated(benchmark::RegisterBenchmark("Load", Load, setting)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime());
    repeated(benchmark::RegisterBenchmark("Save", Save, setting)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime());
    // Called after registering, so command-line flags such as a filter apply to the benchmarks
    // above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
