#pragma once
#include <cstddef>
#include <cstdint>

// The state of one thread's temporary stack and its pointer bump, apart from
// the allocator class so that the labelled entry points can bump inline.
//
// A block sits behind a 16-byte header {previous top, extent | freed << 31,
// running used}. The running used is the stack's used bytes up to and
// including the block, so the used total is the top header's: a bump writes
// it once into the header it writes anyway and a release of the top changes
// no counter at all. A block's size is its running used less its previous
// top's. The extent is the size rounded up to 16, so the top plus its extent
// is where the next block may start, with no rounding for the common
// alignment of 16 (a larger one rounds further). The top is never null: an
// empty stack's top is a sentinel header of size 0 just before the block, so
// neither the bump nor the release tests for an empty stack. The live-block
// count is not kept; it is the length of the chain of live headers, counted
// when asked (statistics are rare, bumps are not).
//
// Marked (freed inner) blocks stay in the chain and in the running totals
// until the top comes down to them; their bytes are kept apart in
// freedBytes. The peak is tested with one comparison of the running total
// against peakMark (the peak plus freedBytes).
//
// Only the owning thread writes. Other threads read whole words and check
// what they read (UsedBytes, AllocationCount): a release of the top is one
// store, and the rarer changes of several words (a marked block, a pop past
// marked blocks, a resize in place) are bracketed by changes, odd while one
// is under way.
namespace tempstack
{
struct BlockHeader
{
    uint8_t* previousTop;
    uint32_t extentAndFreed; // the top is never marked, so this is its extent
    uint32_t used;           // the stack's running used bytes, this block included
};
static_assert(sizeof(BlockHeader) == 16);
}

struct TempStackState
{
    TempStackState() : top(reinterpret_cast<uint8_t*>(&sentinel + 1)), sentinel{top, 0, 0} {}
    TempStackState(const TempStackState&) = delete;
    TempStackState& operator=(const TempStackState&) = delete;

    uint8_t* top;              // the last block handed out, the sentinel when empty
    uint8_t* limit = nullptr;  // the end of the bytes the bump may use (null: no block)
    uint32_t peakMark = 0;     // peak + freedBytes
    uint32_t peak = 0;
    uint32_t changes = 0;      // odd while a change of several words is under way
    uint32_t freedBytes = 0;   // bytes of marked blocks still in the chain
    TempStackState* nextCounted = nullptr; // the label count's list of bound stacks
    // The empty stack's top: its own previous top, so the chain ends here.
    // Last, so that a bound block starts right after it.
    alignas(16) tempstack::BlockHeader sentinel;
};

namespace tempstack
{
constexpr size_t kHeaderSize = 16;
constexpr size_t kMaxAllocationSize = 0x7FFFFFFF;
constexpr uint32_t kFreedBit = 0x80000000u;
// The bump uses at most this much of a block, so that an extent leaves the
// freed bit alone and the peak plus the marked bytes fits 32 bits.
constexpr size_t kMaxUsableBytes = 0x7FFFFFFF;
constexpr uint32_t ExtentOf(size_t size) { return static_cast<uint32_t>((size + kHeaderSize - 1) & ~(kHeaderSize - 1)); }

// The owner's writes of what other threads read: plain aligned stores, which
// other threads see whole. Atomic stores would be no dearer as instructions,
// but the compiler keeps nothing in registers across them, and the bump then
// reloads its whole state between one allocation and the next. Under the
// thread sanitizer they are atomic, so the readers' loads are seen as the
// race-free pairs they are on the hardware.
#if defined(__SANITIZE_THREAD__)
#define KESTU_TEMPSTACK_ATOMIC_PUBLISH 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTU_TEMPSTACK_ATOMIC_PUBLISH 1
#endif
#endif
template <typename T>
inline void Publish(T& field, T value)
{
#if defined(KESTU_TEMPSTACK_ATOMIC_PUBLISH)
    __atomic_store_n(&field, value, __ATOMIC_RELAXED);
#else
    field = value;
#endif
}

// The header is reached as a struct of its own type: the compiler then knows
// that writing one leaves the state alone, so it need not reload the state
// after every header write (a uint8_t** store could alias its pointers).
inline BlockHeader& HeaderOf(uint8_t* user) { return *reinterpret_cast<BlockHeader*>(user - kHeaderSize); }
inline const BlockHeader& HeaderOf(const uint8_t* user) { return *reinterpret_cast<const BlockHeader*>(user - kHeaderSize); }
inline uint8_t* PreviousTopOf(uint8_t* user) { return HeaderOf(user).previousTop; }
inline uint32_t SizeOf(const uint8_t* user) { return HeaderOf(user).used - HeaderOf(HeaderOf(user).previousTop).used; }
// The freed bit is the sign of the word's top byte (little-endian): tested
// in place, with no load into a register first.
inline bool IsFreed(const uint8_t* user)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    return reinterpret_cast<const int8_t*>(&HeaderOf(user).extentAndFreed)[3] < 0;
}

