/*
 * Keeps each record's offset and length in two parallel arrays, numbered in the order Add was
 * called. Lengths are held in 32 bits.
 */
#include "app/records/RecordIndex.h"

#include <algorithm>
#include <limits>

std::size_t RecordIndex::Add(std::uint64_t offset, std::uint64_t length)
{
    m_offsets.push_back(offset);
    // A length over UINT32_MAX is clamped to it, and End then lies short of the record's real end.
    m_lengths.push_back(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(length, std::numeric_limits<std::uint32_t>::max())));
    return m_offsets.size() - 1;
}

std::size_t RecordIndex::Count() const
{
    return m_offsets.size();
}

bool RecordIndex::IsEmpty() const
{
    return m_offsets.empty();
}

std::uint64_t RecordIndex::Offset(std::size_t record) const
{
    // No bounds check: record must be below Count.
    return m_offsets[record];
}

std::uint32_t RecordIndex::Length(std::size_t record) const
{
    return m_lengths[record];
}

std::uint64_t RecordIndex::End(std::size_t record) const
{
    return m_offsets[record] + m_lengths[record];
}
