/*
 * Builds a paged lookup from instance ID to array position in three passes over the IDs: the first
 * finds their range and parity, the second numbers the pages they touch, the third fills the
 * slots. Two size checks between the passes give up before the larger arrays are allocated,
 * leaving the pages inactive.
 */
#include "Runtime/Misc/GarbageCollectorIndexPages.h"

#include <algorithm>

namespace
{
// What the pages may spend: slots per ID on the touched pages, and
// directory entries per ID over the whole range (plus some for small runs).
constexpr uint64_t kSlotsPerID = 8;
constexpr uint64_t kDirectoryEntriesPerID = 4;
constexpr uint64_t kSpare = 4096;
}

bool GarbageCollectorIndexPages::Build(const InstanceID* ids, size_t count)
{
    // Cleared first so that each early return leaves the pages inactive.
    m_Active = false;
    m_Directory.clear();
    m_Slots.clear();
    int64_t first = 0;
    int64_t last = 0;
    bool any = false;
    bool sameParity = true;
    for (size_t i = 0; i < count; ++i)
    {
        if (ids[i] == kInstanceIDNone)
            continue;
        // Widened to 64 bits so that the distance between a negative and a positive ID cannot
        // overflow.
        const int64_t id = ids[i];
        if (any)
            sameParity = sameParity && ((id - first) & 1) == 0;
        first = any ? std::min(first, id) : id;
        last = any ? std::max(last, id) : id;
        any = true;
    }
    if (!any)
        return false;
    // When the IDs are all odd or all even, every second slot would stay empty, so offsets are
    // halved: IDs 10, 12 and 16 take slots 0, 1 and 3.
    const uint32_t shift = sameParity ? 1u : 0u;
    const uint64_t pages = ((static_cast<uint64_t>(last - first) >> shift) >> kPageShift) + 1;
    if (pages > kDirectoryEntriesPerID * count + kSpare)
        return false;

    // The touched pages, numbered in range order.
    m_Directory.resize_initialized(static_cast<size_t>(pages), -1);
    int32_t touched = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (ids[i] == kInstanceIDNone)
            continue;
        int32_t& page = m_Directory[static_cast<size_t>(((static_cast<uint64_t>(static_cast<int64_t>(ids[i]) - first) >> shift) >> kPageShift))];
        if (page < 0)
            page = touched++;
    }
    // For 100 IDs the limit is 8 * 100 + 4096 = 4896 slots: four touched pages (4096) pass, five
    // (5120) do not.
    if (static_cast<uint64_t>(touched) * kPageSlots > kSlotsPerID * count + kSpare)
    {
        m_Directory.clear();
        return false;
    }
    m_First = first;
    m_Shift = shift;
    m_ParityMask = sameParity ? 1u : 0u;
    m_Slots.resize_initialized(static_cast<size_t>(touched) * kPageSlots, -1);
    for (size_t i = 0; i < count; ++i)
    {
        if (ids[i] == kInstanceIDNone)
            continue;
        const uint64_t slot = static_cast<uint64_t>(static_cast<int64_t>(ids[i]) - first) >> shift;
        int32_t& entry = m_Slots[(static_cast<size_t>(m_Directory[static_cast<size_t>(slot >> kPageShift)]) << kPageShift) + static_cast<size_t>(slot & (kPageSlots - 1))];
        if (entry < 0)
            entry = static_cast<int32_t>(i);
    }
    m_Active = true;
    return true;
}
