#pragma once
// The process-wide pool of idle 128 KiB media buffers. The resource scheme
// takes buffers from it and the platform returns them when it lets go of the
// data; a one-second timer frees buffers that stay idle, sooner the more
// are idle. Every touch of the pool and the timer holds the pool's lock.
#include <cstddef>
#include <cstdint>
#include <memory>

class FastMutex;
class DispatchTimer;

struct MediaBufferPoolRecord
{
    void* buffer;
    int32_t idleTicks;
};

// A double-ended queue of records, newest at the back, in 4096-byte blocks
// of 256 records with a growable table of block pointers.
class MediaBufferPool
{
public:
    static constexpr size_t kRecordsPerBlock = 4096 / sizeof(MediaBufferPoolRecord);

    MediaBufferPool() = default;
    // Frees the blocks, the table and the buffers still pooled.
    ~MediaBufferPool();
    MediaBufferPool(const MediaBufferPool&) = delete;
    MediaBufferPool& operator=(const MediaBufferPool&) = delete;

    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    MediaBufferPoolRecord& At(size_t index);
    MediaBufferPoolRecord& Back() { return At(m_Size - 1); }

    void PushBack(const MediaBufferPoolRecord& record);
    void PopBack();
    // Drops the records from index on, freeing blocks that become empty.
    void Erase(size_t from);
    // One tick of the release timer; the pool's lock is held.
    void ReleaseIdle();

    size_t GetBlockCount() const { return m_BlockCount; }

private:
    void AddBackCapacity();
    size_t PlacesBehind() const { return m_BlockCount * kRecordsPerBlock - m_Start - m_Size; }
    void FreeLastBlock();

    MediaBufferPoolRecord** m_Blocks = nullptr;
    size_t m_TableCapacity = 0;
    size_t m_BlockCount = 0;
    size_t m_Start = 0;  // first record's place in the first block
    size_t m_Size = 0;
};

FastMutex& GetMediaBufferPoolLock();
// The pool object; null before runtime initialisation and after clean-up.
MediaBufferPool* GetMediaBufferPool();
// Runtime initialise and clean-up of the pool, for tests that run them by hand.
void CreateMediaBufferPool();
void DestroyMediaBufferPool();

// Under the pool's lock: on creates the timer when none exists, off cancels and drops it.
void SetMediaBufferReleaseTimer(bool on);
bool IsMediaBufferReleaseTimerRunning();

// Any thread: the newest pooled buffer, or a new 16-byte-aligned one.
void* AcquireMediaBuffer();
// Any thread: back to the pool (starting the timer for a pool of one), or
// freed at once when the pool no longer exists.
void ReturnMediaBuffer(void* buffer);

// Buffers allocated and freed by the pool so far (tests).
int64_t GetMediaBufferAllocations();
int64_t GetMediaBufferFrees();
