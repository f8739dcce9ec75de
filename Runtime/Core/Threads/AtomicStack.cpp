#include "Runtime/Core/Threads/AtomicStack.h"

#include <new>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicWordImpl.h"

using namespace atomicword;

namespace
{
// The word read by two plain loads, as a first guess for a swap: a full load
// is a locked swap itself, which on a stack that many threads pop at once
// costs each operation its turn on the cache line twice. A torn or stale
// guess only fails the swap, which answers the word as it is.
Bits Guess(const AtomicWord& word) { return Pack(AtomicWordPeekPointer(&word), AtomicWordPeekTag(&word)); }
}

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    Bits current = Guess(m_Top);
    do
    {
        last->SetNext(static_cast<AtomicNode*>(PointerOf(current)));
    } while (!CompareAndSwap(&m_Top, current, Pack(first, TagOf(current) + 1)));
}

AtomicNode* AtomicStack::Pop()
{
    // An empty guess ends the pop without a locked instruction: the stack
    // was empty when it was read.
    Bits current = Guess(m_Top);
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(PointerOf(current));
        if (top == nullptr)
            return nullptr;
        // top may have been popped and reused meanwhile; then the swap fails.
        AtomicNode* next = top->Next();
        if (CompareAndSwap(&m_Top, current, Pack(next, TagOf(current) + 1)))
            return top;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    Bits current = Load(&m_Top);
    for (;;)
    {
        if (PointerOf(current) == nullptr)
            return nullptr;
        if (CompareAndSwap(&m_Top, current, Pack(nullptr, TagOf(current) + 1)))
            return static_cast<AtomicNode*>(PointerOf(current));
    }
}

AtomicStack* CreateAtomicStack()
{
    return new (NewWithLabel(sizeof(AtomicStack), kMemThread, 16, __FILE__, __LINE__)) AtomicStack();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~AtomicStack();
    DeleteWithLabel(stack, kMemThread);
}
