#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// Where each record of a file is, in file order: its offset in the (uncompressed) file and its length. Grows in
// small blocks, so that a million records never move once they are in.
class RecordIndex
{
public:
    // Returns the record's 0-based number. A record longer than 4 GiB is kept 4 GiB long: no one parses such a
    // record; it reads short and fails as such.
    std::size_t Add(std::uint64_t offset, std::uint64_t length);

    std::size_t Count() const;
    bool IsEmpty() const;
    std::uint64_t Offset(std::size_t record) const;
    std::uint32_t Length(std::size_t record) const;
    // Just past the record.
    std::uint64_t End(std::size_t record) const;

private:
    std::deque<std::uint64_t> m_offsets;
    std::deque<std::uint32_t> m_lengths;
};
