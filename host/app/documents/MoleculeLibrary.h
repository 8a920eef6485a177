#pragma once

#include "app/chemistry/RecordParser.h"
#include "app/records/FileIdentity.h"
#include "app/records/RecordIndex.h"
#include "app/records/RecordLimits.h"
#include "app/records/RecordScanner.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ChemDoc;
class DataItemFinder;
class GzipAccessIndex;
class IndexedMolecule;
class Molecule;
class RecordBytes;
class RecordSearch;
class WorkerThread;

// The records of one molecule file, found by its index, and their molecules parsed when first needed. The most
// recently parsed records are kept in a bounded cache, and so are the parsed molecule nodes: once more than
// ParsedMolecules are parsed, the oldest that are releasable (see IndexedMolecule) forget their atoms and bonds, from
// the event loop, so that no view is in the middle of asking the model for rows. A record is only parsed from the
// version of the file that was indexed; once the file changed on disk, parsing stops and fileChanged is sent. Used
// on the thread that made it; large records asked for with ParseSoon are parsed on its owner's parsing thread.
class MoleculeLibrary : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t CacheSize = 64;
    static constexpr std::size_t ParsedMolecules = 64;
    // Records up to this long are parsed at once even by ParseSoon: a ligand's record takes a few milliseconds, and
    // even 200 atoms packed on a grid (the toolkit's worst case, its bond and ring perception growing tenfold with
    // each doubling) stay near 0.1 s.
    static constexpr std::uint32_t SmallRecordBytes = 16 * 1024;

    // When parsed molecules beyond the bound are released: from the event loop, for a document views show, or at
    // once, where no event loop turns.
    enum class Releasing
    {
        FromEventLoop,
        AtOnce,
    };

    // A compressed file is read from its access points (null: from its start).
    MoleculeLibrary(const QString& path, const FileIdentity& identity, Releasing releasing,
                    std::shared_ptr<const GzipAccessIndex> accessIndex = nullptr);
    ~MoleculeLibrary() override;

    // A document for the library's molecules that keeps the library until the document is gone.
    static boost::shared_ptr<ChemDoc> MakeDocument(const boost::shared_ptr<MoleculeLibrary>& library,
                                                   const QString& name);

    // The library that reads the file again for the same document; this one keeps it as long as the document
    // keeps this one (see MakeDocument).
    void HandOverTo(const boost::shared_ptr<MoleculeLibrary>& successor);
    // Where ParseSoon parses large records; null (the default): at once. The thread must stop before the library
    // goes.
    void SetParsingThread(WorkerThread* thread);
    // Appends a record found by the index; returns its 0-based number.
    std::size_t Add(const ScannedRecord& record);
    std::size_t Count() const;
    // The record's molecule, from the cache or parsed now; never null. Its problem, or its notes, are sent once
    // with recordProblem. The label is the record's molecule's, which its bytes must still give: bytes that no
    // longer cut into that one record with that title are another version of the file.
    std::shared_ptr<const ParsedRecord> Parse(std::size_t record, const std::string& label);
    // As Parse when the record's molecule is at hand (cached, small, refused, or no parsing thread); otherwise null:
    // the record's bytes are read now and parsed on the parsing thread, and recordParsed is sent once Parse has it.
    std::shared_ptr<const ParsedRecord> ParseSoon(std::size_t record, const std::string& label);
    // The first record, from record from on and wrapping around, whose text the finder matches; -1 when none does,
    // or the library's records are not SD records, or the file changed on disk. Reads the records' bytes in long
    // runs and parses none.
    long long Find(const DataItemFinder& finder, std::size_t from);
    // The same search, to run on a thread of its own; null when there is nothing to search (see Find).
    std::unique_ptr<RecordSearch> MakeSearch();
    // Bookkeeping of the parsed molecule nodes, by IndexedMolecule.
    void Filled(IndexedMolecule& molecule);
    void Forget(IndexedMolecule& molecule);
    std::size_t ParsedMoleculeCount() const;

signals:
    // Around a parsed molecule forgetting its atoms and bonds; rows is the number of its children that exist as
    // nodes (0 when none were built).
    void moleculeAboutToBeReleased(Molecule* molecule, int rows);
    void moleculeReleased(Molecule* molecule);
    // A text naming the file and the record.
    void recordProblem(const QString& problem);
    // A record ParseSoon left to the parsing thread is parsed.
    void recordParsed(qulonglong record);
    void fileChanged();

private:
    // Deletes the document and keeps the library until then.
    struct Keeper
    {
        boost::shared_ptr<MoleculeLibrary> library;
        void operator()(ChemDoc* document) const;
    };

    std::shared_ptr<const ParsedRecord> ParseFromFile(std::size_t record, const std::string& label);
    // Reads the record's bytes for parsing; a refusal (too large, unreadable, the file changed) instead, or null.
    std::shared_ptr<const ParsedRecord> ReadForParsing(std::size_t record, const std::string& label,
                                                       std::string& bytes);
    void TakeParsed(std::size_t record, const std::shared_ptr<const ParsedRecord>& parsed);
    // The record, or a refusal naming the atom limit it is beyond.
    std::shared_ptr<const ParsedRecord> WithinLimits(std::shared_ptr<const ParsedRecord> parsed) const;
    bool IsIndexedRecord(const std::string& bytes, std::size_t record, const std::string& label) const;
    void NoteChanged();
    // Records first.. that lie in one run of bytes of the file, at most RunBytes long (at least one record).
    bool ReadBytes(std::uint64_t offset, std::string& bytes);
    void ReleaseOldest();
    void Remember(std::size_t record, const std::shared_ptr<const ParsedRecord>& parsed);
    void Report(std::size_t record, const ParsedRecord& parsed);

    QString m_path;
    FileIdentity m_identity;
    RecordParser m_parser;
    RecordFormat m_format;
    QString m_documentName;
    Releasing m_releasing;
    RecordLimits m_limits;
    // Where each record's bytes are: a million records cost 12 MB.
    RecordIndex m_index;
    // Records of formats without a boundary rule, parsed while they were found.
    std::unordered_map<std::size_t, std::shared_ptr<const ParsedRecord>> m_parsedWhileIndexed;
    std::list<std::pair<std::size_t, std::shared_ptr<const ParsedRecord>>> m_cache;
    std::unordered_map<std::size_t, decltype(m_cache)::iterator> m_cached;
    std::unordered_set<std::size_t> m_reported;
    WorkerThread* m_parsingThread = nullptr;
    // Records on the parsing thread.
    std::unordered_set<std::size_t> m_parsing;
    // Parsed molecule nodes, oldest first.
    std::vector<IndexedMolecule*> m_parsedMolecules;
    bool m_releasePosted = false;
    boost::shared_ptr<MoleculeLibrary> m_successor;
    // Null when the file could not be opened again as the indexed file.
    std::unique_ptr<RecordBytes> m_bytes;
    bool m_changed = false;
};
