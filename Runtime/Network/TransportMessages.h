#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Network/TransportQueue.h"

class ThreadsafeLinearAllocator;
class MessagePool;

// Packet memory from one of the manager's packet allocators.
struct TransportPacket
{
    std::atomic<int32_t> references;
    ThreadsafeLinearAllocator* allocator;
    uint32_t size;
};

// A message buffer: from a message pool, or (pool null) from a packet allocator.
struct TransportMessage
{
    std::atomic<int32_t> references;
    MessagePool* pool;
    ThreadsafeLinearAllocator* allocator;
    TransportPacket* packet;  // the packet it refers to, or null
};

// Packet memory of the size (header included) with one reference; null when
// the allocator has none.
TransportPacket* NewTransportPacket(ThreadsafeLinearAllocator& allocator, uint32_t size);
// Drops one reference; at 0 or less the memory goes back to its allocator.
void ReleaseTransportPacket(TransportPacket* packet);
// Adds one reference, counted on its pool's in-use count as well.
void RetainTransportMessage(TransportMessage* message);
// Drops one reference of the message (counted off its pool's in-use count);
// at 0 or less its packet is released and the buffer goes back where it
// came from. Null is ignored.
void ReleaseTransportMessage(TransportMessage* message);

// A pool of fixed-size message buffers with two queues of returned buffers,
// one per direction: the main thread produces into the one the worker
// consumes and the reverse, so each queue keeps one producer and one consumer.
class MessagePool
{
public:
    MessagePool(const char* name, uint32_t bufferSize);
    ~MessagePool();

    // A buffer with one reference, reused from the calling side's queue when
    // one is there; new buffers come from the pool, which only the main
    // thread may grow. Null when no memory can be had, and on the worker
    // when its queue is empty.
    TransportMessage* Acquire(bool onMainThread);
    // The buffer after its last reference.
    void Return(TransportMessage* message, bool onMainThread);

    int32_t GetInUse() const { return m_InUse.load(std::memory_order_acquire); }
    void CountRetain() { m_InUse.fetch_add(1, std::memory_order_acq_rel); }
    void CountRelease() { m_InUse.fetch_sub(1, std::memory_order_acq_rel); }

private:
    MemoryPool m_Pool;
    TransportQueue m_ReturnedByMain;    // consumed by the worker
    TransportQueue m_ReturnedByWorker;  // consumed by the main thread
    std::atomic<int32_t> m_InUse{0};
};
