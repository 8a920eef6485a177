/*
 * Hands out fixed-size slots from 2 MiB anonymous mappings aligned to their own size, each
 * starting with a Chunk header. Chunks with free room sit on a doubly linked open list. Allocate
 * serves the head, reusing freed slots before untouched ones, and unlinks a chunk once it is full.
 * Free finds a slot's chunk by masking its address, relinks the chunk, and keeps one emptied chunk
 * as a spare for NewChunk. One mutex guards all of this.
 */
#include "app/documents/SlotPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t ChunkBytes = 2 * 1024 * 1024;
constexpr std::size_t SlotAlignment = 16;

constexpr std::size_t RoundUp(std::size_t size, std::size_t step)
{
    return (size + step - 1) / step * step;
}

// A chunk aligned to its size, so that a slot finds its chunk from its own address.
void* MapAlignedChunk()
{
    // Twice the size, so an aligned 2 MiB window always fits inside the mapping.
    void* mapped = ::mmap(nullptr, 2 * ChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    // A mapping at 3 MiB aligns to 4 MiB; 3–4 MiB and 6–7 MiB are unmapped.
    const std::uintptr_t aligned = RoundUp(begin, ChunkBytes);
    if (aligned > begin)
        ::munmap(mapped, aligned - begin);
    ::munmap(reinterpret_cast<void*>(aligned + ChunkBytes), begin + ChunkBytes - aligned);
    // Without huge pages the chunk is still one mapping; the advice is only a request.
    ::madvise(reinterpret_cast<void*>(aligned), ChunkBytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

}

struct SlotPool::Chunk
{
    Chunk* previous = nullptr;
    Chunk* next = nullptr;
    bool open = false;
    // Freed slots, each holding the next one's address.
    void* freed = nullptr;
    // Slots from this one on were never handed out.
    std::size_t fresh = 0;
    std::size_t used = 0;

    // Slots start after the header, rounded up to 16 bytes.
    char* Slots() { return reinterpret_cast<char*>(this) + RoundUp(sizeof(Chunk), SlotAlignment); }
};

// A slot must hold a free-list pointer. A 40-byte request becomes 48, and each chunk holds (2 MiB
// minus the rounded header) / 48 slots.
SlotPool::SlotPool(std::size_t slotSize)
    : m_slotSize(RoundUp(std::max<std::size_t>(slotSize, sizeof(void*)), SlotAlignment))
    , m_slotsPerChunk((ChunkBytes - RoundUp(sizeof(Chunk), SlotAlignment)) / m_slotSize)
{
}

SlotPool::~SlotPool()
{
    while (m_open) {
        Chunk* chunk = m_open;
        Unlink(chunk);
        ::munmap(chunk, ChunkBytes);
    }
    if (m_spare)
        ::munmap(m_spare, ChunkBytes);
}

void* SlotPool::Allocate()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        Link(NewChunk());
    Chunk* chunk = m_open;
    void* slot = chunk->freed;
    // A freed slot is reused first, so fresh grows only when no freed slot is left.
    if (slot)
        chunk->freed = *static_cast<void**>(slot);
    else
        slot = chunk->Slots() + chunk->fresh++ * m_slotSize;
    // A full chunk leaves the open list; Free links it back.
    if (++chunk->used == m_slotsPerChunk)
        Unlink(chunk);
    return slot;
}

void SlotPool::Free(void* slot)
{
    if (!slot)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Masking works only because every chunk starts on a ChunkBytes boundary.
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(slot) & ~(ChunkBytes - 1));
    *static_cast<void**>(slot) = chunk->freed;
    chunk->freed = slot;
    --chunk->used;
    // A chunk that was full has room again.
    if (!chunk->open)
        Link(chunk);
    if (chunk->used > 0)
        return;
    Unlink(chunk);
    // Only one empty chunk is kept; an older spare is unmapped.
    if (m_spare)
        ::munmap(m_spare, ChunkBytes);
    m_spare = chunk;
}

std::size_t SlotPool::SlotSize() const
{
    return m_slotSize;
}

SlotPool::Chunk* SlotPool::NewChunk()
{
    // A reused spare keeps its free list and fresh count, with used at zero.
    if (Chunk* spare = m_spare) {
        m_spare = nullptr;
        return spare;
    }
    return new (MapAlignedChunk()) Chunk;
}

void SlotPool::Link(Chunk* chunk)
{
    chunk->previous = nullptr;
    chunk->next = m_open;
    if (m_open)
        m_open->previous = chunk;
    m_open = chunk;
    chunk->open = true;
}

void SlotPool::Unlink(Chunk* chunk)
{
    if (chunk->previous)
        chunk->previous->next = chunk->next;
    else
        m_open = chunk->next;
    if (chunk->next)
        chunk->next->previous = chunk->previous;
    chunk->previous = chunk->next = nullptr;
    chunk->open = false;
}
