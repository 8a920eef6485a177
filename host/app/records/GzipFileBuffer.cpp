/*
 * Reads a file as a std::streambuf through a gzFile opened on the descriptor. underflow refills a
 * 256 KB buffer with gzread, which inflates gzip data and passes other bytes through as they are.
 * It keeps zlib's error text once reading stops on an error.
 */
#include "app/records/GzipFileBuffer.h"

#include <zlib.h>

#include <unistd.h>

namespace {

constexpr unsigned int ChunkSize = 256 * 1024;

}

GzipFileBuffer::GzipFileBuffer(int descriptor)
    : m_file(gzdopen(descriptor, "rb"))
    , m_buffer(ChunkSize)
{
    // gzdopen failed, so the descriptor is closed here. The destructor only closes m_file.
    if (!m_file) {
        ::close(descriptor);
        m_error = "cannot start reading";
        return;
    }
    // zlib needs gzbuffer to be called before the first read.
    gzbuffer(m_file, ChunkSize);
}

GzipFileBuffer::~GzipFileBuffer()
{
    if (m_file)
        gzclose(m_file);
}

long long GzipFileBuffer::FileOffset() const
{
    return m_file ? static_cast<long long>(gzoffset(m_file)) : 0;
}

bool GzipFileBuffer::IsCompressed() const
{
    return m_file && gzdirect(m_file) == 0;
}

const char* GzipFileBuffer::ErrorText() const
{
    return m_error;
}

GzipFileBuffer::int_type GzipFileBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // Once an error is kept, every later call reports the end.
    if (!m_file || m_error)
        return traits_type::eof();
    const int count = gzread(m_file, m_buffer.data(), ChunkSize);
    if (count <= 0) {
        // A compressed file that stops short ends with its data read and Z_BUF_ERROR ("unexpected end of file").
        int code = Z_OK;
        const char* error = gzerror(m_file, &code);
        // A code of Z_OK with no data is a plain end of file, which leaves m_error null.
        if (code != Z_OK)
            m_error = error;
        return traits_type::eof();
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
    return traits_type::to_int_type(*gptr());
}
