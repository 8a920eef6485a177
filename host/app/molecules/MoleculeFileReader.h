#pragma once

#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <istream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

class ChemDoc;
class GzipFileBuffer;
class Molecule;
struct stat;

namespace OpenBabel {
class OBConversion;
class OBMol;
}

// Reads a molecule file with Open Babel, one record at a time: SDF/MOL (V2000 and V3000), MOL2, PDB and the other
// formats Open Babel knows, chosen by extension; a further ".gz" means gzip-compressed. Each record becomes one
// Molecule labelled with its title (or "<document> <record>"), whose atoms keep the file's order, labels
// (element + number, "N3"), coordinates and formal charges, and whose bonds keep their order. Molecules hold their
// atoms and bonds compactly until someone asks for them.
//
// SDF and MOL2 records are cut apart before Open Babel reads them, so a record it cannot read is reported and the
// next one read; in other formats reading stops at such a record.
class MoleculeFileReader
{
public:
    explicit MoleculeFileReader(const QString& path);
    ~MoleculeFileReader();

    MoleculeFileReader(const MoleculeFileReader&) = delete;
    MoleculeFileReader& operator=(const MoleculeFileReader&) = delete;

    // Why the path cannot be opened as a document ("does not exist", "is a folder", "is not a regular file",
    // "cannot be read: <reason>"); empty when it can. Never blocks, also not on a FIFO.
    static QString FileProblem(const QString& path);
    // The document name of a molecule file: its base name without ".gz" and the format extension.
    static QString DocumentName(const QString& path);

    // False, with the problem (without the path), when the file cannot be read as a molecule file.
    bool Open(QString& problem);
    // Reads the next record: true with a molecule (and maybe a note about it), or with no molecule and the problem
    // of an unreadable record; false at the end of the file.
    bool ReadNext(std::unique_ptr<Molecule>& molecule, QString& problem);
    // Problems found once the end is reached: no molecule at all, a damaged compressed file, a file changed or
    // removed while it was read. Texts without the path.
    QStringList FinalProblems() const;
    // The part of the file read, from 0 to 1.
    double Progress() const;
    int MoleculeCount() const;

    // The whole file at once on the calling thread. Null when no molecule could be read; every problem is appended
    // to problems as a text naming the file.
    static boost::shared_ptr<ChemDoc> Read(const QString& path, QStringList& problems);
    // Open Babel keeps global state (its message log, its plug-in tables); every use of it in the application
    // holds this lock.
    static std::mutex& OpenBabelMutex();

private:
    // How records are cut apart before Open Babel reads them.
    enum class Records { Sdf, Mol2, WholeStream };
    struct FileIdentity
    {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified = 0;
    };

    bool ReadRecordText(std::string& text);
    bool ReadSdfRecord(std::string& text);
    bool ReadMol2Record(std::string& text);
    std::unique_ptr<Molecule> Convert();
    QString ReasonOfFailure() const;
    static bool IdentityOf(const QString& path, FileIdentity& identity);
    static FileIdentity IdentityOf(const struct stat& status);

    QString m_path;
    QString m_name;
    std::unique_ptr<OpenBabel::OBConversion> m_conversion;
    std::unique_ptr<OpenBabel::OBMol> m_mol;
    std::unique_ptr<GzipFileBuffer> m_buffer;
    std::unique_ptr<std::istream> m_stream;
    std::istringstream m_recordStream;
    std::string m_pendingLine;
    Records m_records = Records::WholeStream;
    FileIdentity m_openedIdentity;
    int m_recordNumber = 0;
    int m_moleculeCount = 0;
    bool m_atEnd = false;
    bool m_stoppedAtBadRecord = false;
};
