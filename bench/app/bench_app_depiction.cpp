// The molecule drawing's costs: a depiction per ligand of a public 3D set (RDKit's layout and measured drawing), a
// repaint of a shown ligand by RDKit's drawer, a depiction and a full repaint of a 100,000-atom molecule, fitted
// (the skeleton) and zoomed in (only what is visible), showing such a molecule whole and zoomed in (target: under
// 5 s of processor time, with 3D coordinates or all at one point), and RDKit's layout and measured drawing of the
// first N atoms of a public protein structure, whose climb sets MoleculeDepiction::LayoutAtomLimit (the size whose
// layout still fits the drawing's budget).
#include "app/chemistry/ChemicalGraph.h"
#include "app/chemistry/DrawnStructure.h"
#include "app/depiction/MoleculeDepiction.h"
#include "app/documents/OpenedFile.h"
#include "app/viewer/MoleculeDrawing.h"

#include "DepictionCompletion.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

boost::shared_ptr<ChemDoc> g_ligands;
StructureDepictor::Request g_protein;

// The first atoms of the protein and the bonds among them, to be laid out.
StructureDepictor::Request ProteinPrefix(std::size_t atoms)
{
    StructureDepictor::Request prefix = g_protein;
    ChemicalGraph& graph = prefix.graph;
    graph.atoms.resize(std::min(atoms, graph.atoms.size()));
    const auto inside = static_cast<int>(graph.atoms.size());
    graph.bonds.erase(std::remove_if(graph.bonds.begin(), graph.bonds.end(),
                                     [inside](const auto& bond) { return bond.begin >= inside || bond.end >= inside; }),
                      graph.bonds.end());
    return prefix;
}

// A chain along a helix, with 3D coordinates as a large structure file gives them, or with every atom at one point.
std::unique_ptr<Molecule> Helix(std::size_t atoms, bool atOnePoint = false)
{
    auto molecule = std::make_unique<Molecule>("helix");
    Atom* previous = nullptr;
    for (std::size_t i = 0; i < atoms; ++i) {
        const double turn = static_cast<double>(i) * 0.6;
        const char* element = i % 5 == 0 ? "N" : "C";
        const int index = static_cast<int>(i + 1);
        Atom* atom = atOnePoint ? molecule->AddChild(std::make_unique<Atom>(element, index))
                                : molecule->AddChild(std::make_unique<Atom>(
                                      element, index, 2.0 * std::cos(turn) + 0.01 * static_cast<double>(i),
                                      2.0 * std::sin(turn), 0.5 * static_cast<double>(i % 7)));
        if (previous)
            molecule->AddChild(std::make_unique<Bond>(previous, atom));
        previous = atom;
    }
    return molecule;
}

void DepictLigand(benchmark::State& state)
{
    const TreeRoot& root = *g_ligands->GetTreeRoot();
    std::size_t next = 0;
    for (auto _ : state) {
        auto* molecule = static_cast<Molecule*>(root.GetChild(next++ % root.GetChildCount()));
        MoleculeDepiction depiction(*molecule);
        Complete(depiction);
        benchmark::DoNotOptimize(depiction.Extent());
    }
}

void DepictLargeMolecule(benchmark::State& state)
{
    const std::unique_ptr<Molecule> molecule = Helix(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        MoleculeDepiction depiction(*molecule);
        Complete(depiction);
        benchmark::DoNotOptimize(depiction.Extent());
    }
}

void LayOutProteinPrefix(benchmark::State& state)
{
    const StructureDepictor::Request request = ProteinPrefix(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string problem;
        benchmark::DoNotOptimize(DrawnStructure::Make(request, problem));
    }
}

// What a selection change or a zoom step costs on a shown ligand: RDKit's drawer paints it anew.
void PaintLigand(benchmark::State& state)
{
    MoleculeDrawing drawing;
    drawing.resize(800, 600);
    drawing.SetMolecule(static_cast<Molecule*>(g_ligands->GetTreeRoot()->GetChild(0)));
    drawing.show();
    while (drawing.IsLayingOut())
        QCoreApplication::processEvents();
    for (auto _ : state) {
        drawing.RefreshSelection();
        benchmark::DoNotOptimize(drawing.grab());
    }
}

void PaintLargeMolecule(benchmark::State& state)
{
    const std::unique_ptr<Molecule> molecule = Helix(100000);
    MoleculeDrawing drawing;
    drawing.resize(800, 600);
    drawing.SetMolecule(molecule.get());
    for (int i = 0; i < state.range(0); ++i)
        drawing.ZoomIn();
    drawing.show();
    for (auto _ : state) {
        // A selection change repaints everything.
        drawing.RefreshSelection();
        benchmark::DoNotOptimize(drawing.grab());
    }
}

// What a user waits for on opening such a molecule: the depiction, the whole drawing, then thirty steps of zoom.
void ShowLargeMolecule(benchmark::State& state)
{
    const std::unique_ptr<Molecule> molecule = Helix(100000, state.range(0) != 0);
    for (auto _ : state) {
        MoleculeDrawing drawing;
        drawing.resize(800, 600);
        drawing.show();
        drawing.SetMolecule(molecule.get());
        benchmark::DoNotOptimize(drawing.grab());
        for (int i = 0; i < 30; ++i)
            drawing.ZoomIn();
        benchmark::DoNotOptimize(drawing.grab());
    }
}

}

BENCHMARK(DepictLigand)->Unit(benchmark::kMillisecond);
BENCHMARK(DepictLargeMolecule)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintLigand)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutProteinPrefix)->ArgName("atoms")->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);
// Near the limit a single layout takes seconds: one iteration each.
BENCHMARK(LayOutProteinPrefix)->ArgName("atoms")->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintLargeMolecule)->ArgName("zoom steps")->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowLargeMolecule)->ArgName("at one point")->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(
    benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList problems;
    const auto ligands = OpenedFile::Open(QStringLiteral(LIGAND_SET), {OpenedFile::Reading::AtOnce, {}}, problems);
    if (!ligands) {
        std::fprintf(stderr, "%s\n", qPrintable(problems.join('\n')));
        return 1;
    }
    const QString proteinFile = QStringLiteral(RDKIT_DATA "/Contrib/CalcLigRMSD/data/5dpv.pdb");
    const auto protein = OpenedFile::Open(proteinFile, {OpenedFile::Reading::AtOnce, {}}, problems);
    if (!protein) {
        std::fprintf(stderr, "%s\n", qPrintable(problems.join('\n')));
        return 1;
    }
    g_ligands = ligands->Document();
    g_protein =
        MoleculeDepiction(*static_cast<Molecule*>(protein->Document()->GetTreeRoot()->GetChild(0))).LayoutInput();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
