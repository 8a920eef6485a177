/*
 * Inflates a gzip file through pread and hands the output out through Next. The last 32 KB handed
 * out stay at the front of m_output. Inflate limits each call so that output stops where an access
 * point falls due, then asks inflate to stop at block boundaries. At such a boundary PlacePoint
 * copies the window that precedes it into the index. At the end of a stream, StartNextMember looks
 * for another gzip member; if one follows, it turns the index off and resets the stream.
 */
#include "app/records/GzipIndexingReader.h"

#include "app/records/GzipAccessIndex.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace {

constexpr std::size_t InputChunk = 256 * 1024;
// Automatic header detection, gzip or zlib.
constexpr int GzipWindowBits = 15 + 32;

}

GzipIndexingReader::GzipIndexingReader(int descriptor, GzipAccessIndex& index)
    : m_descriptor(descriptor)
    , m_index(index)
    , m_input(InputChunk)
{
    if (inflateInit2(&m_stream, GzipWindowBits) != Z_OK) {
        m_error = "cannot start inflating";
        m_ended = true;
    }
}

GzipIndexingReader::~GzipIndexingReader()
{
    inflateEnd(&m_stream);
}

const char* GzipIndexingReader::Next(std::size_t blockSize, std::size_t& size)
{
    // Keep the last window's worth of what was handed out before the new bytes.
    const std::size_t keep = std::min(m_kept, GzipAccessIndex::WindowBytes);
    if (keep > 0)
        std::memmove(m_output.data(), m_output.data() + m_kept - keep, keep);
    if (m_output.size() < keep + blockSize)
        m_output.resize(keep + blockSize);
    m_kept = keep;
    size = Inflate(blockSize);
    // Valid only until the next call, which moves the bytes and may reallocate m_output.
    const char* bytes = reinterpret_cast<const char*>(m_output.data() + m_kept);
    m_kept += size;
    return bytes;
}

std::uint64_t GzipIndexingReader::CompressedOffset() const
{
    return m_totalIn;
}

const std::string& GzipIndexingReader::ErrorText() const
{
    return m_error;
}

bool GzipIndexingReader::FillInput()
{
    const ssize_t count = ::pread(m_descriptor, m_input.data(), m_input.size(), static_cast<off_t>(m_in));
    if (count < 0)
        m_error = std::strerror(errno);
    if (count <= 0)
        return false;
    m_in += static_cast<std::uint64_t>(count);
    m_stream.next_in = m_input.data();
    m_stream.avail_in = static_cast<uInt>(count);
    return true;
}

// Once an access point is due, stops at each deflate block boundary (Z_BLOCK) until it is placed. Only then: each
// return from inflate costs zlib a copy of its 32 KB window.
std::size_t GzipIndexingReader::Inflate(std::size_t wanted)
{
    std::size_t made = 0;
    while (made < wanted && !m_ended) {
        // A read of 0 bytes before the stream ended is reported as an unexpected end. A failed
        // read keeps its strerror text instead.
        if (m_stream.avail_in == 0 && !FillInput()) {
            if (m_error.empty())
                m_error = "unexpected end of file";
            m_ended = true;
            break;
        }
        // The first point is due at once, at the first block boundary. Each later one is due
        // SpanBytes after the last.
        const bool pointDue = !m_hasPoint || m_totalOut - m_lastPoint >= GzipAccessIndex::SpanBytes;
        std::size_t room = wanted - made;
        // Example: last point at 0, m_totalOut 3.5 MiB and SpanBytes 4 MiB cap room at 0.5 MiB.
        // Output therefore stops exactly where the next point falls due.
        if (!pointDue)
            room = static_cast<std::size_t>(
                std::min<std::uint64_t>(room, GzipAccessIndex::SpanBytes - (m_totalOut - m_lastPoint)));
        m_stream.next_out = m_output.data() + m_kept + made;
        m_stream.avail_out = static_cast<uInt>(room);
        const uInt before = m_stream.avail_in;
        const int result = inflate(&m_stream, pointDue ? Z_BLOCK : Z_NO_FLUSH);
        const std::size_t step = room - m_stream.avail_out;
        made += step;
        // Counts input consumed, not input read, so it names the byte inflate stopped in.
        m_totalIn += before - m_stream.avail_in;
        m_totalOut += step;
        if (result == Z_STREAM_END) {
            m_ended = !StartNextMember();
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            m_error = m_stream.msg ? m_stream.msg : "the compressed data is damaged";
            m_ended = true;
        } else if (pointDue && (m_stream.data_type & 128) && !(m_stream.data_type & 64)) {
            PlacePoint();
        }
    }
    return made;
}

void GzipIndexingReader::PlacePoint()
{
    // Where the output stopped in m_output. The window is up to 32 KB before it, less near the
    // start of the file.
    const std::size_t end = static_cast<std::size_t>(m_stream.next_out - m_output.data());
    const std::size_t window = std::min(end, GzipAccessIndex::WindowBytes);
    m_index.Add(m_totalOut, m_totalIn, m_stream.data_type & 7, m_output.data() + end - window, window);
    m_lastPoint = m_totalOut;
    m_hasPoint = true;
}

// Another gzip member may follow; anything else after the end is ignored, as gzip does.
bool GzipIndexingReader::StartNextMember()
{
    // With exactly one byte left, it is moved to the front and more is read after it, so both
    // magic bytes can be checked together.
    if (m_stream.avail_in < 2 && m_stream.avail_in > 0) {
        std::memmove(m_input.data(), m_stream.next_in, m_stream.avail_in);
        const ssize_t count = ::pread(m_descriptor, m_input.data() + 1, m_input.size() - 1, static_cast<off_t>(m_in));
        if (count > 0) {
            m_in += static_cast<std::uint64_t>(count);
            m_stream.avail_in += static_cast<uInt>(count);
        }
        m_stream.next_in = m_input.data();
    }
    if (m_stream.avail_in == 0 && !FillInput())
        return false;
    // Anything after the end that is not a gzip member ends reading, without an error.
    if (m_stream.avail_in < 2 || m_stream.next_in[0] != 0x1f || m_stream.next_in[1] != 0x8b)
        return false;
    // From a second member on, access points are turned off, but reading goes on through every
    // member.
    m_index.Disable();
    // inflateReset keeps the window bits, so header detection applies to the next member too.
    return inflateReset(&m_stream) == Z_OK;
}
