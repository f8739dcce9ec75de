#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// Hands out 32-bit handles: a 24-bit index and an 8-bit version that grows
// (wrapping at 256) each time the index is handed out again, so a stale handle
// fails IsValid. Entry 0 is a sentinel and never handed out. A free entry
// holds the index of the next free one; a live entry equals its handle. The
// last index released is the first handed out again. One thread at a time.
class VersionedIndexPool
{
public:
    static constexpr uint32_t kIndexMask = 0xFFFFFF;
    static constexpr uint32_t kVersionShift = 24;

    explicit VersionedIndexPool(MemoryLabel label);

    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // A handle or index that is not live (already released, stale, never
    // handed out) is ignored: releasing it would loop the free list.
    void Release(uint32_t handle);
    void ReleaseIndex(uint32_t index);
    // Every live entry, from index 1 upwards.
    void ReleaseAll();
    bool IsValid(uint32_t handle) const;
    // Frees the entries; the pool hands out nothing until it is made again.
    void Destroy();

    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    bool IsLiveIndex(uint32_t index) const { return index != 0 && index < m_Entries.size() && (m_Entries[index] & kIndexMask) == index; }

    dynamic_array<uint32_t> m_Entries;
    uint32_t m_FreeHead;
};
