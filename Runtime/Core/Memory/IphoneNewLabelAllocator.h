#pragma once
#include <cstddef>

#include "Runtime/Core/Memory/AllocationOwnershipMap.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// The system heap itself, behind operator new and delete: no header and no
// statistics. Ownership is kept in a bitmap of the blocks it handed out, so
// that the system heap is never asked about (or given) a pointer it did not
// hand out. Any thread.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    // A pointer it did not hand out is left alone.
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;

private:
    static void* SystemAllocate(size_t size, int alignment);
    // False when the block cannot be entered; it is then given back.
    bool Register(void* ptr);
    bool Unregister(void* ptr);

    AllocationOwnershipMap m_Owned;
    mutable Mutex m_Mutex;
};
