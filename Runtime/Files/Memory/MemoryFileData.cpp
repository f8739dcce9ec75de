/*
 * Stores the bytes behind memory files in two ways: one contiguous buffer, or a table of equal
 * blocks in which a null entry stands for a block of zeros. Read, Write, Resize, Size and Clone
 * each take the object's mutex for the call, while Lock keeps it until Unlock. Both kinds fill a
 * gap left by a write past the end with zeros. Growth copies the single buffer but leaves existing
 * blocks where they are.
 */
#include "Runtime/Files/Memory/MemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileSystemLimits.h"

// ---- SingleBlockMemoryFileData

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel dataLabel, void* pointer, uint64_t initialSize, bool takeOwnership)
    : MemoryFileData(dataLabel), label(dataLabel)
{
    // A buffer handed over with takeOwnership is later freed with KESTU_FREE under this label, so
    // it must come from a matching allocation.
    if (pointer != nullptr && initialSize != 0)
    {
        buffer = static_cast<uint8_t*>(pointer);
        size = capacity = initialSize;
        owned = takeOwnership;
    }
    else if (initialSize != 0)
    {
        // Without a pointer the size only reserves room and the file's own size is not set, which
        // is why Clone sets it afterwards.
        Reserve(initialSize);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (owned && buffer != nullptr)
        KESTU_FREE(label, buffer);
}

// newCapacity must not be below size, or the lengths here would wrap. Callers hold the mutex once
// the object is shared. A lent buffer is left to its lender, and the contents continue in an owned
// copy.
void SingleBlockMemoryFileData::Reserve(uint64_t newCapacity)
{
    uint8_t* grown = static_cast<uint8_t*>(KESTU_MALLOC(label, newCapacity));
    if (size != 0)
        std::memcpy(grown, buffer, size);
    // Bytes past the size are never stale: a later write or resize exposes them.
    std::memset(grown + size, 0, newCapacity - size);
    if (owned && buffer != nullptr)
        KESTU_FREE(label, buffer);
    buffer = grown;
    capacity = newCapacity;
    owned = true;
}

// The mutex stays held even when this returns false for an empty file, so every Lock needs an
// Unlock.
bool SingleBlockMemoryFileData::Lock(void*& contents)
{
    mutex.Lock();
    contents = size != 0 ? buffer : nullptr;
    return contents != nullptr;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock guard(mutex);
    if (position >= size)
        return 0;
    const uint64_t n = std::min(count, size - position);
    std::memcpy(destination, buffer + position, n);
    return n;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock guard(mutex);
    if (count == 0)
        return 0;
    uint64_t end = position + count;
    if (end > capacity)
    {
        if (owned)
        {
            // Doubling keeps a run of small appends from copying the buffer each time: at capacity
            // 100, a write ending at 120 reserves 200.
            Reserve(std::max(end, 2 * capacity));
        }
        else
        {
            // A lent buffer cannot grow.
            if (position >= capacity)
                return 0;
            // The write is cut at the end of the buffer: with capacity 16, 10 bytes at position 10
            // store 6.
            end = capacity;
        }
    }
    // An earlier shrink may have left old bytes between the size and the position.
    if (position > size)
        std::memset(buffer + size, 0, position - size);
    const uint64_t written = end - position;
    std::memcpy(buffer + position, source, written);
    size = std::max(size, end);
    return written;
}

void SingleBlockMemoryFileData::Resize(uint64_t newSize)
{
    Mutex::AutoLock guard(mutex);
    // Shrinking keeps the capacity and the cut bytes, so growth has to zero the range it exposes
    // again.
    if (capacity < newSize)
        Reserve(newSize);
    if (newSize > size)
        std::memset(buffer + size, 0, newSize - size);
    size = newSize;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock guard(mutex);
    return size;
}

// The copy always owns its buffer, even when this one is lent. It comes with one reference, which
// the caller must release.
MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock guard(mutex);
    SingleBlockMemoryFileData* copy = KESTU_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, size, true);
    if (size != 0)
        std::memcpy(copy->buffer, buffer, size);
    copy->size = size;
    return copy;
}

// ---- MultiBlocksMemoryFileData

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel dataLabel, uint64_t bytesPerBlock)
    : MemoryFileData(dataLabel), label(dataLabel), blockSize(bytesPerBlock), blocks(dataLabel)
{
    blocks.reserve(kMemoryFileBlockTableReserve);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : blocks)
    {
        if (block != nullptr)
            KESTU_FREE(label, block);
    }
}

