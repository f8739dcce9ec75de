#pragma once
// Stand-in: the unused-asset collector's state, as far as its mark operation
// needs it, until the collector itself exists (it fills the object table and
// the ID table, and owns the set of classes whose references are never
// visited).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Misc/GarbageCollectorIDTable.h"
#include "Runtime/Misc/UnloadLimits.h"

class Object;

// One candidate object: flags hold its runtime type index and the kCollector* bits.
struct GarbageCollectorObjectEntry
{
    Object* object;
    uint32_t flags;
};

struct GarbageCollectorState
{
    dynamic_array<GarbageCollectorObjectEntry> objects{kMemTempAlloc};
    // Instance ID to index in objects, for the entries not marked at the start.
    GarbageCollectorIDTable indexMap;
    // Bit per runtime type index: marked, but its references are never visited.
    const dynamic_bitset* skipTypes = nullptr;
};
