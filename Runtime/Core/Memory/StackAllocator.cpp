#include "Runtime/Core/Memory/StackAllocator.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
uint8_t* RoundUp(uint8_t* ptr, size_t alignment) { return reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(ptr), alignment)); }
int OverflowAlignment(int alignment) { return static_cast<int>(RoundUp(static_cast<size_t>(alignment), 16)); }

// The state takes one cache line; the system's alignment may put it up to a
// line further in.
constexpr size_t kStateLine = 64;
static_assert(sizeof(TempStackState) == kStateLine);
constexpr size_t kStateBytes = 2 * kStateLine;

// A change of several words that other threads may read: odd while under way.
// The compiler barriers keep the change's stores inside the bracket.
void BeginChange(TempStackState& s)
{
    tempstack::Publish(s.changes, s.changes + 1);
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
}
void EndChange(TempStackState& s)
{
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    tempstack::Publish(s.changes, s.changes + 1);
}

// Another thread's view of a word the owner writes.
template <typename T>
T Load(const T& field)
{
    return __atomic_load_n(&field, __ATOMIC_RELAXED);
}

// A header another thread may trust: the sentinel, or one inside the block,
// aligned and below the header it was reached from.
bool PlausibleTop(const TempStackState& s, const uint8_t* user, uintptr_t above, const uint8_t* limit)
{
    const uintptr_t sentinel = reinterpret_cast<uintptr_t>(tempstack::Sentinel(s));
    const uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (address == sentinel)
        return true;
    return address > sentinel && address < above && address <= reinterpret_cast<uintptr_t>(limit) &&
           ((address - sentinel) & (tempstack::kHeaderSize - 1)) == 0;
}

// Readers on other threads race the owner: a read counts when the top is the
// same afterwards and what it read hangs together (for the used bytes, also
// when no change of several words was under way or happened meanwhile). An
// owner may be descheduled in the middle of a change, so after a few quick
// tries a reader yields between tries, and then sleeps between them: on a
// busy machine a yield can come straight back while the owner waits for a
// core, for longer than every try takes. A reader that never sees a steady
// state takes its last read that hung together (or none: 0).
constexpr int kReadAttempts = 4096;
constexpr int kQuickReadAttempts = 64;
constexpr int kYieldingReadAttempts = 256;
void BeforeNextRead(int attempt)
{
    if (attempt >= kYieldingReadAttempts)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    else if (attempt >= kQuickReadAttempts)
        std::this_thread::yield();
}
}

namespace tempstack
{
void RaisePeak(TempStackState& s, uint32_t used)
{
    Publish(s.peak, used - s.freedBytes);
    s.peakMark = used;
}

void MarkFreed(TempStackState& s, uint8_t* user)
{
    if (user == Sentinel(s))
        return;
    BlockHeader& header = HeaderOf(user);
    if ((header.extentAndFreed & kFreedBit) != 0)
        return;
    const uint32_t size = SizeOf(user);
    BeginChange(s);
    Publish(s.freedBytes, s.freedBytes + size);
    s.peakMark += size;
    Publish(header.extentAndFreed, header.extentAndFreed | kFreedBit);
    EndChange(s);
}

uint8_t* PopToMarked(TempStackState& s, uint8_t* below)
{
    BeginChange(s);
    uint32_t freed = s.freedBytes;
    while (IsFreed(below))
    {
        const uint32_t size = SizeOf(below);
        freed -= size;
        s.peakMark -= size;
        below = PreviousTopOf(below);
    }
    Publish(s.freedBytes, freed);
    Publish(s.top, below);
    EndChange(s);
    return below;
}

uint64_t UsedBytes(const TempStackState& s)
{
    uint64_t result = 0;
    const uint8_t* limit = s.limit;
    for (int attempt = 0; attempt < kReadAttempts; BeforeNextRead(attempt++))
    {
        const uint32_t changes = __atomic_load_n(&s.changes, __ATOMIC_ACQUIRE);
        const uint8_t* top = Load(s.top);
        if ((changes & 1) != 0 || !PlausibleTop(s, top, UINTPTR_MAX, limit))
            continue;
        const BlockHeader& header = HeaderOf(top);
        const uint8_t* below = Load(header.previousTop);
        const uint32_t used = Load(header.used);
        const uint32_t extentAndFreed = Load(header.extentAndFreed);
        const uint32_t freed = Load(s.freedBytes);
        // The sentinel links to itself.
        const bool linked = PlausibleTop(s, below, top == Sentinel(s) ? UINTPTR_MAX : reinterpret_cast<uintptr_t>(top), limit);
        const uint32_t usedBelow = linked ? Load(HeaderOf(below).used) : 0;
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        const bool steady = Load(s.changes) == changes && Load(s.top) == top;
        if (top == Sentinel(s))
        {
            if (steady)
                return 0;
            continue;
        }
        // The top's total is its predecessor's plus its size.
        if (!linked || (extentAndFreed & kFreedBit) != 0 || used < freed || usedBelow > used || ExtentOf(used - usedBelow) != extentAndFreed)
            continue;
        result = used - freed;
        if (steady)
            break;
    }
    return result;
}

uint64_t AllocationCount(const TempStackState& s)
{
    uint64_t result = 0;
    const uint8_t* limit = s.limit;
    const uint8_t* sentinel = Sentinel(s);
    // Every change the walk can meet is one word (a link of the top, a freed
    // bit), so it needs no change bracket.
    for (int attempt = 0; attempt < kReadAttempts; BeforeNextRead(attempt++))
    {
        const uint8_t* top = __atomic_load_n(&s.top, __ATOMIC_ACQUIRE);
        // Down the chain: every link lower than the last, so the walk ends.
        uint64_t live = 0;
        bool plausible = PlausibleTop(s, top, UINTPTR_MAX, limit);
        for (const uint8_t* user = top; plausible && user != sentinel;)
        {
            const BlockHeader& header = HeaderOf(user);
            if ((Load(header.extentAndFreed) & kFreedBit) == 0)
                ++live;
            const uint8_t* below = Load(header.previousTop);
            plausible = PlausibleTop(s, below, reinterpret_cast<uintptr_t>(user), limit);
            user = below;
        }
        if (!plausible)
            continue;
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        result = live;
        if (Load(s.top) == top)
            break;
    }
    return result;
}
} // namespace tempstack

