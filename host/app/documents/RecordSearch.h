#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct gzFile_s* gzFile;

class DataItemFinder;
class GzipAccessIndex;

// A search through SD records' text that needs nothing of the library it came from, so that it may run on a thread
// of its own while the library goes on reading and indexing: the records' places as they were when it was made and
// a reader of its own for their bytes (its own descriptor of the file, and the gzip access index, or its own gzip
// stream). Reads
// the records in long runs and parses none.
class RecordSearch
{
public:
    // Called after each run with the records looked at and their total; the search stops when it returns false.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;

    // Takes the descriptor, opened for it alone (-1 when the file could not be opened).
    RecordSearch(std::vector<std::uint64_t> offsets, std::vector<std::uint32_t> lengths, int descriptor,
                 std::shared_ptr<const GzipAccessIndex> accessIndex, bool compressed);
    ~RecordSearch();

    RecordSearch(const RecordSearch&) = delete;
    RecordSearch& operator=(const RecordSearch&) = delete;

    // The first record, from record from on and wrapping around, whose text the finder matches; -1 when none does,
    // the bytes cannot be read, or progress stopped it.
    long long Find(const DataItemFinder& finder, std::size_t from, const Progress& progress = Progress());

private:
    std::size_t RunEnd(std::size_t first) const;
    bool ReadBytes(std::uint64_t offset, std::string& bytes);

    std::vector<std::uint64_t> m_offsets;
    std::vector<std::uint32_t> m_lengths;
    int m_descriptor = -1;
    std::shared_ptr<const GzipAccessIndex> m_accessIndex;
    gzFile m_compressed = nullptr;
};
