#pragma once
#include <cstddef>
#include <cstdint>
#include <set>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

// A heap allocator that knows its live blocks: tests check that destroy
// operations free what create operations made, and leftovers are freed at
// the end.
class CountingAllocator final : public gaitrix::memory::Allocator
{
public:
    ~CountingAllocator()
    {
        for (void* block : m_Live)
            m_Heap.Deallocate(block);
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        void* block = m_Heap.Allocate(size, alignment);
        m_Live.insert(block);
        ++allocations;
        lastAlignment = alignment;
        return block;
    }
    void Deallocate(void* block) override
    {
        ++deallocations;
        if (m_Live.erase(block) != 0)
            m_Heap.Deallocate(block);
        else
            ++unknownFrees;
    }
    size_t LiveCount() const { return m_Live.size(); }

    size_t allocations = 0;
    size_t deallocations = 0;
    size_t unknownFrees = 0;
    size_t lastAlignment = 0;

private:
    gaitrix::memory::GaitrixAllocator m_Heap;
    std::set<void*> m_Live;
};
