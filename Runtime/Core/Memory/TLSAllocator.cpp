/*
 * Sends temporary allocations to the calling thread's own StackAllocator through a thread-local
 * pointer, so finding the stack takes no lock. AttachThreadAllocator sets that pointer and enters
 * the stack in a table; DetachThreadAllocator undoes both and destroys the stack. The table, under
 * its mutex, lets the statistics add up the stacks of all threads in it. A thread without a stack
 * gets null, false or 0.
 */
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <atomic>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

constinit thread_local StackAllocator* t_ThreadTempStack = nullptr;
// The state inside the same stack. It must follow when FrameUpdate moves that state, or it would
// point into freed memory.
constinit thread_local TempStackState* t_InlineTempStack = nullptr;
constinit bool g_InlineTempStacksOpen = false;

namespace
{
constinit std::atomic<int32_t> s_InstanceCount{0};
// Guards the tables; constant-initialised, so set-up from a static initialiser works.
constinit Mutex s_TableMutex;
}

template <typename Stack>
TLSAllocator<Stack>::TLSAllocator(MemoryManager& manager, const char* name) : BaseAllocator(name), m_Manager(manager)
{
    // The thread-local pointers belong to the program and not to an instance, so two instances
    // would share the same stacks. The first constructor sees 0 here.
    if (s_InstanceCount.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <typename Stack>
TLSAllocator<Stack>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template <typename Stack>
Stack* TLSAllocator<Stack>::GetCurrentAllocator() const
{
    return t_ThreadTempStack;
}

template <typename Stack>
void* TLSAllocator<Stack>::Allocate(size_t size, int alignment)
{
    Stack* stack = t_ThreadTempStack;
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

template <typename Stack>
void* TLSAllocator<Stack>::Reallocate(void* ptr, size_t size, int alignment)
{
    Stack* stack = t_ThreadTempStack;
    return stack != nullptr ? stack->Reallocate(ptr, size, alignment) : nullptr;
}

template <typename Stack>
void TLSAllocator<Stack>::Deallocate(void* ptr)
{
    if (Stack* stack = t_ThreadTempStack)
        stack->TryDeallocate(ptr);
}

template <typename Stack>
bool TLSAllocator<Stack>::TryDeallocate(void* ptr)
{
    Stack* stack = t_ThreadTempStack;
    // StackAllocator answers true for every pointer, so false means that this thread has no stack.
    return stack != nullptr && stack->TryDeallocate(ptr);
}

template <typename Stack>
bool TLSAllocator<Stack>::Contains(const void* ptr) const
{
    // Asks the calling thread's stack and its overflow allocator; the blocks of other threads'
    // stacks are not searched.
    const Stack* stack = t_ThreadTempStack;
    return stack != nullptr && stack->Contains(ptr);
}

template <typename Stack>
size_t TLSAllocator<Stack>::GetAllocationSize(const void* ptr) const
{
    const Stack* stack = t_ThreadTempStack;
    return stack != nullptr ? stack->GetAllocationSize(ptr) : 0;
}

template <typename Stack>
bool TLSAllocator<Stack>::IsAvailableOnThread() const
{
    return t_ThreadTempStack != nullptr;
}

template <typename Stack>
template <typename Sum>
uint64_t TLSAllocator<Stack>::SumOverThreads(Sum sum) const
{
    // Keeps a stack from being destroyed or moving its state while it is read. Owners go on
    // allocating meanwhile, so the total is not a snapshot of one moment.
    Mutex::AutoLock lock(s_TableMutex);
    uint64_t total = 0;
    for (const Stack* stack : m_ThreadAllocators)
    {
        if (stack != nullptr)
            total += sum(*stack);
    }
    return total;
}

template <typename Stack>
uint64_t TLSAllocator<Stack>::GetUsedBytes() const
{
    return SumOverThreads([](const Stack& stack) { return stack.GetUsedBytes(); });
}

template <typename Stack>
uint64_t TLSAllocator<Stack>::GetReservedBytes() const
{
    return SumOverThreads([](const Stack& stack) { return stack.GetReservedBytes(); });
}

template <typename Stack>
uint64_t TLSAllocator<Stack>::GetOverheadBytes() const
{
    return SumOverThreads([](const Stack& stack) { return stack.GetOverheadBytes(); });
}

template <typename Stack>
void TLSAllocator<Stack>::AttachThreadAllocator(StackAllocator* allocator)
{
    // Must run on the thread that will use the stack, after any earlier stack was detached. Null
    // clears both pointers and leaves the table as it was.
    t_ThreadTempStack = allocator;
    t_InlineTempStack = allocator != nullptr ? &allocator->GetState() : nullptr;
    if (allocator != nullptr)
        BeginCountingTempStack(allocator->GetState());
    Mutex::AutoLock lock(s_TableMutex);
    for (Stack*& entry : m_ThreadAllocators)
    {
        if (entry == nullptr)
        {
            entry = allocator;
            break;
        }
    }
}

template <typename Stack>
void TLSAllocator<Stack>::DetachThreadAllocator()
{
    Stack* stack = t_ThreadTempStack;
    if (stack == nullptr)
        return;
    // Cleared first, so that nothing later on this thread reaches the stack being taken down.
    t_ThreadTempStack = nullptr;
    t_InlineTempStack = nullptr;
    {
        // The entry goes before the stack does: once the lock is released, no sum can find it.
        Mutex::AutoLock lock(s_TableMutex);
        for (Stack*& entry : m_ThreadAllocators)
        {
            if (entry == stack)
            {
                entry = nullptr;
                break;
            }
        }
    }
    // Has to precede the destructor, which frees the system block that holds the state.
    EndCountingTempStack(stack->GetState());
    // The destructor is called by hand because the object's memory comes from the manager under
    // kMemManager, and Deallocate gives back just the bytes.
    stack->~Stack();
    m_Manager.Deallocate(stack, kMemManager);
}

template <typename Stack>
void TLSAllocator<Stack>::FrameUpdate(bool shuttingDown)
{
    // A stack may move its state here: not while the statistics read it.
    if (Stack* stack = t_ThreadTempStack)
    {
        Mutex::AutoLock lock(s_TableMutex);
        // Updates the calling thread's stack alone; the stack itself redirects t_InlineTempStack
        // if its state moves.
        stack->FrameUpdate(shuttingDown);
    }
}

// The member templates are defined in this file, so another Stack type would need its own
// instantiation here.
template class TLSAllocator<StackAllocator>;
