#pragma once

#include <cstddef>
#include <mutex>

// Memory for many objects of one size, such as a library's molecule nodes, a million of which are made while a file
// is indexed: slots in 2 MB chunks that the kernel may map as huge pages, so that making an object costs neither a
// page fault nor a heap header of its own. A chunk goes back to the system when its last slot is freed (one empty
// chunk is kept for the next object). Thread-safe.
class SlotPool
{
public:
    // slotSize is rounded up to 16 bytes, the alignment of what operator new returns.
    explicit SlotPool(std::size_t slotSize);
    // Every slot must be free by then.
    ~SlotPool();

    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // Throws std::bad_alloc when the system has no memory left.
    void* Allocate();
    // A slot this pool allocated.
    void Free(void* slot);

    std::size_t SlotSize() const;

private:
    struct Chunk;

    Chunk* NewChunk();
    void Unlink(Chunk* chunk);
    void Link(Chunk* chunk);

    std::mutex m_mutex;
    const std::size_t m_slotSize;
    const std::size_t m_slotsPerChunk;
    // Chunks with a free slot; the first is used first.
    Chunk* m_open = nullptr;
    // A chunk without objects, kept so that one object made and freed over and over maps nothing each time.
    Chunk* m_spare = nullptr;
};