StackAllocator::StackAllocator(MemoryManager& manager, size_t blockSize, MemoryLabel overflowLabel, const char* name)
    : BaseAllocator(name), m_Manager(manager), m_State(&m_NoBlockState), m_InitialBlockSize(blockSize), m_OverflowLabel(overflowLabel)
{
    TakeBlock(blockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelFree(m_Allocation, m_BlockSize);
}

bool StackAllocator::TakeBlock(size_t blockSize)
{
    void* allocation = blockSize <= SIZE_MAX - kStateBytes ? LowLevelAllocate(blockSize + kStateBytes) : nullptr;
    if (allocation == nullptr)
        return false;
    uint8_t* line = RoundUp(static_cast<uint8_t*>(allocation), kStateLine);
    // An empty stack moves with its peak; the label count's link is the
    // caller's to carry over.
    TempStackState* state = new (line) TempStackState();
    tempstack::Bind(*state, line + kStateLine, blockSize);
    state->peak = m_State->peak;
    state->peakMark = m_State->peak;
    m_State = state;
    m_BlockSize = blockSize;
    LowLevelFree(m_Allocation, 0);
    m_Allocation = allocation;
    m_ReservedBytes.Set(blockSize);
    return true;
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return m_Manager.GetAllocator(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    if (void* user = AllocateInBlock(size, static_cast<size_t>(alignment)))
        return user;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->Allocate(size, OverflowAlignment(alignment)) : nullptr;
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (DeallocateInBlock(ptr))
        return true;
    if (BaseAllocator* overflow = OverflowAllocator())
        overflow->Deallocate(ptr);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        return overflow != nullptr ? overflow->Reallocate(ptr, size, OverflowAlignment(alignment)) : nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(ptr);
    const size_t align = static_cast<size_t>(alignment);
    const size_t oldSize = tempstack::SizeOf(block);
    TempStackState& state = *m_State;
    const uint8_t* end = RoundUp(tempstack::EndOfTop(state), align);
    const size_t freeBytes = end < state.limit ? static_cast<size_t>(state.limit - end) : 0;
    const bool aligned = (reinterpret_cast<uintptr_t>(block) & (align - 1)) == 0;
    if ((size <= oldSize || block == state.top) && aligned && oldSize + freeBytes > size && size <= tempstack::kMaxAllocationSize)
    {
        ResizeInPlace(block, static_cast<uint32_t>(size));
        return block;
    }
    return MoveToNewBlock(block, oldSize, size, alignment);
}

// The top's end follows its header's size. The running totals of the block
// and of every block above it change with it (a block below the top only
// shrinks in place).
void StackAllocator::ResizeInPlace(uint8_t* block, uint32_t size)
{
    TempStackState& state = *m_State;
    tempstack::BlockHeader& header = tempstack::HeaderOf(block);
    const uint32_t oldSize = tempstack::SizeOf(block);
    const uint32_t freed = header.extentAndFreed & tempstack::kFreedBit;
    BeginChange(state);
    tempstack::Publish(header.extentAndFreed, tempstack::ExtentOf(size) | freed);
    if (freed != 0)
    {
        tempstack::Publish(state.freedBytes, state.freedBytes - oldSize + size);
        state.peakMark = state.peakMark - oldSize + size;
    }
    const uint8_t* sentinel = tempstack::Sentinel(state);
    for (uint8_t* user = state.top; user >= block && user != sentinel; user = tempstack::PreviousTopOf(user))
    {
        tempstack::BlockHeader& above = tempstack::HeaderOf(user);
        tempstack::Publish(above.used, above.used - oldSize + size);
    }
    EndChange(state);
    const uint32_t used = tempstack::HeaderOf(state.top).used;
    if (used > state.peakMark)
        tempstack::RaisePeak(state, used);
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (!tempstack::IsEmpty(*m_State) && (ptr == m_State->top || InBlock(ptr)))
        return true;
    const BaseAllocator* overflow = m_Manager.GetAllocator(m_OverflowLabel);
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetAllocationSize(const void* ptr) const
{
    if (!InBlock(ptr))
    {
        const BaseAllocator* overflow = m_Manager.GetAllocator(m_OverflowLabel);
        return overflow != nullptr ? overflow->GetAllocationSize(ptr) : 0;
    }
    return tempstack::SizeOf(static_cast<const uint8_t*>(ptr));
}

void StackAllocator::FrameUpdate(bool)
{
    if (m_BlockSize == m_InitialBlockSize || !tempstack::IsEmpty(*m_State))
        return;
    // A new allocation rather than a reallocation: the state's line may sit
    // at another offset in it. The state moves with its statistics, and the
    // label count and the owning thread's inline bump follow it; the front
    // holds its table lock, so no statistics reader sees the old one go.
    TempStackState* previous = m_State;
    const bool counted = EndCountingTempStack(*previous);
    if (TakeBlock(m_InitialBlockSize) && t_InlineTempStack == previous)
        t_InlineTempStack = m_State;
    if (counted)
        BeginCountingTempStack(*m_State);
}
