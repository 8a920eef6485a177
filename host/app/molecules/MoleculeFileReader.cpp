#include "app/molecules/MoleculeFileReader.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>
#include <openbabel/op.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Horizontal gap between two molecules of one document, in drawing units (about one bond length).
constexpr double MoleculeGap = 1.5;

struct Extent
{
    double minX = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double minY = std::numeric_limits<double>::max();
    double maxY = std::numeric_limits<double>::lowest();
};

void EnsureDrawingCoordinates(OpenBabel::OBMol& mol)
{
    if (mol.GetDimension() == 2)
        return;
    if (OpenBabel::OBOp* layout = OpenBabel::OBOp::FindType("gen2D"))
        layout->Do(&mol);
}

Extent MeasureExtent(OpenBabel::OBMol& mol)
{
    Extent extent;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        extent.minX = std::min(extent.minX, atom->GetX());
        extent.maxX = std::max(extent.maxX, atom->GetX());
        extent.minY = std::min(extent.minY, atom->GetY());
        extent.maxY = std::max(extent.maxY, atom->GetY());
    }
    return extent;
}

std::string MoleculeLabel(OpenBabel::OBMol& mol, const QString& documentName, int number)
{
    const QString title = QString::fromStdString(mol.GetTitle()).trimmed();
    if (!title.isEmpty())
        return title.toStdString();
    return (number == 1 ? documentName : QStringLiteral("%1 %2").arg(documentName).arg(number)).toStdString();
}

// Adds the molecule with its left edge at left; returns its right edge.
double AddMolecule(TreeRoot& root, OpenBabel::OBMol& mol, const std::string& label, double left)
{
    EnsureDrawingCoordinates(mol);
    const Extent extent = MeasureExtent(mol);
    const double shiftX = left - extent.minX;
    const double shiftY = -(extent.minY + extent.maxY) / 2.0;
    auto* molecule = root.AddChild(std::make_unique<Molecule>(label));
    std::vector<Atom*> atoms;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        const char* element = OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum());
        atoms.push_back(molecule->AddChild(
            std::make_unique<Atom>(element, static_cast<int>(i), atom->GetX() + shiftX, atom->GetY() + shiftY)));
    }
    for (unsigned int i = 0; i < mol.NumBonds(); ++i) {
        OpenBabel::OBBond* bond = mol.GetBond(static_cast<int>(i));
        molecule->AddChild(std::make_unique<Bond>(atoms[bond->GetBeginAtomIdx() - 1], atoms[bond->GetEndAtomIdx() - 1],
                                                  static_cast<int>(bond->GetBondOrder())));
    }
    return mol.NumAtoms() == 0 ? left : extent.maxX + shiftX;
}

QString Problem(const QString& path, const QString& what)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
}

}

boost::shared_ptr<ChemDoc> MoleculeFileReader::Read(const QString& path, QStringList& problems)
{
    OpenBabel::obErrorLog.SetOutputLevel(OpenBabel::obError);
    OpenBabel::OBConversion conversion;
    OpenBabel::OBFormat* format = conversion.FormatFromExt(path.toStdString());
    if (!format || !conversion.SetInFormat(format)) {
        problems << Problem(path, QStringLiteral("the file extension names no molecule format Open Babel reads"));
        return {};
    }
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in || QFileInfo(path).isDir()) {
        problems << Problem(path, QStringLiteral("cannot read the molecule file"));
        return {};
    }
    const QString name = QFileInfo(path).completeBaseName();
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(name.toStdWString(), path.toStdWString()));
    OpenBabel::OBMol mol;
    int count = 0;
    double left = 0.0;
    while (conversion.Read(&mol, &in)) {
        if (mol.NumAtoms() > 0) {
            ++count;
            left = AddMolecule(*document->GetTreeRoot(), mol, MoleculeLabel(mol, name, count), left) + MoleculeGap;
        }
        mol.Clear();
    }
    if (count == 0) {
        problems << Problem(path, QStringLiteral("no molecule could be read from the file"));
        return {};
    }
    return document;
}
