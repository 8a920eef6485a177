/*
 * Runs a GzipIndexingReader on a thread of its own. Run copies each block into a queue and waits
 * while it holds BlocksAhead blocks. Next hands the blocks to the calling thread and keeps the
 * vectors it gets back as spares for Run to refill. One mutex and one condition variable guard the
 * queue, the spares, the end and the stop request.
 */
#include "app/records/GzipPrefetcher.h"

// m_thread is declared last, so the thread starts only after every other member is built.
GzipPrefetcher::GzipPrefetcher(int descriptor, GzipAccessIndex& index, std::size_t firstBlockSize,
                               std::size_t blockSize)
    : m_reader(descriptor, index)
    , m_thread(&GzipPrefetcher::Run, this, firstBlockSize, blockSize)
{
}

GzipPrefetcher::~GzipPrefetcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Run sees the stop only between blocks, so the destructor also waits for the read in
        // progress.
        m_stopped = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool GzipPrefetcher::Next(std::vector<char>& block)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_blocks.empty() || m_ended; });
    if (m_blocks.empty())
        return false;
    // A vector that holds no memory is not worth keeping as a spare.
    if (block.capacity() > 0)
        m_spare.push_back(std::move(block));
    block.swap(m_blocks.front().bytes);
    m_taken = m_blocks.front().compressedOffset;
    m_blocks.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

std::uint64_t GzipPrefetcher::CompressedOffset() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}

std::string GzipPrefetcher::ErrorText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

void GzipPrefetcher::Run(std::size_t firstBlockSize, std::size_t blockSize)
{
    std::size_t size = firstBlockSize;
    for (;;) {
        std::size_t count = 0;
        // The reader runs without the lock, so Next can take blocks while more are inflated.
        const char* bytes = m_reader.Next(size, count);
        // Blocks grow fourfold: a 64 KB first block and a 1 MB full size give 64 KB, 256 KB, then
        // 1 MB.
        size = std::min(size * 4, blockSize);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (count == 0 || m_stopped) {
            m_ended = true;
            m_error = m_reader.ErrorText();
            break;
        }
        std::vector<char> block;
        if (!m_spare.empty()) {
            block.swap(m_spare.back());
            m_spare.pop_back();
        }
        block.assign(bytes, bytes + count);
        m_blocks.push_back({std::move(block), m_reader.CompressedOffset()});
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_blocks.size() < BlocksAhead || m_stopped; });
    }
    // Wakes a Next that is waiting for a block that will never come.
    m_changed.notify_all();
}
