/*
 * Serves short-lived allocations by bumping an atomic word in the current block, and writes a
 * 16-byte header before each pointer so that a release can find its block without a search. When a
 * request does not fit, the mutex is taken and an idle or new block becomes current. With none to
 * be had, m_CurrentBlock turns -1 and requests go to the memory manager until a release that
 * empties a block can make it current again. Frame updates rotate a set of counters that reveal
 * allocations kept too long.
 */
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Header word: bits 0-7 block index, bit 8 overflow, bits 9-31 distance from
// the raw allocation, bits 32-59 tag, bits 60-63 frame slot.
constexpr uint64_t kLiveTag = 0xD06F00D;
// Written over the live tag on release, so that a second release is recognised as long as the
// header's bytes have not been reused.
constexpr uint64_t kReleasedTag = 0xDCDCDCD;
constexpr uint64_t kOverflowBit = uint64_t(1) << 8;

struct Header
{
    uint64_t size;
    uint64_t word;
};
static_assert(sizeof(Header) == 16, "the header sits in the 16 bytes before each block");

Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(ptr)) - sizeof(Header)); }
uint64_t TagOf(uint64_t word) { return (word >> 32) & 0xFFFFFFF; }
int BlockIndexOf(uint64_t word) { return static_cast<int>(word & 0xFF); }
uint64_t DistanceOf(uint64_t word) { return (word >> 9) & 0x7FFFFF; }
int FrameSlotOf(uint64_t word) { return static_cast<int>(word >> 60); }
uint64_t WithTag(uint64_t word, uint64_t tag) { return (word & ~(uint64_t(0xFFFFFFF) << 32)) | (tag << 32); }
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(MemoryManager& manager, int blockSize, int maximumBlocks, const char* name)
    : BaseAllocator(name), m_Manager(manager), m_BlockSize(blockSize), m_MaximumBlocks(maximumBlocks)
{
    m_Blocks = static_cast<Block*>(LowLevelAllocate(sizeof(Block) * static_cast<size_t>(maximumBlocks)));
    if (m_Blocks == nullptr)
    {
        // Without the table m_CurrentBlock stays -1, and every request is served as overflow.
        m_MaximumBlocks = 0;
        return;
    }
    for (int i = 0; i < maximumBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}};
    Mutex::AutoLock lock(m_Mutex);
    ChooseBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        LowLevelFree(m_Blocks[i].memory, static_cast<size_t>(m_BlockSize));
    LowLevelFree(m_Blocks, sizeof(Block) * static_cast<size_t>(m_MaximumBlocks));
}

