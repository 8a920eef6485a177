#pragma once

#include "app/records/RecordIndex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataItemFinder;
class RecordBytes;

// A search through SD records' text that needs nothing of the library it came from, so that it may run on a thread
// of its own while the library goes on reading and indexing: the records' places as they were when it was made and
// a reader of its own for their bytes. Reads the records in long runs and parses none.
class RecordSearch
{
public:
    // Called after each run with the records looked at and their total; the search stops when it returns false.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;

    // A null reader: the file could not be opened, and nothing is found.
    RecordSearch(RecordIndex index, std::unique_ptr<RecordBytes> bytes);
    ~RecordSearch();

    RecordSearch(const RecordSearch&) = delete;
    RecordSearch& operator=(const RecordSearch&) = delete;

    // The first record, from record from on and wrapping around, whose text the finder matches; -1 when none does,
    // the bytes cannot be read, or progress stopped it.
    long long Find(const DataItemFinder& finder, std::size_t from, const Progress& progress = Progress());

private:
    std::size_t RunEnd(std::size_t first) const;

    RecordIndex m_index;
    std::unique_ptr<RecordBytes> m_bytes;
};
