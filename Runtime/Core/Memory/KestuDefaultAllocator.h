#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/AllocationOwnershipMap.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/PaddedBlock.h"
#include "Runtime/Core/Threads/Mutex.h"

// The general heap behind most labels: every block comes from the system
// heap behind a pad and an 8-byte header {size << 1 | padded}, and ownership
// is answered exactly by a bitmap over the address space. Any thread: the
// statistics and the bitmap change under the mutex, the system heap is
// called outside it.
template <typename LLAllocator>
class KestuDefaultAllocator : public BaseAllocator
{
public:
    explicit KestuDefaultAllocator(const char* name);
    ~KestuDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;

    // Pad bytes in front of the header for a system block at rawAddress.
    static size_t PaddingFor(uintptr_t rawAddress, size_t alignment) { return paddedblock::PaddingFor(rawAddress, alignment); }

private:
    // Lays the block out and enters it; a block that cannot be entered is released (null).
    void* RegisterOrRelease(void* raw, size_t size, size_t alignment);
    bool Register(void* ptr, size_t size);
    // Answers the block's size; false when the block is not ours.
    bool Unregister(void* ptr, size_t& size);

    AllocationOwnershipMap m_Owned;
    mutable Mutex m_Mutex;
};

struct LowLevelAllocator;
extern template class KestuDefaultAllocator<LowLevelAllocator>;