// Empties a block by exchanging its whole word for 0. An allocation that arrives after the load
// changes the word, so the exchange fails, reloads it and the live count is tested again; a plain
// store would wipe out that allocation.
bool ThreadsafeLinearAllocator::ResetIfIdle(int index)
{
    uint64_t state = m_Blocks[index].state.load(std::memory_order_acquire);
    while (ActiveOf(state) == 0)
    {
        if (m_Blocks[index].state.compare_exchange_weak(state, 0, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

bool ThreadsafeLinearAllocator::ChooseBlock()
{
    const int current = m_CurrentBlock.load();
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        // The current block is passed over, as it is the one a request has just failed to fit in.
        if (i != current && ResetIfIdle(i))
        {
            m_CurrentBlock.store(i, std::memory_order_release);
            return true;
        }
    }
    if (count >= m_MaximumBlocks)
        return false;
    uint8_t* memory = static_cast<uint8_t*>(LowLevelAllocate(static_cast<size_t>(m_BlockSize)));
    if (memory == nullptr)
        return false;
    m_Blocks[count].memory = memory;
    m_Blocks[count].state.store(0, std::memory_order_relaxed);
    // The count is raised after the memory pointer is written, and with release order, so a reader
    // that loads the count with acquire finds a valid pointer in each entry below it.
    m_BlockCount.store(count + 1, std::memory_order_release);
    m_CurrentBlock.store(count, std::memory_order_release);
    return true;
}

// Places the user pointer at the first aligned address that leaves at least 16 bytes after raw for
// the header. alignment must be a power of two. With raw 0x1008 and alignment 16, 0x1008 + 31
// rounds down to 0x1020: the header is at 0x1010 and the distance is 24.
void* ThreadsafeLinearAllocator::FinishAllocation(uint8_t* raw, size_t size, int alignment, int blockIndex, bool overflow)
{
    const uintptr_t align = static_cast<uintptr_t>(alignment);
    uint8_t* user = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + align + 15) & ~(align - 1));
    const int slot = m_FrameSlot.load(std::memory_order_relaxed);
    Header* header = HeaderOf(user);
    header->size = size;
    // The fields bound what may be stored: a block index up to 255, a distance below 8 MiB and a
    // frame slot below 16. The slot is recorded so that a release lowers the counter this
    // allocation raised, even after the frame has moved on.
    header->word = static_cast<uint64_t>(blockIndex & 0xFF) | (overflow ? kOverflowBit : 0) |
                   (static_cast<uint64_t>(user - raw) << 9) | (kLiveTag << 32) | (static_cast<uint64_t>(slot) << 60);
    m_FrameAllocations[slot].fetch_add(1, std::memory_order_relaxed);
    return user;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t need, size_t size, int alignment)
{
    // Raised before the pointer enters the map and lowered only after it has left, so that
    // Contains may skip the map and its mutex while the count is zero.
    m_LiveOverflowAllocations.fetch_add(1);
    uint8_t* raw = static_cast<uint8_t*>(m_Manager.Allocate(need, 16, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
    if (raw == nullptr)
    {
        m_LiveOverflowAllocations.fetch_sub(1);
        return nullptr;
    }
    void* user = FinishAllocation(raw, size, alignment, 0, true);
    Mutex::AutoLock lock(m_Mutex);
    int64_t nodeBytes = 0;
    m_OverflowBlocks.Insert(user, nodeBytes);
    return user;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int alignment)
{
    // The user pointer lies at most alignment + 15 bytes after raw, so this covers header, padding
    // and data: 100 bytes aligned to 16 need 131.
    const size_t need = size + static_cast<size_t>(alignment) + 15;
    if (need < size || need >= static_cast<size_t>(m_BlockSize))
        return AllocateOverflow(need, size, alignment);
    // One addition claims the bytes and counts the allocation as live, so no reset can come
    // between the two.
    const uint64_t increment = kOneActive | need;
    for (;;)
    {
        const int index = m_CurrentBlock.load(std::memory_order_acquire);
        if (index < 0)
            return AllocateOverflow(need, size, alignment);
        Block& block = m_Blocks[index];
        const uint64_t before = block.state.fetch_add(increment, std::memory_order_acq_rel);
        // This is the end of the claimed range. With 1000 bytes used and 131 needed it is 1131,
        // and the raw allocation starts at 1131 - 131 = 1000.
        const uint64_t offset = static_cast<uint64_t>(UsedOf(before)) + need;
        if (offset <= static_cast<uint64_t>(m_BlockSize))
            return FinishAllocation(block.memory + offset - need, size, alignment, index, false);
        // Only the live count is taken back. The offset stays past the end, so later requests fail
        // here too until the block is reset.
        block.state.fetch_sub(kOneActive, std::memory_order_acq_rel);

        // The block is full: one thread moves the others on to another block.
        m_Mutex.Lock();
        // m_CurrentBlock changes only under the mutex, so a different index here means another
        // thread has already moved on, and the loop simply tries again.
        if (m_CurrentBlock.load() == index && !ChooseBlock())
        {
            int expected = index;
            if (m_CurrentBlock.compare_exchange_strong(expected, -1))
            {
                m_Mutex.Unlock();
                return AllocateOverflow(need, size, alignment);
            }
        }
        m_Mutex.Unlock();
    }
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // The header is read before anything is checked, so a non-null ptr must have readable bytes in
    // front of it.
    Header* header = HeaderOf(ptr);
    const uint64_t word = header->word;
    if (TagOf(word) != kLiveTag)
    {
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    header->word = WithTag(word, kReleasedTag);
    m_FrameAllocations[FrameSlotOf(word)].fetch_sub(1, std::memory_order_relaxed);
    if ((word & kOverflowBit) != 0)
    {
        {
            // The pointer leaves the map before its memory goes back; otherwise another thread
            // could be given the same address and have its new entry removed here.
            Mutex::AutoLock lock(m_Mutex);
            int64_t nodeBytes = 0;
            m_OverflowBlocks.Remove(ptr, nodeBytes);
        }
        // The manager knows only the raw address, which the stored distance recovers from the user
        // pointer.
        m_Manager.Deallocate(static_cast<uint8_t*>(ptr) - DistanceOf(word), kMemTempOverflow);
        m_LiveOverflowAllocations.fetch_sub(1);
        return;
    }
    const int index = BlockIndexOf(word);
    // The header is not touched after this: once the count drops, another thread may reset the
    // block and hand out the same bytes.
    const uint64_t before = m_Blocks[index].state.fetch_sub(kOneActive, std::memory_order_acq_rel);
    // With every block full, the first one to empty becomes current again.
    if (ActiveOf(before) == 1 && m_CurrentBlock.load() < 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        // Asked again under the mutex, since another thread may have made a block current or begun
        // allocating in this one meanwhile.
        if (m_CurrentBlock.load() < 0 && ResetIfIdle(index))
            m_CurrentBlock.store(index, std::memory_order_release);
    }
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    Deallocate(ptr);
    return true;
}

// Keeps the block when it is large enough and suitably aligned, and moves it otherwise. A kept
// block's header is unchanged: 100 bytes shrunk to 60 still report 100, and still count in their
// first frame slot. ptr must not be null.
void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    const size_t stored = HeaderOf(ptr)->size;
    if (stored >= size && (reinterpret_cast<uintptr_t>(ptr) & (static_cast<uintptr_t>(alignment) - 1)) == 0)
        return ptr;
    return MoveToNewBlock(ptr, stored, size, alignment);
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    const uint8_t* address = static_cast<const uint8_t*>(ptr);
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        // A test of the address range alone: a released allocation inside a block still counts as
        // contained.
        if (address >= m_Blocks[i].memory && address < m_Blocks[i].memory + m_BlockSize)
            return true;
    }
    if (m_LiveOverflowAllocations.load() > 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_OverflowBlocks.Contains(ptr);
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetAllocationSize(const void* ptr) const
{
    return HeaderOf(ptr)->size;
}

uint64_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    uint64_t used = 0;
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        const uint64_t state = m_Blocks[i].state.load(std::memory_order_relaxed);
        // An idle block keeps its old offset until it is reset, so it is left out. For the others
        // the offset includes headers, padding and allocations already released; overflow memory
        // is not counted.
        if (ActiveOf(state) > 0)
            used += UsedOf(state);
    }
    return used;
}

uint64_t ThreadsafeLinearAllocator::GetReservedBytes() const
{
    return static_cast<uint64_t>(m_BlockCount.load()) * static_cast<uint64_t>(m_BlockSize);
}

void ThreadsafeLinearAllocator::FrameUpdate(bool shuttingDown)
{
    const int next = (m_FrameSlot.load() + 1) % kTempJobFrameSlots;
    // The slot about to be reused is the oldest. It is read and cleared in one step, before it
    // becomes the current slot, so that the new frame's allocations start from zero.
    if (m_FrameAllocations[next].exchange(0) > 0)
        WarningString("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak");
    m_FrameSlot.store(next);
    // The remaining blocks are examined only at shutdown, and the flag keeps repeated shutdown
    // updates from giving the same warning again.
    if (!shuttingDown || m_ReportedLeakAtShutdown)
        return;
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (ActiveOf(m_Blocks[i].state.load()) != 0)
        {
            WarningString("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            m_ReportedLeakAtShutdown = true;
            break;
        }
    }
}
