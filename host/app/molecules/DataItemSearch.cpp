/*
 * Finds the SD record holding a data item value by scanning the file's uncompressed bytes, without
 * parsing any molecule. Find trims the value and opens the file through zlib, whose gzopen reads
 * plain files too. It searches from the start record to the file's end, then from the first record
 * up to the start record. SearchRange reads blocks and carries an unfinished last record over to
 * the next block. It finds candidate hits with memmem and maps each hit to its record by binary
 * search over the caller's offsets. HoldsValue then checks each hit record once.
 */
#include "app/molecules/DataItemSearch.h"

#include <QFile>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// 4 << 20 = 4,194,304 bytes are read per round, on top of any carried-over tail.
constexpr std::size_t BlockSize = 4 << 20;

bool IsBlank(char c)
{
    // A newline is not a blank here, because callers split lines on it first.
    return c == ' ' || c == '\t' || c == '\r';
}

// The record holding a byte offset: the last one starting at or before it.
std::size_t RecordAt(const DataItemSearch::RecordOffset& offsetOf, std::size_t count, std::uint64_t offset)
{
    // The search keeps offsetOf(low) <= offset, or low = 0, and high past the answer. With starts
    // 0, 100, 250 and offset 120, middle 1 gives low = 1 and middle 2 gives high = 2, so the
    // result is 1. An offset before record 0 still gives 0.
    std::size_t low = 0;
    std::size_t high = count;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (offsetOf(middle) <= offset ? low : high) = middle;
    }
    return low;
}

// Lets a unique_ptr close the gzFile on every return path of Find.
struct GzipCloser
{
    void operator()(gzFile_s* file) const { gzclose(file); }
};

// Searches the records that start in [begin, end) (end: the file's end when 0), reading whole records into the
// buffer so that every hit is checked against its own record's text.
std::size_t SearchRange(gzFile file, const DataItemSearch::RecordOffset& offsetOf, std::size_t count,
                        std::uint64_t begin, std::uint64_t end, const std::string& value)
{
    // Offsets are uncompressed bytes, so zlib reaches them in a compressed file by decompressing
    // up to there.
    if (gzseek(file, static_cast<z_off_t>(begin), SEEK_SET) < 0)
        return DataItemSearch::NotFound;
    std::vector<char> buffer;
    std::uint64_t bufferStart = begin;
    bool atEnd = false;
    while (!atEnd) {
        // Bytes left from the previous round: the start of a record that had not ended yet.
        const std::size_t kept = buffer.size();
        std::size_t wanted = BlockSize;
        if (end != 0)
            wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, end - bufferStart - kept));
        buffer.resize(kept + wanted);
        const int read = wanted > 0 ? gzread(file, buffer.data() + kept, static_cast<unsigned>(wanted)) : 0;
        if (read < 0)
            return DataItemSearch::NotFound;
        buffer.resize(kept + static_cast<std::size_t>(read));
        // Zero bytes means the file or the range is done, so the whole buffer is searched.
        atEnd = read == 0;
        const std::uint64_t bufferEnd = bufferStart + buffer.size();
        // The last record may go on in the next block: it waits for it, unless it is all there is.
        std::uint64_t cut = bufferEnd;
        if (!atEnd) {
            // The record holding the last byte read may be cut off, so only bytes before its start
            // are searched now. With records at 0, 3,000,000 and 5,000,000 and 4 MiB read from 0,
            // cut is 3,000,000.
            cut = offsetOf(RecordAt(offsetOf, count, bufferEnd - 1));
            // The whole buffer is one unfinished record, so the next block is appended to it
            // without searching.
            if (cut <= bufferStart)
                continue;
        }
        const char* data = buffer.data();
        const auto searched = static_cast<std::size_t>(cut - bufferStart);
        // Hits come in ascending order, so remembering the last record checked skips its further
        // hits.
        std::size_t checked = DataItemSearch::NotFound;
        for (const char* hit = static_cast<const char*>(memmem(data, searched, value.data(), value.size())); hit;
             hit = static_cast<const char*>(memmem(hit + 1, searched - static_cast<std::size_t>(hit + 1 - data),
                                                   value.data(), value.size()))) {
            const std::size_t record = RecordAt(offsetOf, count, bufferStart + static_cast<std::uint64_t>(hit - data));
            if (record == checked)
                continue;
            checked = record;
            const std::uint64_t start = std::max(offsetOf(record), bufferStart);
            // The record's text ends at the next record's start, or at cut for the last record.
            const std::uint64_t stop = record + 1 < count ? std::min(offsetOf(record + 1), cut) : cut;
            const std::string text(data + (start - bufferStart), static_cast<std::size_t>(stop - start));
            if (DataItemSearch::HoldsValue(text, value))
                return record;
        }
        // The unsearched tail moves to the front, and bufferStart follows it to cut.
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(searched));
        bufferStart = cut;
    }
    return DataItemSearch::NotFound;
}

}

std::size_t DataItemSearch::Find(const QString& path, const RecordOffset& offsetOf, std::size_t count,
                                 std::size_t from, const std::string& value)
{
    std::size_t begin = 0;
    std::size_t end = value.size();
    // Leading and trailing blanks are dropped, as HoldsValue drops them from each value line.
    while (begin < end && IsBlank(value[begin]))
        ++begin;
    while (end > begin && IsBlank(value[end - 1]))
        --end;
    const std::string wanted = value.substr(begin, end - begin);
    // A value containing a newline can never equal a single line.
    if (wanted.empty() || wanted.find('\n') != std::string::npos || count == 0)
        return NotFound;
    const std::unique_ptr<gzFile_s, GzipCloser> file(gzopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        return NotFound;
    // zlib takes its buffer size only before the first read or seek, hence right after opening.
    gzbuffer(file.get(), 1 << 20);
    // A from past the end starts at the last record.
    const std::size_t start = std::min(from, count - 1);
    const std::size_t found = SearchRange(file.get(), offsetOf, count, offsetOf(start), 0, wanted);
    // Starting at record 0 already covered the whole file.
    if (found != NotFound || start == 0)
        return found;
    gzrewind(file.get());
    // The second pass covers the records before the start. With 10 records and from 7, records 7
    // to 9 are searched first, then the bytes from record 0 up to record 7.
    return SearchRange(file.get(), offsetOf, count, offsetOf(0), offsetOf(start), wanted);
}

bool DataItemSearch::HoldsValue(const std::string& record, const std::string& value)
{
    // Data items follow the connection table: a header line "> <NAME>", value lines, then a blank line.
    bool inValue = false;
    bool pastTable = false;
    std::size_t lineStart = 0;
    while (lineStart < record.size()) {
        std::size_t lineEnd = record.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = record.size();
        std::size_t first = lineStart;
        std::size_t last = lineEnd;
        while (first < last && IsBlank(record[first]))
            ++first;
        while (last > first && IsBlank(record[last - 1]))
            --last;
        const std::size_t length = last - first;
        // "M  END" is matched at the raw line start; everything after it is the data item area.
        if (record.compare(lineStart, 6, "M  END") == 0) {
            pastTable = true;
        } else if (pastTable && record.compare(lineStart, 1, ">") == 0) {
            inValue = true;
        } else if (length == 0) {
            inValue = false;
        } else if (inValue && length == value.size() && record.compare(first, length, value) == 0) {
            return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}
