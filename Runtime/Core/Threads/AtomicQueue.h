#pragma once
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Threads/AtomicWord.h"

// A lock-free first-in-first-out list with a dummy head node. Dequeue hands
// back a node carrying the element's three data words, but not necessarily
// the node that was enqueued: the element's own node stays as the new dummy,
// so nodes circulate between the queue and its users. Any number of threads
// may enqueue and dequeue at once.
class alignas(16) AtomicQueue
{
public:
    explicit AtomicQueue(AtomicNode* dummy, MemoryLabel label);
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    bool IsEmpty() const;
    // A hint for spin loops: may be stale, costs no locked instruction. It
    // may read a node that was dequeued meanwhile, so only for queues whose
    // nodes outlive every reader (as nodes kept with the queue's dummy do).
    bool LooksEmpty() const;
    void Enqueue(AtomicNode* node);
    // Enqueues a chain already linked from first to last.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Dequeue();

    MemoryLabel GetLabel() const { return m_Label; }
    AtomicNode* GetDummy() const { return static_cast<AtomicNode*>(AtomicWordLoadPointer(&m_Head)); }

private:
    AtomicWord m_Head;
    AtomicNode* m_Tail;
    MemoryLabel m_Label;
};
static_assert(sizeof(AtomicQueue) == 32, "a queue is a tagged head, a tail and its label");

// A cleared node, 32 bytes under the label.
AtomicNode* NewAtomicNode(MemoryLabel label);

// The queue and its dummy node, 32 bytes each, under the label.
AtomicQueue* CreateAtomicQueue(MemoryLabel label);
// The queue must be empty; null is ignored.
void DestroyAtomicQueue(AtomicQueue* queue, MemoryLabel label);

// For nodes that circulate among several queues: a dequeue that lost its race
// may still read a node after it moved on, so such nodes must outlive every
// queue they pass through. The queue takes the given node as its dummy, and
// hands its dummy back instead of freeing it; the node's label is the queue's.
AtomicQueue* CreateAtomicQueue(AtomicNode* dummy, MemoryLabel label);
AtomicNode* DestroyAtomicQueueKeepingDummy(AtomicQueue* queue, MemoryLabel label);
