#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/QueryFeatureCount.h"
#include "chem/QueryFileFeatures.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"
#include "model/QueryModelFeatures.h"
#include "model/SelectedTorsionTypePropEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

constexpr std::uintmax_t QueryFileSize = 200u << 20;

// A query file of QueryFileSize bytes made of hypothesis records: a FIT line naming five features, followed by
// `pointLines` lines of points, tolerances and weights. Removed when it goes out of scope.
class GeneratedQueryFile
{
public:
    explicit GeneratedQueryFile(std::int64_t pointLines)
        : m_path(std::filesystem::temp_directory_path() / ("bench_model_query_" + std::to_string(::getpid()) + ".chm"))
    {
        std::ofstream out(m_path, std::ios::binary);
        std::string record = "HYPOTHESIS generated\n  FIT (HBA HBD HYDROPHOBIC RING_AROMATIC POS_IONIZABLE) 5\n";
        for (std::int64_t i = 0; i < pointLines; ++i)
            record += "  POINT " + std::to_string(i) + " 1.2345 -6.7890 12.3456 TOLERANCE 1.6000 WEIGHT 2.0\n";
        record += "END\n";
        for (std::uintmax_t written = 0; written < QueryFileSize; written += record.size())
            out << record;
    }
    ~GeneratedQueryFile() { std::filesystem::remove(m_path); }
    GeneratedQueryFile(const GeneratedQueryFile&) = delete;
    GeneratedQueryFile& operator=(const GeneratedQueryFile&) = delete;

    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

std::uintmax_t PlainBufferedRead(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::vector<char> buffer(1 << 16);
    std::uintmax_t total = 0;
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file)) {
        benchmark::DoNotOptimize(buffer.data());
        total += count;
    }
    std::fclose(file);
    return total;
}

struct Seconds
{
    double wall = 0.0;
    double cpu = 0.0;

    Seconds& operator+=(const Seconds& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

double ThreadCpuSeconds()
{
    timespec now = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall time, and the thread's CPU time including the kernel's work for its reads: on a machine shared with other
// jobs the CPU time is the steadier measure.
Seconds TimeOf(const std::function<void()>& work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
            ThreadCpuSeconds() - cpuStart};
}

// Reads the file both ways each iteration; the reported time is ReadQueryFileFeatures' wall time. The ratios are the
// plain read's time over ReadQueryFileFeatures' (1 means as fast as just reading the bytes). The argument is the
// number of point lines per FIT line: 48 gives about 340,000 feature entries, 480 about 35,000.
void BM_ReadQueryFileFeatures(benchmark::State& state)
{
    const GeneratedQueryFile file(state.range(0));
    const std::string path = file.Path();
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    PlainBufferedRead(path);
    Seconds plain;
    Seconds read;
    qsizetype features = 0;
    for (auto _ : state) {
        plain += TimeOf([&] { benchmark::DoNotOptimize(PlainBufferedRead(path)); });
        QStringList result;
        const Seconds once = TimeOf([&] { result = ReadQueryFileFeatures(path); });
        read += once;
        features = result.size();
        state.SetIterationTime(once.wall);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["features"] = static_cast<double>(features);
    state.counters["plain_MBps"] = megabytes * iterations / plain.wall;
    state.counters["read_MBps"] = megabytes * iterations / read.wall;
    state.counters["ratio_wall"] = plain.wall / read.wall;
    state.counters["ratio_cpu"] = plain.cpu / read.cpu;
}
BENCHMARK(BM_ReadQueryFileFeatures)
    ->Arg(48)
    ->Arg(480)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void SetPerNodeCounters(benchmark::State& state, std::int64_t nodes)
{
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(nodes),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}

// A query model of `features` features, each with one operand below it; every tenth operand is selected.
std::unique_ptr<ChemDoc> MakeQuery(std::int64_t features)
{
    auto document = std::make_unique<ChemDoc>(L"Query");
    auto* featureSet = document->GetTreeRoot()->AddChild(std::make_unique<QueryOp>("set", QueryOp::FeatureSet));
    for (std::int64_t i = 0; i < features; ++i) {
        auto* feature = featureSet->AddChild(std::make_unique<QueryOp>("F" + std::to_string(i)));
        feature->AddChild(std::make_unique<QueryOp>("operand", QueryOp::Not))->SetSelected(i % 10 == 0);
    }
    return document;
}

void BM_CountQueryFeatures(benchmark::State& state)
{
    const auto document = MakeQuery(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountQueryFeatures(document->GetTreeRoot()));
    SetPerNodeCounters(state, state.range(0));
}
BENCHMARK(BM_CountQueryFeatures)->Arg(1000)->Arg(100000);

void BM_GetSelectedQueryFeatures(benchmark::State& state)
{
    const auto document = MakeQuery(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetSelectedQueryFeatures(*document->GetTreeRoot()).text.size());
    SetPerNodeCounters(state, state.range(0));
}
BENCHMARK(BM_GetSelectedQueryFeatures)->Arg(1000)->Arg(100000);

// A chain molecule with as many bonds as the argument; every other bond is selected.
void BM_BuildTorsionText(benchmark::State& state)
{
    const std::int64_t bonds = state.range(0);
    ChemDoc document(L"Complex");
    auto* molecule = document.GetTreeRoot()->AddChild(std::make_unique<Molecule>("Ligand"));
    std::vector<Atom*> atoms;
    for (std::int64_t i = 0; i <= bonds; ++i)
        atoms.push_back(molecule->AddChild(std::make_unique<Atom>("C", static_cast<int>(i + 1))));
    for (std::int64_t i = 0; i < bonds; ++i)
        molecule->AddChild(std::make_unique<Bond>(atoms[i], atoms[i + 1]))->SetSelected(i % 2 == 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectedTorsionTypePropEditor::BuildTorsionText(*molecule).size());
    SetPerNodeCounters(state, bonds);
}
BENCHMARK(BM_BuildTorsionText)->Arg(1000)->Arg(100000);

}

BENCHMARK_MAIN();
