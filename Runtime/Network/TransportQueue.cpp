#include "Runtime/Network/TransportQueue.h"

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constexpr size_t kNodeAlignment = 16;
}

TransportQueue::TransportQueue(std::atomic<int32_t>* elementCounter) : m_ElementCounter(elementCounter != nullptr ? elementCounter : &m_OwnCounter)
{
    Node* dummy = static_cast<Node*>(KESTU_MALLOC_ALIGNED(kMemQelm, sizeof(Node), kNodeAlignment));
    dummy->next.store(nullptr, std::memory_order_relaxed);
    dummy->value = nullptr;
    ++m_NodesAllocated;
    m_Head.store(dummy, std::memory_order_relaxed);
    m_Tail = m_FirstFree = m_HeadCopy = dummy;
}

// Every node stays linked from the first free one to the tail.
TransportQueue::~TransportQueue()
{
    for (Node* node = m_FirstFree; node != nullptr;)
    {
        Node* next = node->next.load(std::memory_order_relaxed);
        KESTU_FREE(kMemQelm, node);
        node = next;
    }
}

TransportQueue::Node* TransportQueue::TakeNode()
{
    if (m_FirstFree == m_HeadCopy)
        m_HeadCopy = m_Head.load(std::memory_order_acquire);
    if (m_FirstFree != m_HeadCopy)
    {
        Node* node = m_FirstFree;
        m_FirstFree = node->next.load(std::memory_order_relaxed);
        return node;
    }
    Node* node = static_cast<Node*>(AllocateWithLabel(sizeof(Node), kNodeAlignment, kMemQelm, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (node != nullptr)
        ++m_NodesAllocated;
    return node;
}

bool TransportQueue::Push(void* value)
{
    Node* node = TakeNode();
    if (node == nullptr)
        return false;
    node->next.store(nullptr, std::memory_order_relaxed);
    node->value = value;
    m_ElementCounter->fetch_add(1, std::memory_order_acq_rel);
    // The release store publishes the value before the consumer can see the node.
    m_Tail->next.store(node, std::memory_order_release);
    m_Tail = node;
    return true;
}

bool TransportQueue::Pop(void*& value)
{
    Node* head = m_Head.load(std::memory_order_relaxed);
    Node* next = head->next.load(std::memory_order_acquire);
    if (next == nullptr)
        return false;
    value = next->value;
    // The old dummy goes back to the producer once it sees this head.
    m_Head.store(next, std::memory_order_release);
    m_ElementCounter->fetch_sub(1, std::memory_order_acq_rel);
    return true;
}
