/*
 * Inserts into and grows the open-addressed table of variants. Insert first looks for the set and
 * overwrites its variant in place; only an absent set can trigger growth and reach Place, which
 * takes the first free slot from the hash onward.
 */
#include "Runtime/Shaders/ShaderVariantCache.h"

namespace
{
constexpr size_t kFirstSlotCount = 64;
}

void ShaderVariantCache::Place(const Slot& slot)
{
    const size_t mask = m_Slots.size() - 1;
    size_t i = slot.hash & mask;
    while (m_Slots[i].used)
        i = (i + 1) & mask;
    m_Slots[i] = slot;
    ++m_Count;
}

void ShaderVariantCache::Insert(const ShaderKeywordSet& set, uint32_t hash, ShaderSubProgram* variant)
{
    if (m_Count != 0)
    {
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask; m_Slots[i].used; i = (i + 1) & mask)
        {
            if (m_Slots[i].hash == hash && SameSet(m_Slots[i].set, set))
            {
                m_Slots[i].variant = variant;
                return;
            }
        }
    }
    // At most a quarter full after this insertion.
    if ((m_Count + 1) * 4 > m_Slots.size())
    {
        // With 16 of 64 slots used, a new set gives 17 * 4 = 68 > 64, so the array doubles to 128.
        // The wider mask changes where a hash starts, hence the used entries are placed afresh.
        dynamic_array<Slot> old(m_Slots.get_memory_label());
        old.swap(m_Slots);
        m_Slots.resize_initialized(old.empty() ? kFirstSlotCount : old.size() * 2, Slot{}, true);
        m_Count = 0;
        for (const Slot& slot : old)
        {
            if (slot.used)
                Place(slot);
        }
    }
    Place(Slot{set, hash, 1, variant});
}

void ShaderVariantCache::Clear()
{
    for (Slot& slot : m_Slots)
        slot = Slot{};
    m_Count = 0;
}
