#pragma once

#include <QStringList>

#include <boost/shared_ptr.hpp>

class ChemDoc;
class QString;

// Opens a file as a molecule-window document: query files (*.chm, *.enc) become query models, everything else is
// read as a molecule file.
class DocumentReader
{
public:
    // Null when the file cannot be opened; problems (naming the file and what is wrong with it: "does not exist",
    // "is a folder", "is not a regular file", "cannot be read: <reason>", an unknown format) are appended. A molecule
    // document comes back empty and fills as a MoleculeLoader reads it (see MoleculeLoader::Of); without a
    // QCoreApplication it is read at once.
    static boost::shared_ptr<ChemDoc> Read(const QString& path, QStringList& problems);
    static bool IsQueryFile(const QString& path);
    // The extensions of the molecule files it reads, each also read with a further ".gz"; query files aside.
    static QStringList MoleculeExtensions();
};
