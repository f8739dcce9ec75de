/*
 * Serves each allocation from its own mmap mapping, with the last page as guard and the block
 * pushed up against it. A 16-byte header just below the block holds its size and the figures for
 * undoing the mapping, so there is no table of blocks. Hints for new mappings come from an atomic
 * address that each try advances, and m_Mutex covers just the statistics.
 */
#include "Runtime/Core/Memory/DebugAllocator.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr uint32_t kDebugTag = 0x0D09F00D;
constexpr int kMappingTries = 33;

size_t RoundUpToGranule(size_t value, size_t granule) { return (value + granule - 1) / granule * granule; }
}

DebugAllocator::DebugAllocator(const char* name) : BaseAllocator(name)
{
    m_PageSize = sysconf(_SC_PAGESIZE);
    m_Granularity = m_PageSize;
    // The probe shows where the kernel currently places mappings, and hints start one page above
    // it. If it fails, m_NextAddress stays 0.
    void* probe = mmap(nullptr, static_cast<size_t>(m_PageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe != MAP_FAILED)
    {
        m_NextAddress.store(reinterpret_cast<uintptr_t>(probe) + static_cast<uintptr_t>(m_PageSize));
        munmap(probe, static_cast<size_t>(m_PageSize));
    }
}

void* DebugAllocator::MapAtHint(size_t length)
{
    const size_t pageSize = static_cast<size_t>(m_PageSize);
    const size_t granularity = static_cast<size_t>(m_Granularity);
    for (int attempt = 0; attempt < kMappingTries; ++attempt)
    {
        // Each failed try skips a larger stretch of address space.
        const size_t step = RoundUpToGranule(length - pageSize + (pageSize << attempt), granularity);
        // fetch_add claims the stretch, so threads mapping at once get different hints without a
        // lock. For 8 KiB with 4 KiB pages the steps are 8, 12, then 20 KiB.
        const uintptr_t hint = m_NextAddress.fetch_add(step);
        void* mapping = mmap(reinterpret_cast<void*>(hint), length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            continue;
        // Without MAP_FIXED the hint is only advice: a mapping more than one granule below it is
        // given back and the next hint tried, while a higher one is kept.
        if (reinterpret_cast<uintptr_t>(mapping) + granularity >= hint)
            return mapping;
        munmap(mapping, length);
    }
    return nullptr;
}

void* DebugAllocator::Allocate(size_t size, int alignment)
{
    const size_t pageSize = static_cast<size_t>(m_PageSize);
    const size_t align = static_cast<size_t>(alignment);
    // Leaves room before the guard page for the block, its alignment and the header. With
    // 4096-byte pages, 100 bytes at alignment 16 map 8192; the guard starts at 4096 and the block
    // at 3984, so 12 bytes lie between its end and the guard.
    const size_t length = (size + align + 2 * pageSize + 15) / pageSize * pageSize;
    uint8_t* mapping = static_cast<uint8_t*>(MapAtHint(length));
    if (mapping == nullptr)
        return nullptr;
    uint8_t* guard = mapping + length - pageSize;
    if (m_ProtectionMode == kGuardInaccessible)
    {
        madvise(guard, pageSize, MADV_DONTNEED);
        mprotect(guard, pageSize, PROT_NONE);
    }
    else if (m_ProtectionMode == kGuardReadOnly)
    {
        mprotect(guard, pageSize, PROT_READ);
    }

    uint8_t* user = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(guard - size) & ~(static_cast<uintptr_t>(align) - 1));
    Header* header = reinterpret_cast<Header*>(user - sizeof(Header));
    header->size = size;
    header->offset = static_cast<uint16_t>(user - mapping);
    header->overhead = static_cast<uint16_t>(length - size);
    header->tag = kDebugTag;

    Mutex::AutoLock lock(m_Mutex);
    m_ReservedBytes.Add(static_cast<int64_t>(length));
    RegisterAllocationStatistics(size, length - size);
    return user;
}

void DebugAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const Header* header = reinterpret_cast<const Header*>(static_cast<uint8_t*>(ptr) - sizeof(Header));
    // Read before munmap, which takes the header away too. Size plus overhead is the mapping's
    // length.
    const size_t size = header->size;
    const size_t overhead = header->overhead;
    uint8_t* mapping = static_cast<uint8_t*>(ptr) - header->offset;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_ReservedBytes.Add(-static_cast<int64_t>(size + overhead));
        RegisterDeallocationStatistics(size, overhead);
    }
    munmap(mapping, size + overhead);
}

void* DebugAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    // Even a shrink moves to a new mapping, so the new end lies next to a guard page again.
    return MoveToNewBlock(ptr, GetAllocationSize(ptr), size, alignment);
}

bool DebugAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    const Header* header = reinterpret_cast<const Header*>(static_cast<const uint8_t*>(ptr) - sizeof(Header));
    return header->tag == kDebugTag;
}

size_t DebugAllocator::GetAllocationSize(const void* ptr) const
{
    return reinterpret_cast<const Header*>(static_cast<const uint8_t*>(ptr) - sizeof(Header))->size;
}
