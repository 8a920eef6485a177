// Loading large SDF files, measured against Open Babel reading the same file to the end (every molecule read,
// nothing written). The files are made at start by repeating the molecules of the rdkit-data samples; they are not
// kept. Figures to read:
// - OpenBabelReadsToEnd/20000 against HostLoads/20000: the time until the document holds every molecule;
// - first_ms of HostLoads: from opening until the first molecule is in the document (and the tree);
// - us_per_molecule of HostLoads from 1,000 to 100,000 molecules: the cost per molecule;
// - the memory line printed first: peak resident memory above the idle host while loading 20,000 molecules, as a
//   multiple of the file's size.
#include "app/molecules/DocumentReader.h"
#include "app/molecules/MoleculeLoader.h"

#include "chem/ChemDoc.h"
#include "chem/TreeRoot.h"

#include <benchmark/benchmark.h>

#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

const char* const Samples[] = {
    "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf", "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "/usr/share/RDKit/Data/NCI/first_200.props.sdf",         "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf",
    "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf"};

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

class Files
{
public:
    QString Path(int molecules)
    {
        auto found = m_paths.find(molecules);
        if (found != m_paths.end())
            return found->second;
        static const std::vector<std::string> records = SampleRecords();
        const QString path = m_folder.filePath(QStringLiteral("library-%1.sdf").arg(molecules));
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        for (int i = 0; i < molecules && !records.empty(); ++i)
            out << records[static_cast<std::size_t>(i) % records.size()];
        return m_paths[molecules] = path;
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
};

HostLoad LoadInHost(const QString& path)
{
    HostLoad load;
    QElapsedTimer timer;
    timer.start();
    QStringList problems;
    load.document = DocumentReader::Read(path, problems);
    MoleculeLoader* loader = MoleculeLoader::Of(load.document.get());
    if (!loader)
        return load;
    QObject::connect(loader, &MoleculeLoader::moleculesAdded, loader, [&load, &timer] {
        if (load.firstMilliseconds < 0.0)
            load.firstMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    });
    MoleculeLoader::WaitForAll();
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

// Peak resident memory above the idle host while 20,000 molecules load; run first, in a process that has loaded
// nothing yet.
void ReportPeakMemory()
{
    const QString path = TheFiles().Path(20000);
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
    std::size_t molecules = 0;
    for (auto _ : state) {
        HostLoad load = LoadInHost(path);
        if (!load.document) {
            state.SkipWithError("the file could not be opened");
            return;
        }
        first = load.firstMilliseconds;
        all = load.allMilliseconds;
        molecules = load.document->GetTreeRoot()->GetChildCount();
        state.PauseTiming();
        load.document.reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
    state.counters["molecules"] = static_cast<double>(molecules);
    state.counters["us_per_molecule"] = molecules ? all * 1000.0 / static_cast<double>(molecules) : 0.0;
}

}

BENCHMARK(OpenBabelReadsToEnd)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(HostLoads)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (!QFileInfo::exists(QString::fromLatin1(Samples[0]))) {
        std::fprintf(stderr, "bench_molecules needs the rdkit-data package\n");
        return 1;
    }
    ReportPeakMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
