// Cuts fuzzed bytes into records by the rules of each format. Checks that the records are the same whatever blocks
// the bytes come in, that they lie in order within the bytes without overlapping, and that each starts and ends at
// a line boundary.

#include "FuzzSupport.h"

#include "app/records/RecordScanner.h"

#include <algorithm>
#include <vector>

namespace {

// Byte 0 modulo the size of this table picks the format. For example, byte 0 = 7 picks Mol2, since
// 7 % 6 = 1.
const RecordFormat Formats[] = {RecordFormat::Sdf, RecordFormat::Mol2, RecordFormat::Pdb,
                                RecordFormat::Xyz, RecordFormat::Hin,  RecordFormat::Lines};

// Feeds the bytes to one scanner in blocks of blockSize and collects the records ready after each
// block, then calls Finish for the records still pending. blockSize must be non-zero for the loop
// to advance; empty bytes lead straight to Finish.
std::vector<ScannedRecord> Scan(RecordFormat format, const std::string& bytes, std::size_t blockSize)
{
    RecordScanner scanner(format);
    std::vector<ScannedRecord> records;
    for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
        scanner.AddBytes(bytes.data() + at, std::min(blockSize, bytes.size() - at));
        std::vector<ScannedRecord> found = scanner.TakeRecords();
        records.insert(records.end(), found.begin(), found.end());
    }
    scanner.Finish();
    std::vector<ScannedRecord> last = scanner.TakeRecords();
    records.insert(records.end(), last.begin(), last.end());
    return records;
}

QString Describe(const ScannedRecord& record)
{
    return QStringLiteral("[%1, +%2) \"%3\" %4")
        .arg(record.offset)
        .arg(record.length)
        .arg(QString::fromStdString(record.title), QString::fromStdString(record.problem));
}

// Two records match when their offset, length, title and problem all match.
bool Same(const ScannedRecord& a, const ScannedRecord& b)
{
    return a.offset == b.offset && a.length == b.length && a.title == b.title && a.problem == b.problem;
}

void CheckPlaced(const std::vector<ScannedRecord>& records, const std::string& bytes)
{
    // end is where the previous record stopped. Gaps between records pass, but overlaps don't.
    std::uint64_t end = 0;
    for (const ScannedRecord& record : records) {
        Fuzz::Check(record.offset >= end, "records are in order and do not overlap", Describe(record));
        Fuzz::Check(record.offset + record.length <= bytes.size(), "a record lies within the bytes", Describe(record));
        Fuzz::Check(record.offset == 0 || bytes[record.offset - 1] == '\n', "a record starts at a line",
                    Describe(record));
        const std::uint64_t recordEnd = record.offset + record.length;
        // A record ends at the end of the bytes or just after a line feed; recordEnd > 0 keeps the
        // index in range for an empty record at offset 0.
        Fuzz::Check(recordEnd == bytes.size() || (recordEnd > 0 && bytes[recordEnd - 1] == '\n'),
                    "a record ends at a line end", Describe(record));
        end = recordEnd;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte chooses the format, the second the size of the blocks the bytes come in.
    const RecordFormat format = Formats[data[0] % (sizeof(Formats) / sizeof(Formats[0]))];
    // blockSize runs from 1 to 256, so byte 1 = 0 feeds the bytes one at a time.
    const std::size_t blockSize = std::size_t(data[1]) + 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    // The reference scan takes all the bytes in one block; block size 1 stands in for empty bytes,
    // where no block is fed.
    const std::vector<ScannedRecord> whole = Scan(format, bytes, std::max<std::size_t>(bytes.size(), 1));
    CheckPlaced(whole, bytes);
    // The same bytes in blocks of blockSize must give records equal to the reference, one by one.
    const std::vector<ScannedRecord> split = Scan(format, bytes, blockSize);
    Fuzz::Check(split.size() == whole.size(), "blocks of any size give as many records",
                QStringLiteral("%1 against %2 in blocks of %3").arg(split.size()).arg(whole.size()).arg(blockSize));
    for (std::size_t i = 0; i < whole.size(); ++i)
        Fuzz::Check(Same(split[i], whole[i]), "blocks of any size give the same records",
                    Describe(split[i]) + QStringLiteral(" against ") + Describe(whole[i]));
    return 0;
}
