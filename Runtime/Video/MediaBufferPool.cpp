/*
 * Recycles fixed-size video buffers so that playback needn't allocate one each time. Returned
 * buffers go to the back of a queue of records stored in blocks, and the next request takes the
 * newest from there. While buffers lie idle, a timer ages them and frees the old ones. One lock
 * guards both the pool and the timer; the two counters are atomic because they are also touched
 * outside it.
 */
#include "Runtime/Video/MediaBufferPool.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/LabelledStaticObject.h"
#include "Runtime/Core/Threads/FastMutex.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Runtime/Video/VideoLimits.h"

// At splits a position by records per block, so a block must hold exactly that many records with
// no bytes left over.
static_assert(sizeof(MediaBufferPoolRecord) * MediaBufferPool::kRecordsPerBlock == kMediaBufferPoolBlockBytes);

namespace
{
LabelledStaticObject<MediaBufferPool> s_Pool("", "", kMemVideo, 16, LabelledStaticObject<MediaBufferPool>::kCreateAtInitialize);
std::shared_ptr<DispatchTimer> s_ReleaseTimer;
std::atomic<int64_t> s_Allocations{0};
std::atomic<int64_t> s_Frees{0};

void FreeMediaBuffer(void* buffer)
{
    FreeWithLabel(buffer, kMemVideo);
    s_Frees.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseTick()
{
    // A tick may arrive when the pool is already gone, so the pool is looked up again under the
    // lock.
    FastMutexLock lock(GetMediaBufferPoolLock());
    if (MediaBufferPool* pool = s_Pool.Get())
        pool->ReleaseIdle();
}
} // namespace

MediaBufferPool::~MediaBufferPool()
{
    // Buffers still pooled go with the pool; one returned later is freed directly.
    for (size_t i = 0; i < m_Size; ++i)
        FreeMediaBuffer(At(i).buffer);
    for (size_t i = 0; i < m_BlockCount; ++i)
        FreeWithLabel(m_Blocks[i], kMemVideo);
    if (m_Blocks != nullptr)
        FreeWithLabel(m_Blocks, kMemVideo);
}

MediaBufferPoolRecord& MediaBufferPool::At(size_t index)
{
    // With 4 records per block, for example, start 3 and index 2 give place 5: block 1, slot 1.
    const size_t place = m_Start + index;
    return m_Blocks[place / kRecordsPerBlock][place % kRecordsPerBlock];
}

void MediaBufferPool::AddBackCapacity()
{
    // An empty block at the front moves to the back instead of a new one.
    if (m_Start >= kRecordsPerBlock)
    {
        MediaBufferPoolRecord* spare = m_Blocks[0];
        std::memmove(m_Blocks, m_Blocks + 1, (m_BlockCount - 1) * sizeof(m_Blocks[0]));
        m_Blocks[m_BlockCount - 1] = spare;
        m_Start -= kRecordsPerBlock;
        return;
    }
    if (m_BlockCount == m_TableCapacity)
    {
        // The table grows 8, 16, 32 and so on. Only block pointers are copied, so the records
        // themselves don't move.
        const size_t capacity = m_TableCapacity == 0 ? 8 : m_TableCapacity * 2;
        auto* table = static_cast<MediaBufferPoolRecord**>(KESTU_MALLOC_ALIGNED(kMemVideo, capacity * sizeof(m_Blocks[0]), 16));
        if (m_BlockCount != 0)
            std::memcpy(table, m_Blocks, m_BlockCount * sizeof(m_Blocks[0]));
        if (m_Blocks != nullptr)
            FreeWithLabel(m_Blocks, kMemVideo);
        m_Blocks = table;
        m_TableCapacity = capacity;
    }
    m_Blocks[m_BlockCount++] = static_cast<MediaBufferPoolRecord*>(KESTU_MALLOC_ALIGNED(kMemVideo, kMediaBufferPoolBlockBytes, 16));
}

void MediaBufferPool::PushBack(const MediaBufferPoolRecord& record)
{
    if (PlacesBehind() == 0)
        AddBackCapacity();
    // The size is raised first because Back() finds the last record by it.
    ++m_Size;
    Back() = record;
}

void MediaBufferPool::FreeLastBlock()
{
    FreeWithLabel(m_Blocks[--m_BlockCount], kMemVideo);
    if (m_BlockCount == 0)
        m_Start = 0;
}

// Removes the record only; the buffer stays allocated and belongs to whoever read it from Back()
// before.
void MediaBufferPool::PopBack()
{
    if (m_Size == 0)
        return;
    --m_Size;
    // Waits for a larger gap before freeing a block, so that taking and returning buffers in turn
    // doesn't free and allocate one each time.
    if (PlacesBehind() >= kMediaBufferPoolShrinkPlaces)
        FreeLastBlock();
}

void MediaBufferPool::Erase(size_t from)
{
    if (from >= m_Size)
        return;
    m_Size = from;
    while (m_BlockCount != 0 && PlacesBehind() >= kRecordsPerBlock)
        FreeLastBlock();
    if (m_Size == 0)
        m_Start = 0;
}

void MediaBufferPool::ReleaseIdle()
{
    if (m_Size == 0)
        return;
    // The more buffers lie idle, the sooner they go. With 3 the limit is 7, so a buffer survives
    // seven ticks and is freed on the eighth; with 12 the limit is -2 and all are freed at once.
    const int32_t count = static_cast<int32_t>(m_Size);
    // Ten idle buffers would get a limit of 0 and all go; they keep one tick.
    const int32_t limit = count == kMediaBufferAgeBase ? 1 : kMediaBufferAgeBase - count;
    size_t kept = 0;
    for (size_t i = 0; i < m_Size; ++i)
    {
        // Survivors are packed towards the front in the same pass. kept never exceeds i, so no
        // unread record is overwritten.
        MediaBufferPoolRecord record = At(i);
        if (record.idleTicks < limit)
        {
            ++record.idleTicks;
            At(kept++) = record;
        }
        else
        {
            FreeMediaBuffer(record.buffer);
        }
    }
    Erase(kept);
    if (m_Size == 0)
        SetMediaBufferReleaseTimer(false);
}

FastMutex& GetMediaBufferPoolLock()
{
    static FastMutex lock;
    return lock;
}

MediaBufferPool* GetMediaBufferPool() { return s_Pool.Get(); }

void CreateMediaBufferPool() { s_Pool.CreateObject(); }

void DestroyMediaBufferPool()
{
    FastMutexLock lock(GetMediaBufferPoolLock());
    // The timer stops before the pool is destroyed, under the same lock that ReleaseTick takes.
    SetMediaBufferReleaseTimer(false);
    s_Pool.DestroyObject();
}

// Takes no lock itself: the callers here already hold the pool's lock. Switching on a running
// timer changes nothing, so its current interval isn't restarted.
void SetMediaBufferReleaseTimer(bool on)
{
    if (on)
    {
        if (s_ReleaseTimer != nullptr)
            return;
        s_ReleaseTimer = DispatchTimer::Create(DispatchClock::Default(), kMediaBufferReleaseIntervalNs, &ReleaseTick);
        s_ReleaseTimer->Resume();
        return;
    }
    if (s_ReleaseTimer != nullptr)
        s_ReleaseTimer->Cancel();
    s_ReleaseTimer.reset();
}

bool IsMediaBufferReleaseTimerRunning()
{
    FastMutexLock lock(GetMediaBufferPoolLock());
    return s_ReleaseTimer != nullptr;
}

void* AcquireMediaBuffer()
{
    {
        FastMutexLock lock(GetMediaBufferPoolLock());
        MediaBufferPool* pool = s_Pool.Get();
        if (pool != nullptr && !pool->Empty())
        {
            // The contents are whatever the last user left, as a recycled buffer isn't cleared.
            void* buffer = pool->Back().buffer;
            pool->PopBack();
            return buffer;
        }
    }
    // Reached with the lock released, so other threads needn't wait for the allocation.
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    return KESTU_MALLOC_ALIGNED(kMemVideo, kMediaBufferSize, 16);
}

void ReturnMediaBuffer(void* buffer)
{
    if (buffer == nullptr)
        return;
    FastMutexLock lock(GetMediaBufferPoolLock());
    MediaBufferPool* pool = s_Pool.Get();
    if (pool == nullptr)
    {
        FreeMediaBuffer(buffer);
        return;
    }
    pool->PushBack({buffer, 0});
    // A size of 1 means the pool was empty until now, the moment when the timer may be off.
    if (pool->Size() == 1)
        SetMediaBufferReleaseTimer(true);
}

// Reuse from the pool isn't counted, so allocations minus frees gives the buffers in use plus
// those pooled.
int64_t GetMediaBufferAllocations() { return s_Allocations.load(std::memory_order_relaxed); }
int64_t GetMediaBufferFrees() { return s_Frees.load(std::memory_order_relaxed); }
