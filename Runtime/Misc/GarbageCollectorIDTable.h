#pragma once
// Heavy (the hash-map library): included only by the collector's own units.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Misc/UnloadLimits.h"

// The unused-asset collector's map from instance ID to the index of the
// object in its object table, rebuilt for every run. Open addressing with -1
// marking empty and -2 deleted buckets, buckets under TempAlloc; at least 32
// buckets, grown when an insertion would leave them half full or more,
// shrunk when fewer than a fifth are live. Main thread, one run at a time.
class GarbageCollectorIDTable
{
public:
    GarbageCollectorIDTable();

    // Back to 32 empty buckets.
    void Clear() { m_Indices.clear(); }
    // Room for n entries without growing.
    void Reserve(size_t n) { m_Indices.resize(n); }
    // False, and the first value kept, when the ID is already present.
    bool Insert(InstanceID id, int32_t index) { return m_Indices.insert({id, index}).second; }
    void Erase(InstanceID id) { m_Indices.erase(id); }
    // The object's index, or -1 when the ID is absent (0 and the reserved keys always are).
    int32_t Find(InstanceID id) const;

    size_t Size() const { return m_Indices.size(); }
    size_t BucketCount() const { return m_Indices.bucket_count(); }

private:
    IntHashMap<int32_t> m_Indices;
};

inline GarbageCollectorIDTable::GarbageCollectorIDTable() : m_Indices(kGarbageCollectorEmptyKey, kGarbageCollectorDeletedKey, kMemTempAlloc)
{
    m_Indices.clear();
}

inline int32_t GarbageCollectorIDTable::Find(InstanceID id) const
{
    if (id == kGarbageCollectorEmptyKey || id == kGarbageCollectorDeletedKey)
        return -1;
    const auto found = m_Indices.find(id);
    return found != m_Indices.end() ? found->second : -1;
}
