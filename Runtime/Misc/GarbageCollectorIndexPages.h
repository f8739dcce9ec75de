#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

// The collector's map from instance ID to object-table index while the
// run's IDs come in runs, as they do when counters hand them out (runtime
// IDs step by 2 from one, objects made together lie together): pages of
// consecutive IDs under a directory over the ID range, so a lookup is two
// loads near the last ones, not a hash and a probe at a spread-out place.
// Only made when the pages the IDs touch hold a few slots per ID; otherwise
// the collector keeps its hash table. Main thread, one run.
class GarbageCollectorIndexPages
{
public:
    // Over the given IDs (0 entries of ids are left out), each to its
    // position in ids; the first of duplicated IDs is kept. False, and the
    // pages stay inactive, when the IDs lie too far apart for their count.
    bool Build(const InstanceID* ids, size_t count);
    bool IsActive() const { return m_Active; }
    // The index, or -1 when the ID is not on the pages.
    int32_t Find(InstanceID id) const
    {
        const uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(id) - m_First);
        if ((offset & m_ParityMask) != 0)
            return -1;
        const uint64_t slot = offset >> m_Shift;
        const uint64_t page = slot >> kPageShift;
        if (page >= m_Directory.size() || m_Directory[page] < 0)
            return -1;
        return m_Slots[(static_cast<size_t>(m_Directory[page]) << kPageShift) + static_cast<size_t>(slot & (kPageSlots - 1))];
    }

private:
    static constexpr uint32_t kPageShift = 10;
    static constexpr uint64_t kPageSlots = uint64_t{1} << kPageShift;

    // Per page of the range: its place among the touched pages, or -1.
    dynamic_array<int32_t> m_Directory{kMemTempAlloc};
    dynamic_array<int32_t> m_Slots{kMemTempAlloc};
    int64_t m_First = 0;
    uint32_t m_Shift = 0;
    uint64_t m_ParityMask = 0;
    bool m_Active = false;
};
