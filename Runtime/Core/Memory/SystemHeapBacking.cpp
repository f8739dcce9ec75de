// Labelled allocation backed directly by the system heap, with a count of
// live blocks per label. The memory manager replaces this file.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constinit std::atomic<uint64_t> s_LiveBlocks[kMemTotalLabelCount] = {};

// Raises small alignments to 16 and keeps larger powers of two: 8 gives 16, 64 stays 64.
size_t EffectiveAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

bool SizeOverflows(size_t size, size_t alignment, uint32_t options)
{
    // ~size is SIZE_MAX - size, so the check itself cannot overflow on the size. With alignment 16
    // the left side is 0x10010, and larger sizes than SIZE_MAX - 0x10010 are refused.
    if (((alignment - 1) | 15) + 0x10001 <= ~size)
        return false;
    const bool mayFail = (options & kAllocateOptionReturnNullIfOutOfMemory) != 0;
    LogMessageWithLocation("Overflow in memory allocator.", 0, "", __LINE__, mayFail ? kLogModeWarning : kLogModeError | kLogModeFatal);
    return true;
}

void CountBlock(MemoryLabel label, int delta)
{
    // A delta of -1 becomes the largest uint64_t, and adding that wraps round to subtract one.
    if (IsValidMemoryLabel(label))
        s_LiveBlocks[label].fetch_add(static_cast<uint64_t>(delta), std::memory_order_relaxed);
}

void* SystemAllocate(size_t size, size_t alignment)
{
    void* ptr = nullptr;
    if (alignment <= 16)
        return std::malloc(size);
    // posix_memalign needs a power of two; its blocks go back through std::free like those of
    // malloc, so freeing needs no alignment.
    return posix_memalign(&ptr, alignment, size) == 0 ? ptr : nullptr;
}
}

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char*, int)
{
    // One byte instead of none, so that null means failure.
    if (size == 0)
        size = 1;
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    void* ptr = SystemAllocate(size, EffectiveAlignment(alignment));
    if (ptr != nullptr)
        CountBlock(label, 1);
    return ptr;
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    // The label must be the one the block was allocated with, otherwise the counts of both labels
    // drift.
    CountBlock(label, -1);
    std::free(ptr);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateWithLabel(size, alignment, label, options, file, line);
    // Null here reports a completed free, not a failure.
    if (size == 0)
    {
        FreeWithLabel(ptr, label);
        return nullptr;
    }
    // On this and the later failures the old block stays valid and still belongs to the caller.
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    alignment = EffectiveAlignment(alignment);
    // One live block remains one, so neither this path nor the move below touches the count.
    if (alignment <= 16)
        return std::realloc(ptr, size);
    // realloc does not promise alignments above 16, so the block is moved by hand.
    void* moved = SystemAllocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    // The usable size may exceed what was once requested, so the copy is capped by the new size:
    // shrinking to 40 bytes copies 40.
    const size_t oldSize = malloc_usable_size(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    std::free(ptr);
    return moved;
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
}

void DeleteWithLabel(void* ptr, MemoryLabel label) noexcept
{
    FreeWithLabel(ptr, label);
}

uint64_t GetLiveAllocationCount(MemoryLabel label)
{
    return IsValidMemoryLabel(label) ? s_LiveBlocks[label].load(std::memory_order_relaxed) : 0;
}
