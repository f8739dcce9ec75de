/*
 * Starts, runs and shuts down the one network transport. StartTransport builds the manager with
 * its pools, queue sets, host slots and worker, then publishes it in s_Transport and hooks it into
 * the player loop, whose update wakes the worker. AddTransportHost fills free slots of the table
 * under hostLock. TransportShutdown undoes the hooks, clears s_Transport and deletes the manager,
 * whose destructor stops the worker before it frees what the worker could use. Messages and
 * packets left in the queues are released on the way.
 */
#include "Runtime/Network/TransportManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Network/TransportClock.h"

namespace
{
constexpr int kPacketAllocatorBlocks = 16;

TransportManager* s_Transport = nullptr;

const RegisterRuntimeInitializeAndCleanup s_TransportCleanup(nullptr, [](void*) { TransportShutdown(); }, 0);

void DrainMessages(TransportQueue& queue)
{
    void* value = nullptr;
    while (queue.Pop(value))
        ReleaseTransportMessage(static_cast<TransportMessage*>(value));
}

void ReleaseAll(dynamic_array<TransportMessage*>& messages)
{
    for (TransportMessage* message : messages)
        ReleaseTransportMessage(message);
    messages.clear_dealloc();
}

// Wakes the worker for one pass: the time of this wake and fresh counters.
void WakeWorker(TransportManager& manager)
{
    manager.timing->timeMs.store(GetTransportTimeMs(), std::memory_order_relaxed);
    for (std::atomic<uint32_t>& counter : manager.timing->counters)
        counter.store(0, std::memory_order_relaxed);
    // The stores above are relaxed; the fence keeps them ahead of the signal, so the woken worker
    // sees this pass's time and cleared counters.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    manager.worker->wake.Signal();
}

// The worker's passes (sending, receiving, acknowledging) belong to the
// running transport; here it waits for wake-ups until told to quit.
void* WorkerLoop(void* userData)
{
    TransportWorker& worker = *static_cast<TransportWorker*>(userData);
    // quit is looked at only between waits, so whoever sets it must also signal.
    while (!worker.quit.load(std::memory_order_acquire))
        worker.wake.WaitForSignal();
    return nullptr;
}

void TransportUpdate()
{
    if (s_Transport != nullptr && s_Transport->worker != nullptr)
        WakeWorker(*s_Transport);
}

void StopWorker(TransportManager& manager)
{
    if (manager.workerMode == kTransportWorkerModeNone || manager.worker == nullptr)
        return;
    // quit is set before the wake. The other way round the worker could wake, still read false and
    // go back to waiting, and WaitForExit might never return.
    manager.worker->quit.store(true, std::memory_order_release);
    manager.worker->thread.SignalQuit();
    WakeWorker(manager);
    manager.worker->thread.WaitForExit(false);
}

// The caller holds hostLock. The slots were constructed in place in one raw allocation, so the
// table is freed as a block once the hosts are deleted.
void DestroyHostTable(TransportManager& manager)
{
    for (uint8_t i = 0; i < manager.hostCount; ++i)
    {
        TransportHostSlot& slot = manager.hostSlots[i];
        KESTU_DELETE(slot.host, kMemQelm);
        slot = TransportHostSlot();
    }
    KESTU_FREE(kMemQelm, manager.hostSlots);
    manager.hostSlots = nullptr;
    manager.hostCount = 0;
}
}

TransportHost::TransportHost(const TransportHostConfig& hostConfig)
    : config(hostConfig), connections(kMemQelm), referenced(kMemQelm), sendPool("TransportHostSend", 256), receivePool("TransportHostReceive", 256)
{
}

TransportHost::~TransportHost()
{
    DrainMessages(incoming);
    for (TransportConnection* connection : connections)
    {
        // A newly made connection has state 0 and is torn down too; only state 1 skips it. The
        // teardown has to come first because the connection's destructor releases no messages.
        if (connection->state != kTransportConnectionStateUnused)
            TearDownConnection(*connection, config);
        KESTU_DELETE(connection, kMemQelm);
    }
    connections.clear_dealloc();
    ReleaseAll(referenced);
}

TransportQueueSet::TransportQueueSet()
{
    for (dynamic_array<TransportMessage*>& table : tables)
        table.set_memory_label(kMemQelm);
}

TransportQueueSet::~TransportQueueSet()
{
    // outgoing holds packets and incoming holds messages, so each queue needs its own release
    // function.
    void* value = nullptr;
    while (outgoing.Pop(value))
        ReleaseTransportPacket(static_cast<TransportPacket*>(value));
    DrainMessages(incoming);
    for (dynamic_array<TransportMessage*>& table : tables)
        ReleaseAll(table);
}

TransportExtension::~TransportExtension() { KESTU_FREE(kMemQelm, buffer); }

TransportManager::TransportManager() : queueSets(kMemQelm) {}

