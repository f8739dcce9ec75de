#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/INetworkTransport.h"
#include "Runtime/Network/TransportConnection.h"
#include "Runtime/Network/TransportLimits.h"
#include "Runtime/Network/TransportMessages.h"
#include "Runtime/Network/TransportQueue.h"

class ThreadsafeLinearAllocator;

// One host: its configuration, its connections and the messages that reached it.
struct TransportHost
{
    explicit TransportHost(const TransportHostConfig& config);
    ~TransportHost();

    TransportHostConfig config;
    dynamic_array<TransportConnection*> connections;
    TransportQueue incoming;
    dynamic_array<TransportMessage*> referenced;  // messages it still holds
    MessagePool sendPool;
    MessagePool receivePool;
};

struct TransportHostSlot
{
    TransportHost* host = nullptr;
    uint8_t inUse = 0;  // 1 in use
    uint32_t generation = 0;
};

// The buffers one worker pass exchanges with the main thread.
struct TransportQueueSet
{
    TransportQueueSet();
    ~TransportQueueSet();

    TransportQueue outgoing;  // packets
    TransportQueue incoming;  // messages
    dynamic_array<TransportMessage*> tables[kTransportQueueSetTableCount];
};

// Shared with the worker: the time of its last wake and its counters.
struct TransportTiming
{
    std::atomic<uint32_t> timeMs{0};
    std::atomic<uint32_t> counters[kTransportTimingCounterCount] = {};
};

struct TransportWorker
{
    std::atomic<bool> quit{false};
    Thread thread;
    Semaphore wake;
};

// An object of the optional extension; the manager owns it.
class TransportExtension
{
public:
    virtual ~TransportExtension();
    uint8_t* buffer = nullptr;  // label Qelm
};

// The process's transport; null while it is not running. What starts it fills
// every field, starts the worker (unless in mode 2), stores the player-loop
// slot and the module interface, and registers TransportSuspendCallback;
// TransportShutdown undoes all of it.
struct TransportManager : INetworkTransport
{
    int32_t running = 0;
    int32_t workerMode = 0;
    MessagePool* messagePools[kTransportMessagePoolCount] = {};
    ThreadsafeLinearAllocator* packetAllocators[kTransportPacketAllocatorCount] = {};
    dynamic_array<TransportQueueSet*> queueSets;
    uint8_t hostCount = 0;
    TransportHostSlot* hostSlots = nullptr;  // label Qelm
    Mutex hostLock;
    TransportTiming* timing = nullptr;
    uint8_t* workBuffer = nullptr;  // label Qelm
    TransportWorker* worker = nullptr;
    TransportExtension* extension = nullptr;

    TransportManager();
    ~TransportManager();
};

TransportManager* GetTransportManager();

// What a start sets up, for the code that starts the transport.
struct TransportStartParameters
{
    int32_t workerMode = 0;
    uint8_t hostCount = 0;
    uint32_t queueSetCount = 0;
    uint32_t messageBufferSize = 256;
    int packetBlockSize = 64 * 1024;
};
// Builds the manager, starts its worker (a thread that waits for wake-ups
// until it is told to quit) unless in mode 2, and joins the engine's lists.
// Main thread; nothing when the transport already runs.
TransportManager& StartTransport(const TransportStartParameters& parameters);
// Adds a host in a free slot; null when every slot is taken. Main thread.
TransportHost* AddTransportHost(const TransportHostConfig& config);

// Engine clean-up: withdraws the transport from the engine's lists, stops the
// worker and frees every record. Nothing without a transport. Main thread.
void TransportShutdown();
// On the player-pause list: the transport keeps running while the
// application is suspended, and says so.
void TransportSuspendCallback(bool paused);
