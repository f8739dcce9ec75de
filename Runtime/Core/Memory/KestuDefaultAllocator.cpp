#include "Runtime/Core/Memory/KestuDefaultAllocator.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
constexpr size_t kHeaderSize = paddedblock::kHeaderSize;
// Per block: the header, and a pad of up to alignment - 1 bytes (counted as 15).
constexpr uint64_t kBookkeepingPerBlock = 23;
size_t SystemBlockSize(size_t size, size_t alignment) { return size + alignment + 7; }
}

template <typename LLAllocator>
KestuDefaultAllocator<LLAllocator>::KestuDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <typename LLAllocator>
KestuDefaultAllocator<LLAllocator>::~KestuDefaultAllocator()
{
    // Blocks still live are not walked; only the bitmap's nodes go back.
    Mutex::AutoLock lock(m_Mutex);
    m_Owned.Clear();
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::Register(void* ptr, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    int64_t nodeBytes = 0;
    if (!m_Owned.Insert(ptr, nodeBytes))
    {
        m_OverheadBytes.Add(nodeBytes);
        return false;
    }
    m_ReservedBytes.Add(static_cast<int64_t>(size + kBookkeepingPerBlock));
    RegisterAllocationStatistics(size, kBookkeepingPerBlock + static_cast<uint64_t>(nodeBytes));
    return true;
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::Unregister(void* ptr, size_t& size)
{
    Mutex::AutoLock lock(m_Mutex);
    // The header is read only once the block is known to be ours.
    if (!m_Owned.Contains(ptr))
        return false;
    size = static_cast<size_t>(paddedblock::HeaderOf(ptr) >> 1);
    int64_t nodeBytes = 0;
    m_Owned.Remove(ptr, nodeBytes);
    m_ReservedBytes.Add(-static_cast<int64_t>(size + kBookkeepingPerBlock));
    RegisterDeallocationStatistics(size, kBookkeepingPerBlock);
    m_OverheadBytes.Add(nodeBytes);
    return true;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::RegisterOrRelease(void* raw, size_t size, size_t alignment)
{
    void* user = paddedblock::Write(raw, size, alignment);
    // A block that cannot be entered could never be released again: refuse it.
    if (!Register(user, size))
    {
        ErrorString("Could not register a memory block with its allocator; the allocation fails.");
        LLAllocator::Free(raw, SystemBlockSize(size, alignment));
        return nullptr;
    }
    return user;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::Allocate(size_t size, int alignment)
{
    const size_t align = static_cast<size_t>(alignment);
    if (size > SIZE_MAX - align - 7)
        return nullptr;
    void* raw = LLAllocator::Malloc(SystemBlockSize(size, align));
    if (raw == nullptr)
        return nullptr;
    return RegisterOrRelease(raw, size, align);
}

template <typename LLAllocator>
void KestuDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // A block it does not own (released twice, or under a wrong label) is
    // never given to the system heap.
    if (!TryDeallocate(ptr))
        ErrorString("Memory was released that its allocator does not own; it is left alone.");
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    // One look-up under the lock both answers ownership and releases; the
    // block leaves the bitmap before the system heap can hand it out again.
    size_t size = 0;
    if (!Unregister(ptr, size))
        return false;
    LLAllocator::Free(paddedblock::RawOf(ptr), size);
    return true;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t align = static_cast<size_t>(alignment);
    if (size > SIZE_MAX - align - 7)
        return nullptr;
    // The old address leaves the bitmap first: the system may free it while
    // resizing, and another thread may then be handed the same address.
    size_t oldSize = 0;
    if (!Unregister(ptr, oldSize))
        return nullptr;
    const size_t oldPadding = paddedblock::PaddingOf(ptr);
    uint8_t* oldRaw = static_cast<uint8_t*>(ptr) - oldPadding - kHeaderSize;
    uint8_t* raw = static_cast<uint8_t*>(LLAllocator::Realloc(oldRaw, SystemBlockSize(size, align)));
    if (raw == nullptr)
    {
        Register(ptr, oldSize);
        return nullptr;
    }
    const size_t padding = paddedblock::PaddingFor(reinterpret_cast<uintptr_t>(raw), align);
    if (padding != oldPadding)
        std::memmove(raw + padding + kHeaderSize, raw + oldPadding + kHeaderSize, size < oldSize ? size : oldSize);
    return RegisterOrRelease(raw, size, align);
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Owned.Contains(ptr);
}

template <typename LLAllocator>
size_t KestuDefaultAllocator<LLAllocator>::GetAllocationSize(const void* ptr) const
{
    return static_cast<size_t>(paddedblock::HeaderOf(ptr) >> 1);
}

template class KestuDefaultAllocator<LowLevelAllocator>;
