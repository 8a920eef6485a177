#pragma once

#include "app/molecules/FileIdentity.h"
#include "app/molecules/RecordParser.h"
#include "app/molecules/RecordScanner.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef struct gzFile_s* gzFile;

// The records of one molecule file, found by its index, and their molecules parsed when first needed. The most
// recently parsed records are kept in a bounded cache. A record is only parsed from the version of the file that
// was indexed; once the file changed on disk, parsing stops and fileChanged is sent. Used on the thread that made
// it.
class MoleculeLibrary : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t CacheSize = 64;

    MoleculeLibrary(const QString& path, const FileIdentity& identity);
    ~MoleculeLibrary() override;

    // Appends a record found by the index; returns its 0-based number.
    std::size_t Add(const ScannedRecord& record);
    std::size_t Count() const;
    // The record's molecule, from the cache or parsed now; never null. Its problem, or its notes, are sent once
    // with recordProblem.
    std::shared_ptr<const ParsedRecord> Parse(std::size_t record);

signals:
    // A text naming the file and the record.
    void recordProblem(const QString& problem);
    void fileChanged();

private:
    struct Entry
    {
        std::uint64_t offset;
        std::uint64_t length;
        std::shared_ptr<const ParsedRecord> parsed;
    };

    std::shared_ptr<const ParsedRecord> ParseFromFile(const Entry& entry);
    bool ReadBytes(const Entry& entry, std::string& bytes);
    void Remember(std::size_t record, const std::shared_ptr<const ParsedRecord>& parsed);
    void Report(std::size_t record, const ParsedRecord& parsed);

    QString m_path;
    FileIdentity m_identity;
    RecordParser m_parser;
    std::vector<Entry> m_entries;
    std::list<std::pair<std::size_t, std::shared_ptr<const ParsedRecord>>> m_cache;
    std::unordered_map<std::size_t, decltype(m_cache)::iterator> m_cached;
    std::unordered_set<std::size_t> m_reported;
    int m_descriptor = -1;
    gzFile m_compressed = nullptr;
    bool m_changed = false;
};
