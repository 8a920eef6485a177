// The molecule drawing's costs: a depiction per ligand of a public 3D set (Open Babel's 2D layout), a depiction and
// a full repaint of a 100,000-atom molecule, fitted (the skeleton) and zoomed in (only what is visible), showing such
// a molecule whole and zoomed in (target: under 5 s of processor time, with 3D coordinates or all at one point), and
// Open Babel's 2D layout of the first N atoms of a public protein structure, whose steep climb sets
// MoleculeDepiction::LayoutAtomLimit (the size whose layout still fits the drawing's budget).
#include "app/chemistry/DepictionLayout.h"
#include "app/depiction/MoleculeDepiction.h"
#include "app/documents/OpenedFile.h"
#include "app/viewer/MoleculeDrawing.h"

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

namespace {

boost::shared_ptr<ChemDoc> g_ligands;
DepictionLayout::Input g_protein;

// The first atoms of the protein and the bonds among them, to be laid out.
DepictionLayout::Input ProteinPrefix(std::size_t atoms)
{
    DepictionLayout::Input prefix = g_protein;
    prefix.layOut = true;
    atoms = std::min(atoms, prefix.elements.size());
    prefix.elements.resize(atoms);
    prefix.coordinates.resize(atoms);
    prefix.charges.resize(atoms);
    const auto inside = static_cast<int>(atoms);
    prefix.bonds.erase(std::remove_if(prefix.bonds.begin(), prefix.bonds.end(),
                                      [inside](const auto& bond) { return bond[0] >= inside || bond[1] >= inside; }),
                       prefix.bonds.end());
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
        benchmark::DoNotOptimize(depiction.Extent());
    }
}

void DepictLargeMolecule(benchmark::State& state)
{
    const std::unique_ptr<Molecule> molecule = Helix(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        MoleculeDepiction depiction(*molecule);
        benchmark::DoNotOptimize(depiction.Extent());
    }
}

void LayOutProteinPrefix(benchmark::State& state)
{
    const DepictionLayout::Input input = ProteinPrefix(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DepictionLayout::Compute(input, true).positions.size());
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
// Past the limit a single layout takes many seconds: one iteration each.
BENCHMARK(LayOutProteinPrefix)->ArgName("atoms")->DenseRange(20, 70, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutProteinPrefix)->ArgName("atoms")->Arg(75)->Arg(80)->Arg(90)->Arg(100)->Arg(120)->Iterations(1)->Unit(
    benchmark::kMillisecond);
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
