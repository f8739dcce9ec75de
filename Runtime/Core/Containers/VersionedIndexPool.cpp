/*
 * Threads a free list through the array that also holds the live handles, so checking a handle is
 * one comparison. Allocate takes the head and raises its version; ReleaseIndex puts the index back
 * with its version kept, which makes the next handle differ. A head equal to the array's size
 * means that no released entry is left and the array must grow by one.
 */
#include "Runtime/Core/Containers/VersionedIndexPool.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kSentinel = 0xFFFFFF;
constexpr uint32_t kDestroyedHead = 0xFFFFFFFF;
constexpr uint32_t kVersionMask = 0xFF000000;
}

VersionedIndexPool::VersionedIndexPool(MemoryLabel label) : m_Entries(label), m_FreeHead(1)
{
    m_Entries.push_back(kSentinel);
}

uint32_t VersionedIndexPool::Allocate()
{
    const uint32_t index = m_FreeHead;
    if (index == kDestroyedHead)
        return 0;
    if (index == m_Entries.size())
        m_Entries.push_back((index + 1) & kIndexMask); // version 0 until handed out
    const uint32_t entry = m_Entries[index];
    m_FreeHead = entry & kIndexMask;
    // Index 1 is first handed out as 0x01000001 and, after a release, as 0x02000001; version 255
    // wraps to 0.
    const uint32_t version = ((entry >> kVersionShift) + 1) & 0xFF;
    const uint32_t handle = index | (version << kVersionShift);
    m_Entries[index] = handle;
    return handle;
}

void VersionedIndexPool::Release(uint32_t handle)
{
    if (!IsValid(handle))
    {
        AssertMsg(false, "VersionedIndexPool::Release of a handle that is not live");
        return;
    }
    ReleaseIndex(handle & kIndexMask);
}

void VersionedIndexPool::ReleaseIndex(uint32_t index)
{
    if (!IsLiveIndex(index))
    {
        AssertMsg(false, "VersionedIndexPool::ReleaseIndex of an index that is not live");
        return;
    }
    m_Entries[index] = (m_Entries[index] & kVersionMask) | m_FreeHead;
    m_FreeHead = index;
}

void VersionedIndexPool::ReleaseAll()
{
    // Going upwards leaves the highest released index at the head: with 1 to 3 live, 3 is handed
    // out next.
    for (uint32_t index = 1; index < m_Entries.size(); ++index)
    {
        if (IsLiveIndex(index))
            ReleaseIndex(index);
    }
}

bool VersionedIndexPool::IsValid(uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index < m_Entries.size() && m_Entries[index] == handle;
}

void VersionedIndexPool::Destroy()
{
    m_Entries.clear_dealloc();
    m_FreeHead = kDestroyedHead;
}
