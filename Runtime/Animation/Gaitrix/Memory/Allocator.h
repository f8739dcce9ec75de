#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Memory/MemoryLabel.h"

namespace gaitrix
{
namespace memory
{
// Every animation record is made and freed through one of these. The records
// are plain data: Construct runs the default constructor, Free releases the
// block without running a destructor.
class Allocator
{
public:
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* block) = 0;

    template <class T>
    T* Construct()
    {
        void* block = Allocate(sizeof(T), alignof(T));
        return block != nullptr ? new (block) T() : nullptr;
    }
    // Null for a count of 0.
    template <class T>
    T* ConstructArray(size_t count)
    {
        if (count == 0)
            return nullptr;
        void* block = Allocate(sizeof(T) * count, alignof(T));
        if (block == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(block);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }
    // Only a block that exists: destroy operations pass optional members as they are.
    void Free(const void* block)
    {
        if (block != nullptr)
            Deallocate(const_cast<void*>(block));
    }

protected:
    ~Allocator() = default;
};

// The general heap, under the Animation memory label: runtime records.
class GaitrixAllocator final : public Allocator
{
public:
    explicit GaitrixAllocator(MemoryLabel label = kMemAnimation);
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* block) override;

private:
    MemoryLabel m_Label;
};

// Carves blocks one after the other out of a buffer the caller owns; null
// once a block no longer fits. Freeing returns nothing: the buffer is reused
// by building a new allocator over it.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size);
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    size_t GetUsedSize() const { return m_Used; }

private:
    uint8_t* m_Buffer;
    size_t m_Size;
    size_t m_Used;
};

// Takes its blocks from another allocator and adds up the buffer an
// InPlaceAllocator needs for the same blocks in the same order, the buffer
// starting at kMeasuredBufferAlignment: a record built twice from the same
// input, once through this and once in place, fits exactly.
constexpr size_t kMeasuredBufferAlignment = 16;

class MeasuringAllocator final : public Allocator
{
public:
    explicit MeasuringAllocator(Allocator& blocks) : m_Blocks(blocks) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* block) override { m_Blocks.Deallocate(block); }

    size_t GetMeasuredSize() const { return m_Size; }

private:
    Allocator& m_Blocks;
    size_t m_Size = 0;
};
} // namespace memory
} // namespace gaitrix
