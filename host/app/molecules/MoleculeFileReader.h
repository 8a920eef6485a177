#pragma once

#include <QStringList>

#include <boost/shared_ptr.hpp>

class ChemDoc;
class QString;

// Reads a molecule file in any format Open Babel knows by its extension (SDF/MOL, MOL2, ...) into a document
// holding one Molecule per structure of the file. Atoms are labelled element + index within their molecule ("N3")
// and keep the file's order, coordinates and formal charges.
class MoleculeFileReader
{
public:
    // The document is named after the file's base name. Null when nothing could be read; every problem is appended
    // to problems as a text naming the file.
    static boost::shared_ptr<ChemDoc> Read(const QString& path, QStringList& problems);
};
