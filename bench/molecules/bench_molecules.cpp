// Opening large SDF libraries in the host (an index over the file, records parsed on demand), measured against
// Open Babel reading a tenth of the same file to the end (every molecule read, nothing written). The files are made
// when first needed by repeating the molecules of the rdkit-data samples; they are not kept. Figures to read:
// - HostLoads/N against OpenBabelReadsToEnd/(N/10): the time until the library is navigable (indexed, first
//   molecule parsed and laid out), to be at most a quarter of Open Babel's;
// - first_ms of HostLoads: from opening until the first molecule is parsed and laid out;
// - us_per_molecule of HostLoads from 10,000 molecules up: the index's cost per molecule (the time to navigable less
//   parsing and laying out the first molecule, a cost of its own), to stay flat;
// - JumpToRandomMolecule: median and 99th percentile of parsing and laying out a molecule at a random position;
// - HostLoadsCompressed/N against DecompressOnce/N: a .sdf.gz library against inflating it once;
// - StepThroughMolecules: memory left behind per molecule shown while stepping through 5,000 of them in a window;
// - FindByDataItemValue: a search by a data item's value that finds nothing, so reads every record of the largest
//   library;
// - the memory line printed first: peak resident memory above the idle host while opening the largest library, as
//   a multiple of the file's size.
// QUILLON_BENCH_MOLECULES (default 100000) sets the largest library; 1000000 gives the million-molecule figures.
//
// Two modes outside Google Benchmark give the peak memory as /usr/bin/time reports it, in a process of its own:
//   bench_molecules --make-library N FILE   writes the library of N molecules (".gz" at the end compresses it)
//   bench_molecules --open-in-window [FILE] opens FILE in a molecule window, as the host does, and quits once it is
//                                           indexed and its first molecule drawn; without FILE, the idle host
// (see the README's section on benchmarks).
#include "app/depiction/MoleculeDepiction.h"
#include "app/documents/OpenedFile.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/records/DataItemFinder.h"
#include "app/viewer/MoleculeDrawing.h"
#include "app/viewer/MoleculeWindow.h"

#include "DepictionCompletion.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <benchmark/benchmark.h>

#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <zlib.h>

namespace {

const char* const Samples[] = {RDKIT_DATA "/Contrib/Fastcluster/testdata/cdk2.sdf",
                               RDKIT_DATA "/Contrib/PBF/testData/egfr.sdf", RDKIT_DATA "/Data/NCI/first_200.props.sdf",
                               RDKIT_DATA "/Projects/DbCLI/testData/bzr.sdf",
                               RDKIT_DATA "/Projects/DbCLI/testData/pubchem.200.sdf"};

std::vector<std::string> SampleRecords()
{
    std::vector<std::string> records;
    for (const char* sample : Samples) {
        std::ifstream in(sample);
        std::string line;
        std::string record;
        while (std::getline(in, line)) {
            record += line + '\n';
            if (line.compare(0, 4, "$$$$") == 0) {
                records.push_back(record);
                record.clear();
            }
        }
    }
    return records;
}

int LargestLibrary()
{
    const char* text = std::getenv("QUILLON_BENCH_MOLECULES");
    return text ? std::max(10000, std::atoi(text)) : 100000;
}

void WriteLibrary(int molecules, const QString& path)
{
    static const std::vector<std::string> records = SampleRecords();
    if (path.endsWith(QLatin1String(".gz"))) {
        gzFile out = gzopen(QFile::encodeName(path).constData(), "wb6");
        for (int i = 0; i < molecules && !records.empty(); ++i) {
            const std::string& record = records[static_cast<std::size_t>(i) % records.size()];
            gzwrite(out, record.data(), static_cast<unsigned>(record.size()));
        }
        gzclose(out);
        return;
    }
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    for (int i = 0; i < molecules && !records.empty(); ++i)
        out << records[static_cast<std::size_t>(i) % records.size()];
}

class Files
{
public:
    QString Path(int molecules, bool compressed = false)
    {
        const int key = compressed ? -molecules : molecules;
        auto found = m_paths.find(key);
        if (found != m_paths.end())
            return found->second;
        const QString path =
            m_folder.filePath(QStringLiteral("library-%1.sdf%2").arg(molecules).arg(compressed ? ".gz" : ""));
        WriteLibrary(molecules, path);
        return m_paths[key] = path;
    }

private:
    QTemporaryDir m_folder;
    std::map<int, QString> m_paths;
};

Files& TheFiles()
{
    static Files files;
    return files;
}

struct HostLoad
{
    boost::shared_ptr<ChemDoc> document;
    double firstMilliseconds = -1.0;
    double allMilliseconds = 0.0;
    // Parsing and laying out the first molecule, a cost of its own that the index's cost per molecule leaves out.
    double drawMilliseconds = 0.0;
};

HostLoad LoadInHost(const QString& path)
{
    HostLoad load;
    QElapsedTimer timer;
    timer.start();
    QStringList problems;
    const std::shared_ptr<OpenedFile> file = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, problems);
    if (!file || !file->Library())
        return load;
    load.document = file->Document();
    // Navigable: the first molecule parsed and laid out as the window draws it.
    QObject::connect(file.get(), &OpenedFile::moleculesAdded, file.get(), [&load, &timer] {
        if (load.firstMilliseconds >= 0.0)
            return;
        const double start = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        auto* first = static_cast<Molecule*>(load.document->GetTreeRoot()->GetChild(0));
        MoleculeDepiction depiction(*first);
        Complete(depiction);
        benchmark::DoNotOptimize(depiction.Extent());
        load.firstMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        load.drawMilliseconds = load.firstMilliseconds - start;
    });
    file->WaitUntilIndexed();
    load.allMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return load;
}

