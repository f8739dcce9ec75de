#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Per-thread bins of released small blocks, kept by a heap in front of the
// system heap so that the common allocation and release take no lock. A bin
// holds blocks of one size class; each block's first word links the next.
// Every thread that uses a cache holds a small process-wide index (taken on
// first use, given back at thread exit, then reused by a later thread with
// whatever its bins still hold); the heap keeps one ThreadBins per index.
// The bins are touched only by the thread holding the index; the statistic
// deltas are written by it and read by anyone.
namespace threadcache
{
// Threads with an index of their own; later threads take the locked path.
constexpr int kMaxThreads = 64;
// Requests up to this many bytes (and at the minimum alignment) are cached.
constexpr size_t kMaxCachedSize = 65536;
// 16-byte steps up to 128 bytes, then four classes per power of two.
constexpr int kClassCount = 44;

constexpr int SizeClass(size_t size)
{
    if (size <= 128)
        return size == 0 ? 0 : static_cast<int>((size - 1) >> 4);
    const int k = 63 - __builtin_clzll(size - 1);
    return 8 + (k - 7) * 4 + static_cast<int>((size - 1) >> (k - 2)) - 4;
}

constexpr size_t ClassSize(int sizeClass)
{
    if (sizeClass < 8)
        return static_cast<size_t>(sizeClass + 1) * 16;
    const int j = sizeClass - 8;
    const int k = 7 + j / 4;
    return (size_t(1) << k) + static_cast<size_t>(j % 4 + 1) * (size_t(1) << (k - 2));
}

// Blocks a bin may hold before it gives half back: about 512 KiB of each
// class, at least 16 and at most 128 blocks. A bin's fill walks up and down
// with the program's frees and requests; the wider the room, the rarer a
// walk reaches either end and takes the locked path to the system heap.
constexpr uint32_t BinLimit(int sizeClass)
{
    const size_t blocks = (size_t(512) << 10) / ClassSize(sizeClass);
    return static_cast<uint32_t>(blocks < 16 ? 16 : blocks > 128 ? 128 : blocks);
}

struct Bin
{
    void* head;
    uint32_t count;
};

// What the bins of one thread index changed in the heap's statistics.
struct StatisticDeltas
{
    std::atomic<int64_t> count;
    std::atomic<int64_t> used;
    std::atomic<int64_t> reserved;
    std::atomic<int64_t> overhead;

    // Single writer: a plain read and write, no locked instruction.
    static void Add(std::atomic<int64_t>& value, int64_t delta) { value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
};

struct alignas(64) ThreadBins
{
    Bin bins[kClassCount];
    StatisticDeltas deltas;
};

// The calling thread's index, taken on first use; -1 when none can be had
// (every index taken, or the thread is past its exit clean-up).
int TakeThreadIndex();
extern constinit thread_local int t_ThreadIndex; // kNoIndexYet until the first use
constexpr int kNoIndexYet = -2;
inline int CurrentThreadIndex()
{
    const int index = t_ThreadIndex;
    return __builtin_expect(index != kNoIndexYet, 1) ? index : TakeThreadIndex();
}
} // namespace threadcache
