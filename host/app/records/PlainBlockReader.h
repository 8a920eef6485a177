#pragma once

#include "app/records/BlockSource.h"

// Reads a file that is not compressed in blocks that grow from a small first one (so that the first records come
// early) to the full size.
class PlainBlockReader : public BlockSource
{
public:
    // The descriptor is not owned.
    PlainBlockReader(int descriptor, std::size_t firstBlockSize, std::size_t blockSize);

    bool Next(std::vector<char>& block) override;
    std::uint64_t FileOffset() const override;
    std::string ErrorText() const override;

private:
    int m_descriptor;
    std::size_t m_size;
    std::size_t m_blockSize;
    std::uint64_t m_offset = 0;
    std::string m_error;
};