long long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, std::char_traits<char>::length(field), field) == 0)
            return std::stoll(line.substr(std::char_traits<char>::length(field) + 1));
    }
    return -1;
}

// Peak resident memory above the idle host while the largest library opens; run first, in a process that has
// loaded nothing yet.
void ReportPeakMemory()
{
    const QString path = TheFiles().Path(LargestLibrary());
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long idle = StatusKilobytes("VmRSS:");
    HostLoad load = LoadInHost(path);
    const long long peak = StatusKilobytes("VmHWM:");
    const long long held = StatusKilobytes("VmRSS:");
    const double fileKilobytes = static_cast<double>(QFileInfo(path).size()) / 1024.0;
    std::printf("memory: file %.1f MB, %zu molecules; peak above idle host %.1f MB = %.2fx the file; held after "
                "loading %.1f MB = %.2fx\n",
                fileKilobytes / 1024.0, load.document->GetTreeRoot()->GetChildCount(),
                static_cast<double>(peak - idle) / 1024.0, static_cast<double>(peak - idle) / fileKilobytes,
                static_cast<double>(held - idle) / 1024.0, static_cast<double>(held - idle) / fileKilobytes);
    std::fflush(stdout);
}

void OpenBabelReadsToEnd(benchmark::State& state)
{
    const std::string path = QFile::encodeName(TheFiles().Path(static_cast<int>(state.range(0)))).toStdString();
    OpenBabel::obErrorLog.SetOutputLevel(OpenBabel::obError);
    long long molecules = 0;
    for (auto _ : state) {
        OpenBabel::OBConversion conversion;
        conversion.SetInFormat("sdf");
        std::ifstream in(path, std::ios::binary);
        OpenBabel::OBMol mol;
        molecules = 0;
        while (conversion.Read(&mol, &in)) {
            ++molecules;
            mol.Clear();
        }
        OpenBabel::obErrorLog.ClearLog();
    }
    state.counters["molecules"] = static_cast<double>(molecules);
}

