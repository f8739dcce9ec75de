#pragma once
#include <cstddef>
#include <cstdint>

// The state of one thread's temporary stack and its pointer bump, apart from
// the allocator class so that the labelled entry points can bump inline.
// A block sits behind a 16-byte header {previous top, size << 1 | freed,
// unused}. The end of the top's bytes is not kept: it is the top plus the
// size in its header (the block start when the stack is empty), so a bump
// and a release each store one word less: stores are much of what a bump
// costs. The statistics are written by the owning thread only and read by
// anyone, as whole words: the live blocks and their bytes share one word (a
// block adds size << 28 + 1), so a bump changes one counter; the overhead is
// 16 bytes per live block. The peak is kept as the word it takes to pass it
// (peak << 28 with every count bit set), so a bump tests it with one
// comparison. These are also the live-block count of the
// TempAlloc label for blocks inside the stack (summed on demand), so the bump
// touches nothing outside this record.
struct TempStackState
{
    uint8_t* block = nullptr;
    uint8_t* limit = nullptr;  // block + blockSize
    size_t blockSize = 0;
    uint8_t* top = nullptr;    // the last block handed out, null when empty
    uint64_t countAndUsed = 0;
    uint64_t peakMark = (uint64_t(1) << 28) - 1;
    TempStackState* nextCounted = nullptr; // the label count's list of bound stacks
};

