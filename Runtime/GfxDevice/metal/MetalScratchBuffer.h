#pragma once
#include <atomic>
#include <cstdint>
#include <deque>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"

// The scratch buffer's lock: one exchange to enter, a store to leave. Regions
// are cut thousands of times a frame and the lock is held for a few
// instructions, so waiters spin (yielding after a while: the rare holder
// that makes a new buffer takes longer). Not recursive. Any thread.
class MetalScratchLock
{
public:
    void Lock()
    {
        for (int spins = 0; m_Held.exchange(true, std::memory_order_acquire); ++spins)
            Wait(spins);
    }
    void Unlock() { m_Held.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(MetalScratchLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        MetalScratchLock& m_Lock;
    };

private:
    void Wait(int spins);
    std::atomic<bool> m_Held{false};
};

class MTLDevice;
class MetalDelayedReleaseList;

// One region handed to a user: the buffer (held), its contents, where the
// region lies and the Metal frame it was handed out or last used in.
struct MetalBufferAllocation
{
    MTLRef<MTLBuffer> buffer;
    uint8_t* contents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t frame = 0;
};

// One pooled buffer.
struct MetalScratchEntry
{
    uint32_t scratchID;
    MTLRef<MTLBuffer> buffer;
    uint32_t frame;       // the Metal frame it was last made current in
    uint32_t writeOffset; // bytes cut in that frame
    uint32_t length;      // 0 when no buffer could be made
    uint8_t* contents;
};

// Pooled CPU-visible buffers that regions are cut from during a frame. Used
// buffers wait in a FIFO; the oldest is reused once the GPU finished the
// frame that last used it, and the pool is trimmed from measured use every
// 60 frames. Allocation, the pool and trimming are guarded by the lock, so
// any thread may allocate; UpdateFrame runs on the owner's thread.
class MetalScratchBuffer
{
public:
    MetalScratchBuffer(MTLDevice* device, MetalDelayedReleaseList* delayedRelease, uint32_t identifier, uint32_t minimumSize, uint32_t maximumCount,
                       uint32_t minimumKept);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // size bytes at a multiple of alignment (0 or 1: none); null, with the
    // record untouched, when no buffer can hold them. The common case (room
    // left in this frame's buffer) is inline: regions are cut per draw.
    void* Allocate(uint32_t size, MetalBufferAllocation* record, uint32_t alignment)
    {
        MetalScratchLock::AutoLock lock(m_Lock);
        const uint32_t frame = GetMetalFrames().Current();
        MetalScratchEntry* current = m_Current;
        if (current != nullptr && current->frame == frame)
        {
            const uint64_t offset = AlignOffset(current->writeOffset, alignment);
            if (offset + size <= current->length)
                return Cut(*current, static_cast<uint32_t>(offset), size, record, frame);
        }
        return AllocateFromNewBuffer(size, record, alignment, frame);
    }
    // The per-frame accounting and trim; once per Metal frame.
    void UpdateFrame();
    // Frees the pool; the current buffer waits in the delayed-release list
    // while the GPU may still use it.
    void ReleaseAll();

    uint32_t GetMinimumSize() const { return m_MinimumSize; }
    size_t GetPoolSize() const;
    const MetalScratchEntry* GetCurrent() const { return m_Current; }
    uint32_t GetTargetCount() const { return m_TargetCount; }
    // Forgets the measured use (no target count), as a scratch buffer that
    // has not been measured yet; tests of the trim start from there.
    void ResetMeasuredUse();

private:
    static uint64_t AlignOffset(uint32_t value, uint32_t alignment)
    {
        if (alignment <= 1)
            return value;
        if ((alignment & (alignment - 1)) == 0)
            return (static_cast<uint64_t>(value) + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
        return (static_cast<uint64_t>(value) + alignment - 1) / alignment * alignment;
    }
    static void* Cut(MetalScratchEntry& entry, uint32_t offset, uint32_t size, MetalBufferAllocation* record, uint32_t frame)
    {
        if (record != nullptr)
        {
            record->buffer = entry.buffer;
            record->contents = entry.contents;
            record->offset = offset;
            record->size = size;
            record->frame = frame;
        }
        entry.writeOffset = offset + size;
        return entry.contents + offset;
    }
    // Under the lock: the first region of a frame, or one the buffer has no room for.
    void* AllocateFromNewBuffer(uint32_t size, MetalBufferAllocation* record, uint32_t alignment, uint32_t frame);
    void AcquireBuffer(uint32_t size);
    void MakeBuffer(MetalScratchEntry& entry, uint32_t size);
    void Trim();

    MTLRef<MTLDevice> m_Device;
    MetalDelayedReleaseList* m_DelayedRelease;
    uint32_t m_Identifier;
    uint32_t m_Serial = UINT32_MAX;
    uint32_t m_LastFrame = UINT32_MAX;
    uint32_t m_MinimumSize;
    uint32_t m_MaximumCount;
    std::atomic<uint32_t> m_MinimumKept;
    uint32_t m_TargetCount = 0; // 3 x acquisitions per frame; 0 until measured
    uint32_t m_FramesCounted = 0;
    uint32_t m_AcquisitionsCounted = 0;
    uint32_t m_AcquiredThisFrame = 0;
    uint32_t m_Average = 0;
    double m_WindowStart;
    uint32_t m_TrimBound;
    uint32_t m_FramesSinceTrim = 0;
    MetalScratchEntry* m_Current = nullptr;
    std::deque<MetalScratchEntry*> m_Pool; // oldest first
    mutable MetalScratchLock m_Lock;
};

// Buffers whose owner went while the GPU may still read them. The device
// purges it at every frame start (it acts on frames divisible by 10) and
// with force when it goes.
class MetalDelayedReleaseList
{
public:
    MetalDelayedReleaseList() = default;
    ~MetalDelayedReleaseList() { Purge(true); }
    MetalDelayedReleaseList(const MetalDelayedReleaseList&) = delete;
    MetalDelayedReleaseList& operator=(const MetalDelayedReleaseList&) = delete;

    // Takes the entry over.
    void Push(MetalScratchEntry* entry);
    void Purge(bool force);
    size_t GetCount() const;

private:
    mutable Mutex m_Lock; // scratch buffers of any thread hand their entries in
    std::deque<MetalScratchEntry*> m_Entries;
};

// Frees an entry and its buffer.
void DeleteMetalScratchEntry(MetalScratchEntry* entry);