void HostLoads(benchmark::State& state)
{
    const QString path = TheFiles().Path(static_cast<int>(state.range(0)));
    double first = 0.0;
    double all = 0.0;
    double index = 0.0;
    std::size_t molecules = 0;
    for (auto _ : state) {
        HostLoad load = LoadInHost(path);
        if (!load.document) {
            state.SkipWithError("the file could not be opened");
            return;
        }
        first = load.firstMilliseconds;
        all = load.allMilliseconds;
        index = all - load.drawMilliseconds;
        molecules = load.document->GetTreeRoot()->GetChildCount();
        state.PauseTiming();
        load.document.reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
    state.counters["molecules"] = static_cast<double>(molecules);
    state.counters["navigable_ms"] = all;
    state.counters["us_per_molecule"] = molecules ? index * 1000.0 / static_cast<double>(molecules) : 0.0;
}

void HostLoadsCompressed(benchmark::State& state)
{
    const QString path = TheFiles().Path(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        HostLoad load = LoadInHost(path);
        state.counters["first_ms"] = load.firstMilliseconds;
        state.counters["molecules"] = load.document ? static_cast<double>(load.document->GetTreeRoot()->GetChildCount()) : 0.0;
        state.PauseTiming();
        load.document.reset();
        state.ResumeTiming();
    }
}

void DecompressOnce(benchmark::State& state)
{
    const QString path = TheFiles().Path(static_cast<int>(state.range(0)), true);
    std::vector<char> block(4 * 1024 * 1024);
    for (auto _ : state) {
        gzFile in = gzopen(QFile::encodeName(path).constData(), "rb");
        gzbuffer(in, 4 * 1024 * 1024);
        long long bytes = 0;
        int count = 0;
        while ((count = gzread(in, block.data(), static_cast<unsigned>(block.size()))) > 0)
            bytes += count;
        gzclose(in);
        benchmark::DoNotOptimize(bytes);
    }
}

// A thousand moves to random molecules of the largest library: each parses its record and lays it out, as the
// window does for the molecule it shows.
void JumpToRandomMolecule(benchmark::State& state)
{
    QStringList problems;
    const auto file = OpenedFile::Open(TheFiles().Path(LargestLibrary()), {OpenedFile::Reading::AtOnce, {}}, problems);
    TreeRoot& root = *file->Document()->GetTreeRoot();
    std::mt19937 random(18);
    std::uniform_int_distribution<std::size_t> position(0, root.GetChildCount() - 1);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        milliseconds.clear();
        for (int jump = 0; jump < 1000; ++jump) {
            QElapsedTimer timer;
            timer.start();
            auto* molecule = static_cast<Molecule*>(root.GetChild(position(random)));
            MoleculeDepiction depiction(*molecule);
            Complete(depiction);
            benchmark::DoNotOptimize(depiction.Extent());
            milliseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
}

void FindByDataItemValue(benchmark::State& state)
{
    QStringList problems;
    const auto file = OpenedFile::Open(TheFiles().Path(LargestLibrary()), {OpenedFile::Reading::AtOnce, {}}, problems);
    const boost::shared_ptr<ChemDoc>& document = file->Document();
    MoleculeLibrary* library = file->Library();
    const DataItemFinder finder("id", "no such value");
    for (auto _ : state)
        benchmark::DoNotOptimize(library->Find(finder, 0));
    state.counters["molecules"] = static_cast<double>(document->GetTreeRoot()->GetChildCount());
}

// Stepping through 5,000 molecules of a library in a window, as a held Page Down would, drawing each: what memory
// stays behind per step once the parsed molecules and depictions past their bounds are let go.
void StepThroughMolecules(benchmark::State& state)
{
    constexpr int Steps = 5000;
    QStringList problems;
    const auto file = OpenedFile::Open(TheFiles().Path(10000), {OpenedFile::Reading::OnThread}, problems);
    MoleculeWindow window(file);
    window.show();
    file->WaitUntilIndexed();
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        malloc_trim(0);
    };
    // The first few hundred steps fill the bounded caches; growth is measured after them.
    for (int step = 0; step < 500; ++step) {
        window.ShowNextMolecule();
        QCoreApplication::processEvents();
    }
    settle();
    const long long before = StatusKilobytes("VmRSS:");
    for (auto _ : state) {
        for (int step = 0; step < Steps; ++step) {
            window.ShowNextMolecule();
            QCoreApplication::processEvents();
        }
    }
    settle();
    const long long after = StatusKilobytes("VmRSS:");
    state.counters["kb_per_step"] = static_cast<double>(after - before) / Steps;
    state.counters["rss_growth_mb"] = static_cast<double>(after - before) / 1024.0;
}

void RegisterBenchmarks()
{
    const int largest = LargestLibrary();
    auto* openBabel = benchmark::RegisterBenchmark("OpenBabelReadsToEnd", OpenBabelReadsToEnd);
    auto* host = benchmark::RegisterBenchmark("HostLoads", HostLoads);
    for (int molecules = 10000; molecules <= largest; molecules *= 10) {
        openBabel->Arg(molecules / 10);
        host->Arg(molecules);
    }
    for (auto* benchmark : {openBabel, host})
        benchmark->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    const int compressed = std::min(largest, 100000);
    benchmark::RegisterBenchmark("DecompressOnce", DecompressOnce)->Arg(compressed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    benchmark::RegisterBenchmark("HostLoadsCompressed", HostLoadsCompressed)->Arg(compressed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    benchmark::RegisterBenchmark("FindByDataItemValue", FindByDataItemValue)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    benchmark::RegisterBenchmark("JumpToRandomMolecule", JumpToRandomMolecule)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("StepThroughMolecules", StepThroughMolecules)->Unit(benchmark::kMillisecond)->Iterations(1);
}

}


// The window as the host shows it: indexed, with its first molecule drawn. Returns the exit status.
int OpenInWindow(const QString& path)
{
    if (path.isEmpty())
        return 0;
    QElapsedTimer timer;
    timer.start();
    QStringList problems;
    const auto file = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, problems);
    if (!file)
        return 1;
    const boost::shared_ptr<ChemDoc>& document = file->Document();
    MoleculeWindow window(file);
    window.show();
    file->WaitUntilIndexed();
    const auto drawn = [&window] {
        const MoleculeDrawing* drawing = window.Drawing();
        return drawing && drawing->ShownMolecule() && drawing->Depiction() && !drawing->IsLayingOut();
    };
    while (!drawn())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%zu molecules, navigable after %.0f ms; peak resident %lld kB\n",
                document->GetTreeRoot()->GetChildCount(), static_cast<double>(timer.nsecsElapsed()) / 1e6,
                StatusKilobytes("VmHWM:"));
    return 0;
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (!QFileInfo::exists(QString::fromLatin1(Samples[0]))) {
        std::fprintf(stderr, "bench_molecules needs the rdkit-data package\n");
        return 1;
    }
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--make-library")) {
        WriteLibrary(arguments[2].toInt(), arguments[3]);
        return 0;
    }
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("--open-in-window"))
        return OpenInWindow(arguments.value(2));
    ReportPeakMemory();
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
