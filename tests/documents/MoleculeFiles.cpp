/*
 * Helpers for document tests. They build synthetic molecule libraries and PDB atom blocks, open
 * files through OpenedFile, and reach molecules and bonds in the loaded ChemDoc tree. Load waits
 * for a library to be indexed before reading its problems. Optionally, it visits every molecule
 * first.
 */
#include "MoleculeFiles.h"

#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

// Repeats records cyclically up to count. Each record's first line, its title, is replaced by
// "mol-" and its 1-based number padded to five digits, for example "mol-00003". The record at
// position needle is titled "needle" instead.
QByteArray Library(const QList<QByteArray>& records, int count, int needle)
{
    QByteArray library;
    for (int i = 0; i < count; ++i) {
        const QByteArray& record = records[i % records.size()];
        const QByteArray title = i + 1 == needle
                                     ? QByteArray("needle")
                                     : QByteArray("mol-") + QByteArray::number(i + 1).rightJustified(5, '0');
        library += title + record.mid(record.indexOf('\n'));
    }
    return library;
}

// Places count carbon atoms on a cube of side points per edge. For i = 5 and side 2, x is
// 1·spacing, y is (5/2)%2 = 0 and z is 5/4 = 1 times the spacing.
QByteArray GridAtoms(int count, int side, double spacing)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QStringLiteral("HETATM%1  C   GRD A   1    %2%3%4  1.00  0.00           C\n")
                     .arg(i + 1, 5)
                     .arg((i % side) * spacing, 8, 'f', 3)
                     .arg((i / side % side) * spacing, 8, 'f', 3)
                     .arg((i / (side * side)) * spacing, 8, 'f', 3)
                     .toLatin1();
    return lines;
}

OpenedFile::Options WithRecordHook(std::function<void(int)> hook)
{
    return {OpenedFile::Reading::OnThread, std::move(hook)};
}

Loaded Load(const QString& path, bool parse, const OpenedFile::Options& options)
{
    Loaded loaded;
    loaded.file = OpenedFile::Open(path, options, loaded.problems);
    if (!loaded.file)
        return loaded;
    loaded.document = loaded.file->Document();
    if (loaded.file->Library()) {
        // Indexing must finish before the tree's molecule count and the file's problems are
        // complete.
        loaded.file->WaitUntilIndexed();
        if (parse) {
            TreeRoot* root = loaded.document->GetTreeRoot();
            // Asks each molecule for its children so that every record is visited before the
            // problems are collected.
            for (std::size_t i = 0; i < root->GetChildCount(); ++i)
                root->GetChild(i)->GetChildCount();
        }
        loaded.problems << loaded.file->Problems();
    }
    return loaded;
}

int MoleculeCount(const ChemDoc& document)
{
    return static_cast<int>(document.GetTreeRoot()->GetChildCount());
}

Molecule* MoleculeAt(const ChemDoc& document, int index)
{
    return static_cast<Molecule*>(document.GetTreeRoot()->GetChild(static_cast<std::size_t>(index)));
}

// Returns the n-th bond of the molecule, counting from 1. n = 0 returns null.
Bond* BondOf(Molecule& molecule, int n)
{
    DescendentIterator bonds(&molecule, Bond::classType, false, Iterator::Ignore);
    Object* bond = nullptr;
    for (int i = 0; i < n; ++i)
        bond = bonds.GetNext();
    return static_cast<Bond*>(bond);
}
