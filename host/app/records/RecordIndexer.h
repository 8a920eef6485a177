#pragma once

#include "app/records/FileIdentity.h"
#include "app/records/RecordScanner.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class GzipAccessIndex;
class RecordStreamReader;

// Builds a molecule file's record index: reads the file once in large blocks (inflating a ".gz" on the way, and
// placing its access points) and cuts it into records by the rules of its format, without parsing them. Formats
// without a boundary rule are read record by record by the stream reader instead. Runs on any one thread; owns the
// open file.
class RecordIndexer
{
public:
    RecordIndexer(const QString& path, std::unique_ptr<RecordStreamReader> streamReader);
    ~RecordIndexer();

    RecordIndexer(const RecordIndexer&) = delete;
    RecordIndexer& operator=(const RecordIndexer&) = delete;

    // False, with the problem (without the path), when the file cannot be read as a molecule file.
    bool Open(QString& problem);

    // Hands over the records found so far, with the part of the file read (0 to 1000), after each block.
    using Deliver = std::function<void(std::vector<ScannedRecord>& records, int permille)>;
    // Reads to the end of the file or until cancelled.
    void Run(const std::atomic<bool>& cancelled, const Deliver& deliver);
    // What is wrong once the end is reached (a damaged compressed file, a file changed or removed while it was
    // read, no record at all). Texts without the path.
    QStringList FinalProblems(std::size_t records) const;

    const QString& Path() const;
    const FileIdentity& Identity() const;
    // The access points of a gzip-compressed file, placed while Run reads it; null for other files.
    const std::shared_ptr<GzipAccessIndex>& AccessIndex() const;

private:
    void Scan(const std::atomic<bool>& cancelled, const Deliver& deliver);
    void ScanCompressed(const std::atomic<bool>& cancelled, const Deliver& deliver);
    void ReadByParsing(const std::atomic<bool>& cancelled, const Deliver& deliver);
    int Permille(long long offset) const;

    QString m_path;
    RecordFormat m_format;
    std::unique_ptr<RecordStreamReader> m_streamReader;
    int m_descriptor = -1;
    FileIdentity m_identity;
    std::shared_ptr<GzipAccessIndex> m_accessIndex;
    QString m_readError;
};
