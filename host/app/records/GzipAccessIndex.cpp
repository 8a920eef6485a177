/*
 * Reads bytes far into a gzip file from access points kept under a mutex. Read finds the last
 * point at or before the offset and opens a raw deflate stream there with pread, so the
 * descriptor's position is untouched. Resume feeds the point's leftover bits and sets its 32 KB
 * window as the dictionary. Skip inflates and discards output up to the offset, and InflateInto
 * fills the caller's buffer. Points are held by shared_ptr, so a read keeps its point after the
 * lock is released, even if Disable clears the list.
 */
#include "app/records/GzipAccessIndex.h"

#include <algorithm>

#include <unistd.h>
#include <zlib.h>

namespace {

constexpr std::size_t InputChunk = 64 * 1024;

// Raw deflate data read from a file from an offset on.
struct RawStream
{
    int descriptor;
    std::uint64_t in;
    std::vector<unsigned char> input;
    z_stream stream;
};

bool FillInput(RawStream& raw)
{
    const ssize_t count = ::pread(raw.descriptor, raw.input.data(), raw.input.size(), static_cast<off_t>(raw.in));
    if (count <= 0)
        return false;
    raw.in += static_cast<std::uint64_t>(count);
    raw.stream.next_in = raw.input.data();
    raw.stream.avail_in = static_cast<uInt>(count);
    return true;
}

// Exactly size bytes of output, or false.
bool InflateInto(RawStream& raw, unsigned char* out, std::size_t size)
{
    while (size > 0) {
        if (raw.stream.avail_in == 0 && !FillInput(raw))
            return false;
        // Steps of at most 1 GiB keep avail_out within uInt.
        const std::size_t step = std::min<std::size_t>(size, 1u << 30);
        raw.stream.next_out = out;
        raw.stream.avail_out = static_cast<uInt>(step);
        const int result = inflate(&raw.stream, Z_NO_FLUSH);
        const std::size_t made = step - raw.stream.avail_out;
        out += made;
        size -= made;
        // Z_BUF_ERROR only means inflate made no progress this time, and the loop refills the
        // input. An end of stream before size bytes were made fails, as does any other error.
        if ((result == Z_STREAM_END && size > 0) || (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR))
            return false;
    }
    return true;
}

// An access point's byte holds the first bits of the block that starts there.
bool Resume(RawStream& raw, int bits, std::uint64_t in, const std::vector<unsigned char>& window)
{
    if (bits > 0) {
        unsigned char byte = 0;
        // The byte before the point's offset holds its first bits; its top bits are fed in.
        // Example: bits 3 feeds byte >> 5.
        if (::pread(raw.descriptor, &byte, 1, static_cast<off_t>(in - 1)) != 1)
            return false;
        inflatePrime(&raw.stream, bits, byte >> (8 - bits));
    }
    // An empty window sets no dictionary.
    return window.empty() || inflateSetDictionary(&raw.stream, window.data(), static_cast<uInt>(window.size())) == Z_OK;
}

bool Skip(RawStream& raw, std::uint64_t bytes)
{
    // The discard buffer is at most 256 KB, and smaller for a short skip.
    std::vector<unsigned char> skipped(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, 256 * 1024)));
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(left, skipped.size()));
        if (!InflateInto(raw, skipped.data(), step))
            return false;
        left -= step;
    }
    return true;
}

}

void GzipAccessIndex::Add(std::uint64_t out, std::uint64_t in, int bits, const unsigned char* window,
                          std::size_t windowSize)
{
    auto point = std::make_shared<Point>(Point{out, in, bits, std::vector<unsigned char>(window, window + windowSize)});
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once disabled, points still arriving are dropped, so the list stays empty.
    if (!m_disabled)
        m_points.push_back(std::move(point));
}

void GzipAccessIndex::Disable()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_disabled = true;
    m_points.clear();
}

std::size_t GzipAccessIndex::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_points.size();
}

bool GzipAccessIndex::Read(int descriptor, std::uint64_t offset, std::string& bytes) const
{
    const std::shared_ptr<const Point> point = PointBefore(offset);
    if (!point)
        return false;
    // Window bits of -15 select raw deflate, because the point lies inside the stream, after the
    // gzip header.
    RawStream raw{descriptor, point->in, std::vector<unsigned char>(InputChunk), z_stream{}};
    if (inflateInit2(&raw.stream, -15) != Z_OK)
        return false;
    // offset - point->out cannot wrap, since PointBefore only returns a point with out at or
    // before offset.
    const bool read = Resume(raw, point->bits, point->in, point->window) && Skip(raw, offset - point->out) &&
                      InflateInto(raw, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    // Runs whether the read succeeded or not, freeing zlib's state on every path after init.
    inflateEnd(&raw.stream);
    return read;
}

std::shared_ptr<const GzipAccessIndex::Point> GzipAccessIndex::PointBefore(std::uint64_t offset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // upper_bound needs the points in increasing out order and finds the first one past offset.
    // Example: with points at 0, 4 MiB and 8 MiB, an offset of 5 MiB and one of exactly 4 MiB both
    // get the 4 MiB point.
    const auto after = std::upper_bound(m_points.begin(), m_points.end(), offset,
                                        [](std::uint64_t wanted, const auto& point) { return wanted < point->out; });
    return after == m_points.begin() ? nullptr : *(after - 1);
}