// The order matters: the worker stops before any queue is touched, and the
// pools and allocators go last, after every buffer was given back to them.
TransportManager::~TransportManager()
{
    StopWorker(*this);
    // Hosts still in use lose their queued messages here, before the queue sets go; the host's
    // destructor drains the same queue again later.
    for (uint8_t i = 0; i < hostCount; ++i)
    {
        if (hostSlots[i].inUse == 1 && hostSlots[i].host != nullptr)
            DrainMessages(hostSlots[i].host->incoming);
    }
    KESTU_DELETE(timing, kMemQelm);
    KESTU_FREE(kMemQelm, workBuffer);
    KESTU_DELETE(worker, kMemQelm);
    timing = nullptr;
    workBuffer = nullptr;
    worker = nullptr;
    for (TransportQueueSet* set : queueSets)
        KESTU_DELETE(set, kMemQelm);
    queueSets.clear_dealloc();
    {
        // AddTransportHost changes the slots under the same lock. The block ends the lock before
        // hostLock, a member, is destroyed.
        Mutex::AutoLock lock(hostLock);
        DestroyHostTable(*this);
    }
    KESTU_DELETE(extension, kMemQelm);
    extension = nullptr;
    running = 0;
    for (ThreadsafeLinearAllocator*& allocator : packetAllocators)
    {
        KESTU_DELETE(allocator, kMemQelm);
        allocator = nullptr;
    }
    for (MessagePool*& pool : messagePools)
    {
        KESTU_DELETE(pool, kMemQelm);
        pool = nullptr;
    }
}

TransportManager* GetTransportManager() { return s_Transport; }

TransportManager& StartTransport(const TransportStartParameters& parameters)
{
    // A second start returns the running manager and ignores the new parameters.
    if (s_Transport != nullptr)
        return *s_Transport;
    TransportManager* manager = KESTU_NEW(TransportManager, kMemQelm)();
    manager->workerMode = parameters.workerMode;
    for (MessagePool*& pool : manager->messagePools)
        pool = KESTU_NEW(MessagePool, kMemQelm)("TransportMessages", parameters.messageBufferSize);
    for (ThreadsafeLinearAllocator*& allocator : manager->packetAllocators)
        allocator = KESTU_NEW(ThreadsafeLinearAllocator, kMemQelm)(GetMemoryManager(), parameters.packetBlockSize, kPacketAllocatorBlocks, "TransportPackets");
    for (uint32_t i = 0; i < parameters.queueSetCount; ++i)
        manager->queueSets.push_back(KESTU_NEW(TransportQueueSet, kMemQelm)());
    manager->hostCount = parameters.hostCount;
    if (parameters.hostCount > 0)
    {
        manager->hostSlots = static_cast<TransportHostSlot*>(KESTU_MALLOC(kMemQelm, sizeof(TransportHostSlot) * parameters.hostCount));
        for (uint8_t i = 0; i < parameters.hostCount; ++i)
            new (&manager->hostSlots[i]) TransportHostSlot();
    }
    manager->timing = KESTU_NEW(TransportTiming, kMemQelm)();
    manager->workBuffer = static_cast<uint8_t*>(KESTU_MALLOC(kMemQelm, static_cast<size_t>(parameters.packetBlockSize)));
    manager->worker = KESTU_NEW(TransportWorker, kMemQelm)();
    // The thread starts after the timing record, queues and buffers exist. In the mode without a
    // thread the worker object is still made, and only the thread is left out.
    if (manager->workerMode != kTransportWorkerModeNone)
    {
        manager->worker->thread.SetName("Transport Worker");
        manager->worker->thread.Run(&WorkerLoop, manager->worker);
    }
    manager->running = 1;
    // Set once the manager is complete and before the hooks, which reach it through this pointer.
    s_Transport = manager;
    GetPlayerLoopCallbacks()[kPlayerLoopNetworkTransportUpdate] = &TransportUpdate;
    SetNetworkTransportInterface(manager);
    GlobalCallbacks::Get().playerPauseChanged.Register(&TransportSuspendCallback);
    return *manager;
}

TransportHost* AddTransportHost(const TransportHostConfig& config)
{
    if (s_Transport == nullptr)
        return nullptr;
    Mutex::AutoLock lock(s_Transport->hostLock);
    for (uint8_t i = 0; i < s_Transport->hostCount; ++i)
    {
        TransportHostSlot& slot = s_Transport->hostSlots[i];
        // The first free slot wins: with two slots and the first taken, the new host gets the
        // second, and the next call returns null.
        if (slot.inUse == 1)
            continue;
        slot.host = KESTU_NEW(TransportHost, kMemQelm)(config);
        slot.inUse = 1;
        ++slot.generation;
        return slot.host;
    }
    return nullptr;
}

void TransportShutdown()
{
    if (s_Transport == nullptr)
        return;
    // The hooks go first and the pointer next, so by the time the manager is deleted no callback
    // leads to it and a repeated shutdown returns at once.
    GetPlayerLoopCallbacks()[kPlayerLoopNetworkTransportUpdate] = nullptr;
    SetNetworkTransportInterface(nullptr);
    GlobalCallbacks::Get().playerPauseChanged.Unregister(&TransportSuspendCallback);
    TransportManager* manager = s_Transport;
    s_Transport = nullptr;
    KESTU_DELETE(manager, kMemQelm);
}

// Only logs a notice; pausing changes nothing in the transport and resuming is silent.
void TransportSuspendCallback(bool paused)
{
    if (paused && s_Transport != nullptr && s_Transport->running != 0)
        LogMessageWithLocation("Network layer will still work after application suspends", 0, "", __LINE__, kLogModeLog);
}
