/*
 * Hands out pieces of pooled Metal buffers and decides by frame numbers when a buffer may be
 * written again. AcquireBuffer puts the current entry at the back of the pool and stamps the next
 * one with the current frame; reuse, trimming and delayed release test that stamp against the
 * GPU's progress. UpdateFrame turns the number of acquisitions into a target that AcquireBuffer
 * and Trim both obey. An entry has one owner at a time: the current slot, the pool or the
 * delayed-release list.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
constexpr double kAveragingWindowSeconds = 10.0;
constexpr uint32_t kFramesBetweenTrims = 60;

// Exact powers come back unchanged: 5000 and 8192 both give 8192. In 64 bits a 32-bit size above
// 2^31 rounds up to 2^32 without overflowing.
uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}
}

// Watches the flag with plain loads; the lock itself is taken by the caller's exchange, which can
// lose again. The count carries over from those lost rounds, so a caller arriving with 2 spins 62
// times before it yields.
void MetalScratchLock::Wait(int spins)
{
    while (m_Held.load(std::memory_order_relaxed))
    {
        if (spins++ < 64)
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        else
            std::this_thread::yield();
    }
}

void DeleteMetalScratchEntry(MetalScratchEntry* entry)
{
    KESTU_DELETE(entry, kMemGfxDevice);
}

MetalScratchBuffer::MetalScratchBuffer(MTLDevice* device, MetalDelayedReleaseList* delayedRelease, uint32_t identifier, uint32_t minimumSize,
                                       uint32_t maximumCount, uint32_t minimumKept)
    : m_Device(device), m_DelayedRelease(delayedRelease), m_Identifier(identifier), m_MinimumSize(minimumSize), m_MaximumCount(maximumCount),
      m_MinimumKept(minimumKept), m_WindowStart(GetTimeSinceStartup()), m_TrimBound(maximumCount)
{
    ReleaseAll();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    ReleaseAll();
}

size_t MetalScratchBuffer::GetPoolSize() const
{
    MetalScratchLock::AutoLock lock(m_Lock);
    return m_Pool.size();
}

void* MetalScratchBuffer::AllocateFromNewBuffer(uint32_t size, MetalBufferAllocation* record, uint32_t alignment, uint32_t frame)
{
    // A new frame never continues the previous frame's buffer: the GPU may
    // be reading it.
    AcquireBuffer(size);
    const uint64_t offset = AlignOffset(m_Current->writeOffset, alignment);
    // An acquired buffer starts at offset 0, so this fails only when no buffer could be made or it
    // came out shorter than size.
    if (offset + size > m_Current->length)
        return nullptr;
    return Cut(*m_Current, static_cast<uint32_t>(offset), size, record, frame);
}

void MetalScratchBuffer::MakeBuffer(MetalScratchEntry& entry, uint32_t size)
{
    // With a minimum of 65536, a request for 70000 bytes makes a buffer of 131072.
    const uint64_t length = size > m_MinimumSize ? NextPowerOfTwo(size) : m_MinimumSize;
    entry.buffer.reset();
    entry.buffer = m_Device ? m_Device->newBufferWithLength(length, 0) : MTLRef<MTLBuffer>();
    entry.length = entry.buffer ? static_cast<uint32_t>(std::min<uint64_t>(entry.buffer->length(), UINT32_MAX)) : 0;
    entry.contents = entry.buffer ? static_cast<uint8_t*>(entry.buffer->contents()) : nullptr;
    if (entry.buffer)
    {
        char label[48];
        // m_Serial starts at UINT32_MAX and wraps, so the first label ends in 0.
        std::snprintf(label, sizeof(label), "ScratchBuffer%d_%i", static_cast<int>(m_Identifier), static_cast<int>(++m_Serial));
        entry.buffer->setLabel(label);
    }
}

void MetalScratchBuffer::AcquireBuffer(uint32_t size)
{
    if (m_Current != nullptr)
        m_Pool.push_back(m_Current);
    m_Current = nullptr;

    const size_t pooled = m_Pool.size();
    MetalScratchEntry* taken = nullptr;
    // The front is the oldest, so its frame alone decides. With a target of 6 and 4 pooled, even a
    // finished front is left waiting and a new buffer is made while the maximum allows. Until use
    // is measured the target is 0 and a finished front is taken at once.
    if ((m_TargetCount == 0 || pooled >= m_TargetCount) && !m_Pool.empty() && GetMetalFrames().IsReusable(m_Pool.front()->frame))
    {
        taken = m_Pool.front();
        m_Pool.pop_front();
        if (taken->length < size)
            MakeBuffer(*taken, size);
    }
    if (taken == nullptr)
    {
        if (pooled < m_MaximumCount)
        {
            taken = KESTU_NEW(MetalScratchEntry, kMemGfxDevice)();
            taken->scratchID = m_Identifier;
            MakeBuffer(*taken, size);
        }
        else
        {
            // The pool is full and all of it may be in flight: the oldest
            // gets a fresh buffer. Command buffers that still use the old
            // one hold their own references to it.
            taken = m_Pool.front();
            m_Pool.pop_front();
            MakeBuffer(*taken, size);
        }
    }
    m_Current = taken;
    m_Current->writeOffset = 0;
    m_Current->frame = GetMetalFrames().Current();
    ++m_AcquiredThisFrame;
}

void MetalScratchBuffer::UpdateFrame()
{
    const uint32_t frame = GetMetalFrames().Current();
    if (m_LastFrame == frame)
        return;
    m_LastFrame = frame;

    const double now = GetTimeSinceStartup();
    // Counting restarts, but the old average and target stay in force until a frame with
    // acquisitions replaces them.
    if (now - m_WindowStart >= kAveragingWindowSeconds)
    {
        m_WindowStart = now;
        m_FramesCounted = 0;
        m_AcquisitionsCounted = 0;
    }
    {
        MetalScratchLock::AutoLock lock(m_Lock);
        if (m_AcquiredThisFrame != 0)
        {
            ++m_FramesCounted;
            m_AcquisitionsCounted += m_AcquiredThisFrame;
            // Whole division: 7 acquisitions in 2 frames average 3 and give a target of 9. Frames
            // without acquisitions are not counted, so they do not pull the average down.
            m_Average = m_AcquisitionsCounted / m_FramesCounted;
            m_AcquiredThisFrame = 0;
            m_TargetCount = 3 * m_Average;
        }
    }
    // Called after the block above has let go of the lock, since Trim takes it itself and it is
    // not recursive.
    if (++m_FramesSinceTrim >= kFramesBetweenTrims)
        Trim();
}

void MetalScratchBuffer::ResetMeasuredUse()
{
    MetalScratchLock::AutoLock lock(m_Lock);
    m_TargetCount = 0;
    m_FramesCounted = 0;
    m_AcquisitionsCounted = 0;
    m_AcquiredThisFrame = 0;
    m_Average = 0;
}

void MetalScratchBuffer::Trim()
{
    // Counted under the lock as well: another thread's Allocate may be
    // moving entries in and out of the pool.
    MetalScratchLock::AutoLock lock(m_Lock);
    // One reading serves the count and the deletions, so both agree on which entries are idle.
    const uint32_t completed = GetMetalFrames().Completed();
    uint32_t idle = 0;
    for (const MetalScratchEntry* entry : m_Pool)
        idle += MetalFrameNumbers::IsReusable(entry->frame, completed) ? 1 : 0;
    const uint32_t bounded = std::min(idle, m_TrimBound);
    if (bounded >= 2)
    {
        // About a third of the idle entries go in one trim, and at least one: 10 idle free 3, 2
        // idle free 1. A single idle entry is left alone.
        uint32_t toFree = std::max(1u, (bounded - 1) / 3);
        const uint32_t kept = m_MinimumKept.load(std::memory_order_seq_cst);
        for (auto it = m_Pool.begin(); it != m_Pool.end() && toFree > 0;)
        {
            if (m_Pool.size() <= kept || (m_TargetCount != 0 && m_Pool.size() <= m_TargetCount))
                break;
            if (MetalFrameNumbers::IsReusable((*it)->frame, completed))
            {
                DeleteMetalScratchEntry(*it);
                it = m_Pool.erase(it);
                --toFree;
            }
            else
            {
                ++it;
            }
        }
    }
    m_TrimBound = m_MaximumCount;
    m_FramesSinceTrim = 0;
}

void MetalScratchBuffer::ReleaseAll()
{
    MetalScratchLock::AutoLock lock(m_Lock);
    for (MetalScratchEntry* entry : m_Pool)
        DeleteMetalScratchEntry(entry);
    m_Pool.clear();
    if (m_Current != nullptr)
    {
        // The list takes the entry over, so it must still exist when the destructor gets here. Its
        // mutex is taken inside the scratch lock; Purge takes no scratch lock, so the two are not
        // taken in opposite orders.
        if (GetMetalFrames().IsReusable(m_Current->frame) || m_DelayedRelease == nullptr)
            DeleteMetalScratchEntry(m_Current);
        else
            m_DelayedRelease->Push(m_Current);
        m_Current = nullptr;
    }
    m_TrimBound = m_MaximumCount;
    m_FramesSinceTrim = 0;
}

void MetalDelayedReleaseList::Push(MetalScratchEntry* entry)
{
    Mutex::AutoLock lock(m_Lock);
    m_Entries.push_back(entry);
}

void MetalDelayedReleaseList::Purge(bool force)
{
    const MetalFrameNumbers& frames = GetMetalFrames();
    if (!force && static_cast<int32_t>(frames.Current()) % 10 != 0)
        return;
    const uint32_t completed = frames.Completed();
    Mutex::AutoLock lock(m_Lock);
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (force || MetalFrameNumbers::IsReusable((*it)->frame, completed))
        {
            DeleteMetalScratchEntry(*it);
            it = m_Entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

size_t MetalDelayedReleaseList::GetCount() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Entries.size();
}
