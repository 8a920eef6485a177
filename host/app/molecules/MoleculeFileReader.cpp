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

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <memory>
#include <vector>

namespace {

std::string MoleculeLabel(OpenBabel::OBMol& mol, const QString& documentName, int number)
{
    const QString title = QString::fromStdString(mol.GetTitle()).trimmed();
    if (!title.isEmpty())
        return title.toStdString();
    return (number == 1 ? documentName : QStringLiteral("%1 %2").arg(documentName).arg(number)).toStdString();
}

// Atoms keep their file order, coordinates and charges: torsion texts number atoms as the file does.
void AddMolecule(TreeRoot& root, OpenBabel::OBMol& mol, const std::string& label)
{
    auto* molecule = root.AddChild(std::make_unique<Molecule>(label));
    std::vector<Atom*> atoms;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        const char* element = OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum());
        atoms.push_back(molecule->AddChild(std::make_unique<Atom>(element, static_cast<int>(i), atom->GetX(),
                                                                  atom->GetY(), atom->GetZ(),
                                                                  atom->GetFormalCharge())));
    }
    for (unsigned int i = 0; i < mol.NumBonds(); ++i) {
        OpenBabel::OBBond* bond = mol.GetBond(static_cast<int>(i));
        molecule->AddChild(std::make_unique<Bond>(atoms[bond->GetBeginAtomIdx() - 1], atoms[bond->GetEndAtomIdx() - 1],
                                                  static_cast<int>(bond->GetBondOrder())));
    }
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
    while (conversion.Read(&mol, &in)) {
        if (mol.NumAtoms() > 0) {
            ++count;
            AddMolecule(*document->GetTreeRoot(), mol, MoleculeLabel(mol, name, count));
        }
        mol.Clear();
    }
    if (count == 0) {
        problems << Problem(path, QStringLiteral("no molecule could be read from the file"));
        return {};
    }
    return document;
}
