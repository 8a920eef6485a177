#pragma once

// Molecule files for the tests of documents and of molecule windows: the public ligand set cut into records,
// libraries made of copies of them, and files opened as orra-host opens them.

#include "app/documents/OpenedFile.h"

#include "RecordFiles.h"

#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Bond;
class ChemDoc;
class Molecule;
class QTemporaryDir;

// cdk2.sdf of the rdkit-data package.
inline const QString Cdk2 = QStringLiteral(RDKIT_DATA "/Contrib/Fastcluster/testdata/cdk2.sdf");

// A library of copies of the records, each titled "mol-<n>" (1-based, five digits), with "needle" at position
// needle.
QByteArray Library(const QList<QByteArray>& records, int count, int needle);

// PDB lines of that many carbon atoms on a cubic grid, side atoms to an edge, spacing apart.
QByteArray GridAtoms(int count, int side, double spacing);

struct Loaded
{
    std::shared_ptr<OpenedFile> file;
    boost::shared_ptr<ChemDoc> document;
    QStringList problems;
};

// Options that call the hook on the indexing thread after each block handed over.
OpenedFile::Options WithRecordHook(std::function<void(int)> hook);

// Opens the file as the host does and waits until it is indexed; with parse, every record is then parsed too, so
// that the problems of records are among the problems.
Loaded Load(const QString& path, bool parse = false,
            const OpenedFile::Options& options = OpenedFile::Options(OpenedFile::Reading::OnThread));

int MoleculeCount(const ChemDoc& document);
Molecule* MoleculeAt(const ChemDoc& document, int index);
// The n-th bond (1-based) of a molecule.
Bond* BondOf(Molecule& molecule, int n);
