#pragma once

#include "app/records/GzipIndexingReader.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Inflates a gzip file (placing its access points) on a thread of its own, a few blocks ahead of the reader, so
// that inflating and cutting the bytes into records overlap and indexing takes about as long as inflating alone.
// Destroying it stops the thread and waits for it.
class GzipPrefetcher
{
public:
    // The descriptor is not owned. Blocks grow from firstBlockSize to blockSize.
    GzipPrefetcher(int descriptor, GzipAccessIndex& index, std::size_t firstBlockSize, std::size_t blockSize);
    ~GzipPrefetcher();

    GzipPrefetcher(const GzipPrefetcher&) = delete;
    GzipPrefetcher& operator=(const GzipPrefetcher&) = delete;

    // The next block of the uncompressed file; false at the end (or on an error: see ErrorText). The block handed
    // in is reused for a later one.
    bool Next(std::vector<char>& block);
    // Compressed bytes consumed by the blocks taken so far.
    std::uint64_t CompressedOffset() const;
    // Meaningful once Next returned false.
    std::string ErrorText() const;

private:
    static constexpr std::size_t BlocksAhead = 3;

    struct Block
    {
        std::vector<char> bytes;
        std::uint64_t compressedOffset;
    };

    void Run(std::size_t firstBlockSize, std::size_t blockSize);

    GzipIndexingReader m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Block> m_blocks;
    // Blocks the reader is done with: filling them again costs no new pages.
    std::vector<std::vector<char>> m_spare;
    bool m_ended = false;
    bool m_stopped = false;
    std::string m_error;
    std::uint64_t m_taken = 0;
    std::thread m_thread;
};