uint8_t* MultiBlocksMemoryFileData::AllocateBlock()
{
    uint8_t* block = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(label, blockSize, 16));
    // Unwritten bytes of a block read as zeros, never as old heap contents.
    std::memset(block, 0, blockSize);
    return block;
}

// New entries are null and cost no block memory until something is written there. Shrinking frees
// the blocks it cuts off. Callers hold the mutex or own an object nobody else sees yet.
void MultiBlocksMemoryFileData::SetBlockCount(size_t count)
{
    while (blocks.size() > count)
    {
        if (blocks.back() != nullptr)
            KESTU_FREE(label, blocks.back());
        blocks.pop_back();
    }
    if (count > blocks.capacity())
        blocks.reserve(std::max(count, 2 * blocks.capacity()));
    while (blocks.size() < count)
        blocks.push_back(nullptr);
}

// As with the single block, the mutex stays held on false. A file that fits one block hands out
// that block itself, so changes reach the file. A larger one hands out a joined copy, and changes
// to it are dropped at Unlock.
bool MultiBlocksMemoryFileData::Lock(void*& contents)
{
    mutex.Lock();
    contents = nullptr;
    if (size == 0)
        return false;
    if (size <= blockSize)
    {
        // A file that was only resized has no block yet; its bytes are zeros.
        if (blocks[0] == nullptr)
            blocks[0] = AllocateBlock();
        contents = blocks[0];
        return true;
    }
    lockedCopy = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(label, size, 16));
    // Read takes the mutex again on this thread, so Mutex must allow nested locking.
    Read(0, size, lockedCopy);
    contents = lockedCopy;
    return true;
}

// Needs the pointer Lock gave: only the joined copy is freed, while a block handed out directly
// stays with the file.
void MultiBlocksMemoryFileData::Unlock(void* contents)
{
    if (contents != nullptr && contents == lockedCopy)
    {
        KESTU_FREE(label, lockedCopy);
        lockedCopy = nullptr;
    }
    mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock guard(mutex);
    if (position >= size)
        return 0;
    count = std::min(count, size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / blockSize);
        if (index >= blocks.size())
            break;
        const uint64_t offset = at % blockSize;
        // Each pass stops at a block edge. With 1024-byte blocks, 100 bytes at position 1000 take
        // 24 from block 0 and 76 from the start of block 1.
        const uint64_t n = std::min(count - done, blockSize - offset);
        if (blocks[index] != nullptr)
            std::memcpy(out + done, blocks[index] + offset, n);
        else
            std::memset(out + done, 0, n);
        done += n;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock guard(mutex);
    if (count == 0)
        return 0;
    // An end exactly on a block edge counts one entry more than the bytes need; it stays null, so
    // it costs only a pointer.
    const size_t needed = static_cast<size_t>((position + count) / blockSize + 1);
    // Only ever grows the table: without this test a write near the start would free the blocks
    // behind it.
    if (blocks.size() < needed)
        SetBlockCount(needed);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / blockSize);
        const uint64_t offset = at % blockSize;
        const uint64_t n = std::min(count - done, blockSize - offset);
        if (blocks[index] == nullptr)
            blocks[index] = AllocateBlock();
        std::memcpy(blocks[index] + offset, in + done, n);
        done += n;
    }
    size = std::max(size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::Resize(uint64_t newSize)
{
    Mutex::AutoLock guard(mutex);
    SetBlockCount(static_cast<size_t>(newSize / blockSize + 1));
    // Bytes cut off inside the last kept block must not come back on growth.
    const size_t last = static_cast<size_t>(newSize / blockSize);
    // With 1024-byte blocks, a cut to 1500 keeps blocks 0 and 1 and clears block 1 from offset
    // 476. Growth then needs no clearing, since new entries are null.
    if (newSize < size && blocks[last] != nullptr)
    {
        const uint64_t offset = newSize % blockSize;
        std::memset(blocks[last] + offset, 0, blockSize - offset);
    }
    size = newSize;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock guard(mutex);
    return size;
}

// Null entries stay null in the copy, so a sparse file does not take more memory when cloned. As
// with the single block, the caller owns the one reference.
MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock guard(mutex);
    MultiBlocksMemoryFileData* copy = KESTU_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, blockSize);
    copy->SetBlockCount(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        if (blocks[i] != nullptr)
        {
            // Allocated through the copy so that the block carries the copy's label, under which
            // its destructor frees it.
            copy->blocks[i] = copy->AllocateBlock();
            std::memcpy(copy->blocks[i], blocks[i], blockSize);
        }
    }
    copy->size = size;
    return copy;
}
