#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Hands out a file's bytes (inflated when it is compressed) in blocks, for the one loop that cuts them into records.
class BlockSource
{
public:
    virtual ~BlockSource() = default;

    // The next block; false at the end, or on an error (see ErrorText). The block handed in may be reused.
    virtual bool Next(std::vector<char>& block) = 0;
    // Bytes of the file, as stored, behind the blocks taken so far.
    virtual std::uint64_t FileOffset() const = 0;
    // Empty unless reading failed; then why. Meaningful once Next returned false.
    virtual std::string ErrorText() const = 0;
};