namespace tempstack
{
constexpr size_t kHeaderSize = 16;
constexpr size_t kMaxAllocationSize = 0x7FFFFFFF;
constexpr int kUsedShift = 28;
constexpr uint64_t kCountMask = (uint64_t(1) << kUsedShift) - 1;
// The word of one block of the given size.
constexpr uint64_t BlockWord(uint64_t size) { return (size << kUsedShift) + 1; }
// The same from a header word whose freed bit is clear (size << 1): one
// shift fewer on the release of the top, which is never marked freed.
constexpr uint64_t LiveBlockWord(uint32_t sizeAndFreed) { return (uint64_t(sizeAndFreed) << (kUsedShift - 1)) + 1; }

// Another thread's view of a statistic.
inline uint64_t Load(const uint64_t& value) { return __atomic_load_n(&value, __ATOMIC_RELAXED); }
// The owner's write of a statistic: a plain aligned 64-bit store, which other
// threads see whole. Atomic stores would be no dearer as instructions, but
// the compiler keeps nothing in registers across them, and the bump then
// reloads its whole state between one allocation and the next. Under the
// thread sanitizer the store is an atomic one, so the readers' loads are seen
// as the race-free pair they are on the hardware.
#if defined(__SANITIZE_THREAD__)
#define KESTU_TEMPSTACK_ATOMIC_PUBLISH 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTU_TEMPSTACK_ATOMIC_PUBLISH 1
#endif
#endif
#if defined(KESTU_TEMPSTACK_ATOMIC_PUBLISH)
inline void Publish(uint64_t& value, uint64_t v) { __atomic_store_n(&value, v, __ATOMIC_RELAXED); }
#else
inline void Publish(uint64_t& value, uint64_t v) { value = v; }
#endif
inline uint64_t UsedBytes(const TempStackState& s) { return Load(s.countAndUsed) >> kUsedShift; }
inline uint64_t AllocationCount(const TempStackState& s) { return Load(s.countAndUsed) & kCountMask; }
inline uint64_t PeakUsedBytes(const TempStackState& s) { return Load(s.peakMark) >> kUsedShift; }

// A header is reached as a struct of its own type: the compiler then knows
// that writing one leaves the state alone, so it need not reload the state
// after every header write (a uint8_t** store could alias its pointers).
struct BlockHeader
{
    uint8_t* previousTop;
    uint32_t sizeAndFreed;
    uint32_t unused;
};
static_assert(sizeof(BlockHeader) == kHeaderSize);
inline BlockHeader& HeaderOf(uint8_t* user) { return *reinterpret_cast<BlockHeader*>(user - kHeaderSize); }
inline uint8_t*& PreviousTopOf(uint8_t* user) { return HeaderOf(user).previousTop; }
inline uint32_t& SizeAndFreedOf(uint8_t* user) { return HeaderOf(user).sizeAndFreed; }
inline uint32_t SizeOf(const uint8_t* user) { return SizeAndFreedOf(const_cast<uint8_t*>(user)) >> 1; }
inline bool IsFreed(const uint8_t* user) { return (SizeAndFreedOf(const_cast<uint8_t*>(user)) & 1) != 0; }
// The top is never marked freed, so its header's size is its size.
inline uint8_t* EndOfTop(const TempStackState& s) { return s.top != nullptr ? s.top + SizeOf(s.top) : s.block; }
inline bool InBlock(const TempStackState& s, const void* ptr)
{
    const uint8_t* address = static_cast<const uint8_t*>(ptr);
    return address >= s.block && address < s.limit;
}

inline void Bind(TempStackState& s, uint8_t* block, size_t blockSize)
{
    s.block = block;
    s.blockSize = block != nullptr ? blockSize : 0;
    s.limit = block + s.blockSize;
}

// Adds to the statistics word and raises the peak.
inline void AddToWord(TempStackState& s, uint64_t delta)
{
    const uint64_t word = s.countAndUsed + delta;
    Publish(s.countAndUsed, word);
    if (__builtin_expect(word > s.peakMark, 0))
        Publish(s.peakMark, word | kCountMask);
}
// Adds to the used bytes (count unchanged) and raises the peak.
inline void AddUsed(TempStackState& s, int64_t delta) { AddToWord(s, static_cast<uint64_t>(delta) << kUsedShift); }

// A block inside the stack's own block, or null when it does not fit.
// alignment is a power of two of at least 16.
inline void* AllocateInBlock(TempStackState& s, size_t size, size_t alignment)
{
    const uintptr_t end = reinterpret_cast<uintptr_t>(EndOfTop(s));
    uint8_t* start = reinterpret_cast<uint8_t*>((end + alignment - 1) & ~(alignment - 1));
    const size_t headerSize = (kHeaderSize + alignment - 1) & ~(alignment - 1);
    // Room for the header and the size rounded up to the alignment. An
    // address plus at most 2^31 and change does not wrap.
    const size_t needed = (size + headerSize + alignment - 1) & ~(alignment - 1);
    if (__builtin_expect(size > kMaxAllocationSize || reinterpret_cast<uintptr_t>(start) + needed > reinterpret_cast<uintptr_t>(s.limit), 0))
        return nullptr;
    uint8_t* user = start + headerSize;
    PreviousTopOf(user) = s.top;
    SizeAndFreedOf(user) = static_cast<uint32_t>(size << 1);
    s.top = user;
    AddToWord(s, BlockWord(size));
    return user;
}

// Takes a block out of the statistics and sets its freed bit; the space of
// a block below the top returns when the top comes down to it.
inline void MarkFreed(TempStackState& s, uint8_t* user)
{
    const uint32_t sizeAndFreed = SizeAndFreedOf(user);
    Publish(s.countAndUsed, s.countAndUsed - BlockWord(sizeAndFreed >> 1));
    SizeAndFreedOf(user) = sizeAndFreed | 1;
}

// Releases a block of the stack's own block; false (nothing done) for any
// other pointer. The top goes at once with every freed block below it. The
// top is asked first: it is the common case, and only a block of this stack
// can be the top. A popped top's header is above the new top, where nothing
// reads it again, so its freed bit is left unset.
inline bool DeallocateInBlock(TempStackState& s, void* ptr)
{
    uint8_t* user = static_cast<uint8_t*>(ptr);
    if (__builtin_expect(user != s.top || user == nullptr, 0))
    {
        if (!InBlock(s, user))
            return false;
        MarkFreed(s, user);
        return true;
    }
    Publish(s.countAndUsed, s.countAndUsed - LiveBlockWord(SizeAndFreedOf(user)));
    uint8_t* top = PreviousTopOf(user);
    while (top != nullptr && __builtin_expect(IsFreed(top), 0))
        top = PreviousTopOf(top);
    s.top = top;
    return true;
}
} // namespace tempstack

// The calling thread's stack, bound by the thread-temporary allocator; the
// labelled entry points bump it inline while the process-wide manager routes
// outside debug mode (the flag, written on the main thread while no other
// engine thread runs).
extern constinit thread_local TempStackState* t_InlineTempStack;
extern constinit bool g_InlineTempStacksOpen;
