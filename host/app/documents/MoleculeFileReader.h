#pragma once

#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ChemDoc;
class MoleculeLibrary;
class RecordIndexer;
struct ScannedRecord;

// Opening a molecule file as a document: SDF/MOL (V2000 and V3000), MOL2, PDB and the other formats Open Babel
// knows, chosen by extension; a further ".gz" means gzip-compressed. The document has one molecule per record of
// the file, labelled with the record's title (or "<document> <record>"), parsed when first needed; atoms keep the
// file's order, labels (element + number, "N3"), coordinates and formal charges, and bonds keep their order.
class MoleculeFileReader
{
public:
    // Why the path cannot be opened as a document ("does not exist", "is a folder", "is not a regular file",
    // "cannot be read: <reason>"); empty when it can. Never blocks, also not on a FIFO.
    static QString FileProblem(const QString& path);
    // The document name of a molecule file: its base name without ".gz" and the format extension.
    static QString DocumentName(const QString& path);
    // The label of a record's molecule: its title, or the document name with the 1-based record number.
    static std::string LabelOf(const ScannedRecord& record, std::size_t number, const QString& documentName);
    // An indexer for the file, not opened yet, that parses the records of formats without a boundary rule.
    static std::unique_ptr<RecordIndexer> Indexer(const QString& path);
    // Adds the records to the library and a molecule for each to the document; the problems the index found in
    // them are appended, each naming the file.
    static void AddMolecules(const std::vector<ScannedRecord>& records, MoleculeLibrary& library, ChemDoc& document,
                             QStringList& problems);
};
