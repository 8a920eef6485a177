#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Access points into a gzip file, so that bytes far into it are reached without inflating from the start (zlib's
// random-access method): at a deflate block boundary every SpanBytes of output, the compressed and uncompressed
// offsets, the bits of the compressed byte already used, and the 32 KB of output before it, which the next blocks
// may refer back to. Reading inflates from the last point before the bytes wanted, so a read costs at most about
// SpanBytes of inflating; the windows cost 32 KB per SpanBytes of the file.
//
// Filled by GzipIndexingReader on the indexing thread while it is read by the thread that parses records.
class GzipAccessIndex
{
public:
    static constexpr std::uint64_t SpanBytes = 4 * 1024 * 1024;
    static constexpr std::size_t WindowBytes = 32 * 1024;

    void Add(std::uint64_t out, std::uint64_t in, int bits, const unsigned char* window, std::size_t windowSize);
    // A file of more than one gzip member is read without access points.
    void Disable();
    std::size_t Count() const;
    // The bytes [offset, offset + bytes.size()) of the uncompressed file, read through the descriptor (which is
    // not moved). False when no access point lies at or before offset, or the file cannot be read there.
    bool Read(int descriptor, std::uint64_t offset, std::string& bytes) const;

private:
    struct Point
    {
        std::uint64_t out;
        std::uint64_t in;
        int bits;
        std::vector<unsigned char> window;
    };

    std::shared_ptr<const Point> PointBefore(std::uint64_t offset) const;

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<const Point>> m_points;
    bool m_disabled = false;
};
