#pragma once
// The unused-asset collector's state for one run: the object table, the
// roots still to visit and the map from instance ID to table entry.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Misc/GarbageCollectorIDTable.h"
#include "Runtime/Misc/GarbageCollectorIndexPages.h"
#include "Runtime/Misc/UnloadLimits.h"

class Object;

// One candidate object: flags hold its runtime type index and the kCollector* bits.
struct GarbageCollectorObjectEntry
{
    Object* object;
    uint32_t flags;
    InstanceID id = kInstanceIDNone; // read with the flags, while the object is at hand
};

struct GarbageCollectorState
{
    dynamic_array<GarbageCollectorObjectEntry> objects{kMemTempAlloc};
    // Marked roots whose references are still to be visited.
    dynamic_array<int32_t> rootStack = dynamic_array<int32_t>(kMemDynamicArray);
    // Root-stack entries the marking loop has not taken yet.
    std::atomic<int32_t> rootCursor{0};
    // Instance ID to index in objects, for the entries not marked at the
    // start: the pages when the IDs lie close enough together, else the map.
    GarbageCollectorIndexPages indexPages;
    GarbageCollectorIDTable indexMap;
    // Bit per runtime type index: marked, but its references are never visited.
    const dynamic_bitset* skipTypes = nullptr;
    bool includeScripts = false;
};

// The object-table index of the ID, or -1 (absent, or marked at the start).
inline int32_t FindCollectorIndex(const GarbageCollectorState& state, InstanceID id)
{
    return state.indexPages.IsActive() ? state.indexPages.Find(id) : state.indexMap.Find(id);
}
