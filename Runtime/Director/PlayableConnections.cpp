/*
 * Keeps connection records in a pool so that a playable can get its port arrays without an
 * allocation in the usual case. AcquireConnections pops a free record of the size class, or makes
 * one at once and asks for a refill; ReleaseConnections empties the record and pushes it back.
 * RefillConnectionPool later answers that request with spare records. Each record also stays on
 * the allRecords list from its creation, whether free or in use, and FreeConnectionPool walks that
 * list to free the memory.
 */
#include "Runtime/Director/PlayableConnections.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
// The counters are updated with relaxed atomics: they size refills and feed the reported counts,
// and do not order access to the records.
struct ConnectionRecordPool
{
    float growthFactor = 1.0f;
    std::atomic<int32_t> refillRequested{0};
    std::atomic<int32_t> created[kConnectionSizeClassCount] = {};
    std::atomic<int32_t> inUse[kConnectionSizeClassCount] = {};
    AtomicStack freeRecords[kConnectionSizeClassCount];
    std::atomic<PlayableConnections*> allRecords{nullptr};
};

ConnectionRecordPool s_Pool;

// A record and the ports of its class in one block: the walks read a
// record's inputs right after the record, and a separate block for them
// was one more wait on memory per playable. A record that doubles past
// its class (the largest only) takes arrays of its own, as any array does.
constexpr size_t kPortsOffset = (sizeof(PlayableConnections) + alignof(PlayablePort) - 1) / alignof(PlayablePort) * alignof(PlayablePort);

// Class 1 has 4 << 1 = 8 ports per array, so its block holds the record followed by 8 inputs and 8
// outputs.
PlayableConnections* MakeRecord(int sizeClass)
{
    const size_t ports = size_t(ConnectionClassCapacity(sizeClass));
    void* block = KESTU_MALLOC_ALIGNED(kMemDirector, kPortsOffset + 2 * ports * sizeof(PlayablePort), alignof(PlayableConnections));
    PlayableConnections* record = new (block) PlayableConnections();
    PlayablePort* inputs = reinterpret_cast<PlayablePort*>(static_cast<char*>(block) + kPortsOffset);
    PlayablePort* outputs = inputs + ports;
    record->inputs.set_memory_label(kMemDirector);
    record->outputs.set_memory_label(kMemDirector);
    // The raw port memory is handed over as if it were filled, then cleared so that the array
    // starts with no elements.
    record->inputs.assign_external(inputs, inputs + ports);
    record->inputs.clear();
    record->outputs.assign_external(outputs, outputs + ports);
    record->outputs.clear();
    record->sizeClass = sizeClass;
    // A failed exchange reloads head, so allNext is set again on each try. The release order
    // publishes the finished record together with the new head.
    PlayableConnections* head = s_Pool.allRecords.load(std::memory_order_relaxed);
    do
        record->allNext = head;
    while (!s_Pool.allRecords.compare_exchange_weak(head, record, std::memory_order_release, std::memory_order_relaxed));
    s_Pool.created[sizeClass].fetch_add(1, std::memory_order_relaxed);
    return record;
}
}

PlayableConnections* AcquireConnections(int sizeClass)
{
    s_Pool.inUse[sizeClass].fetch_add(1, std::memory_order_relaxed);
    // The cast back from the node relies on link being the first member of PlayableConnections.
    if (AtomicNode* node = s_Pool.freeRecords[sizeClass].Pop())
        return reinterpret_cast<PlayableConnections*>(node);
    s_Pool.refillRequested.store(1, std::memory_order_relaxed);
    return MakeRecord(sizeClass);
}

void ReleaseConnections(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    // A record that doubled past its class keeps its larger arrays.
    record->inputs.clear();
    record->outputs.clear();
    // The push comes last: from then on another thread may pop the record and own it.
    s_Pool.inUse[record->sizeClass].fetch_sub(1, std::memory_order_relaxed);
    s_Pool.freeRecords[record->sizeClass].Push(&record->link);
}

void RefillConnectionPool()
{
    if (s_Pool.refillRequested.load(std::memory_order_relaxed) == 0)
        return;
    for (int c = 0; c < kConnectionSizeClassCount; ++c)
    {
        const int32_t created = s_Pool.created[c].load(std::memory_order_relaxed);
        if (created < 1 || !s_Pool.freeRecords[c].IsEmpty())
            continue;
        // Read before the loop, since MakeRecord raises the counter. With 6 created and a factor
        // of 1, 6 more are made, for 12 in total; fractions are cut off.
        const int32_t count = static_cast<int32_t>(static_cast<float>(created) * s_Pool.growthFactor);
        for (int32_t i = 0; i < count; ++i)
            s_Pool.freeRecords[c].Push(&MakeRecord(c)->link);
    }
    s_Pool.refillRequested.store(0, std::memory_order_relaxed);
}

ConnectionPoolCounts GetConnectionPoolCounts()
{
    // Each counter is loaded on its own, so the result is no single snapshot while other threads
    // acquire or release.
    ConnectionPoolCounts counts = {};
    for (int c = 0; c < kConnectionSizeClassCount; ++c)
    {
        counts.created[c] = s_Pool.created[c].load(std::memory_order_relaxed);
        counts.inUse[c] = s_Pool.inUse[c].load(std::memory_order_relaxed);
    }
    counts.refillRequested = s_Pool.refillRequested.load(std::memory_order_relaxed) != 0;
    return counts;
}

void FreeConnectionPool()
{
    // The free lists are emptied first because their nodes lie inside the records about to be
    // freed. Records still in use are freed too, so no playable may hold one by now.
    for (AtomicStack& stack : s_Pool.freeRecords)
        stack.PopAll();
    PlayableConnections* record = s_Pool.allRecords.exchange(nullptr);
    while (record != nullptr)
    {
        // Read before the record that holds it is freed. The destructor is called by hand because
        // the record was built with placement new.
        PlayableConnections* next = record->allNext;
        record->~PlayableConnections();
        KESTU_FREE(kMemDirector, record);
        record = next;
    }
    for (int c = 0; c < kConnectionSizeClassCount; ++c)
    {
        s_Pool.created[c].store(0);
        s_Pool.inUse[c].store(0);
    }
    s_Pool.refillRequested.store(0);
}
