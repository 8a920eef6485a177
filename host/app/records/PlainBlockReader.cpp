/*
 * Reads an uncompressed file with pread from an offset of its own. Each block is four times the
 * last, up to the full size.
 */
#include "app/records/PlainBlockReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

PlainBlockReader::PlainBlockReader(int descriptor, std::size_t firstBlockSize, std::size_t blockSize)
    : m_descriptor(descriptor)
    , m_size(firstBlockSize)
    , m_blockSize(blockSize)
{
}

bool PlainBlockReader::Next(std::vector<char>& block)
{
    block.resize(m_size);
    ssize_t count = -1;
    do
        count = ::pread(m_descriptor, block.data(), m_size, static_cast<off_t>(m_offset));
    while (count < 0 && errno == EINTR);
    if (count < 0)
        m_error = std::strerror(errno);
    // 0 is the end of the file. A failed read returns false too, with its strerror text kept.
    if (count <= 0)
        return false;
    block.resize(static_cast<std::size_t>(count));
    m_offset += static_cast<std::uint64_t>(count);
    // Example: a 16 KB first block and a 1 MB full size give 16 KB, 64 KB, 256 KB, then 1 MB from
    // there on.
    m_size = std::min(m_size * 4, m_blockSize);
    return true;
}

std::uint64_t PlainBlockReader::FileOffset() const
{
    return m_offset;
}

std::string PlainBlockReader::ErrorText() const
{
    return m_error;
}
