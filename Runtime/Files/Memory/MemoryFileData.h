#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

// A memory file's bytes, shared by reference between entries and open files
// (the last Release destroys it under its label). Every operation takes the
// data's own recursive mutex, so files on the same data may be used from
// different threads. Bytes never written read as zeros.
class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
public:
    explicit MemoryFileData(MemoryLabel label) : ThreadSharedObject(label) {}
    virtual ~MemoryFileData() = default;

    // Locks the data and gives the whole content as one run (null when
    // empty) until Unlock.
    virtual bool Lock(void*& contents) = 0;
    virtual void Unlock(void* contents) = 0;
    virtual uint64_t Read(uint64_t position, uint64_t count, void* destination) = 0;
    virtual uint64_t Write(uint64_t position, uint64_t count, const void* source) = 0;
    virtual void Resize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    // An independent copy with one reference, under label File.
    virtual MemoryFileData* Clone() = 0;

protected:
    Mutex mutex;
};

// One contiguous buffer: owned (grows on demand) or lent by the caller
// (writes stop at its capacity).
class SingleBlockMemoryFileData final : public MemoryFileData
{
public:
    // With a pointer and a size, uses that buffer in place (freed under label
    // only with takeOwnership); with only a size, an empty buffer of that
    // capacity; else empty.
    SingleBlockMemoryFileData(MemoryLabel label, void* pointer, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool Lock(void*& contents) override;
    void Unlock(void* contents) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    void Resize(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

    uint64_t Capacity() const { return capacity; }

private:
    void Reserve(uint64_t newCapacity);

    MemoryLabel label;
    uint8_t* buffer = nullptr;
    uint64_t size = 0;
    uint64_t capacity = 0;
    bool owned = true;
};

// Equal fixed-size blocks allocated on first write; a block never written is
// a null entry and reads as zeros. Growing never moves written bytes.
class MultiBlocksMemoryFileData final : public MemoryFileData
{
public:
    MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    bool Lock(void*& contents) override;
    void Unlock(void* contents) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    void Resize(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

    size_t GetBlockCount() const { return blocks.size(); }
    bool IsBlockAllocated(size_t index) const { return blocks[index] != nullptr; }

private:
    uint8_t* AllocateBlock();
    void SetBlockCount(size_t count);

    MemoryLabel label;
    uint64_t blockSize;
    dynamic_array<uint8_t*> blocks;
    uint64_t size = 0;
    uint8_t* lockedCopy = nullptr;
};
