#pragma once

#include "app/records/FileIdentity.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

typedef struct gzFile_s* gzFile;

class GzipAccessIndex;

// Reads records' bytes by their offset in the (uncompressed) file, from a descriptor of its own: with pread from a
// plain file; from a compressed one through its gzip access points, or else by inflating from where its stream is.
// One reader per thread.
class RecordBytes
{
public:
    // Null when the file cannot be opened or is no longer the file of that identity. The access index is used for a
    // compressed file only.
    static std::unique_ptr<RecordBytes> Open(const QString& path, const FileIdentity& identity,
                                             std::shared_ptr<const GzipAccessIndex> accessIndex);
    ~RecordBytes();

    RecordBytes(const RecordBytes&) = delete;
    RecordBytes& operator=(const RecordBytes&) = delete;

    // Another reader of the same file, with a descriptor of its own, for another thread.
    std::unique_ptr<RecordBytes> Reopened(const QString& path) const;
    // Fills bytes (sized by the caller) from the offset on; false when the file ends first or cannot be read.
    bool Read(std::uint64_t offset, std::string& bytes);

private:
    RecordBytes(int descriptor, const FileIdentity& identity, std::shared_ptr<const GzipAccessIndex> accessIndex);

    int m_descriptor;
    FileIdentity m_identity;
    gzFile m_compressed = nullptr;
    std::shared_ptr<const GzipAccessIndex> m_accessIndex;
};
