#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

class GzipAccessIndex;

// Inflates a gzip file from its start, block by block, and leaves an access point in the index every
// GzipAccessIndex::SpanBytes of output (at a deflate block boundary), so that indexing the records and placing the
// points take one pass. A file of several gzip members is read to its end, without access points.
class GzipIndexingReader
{
public:
    // The descriptor is not owned, nor moved: the file is read with pread.
    GzipIndexingReader(int descriptor, GzipAccessIndex& index);
    ~GzipIndexingReader();

    GzipIndexingReader(const GzipIndexingReader&) = delete;
    GzipIndexingReader& operator=(const GzipIndexingReader&) = delete;

    // The next bytes of the uncompressed file, at most blockSize of them; size 0 at the end or on an error.
    const char* Next(std::size_t blockSize, std::size_t& size);
    // Compressed bytes consumed so far.
    std::uint64_t CompressedOffset() const;
    // Empty unless reading failed; then why.
    const std::string& ErrorText() const;

private:
    bool FillInput();
    // Bytes made, up to wanted, after the kept ones.
    std::size_t Inflate(std::size_t wanted);
    void PlacePoint();
    bool StartNextMember();

    int m_descriptor;
    GzipAccessIndex& m_index;
    z_stream m_stream = {};
    std::vector<unsigned char> m_input;
    // The last 32 KB handed out, then the bytes being made: an access point's window is what precedes it here.
    std::vector<unsigned char> m_output;
    // Bytes of m_output in use before the ones being made.
    std::size_t m_kept = 0;
    std::uint64_t m_in = 0;
    std::uint64_t m_totalIn = 0;
    std::uint64_t m_totalOut = 0;
    std::uint64_t m_lastPoint = 0;
    bool m_hasPoint = false;
    bool m_ended = false;
    std::string m_error;
};
