/*
 * Runs a linked queue in which producers swap the tail and consumers swap a tagged head. The head
 * points at a dummy, and the first element is the node after it, so an empty queue is a dummy
 * without a link. A dequeue moves the head to that node and returns the old dummy, filled with the
 * element's data.
 */
#include "Runtime/Core/Threads/AtomicQueue.h"

#include <new>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicWordImpl.h"

using namespace atomicword;

AtomicQueue::AtomicQueue(AtomicNode* dummy, MemoryLabel label) : m_Tail(dummy), m_Label(label)
{
    dummy->SetNext(nullptr);
    AtomicWordStore(&m_Head, dummy, 0);
}

bool AtomicQueue::IsEmpty() const
{
    const AtomicNode* head = static_cast<const AtomicNode*>(AtomicWordLoadPointer(&m_Head));
    return __atomic_load_n(&head->_next, __ATOMIC_ACQUIRE) == nullptr;
}

bool AtomicQueue::LooksEmpty() const
{
    const AtomicNode* head = static_cast<const AtomicNode*>(AtomicWordPeekPointer(&m_Head));
    return __atomic_load_n(&head->_next, __ATOMIC_ACQUIRE) == nullptr;
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    last->SetNext(nullptr);
    // The exchange fixes the order among producers: each gets a different predecessor and links
    // its own chain behind it.
    AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    // Until this store lands the queue looks shorter to consumers.
    __atomic_store_n(&previous->_next, first, __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    Bits current = Load(&m_Head);
    for (;;)
    {
        AtomicNode* head = static_cast<AtomicNode*>(PointerOf(current));
        AtomicNode* next = __atomic_load_n(&head->_next, __ATOMIC_ACQUIRE);
        if (next == nullptr)
            return nullptr;
        // The data is copied before the swap, because afterwards this node is the dummy and
        // another consumer may dequeue it and overwrite its words. A failed swap discards the
        // copies and retries with the head it found.
        void* data0 = next->GetData(0);
        void* data1 = next->GetData(1);
        void* data2 = next->GetData(2);
        if (CompareAndSwap(&m_Head, current, Pack(next, TagOf(current) + 1)))
        {
            head->SetData(0, data0);
            head->SetData(1, data1);
            head->SetData(2, data2);
            return head;
        }
    }
}

AtomicNode* NewAtomicNode(MemoryLabel label)
{
    return new (NewWithLabel(sizeof(AtomicNode), label, 16, __FILE__, __LINE__)) AtomicNode{};
}

AtomicQueue* CreateAtomicQueue(AtomicNode* dummy, MemoryLabel label)
{
    return new (NewWithLabel(sizeof(AtomicQueue), label, 16, __FILE__, __LINE__)) AtomicQueue(dummy, label);
}

AtomicQueue* CreateAtomicQueue(MemoryLabel label)
{
    return CreateAtomicQueue(NewAtomicNode(label), label);
}

AtomicNode* DestroyAtomicQueueKeepingDummy(AtomicQueue* queue, MemoryLabel label)
{
    AtomicNode* dummy = queue->GetDummy();
    queue->~AtomicQueue();
    DeleteWithLabel(queue, label);
    return dummy;
}

void DestroyAtomicQueue(AtomicQueue* queue, MemoryLabel label)
{
    if (queue == nullptr)
        return;
    // The label is read first, since the queue is gone by the time its dummy is freed.
    const MemoryLabel dummyLabel = queue->GetLabel();
    DeleteWithLabel(DestroyAtomicQueueKeepingDummy(queue, label), dummyLabel);
}
