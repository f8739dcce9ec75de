#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/AtomicWord.h"
#include "Runtime/Director/DirectorLimits.h"

class Playable;

// A slot value that holds a port open without a playable in it.
inline Playable* const kReservedPortMarker = reinterpret_cast<Playable*>(2);

// Whether a port's slot holds a playable: neither empty nor held open.
inline bool PortHoldsPlayable(const Playable* p) { return p != nullptr && p != kReservedPortMarker; }

// One port: the playable connected there (or null) and its weight.
struct PlayablePort
{
    float weight;
    Playable* playable;
};

// The ports of one playable. A record of size class c reserves 4 << c slots
// in both arrays, so appending does not reallocate until the class changes.
struct PlayableConnections
{
    AtomicNode link;
    dynamic_array<PlayablePort> inputs;
    dynamic_array<PlayablePort> outputs;
    int32_t sizeClass;
    PlayableConnections* allNext; // every record made, for the final release
};

constexpr int ConnectionClassCapacity(int sizeClass) { return 4 << sizeClass; }

// The shared pool of connection records, one free list per size class.
// Acquire and release are lock-free (any thread); refill and the final
// release run on the main thread.
struct ConnectionPoolCounts
{
    int32_t created[kConnectionSizeClassCount];
    int32_t inUse[kConnectionSizeClassCount];
    bool refillRequested;
};

// A record with empty arrays.
PlayableConnections* AcquireConnections(int sizeClass);
void ReleaseConnections(PlayableConnections* record);
// Tops up every class that has made records but has none free, by
// created x growth factor records, when an acquire had to make one.
void RefillConnectionPool();
ConnectionPoolCounts GetConnectionPoolCounts();
void FreeConnectionPool();
