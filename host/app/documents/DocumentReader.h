#pragma once

#include <QStringList>

class QString;

// The kinds of files a molecule window opens (see OpenedFile): query files (*.chm, *.enc) become query models,
// everything else is read as a molecule file.
class DocumentReader
{
public:
    static bool IsQueryFile(const QString& path);
    // The extensions of the molecule files it reads, each also read with a further ".gz"; query files aside.
    static QStringList MoleculeExtensions();
};
