#pragma once
#include "Runtime/Core/Threads/AtomicWord.h"

// A lock-free last-in-first-out list of caller-owned nodes linked through
// their first word. Any number of threads may push and pop at once. Nodes
// must stay readable while any thread may pop (pool them, do not free them).
class alignas(16) AtomicStack
{
public:
    AtomicStack() { AtomicWordClear(&m_Top); }
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    bool IsEmpty() const { return AtomicWordLoadPointer(&m_Top) == nullptr; }
    // A hint for spin loops: may be stale, costs no locked instruction.
    bool LooksEmpty() const { return AtomicWordPeekPointer(&m_Top) == nullptr; }
    void Push(AtomicNode* node);
    // Pushes a chain already linked from first to last (last's link is overwritten).
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    // The whole chain, top first, or null.
    AtomicNode* PopAll();
    uint64_t GetTag() const { return AtomicWordLoadTag(&m_Top); }

private:
    AtomicWord m_Top;
};
static_assert(sizeof(AtomicStack) == 16, "a stack is one tagged word");

// 16 bytes under label Thread.
AtomicStack* CreateAtomicStack();
// The nodes stay the caller's.
void DestroyAtomicStack(AtomicStack* stack);
