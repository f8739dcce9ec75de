#include "Runtime/Network/TransportMessages.h"

#include <new>

#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/ThreadId.h"

TransportPacket* NewTransportPacket(ThreadsafeLinearAllocator& allocator, uint32_t size)
{
    void* memory = allocator.Allocate(size < sizeof(TransportPacket) ? sizeof(TransportPacket) : size, alignof(TransportPacket));
    if (memory == nullptr)
        return nullptr;
    TransportPacket* packet = new (memory) TransportPacket;
    packet->references.store(1, std::memory_order_relaxed);
    packet->allocator = &allocator;
    packet->size = size;
    return packet;
}

void ReleaseTransportPacket(TransportPacket* packet)
{
    if (packet == nullptr)
        return;
    if (packet->references.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
        packet->allocator->Deallocate(packet);
}

void RetainTransportMessage(TransportMessage* message)
{
    if (message->pool != nullptr)
        message->pool->CountRetain();
    message->references.fetch_add(1, std::memory_order_acq_rel);
}

void ReleaseTransportMessage(TransportMessage* message)
{
    if (message == nullptr)
        return;
    if (message->pool != nullptr)
        message->pool->CountRelease();
    if (message->references.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return;
    ReleaseTransportPacket(message->packet);
    message->packet = nullptr;
    if (message->pool != nullptr)
        message->pool->Return(message, CurrentThreadIsMainThread());
    else
        message->allocator->Deallocate(message);
}

MessagePool::MessagePool(const char* name, uint32_t bufferSize)
    : m_Pool(kMemQelm, false, name, bufferSize < sizeof(TransportMessage) ? sizeof(TransportMessage) : bufferSize, 64 * 1024)
{
}

// The queues free their nodes first; the pool's blocks hold the buffers.
MessagePool::~MessagePool() = default;

TransportMessage* MessagePool::Acquire(bool onMainThread)
{
    void* reused = nullptr;
    TransportQueue& returned = onMainThread ? m_ReturnedByWorker : m_ReturnedByMain;
    void* memory = returned.Pop(reused) ? reused : onMainThread ? m_Pool.Allocate() : nullptr;
    if (memory == nullptr)
        return nullptr;
    TransportMessage* message = new (memory) TransportMessage;
    message->references.store(1, std::memory_order_relaxed);
    message->pool = this;
    message->allocator = nullptr;
    message->packet = nullptr;
    CountRetain();
    return message;
}

void MessagePool::Return(TransportMessage* message, bool onMainThread)
{
    TransportQueue& returned = onMainThread ? m_ReturnedByMain : m_ReturnedByWorker;
    if (!returned.Push(message))
        m_Pool.Deallocate(message);
}
