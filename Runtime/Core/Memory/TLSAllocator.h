#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLimits.h"

class MemoryManager;

// The thread-local front of the per-thread stack allocators: every operation
// goes to the calling thread's own stack (none: null, false or nothing).
// The stacks of up to 128 threads are kept in a table for statistics. One
// instance per process: the calling thread's stack is a process-wide
// thread-local value.
template <typename Stack>
class TLSAllocator : public BaseAllocator
{
public:
    TLSAllocator(MemoryManager& manager, const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    // The calling thread has a stack.
    bool IsAvailableOnThread() const override;
    bool CheckIntegrity() override { return true; }
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetOverheadBytes() const override;
    // Binds the stack to the calling thread.
    void AttachThreadAllocator(StackAllocator* allocator) override;
    // Unbinds the calling thread's stack, destroys it and frees it under Manager.
    void DetachThreadAllocator() override;
    void FrameUpdate(bool shuttingDown) override;

    Stack* GetCurrentAllocator() const;

private:
    template <typename Sum>
    uint64_t SumOverThreads(Sum sum) const;

    MemoryManager& m_Manager;
    Stack* m_ThreadAllocators[kMaxThreadTempAllocators] = {};
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;

// The calling thread's stack (null when it has none); the labelled path reads
// it directly for the inline pointer bump.
extern constinit thread_local StackAllocator* t_ThreadTempStack;