// The empty stack's top; a bound block starts here.
inline uint8_t* Sentinel(TempStackState& s) { return reinterpret_cast<uint8_t*>(&s.sentinel + 1); }
inline const uint8_t* Sentinel(const TempStackState& s) { return reinterpret_cast<const uint8_t*>(&s.sentinel + 1); }
inline bool IsEmpty(const TempStackState& s) { return s.top == Sentinel(s); }
// The end of the top's bytes rounded up to 16. The top is never marked
// freed, so its header's word is its extent.
inline uint8_t* EndOfTop(const TempStackState& s) { return s.top + HeaderOf(s.top).extentAndFreed; }
inline bool InBlock(const TempStackState& s, const void* ptr)
{
    const uint8_t* address = static_cast<const uint8_t*>(ptr);
    return address >= Sentinel(s) && address < s.limit;
}

// The state sits right before its block: block is Sentinel(s), or null for
// a stack without a block.
inline void Bind(TempStackState& s, uint8_t* block, size_t blockSize)
{
    s.limit = block != nullptr ? block + (blockSize < kMaxUsableBytes ? blockSize : kMaxUsableBytes) : nullptr;
}

// What other threads may ask too: the used bytes, the live blocks (a walk
// down the chain), the peak.
uint64_t UsedBytes(const TempStackState& s);
uint64_t AllocationCount(const TempStackState& s);
inline uint64_t PeakUsedBytes(const TempStackState& s) { return __atomic_load_n(&s.peak, __ATOMIC_RELAXED); }

// The rare halves of the bump and the release, out of line. PopToMarked
// answers the new top, so that the caller knows it without a reload.
void RaisePeak(TempStackState& s, uint32_t used);
void MarkFreed(TempStackState& s, uint8_t* user);
uint8_t* PopToMarked(TempStackState& s, uint8_t* below);

// A block inside the stack's own block, or null when it does not fit.
// alignment is a power of two of at least 16.
inline void* AllocateInBlock(TempStackState& s, size_t size, size_t alignment)
{
    uint8_t* const top = s.top;
    const BlockHeader& below = HeaderOf(top);
    const uintptr_t end = reinterpret_cast<uintptr_t>(top) + below.extentAndFreed;
    uint8_t* start = reinterpret_cast<uint8_t*>(alignment <= kHeaderSize ? end : (end + alignment - 1) & ~(alignment - 1));
    const size_t headerSize = (kHeaderSize + alignment - 1) & ~(alignment - 1);
    // Room for the header and the size rounded up to the alignment. An
    // address plus at most 2^31 and change does not wrap.
    const size_t needed = (size + headerSize + alignment - 1) & ~(alignment - 1);
    if (__builtin_expect(size > kMaxAllocationSize || reinterpret_cast<uintptr_t>(start) + needed > reinterpret_cast<uintptr_t>(s.limit), 0))
        return nullptr;
    uint8_t* user = start + headerSize;
    // At most the usable bytes: no wrap.
    const uint32_t used = below.used + static_cast<uint32_t>(size);
    BlockHeader& header = HeaderOf(user);
    Publish(header.previousTop, top);
    Publish(header.extentAndFreed, ExtentOf(size));
    Publish(header.used, used);
    Publish(s.top, user);
    if (__builtin_expect(used > s.peakMark, 0))
        RaisePeak(s, used);
    return user;
}

// Releases a block of the stack's own block; false (nothing done) for any
// other pointer. The top goes at once, with every marked block below it; a
// block below the top is only marked. The top is asked first: it is the
// common case, and only a block of this stack can be the top (null never
// is). A popped top's header is above the new top, where nothing reads it
// again.
inline bool DeallocateInBlock(TempStackState& s, void* ptr)
{
    uint8_t* user = static_cast<uint8_t*>(ptr);
    if (__builtin_expect(user != s.top, 0))
    {
        if (!InBlock(s, user))
            return false;
        MarkFreed(s, user);
        return true;
    }
    uint8_t* below = PreviousTopOf(user);
    if (__builtin_expect(IsFreed(below), 0))
        below = PopToMarked(s, below);
    Publish(s.top, below);
    return true;
}
} // namespace tempstack

// The calling thread's stack, bound by the thread-temporary allocator; the
// labelled entry points bump it inline while the process-wide manager routes
// outside debug mode (the flag, written on the main thread while no other
// engine thread runs).
extern constinit thread_local TempStackState* t_InlineTempStack;
extern constinit bool g_InlineTempStacksOpen;
