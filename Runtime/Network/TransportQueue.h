#pragma once
#include <atomic>
#include <cstdint>

// An unbounded queue of pointers with exactly one producer thread and one
// consumer thread. A permanent dummy node heads the list; nodes the consumer
// has passed return to the producer's cache, so a queue in steady use stops
// allocating. An owner may point the queue at its own element counter.
class TransportQueue
{
public:
    explicit TransportQueue(std::atomic<int32_t>* elementCounter = nullptr);
    ~TransportQueue();
    TransportQueue(const TransportQueue&) = delete;
    TransportQueue& operator=(const TransportQueue&) = delete;

    // Producer only. False only when no node can be had.
    bool Push(void* value);
    // Consumer only. False when empty.
    bool Pop(void*& value);

    int32_t GetCount() const { return m_ElementCounter->load(std::memory_order_acquire); }
    uint32_t GetNodesAllocated() const { return m_NodesAllocated; }

private:
    struct Node
    {
        std::atomic<Node*> next;
        void* value;
    };
    static_assert(sizeof(Node) == 16, "queue nodes are 16 bytes");

    Node* TakeNode();

    std::atomic<Node*> m_Head;  // consumer: the dummy node
    Node* m_Tail;               // producer
    Node* m_FirstFree;          // producer: nodes from here up to m_HeadCopy are free
    Node* m_HeadCopy;           // producer: the consumer's head as last read
    uint32_t m_NodesAllocated = 0;
    std::atomic<int32_t> m_OwnCounter{0};
    std::atomic<int32_t>* m_ElementCounter;
};
