// Laying out and drawing molecules with RDKit, from the graph Open Babel's reading gives (reading is not measured).
// Figures to read:
// - LigandLayout: median_ms over every record of egfr and cdk2 (3D docked ligands with hydrogens), laid out in 2D
//   with the drawn molfile written; target at most 16 ms;
// - PeptideLayout/156 and /500: a linear peptide of that many heavy atoms, laid out the same way; targets 200 ms
//   and 2 s;
// - LigandDrawing: the same ligands with the SVG drawing as well.
#include "app/chemistry/OpenBabelGraph.h"
#include "app/chemistry/StructureDepictor.h"

#include <benchmark/benchmark.h>

#include <openbabel/mol.h>
#include <openbabel/obconversion.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

ChemicalGraph Read(const char* format, const std::string& text)
{
    OpenBabel::OBConversion conversion;
    OpenBabel::OBMol mol;
    conversion.SetInFormat(format);
    conversion.ReadString(&mol, text);
    return OpenBabelGraph::From(mol);
}

const std::vector<ChemicalGraph>& Ligands()
{
    static const std::vector<ChemicalGraph> ligands = [] {
        std::vector<ChemicalGraph> graphs;
        for (const char* path : {RDKIT_DATA "/Contrib/PBF/testData/egfr.sdf",
                                 RDKIT_DATA "/Contrib/Fastcluster/testdata/cdk2.sdf"}) {
            std::ifstream file(path);
            std::string line;
            std::string record;
            while (std::getline(file, line)) {
                record += line + '\n';
                if (line.compare(0, 4, "$$$$") == 0) {
                    graphs.push_back(Read("sdf", record));
                    record.clear();
                }
            }
        }
        return graphs;
    }();
    return ligands;
}

int HeavyAtoms(const ChemicalGraph& graph)
{
    return static_cast<int>(std::count_if(graph.atoms.begin(), graph.atoms.end(),
                                          [](const ChemicalGraph::Atom& atom) { return atom.element > 1; }));
}

// A linear peptide of residues in turn until it has at least the given number of heavy atoms.
ChemicalGraph Peptide(int heavyAtoms)
{
    const char* const sideChains[] = {"C", "CO", "Cc1ccccc1", "CCCCN", "CC(=O)O", "CC(C)C", "Cc1c[nH]c2ccccc12",
                                      "Cc1ccc(O)cc1", "CCCNC(=N)N", ""};
    std::string smiles = "N";
    ChemicalGraph graph;
    for (std::size_t i = 0; HeavyAtoms(graph) < heavyAtoms; ++i) {
        const std::string side = sideChains[i % std::size(sideChains)];
        smiles += side.empty() ? "CC(=O)N" : "[C@@H](" + side + ")C(=O)N";
        graph = Read("smi", smiles.substr(0, smiles.size() - 1) + "O");
    }
    return graph;
}

void Layout(benchmark::State& state, const ChemicalGraph& graph, bool drawing)
{
    StructureDepictor::Request request;
    request.graph = graph;
    if (drawing) {
        request.width = 400;
        request.height = 300;
    }
    const auto result = StructureDepictor::Depict(request);
    if (!result.problem.empty())
        state.SkipWithError(result.problem.c_str());
}

void Ligands(benchmark::State& state, bool drawing)
{
    const std::vector<ChemicalGraph>& ligands = Ligands();
    std::vector<double> times;
    for (auto _ : state) {
        for (const ChemicalGraph& ligand : ligands) {
            const auto start = std::chrono::steady_clock::now();
            Layout(state, ligand, drawing);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["ligands"] = static_cast<double>(ligands.size());
}

void LigandLayout(benchmark::State& state)
{
    Ligands(state, false);
}

void LigandDrawing(benchmark::State& state)
{
    Ligands(state, true);
}

void PeptideLayout(benchmark::State& state)
{
    const ChemicalGraph peptide = Peptide(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Layout(state, peptide, false);
    state.counters["heavy_atoms"] = HeavyAtoms(peptide);
}

}

BENCHMARK(LigandLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LigandDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeptideLayout)->Arg(156)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
