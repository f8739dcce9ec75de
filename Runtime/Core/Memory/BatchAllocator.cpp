/*
 * Lays several arrays out in one block. Adding an entry only fixes its offset behind the earlier
 * ones; Commit then makes the single allocation and stores each array's address, so a failed
 * allocation leaves the destinations unwritten.
 */
#include "Runtime/Core/Memory/BatchAllocator.h"

#include "Runtime/Core/Memory/Allocation.h"

int BatchAllocator::AddEntry(uint64_t destination, int parentIndex, size_t elementSize, size_t elementCount, size_t alignment)
{
    if (m_EntryCount >= kMaxEntries || alignment == 0)
        return -1;
    // Rounds up to the alignment, which must be a power of two: a total of 10 with alignment 8
    // gives offset 16.
    const uint64_t offset = (m_TotalSize + alignment - 1) & ~(static_cast<uint64_t>(alignment) - 1);
    const uint64_t byteSize = static_cast<uint64_t>(elementSize) * elementCount;
    m_Entries[m_EntryCount] = Entry{parentIndex, offset, byteSize, destination};
    m_TotalSize = offset + byteSize;
    // For powers of two this keeps the larger: 4 and 16 give (3 | 15) + 1 = 16.
    m_Alignment = ((m_Alignment - 1) | (alignment - 1)) + 1;
    return static_cast<int>(m_EntryCount++);
}

int BatchAllocator::Add(void** destination, int parentIndex, size_t elementSize, size_t elementCount, size_t alignment)
{
    return AddEntry(reinterpret_cast<uintptr_t>(destination), parentIndex, elementSize, elementCount, alignment);
}

int BatchAllocator::AddField(size_t fieldOffset, int parentIndex, size_t elementSize, size_t elementCount, size_t alignment)
{
    return AddEntry(fieldOffset, parentIndex, elementSize, elementCount, alignment);
}

void* BatchAllocator::Commit(MemoryLabel label)
{
    uint8_t* block = static_cast<uint8_t*>(AllocateWithLabel(m_TotalSize, m_Alignment, label, kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
        return nullptr;
    for (uint64_t i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        // Offsets are fixed since Add, so a parent's sub-block can take pointers here before its
        // own entry has been written.
        void** destination = entry.parentIndex < 0
                                 ? reinterpret_cast<void**>(static_cast<uintptr_t>(entry.destination))
                                 : reinterpret_cast<void**>(block + m_Entries[entry.parentIndex].offset + entry.destination);
        *destination = block + entry.offset;
    }
    return block;
}
