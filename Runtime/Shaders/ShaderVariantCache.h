#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class ShaderSubProgram;

// The variant a program chose for each keyword set asked of it (null where it
// had none). Open addressing with linear steps over a power-of-two slot
// array kept at most a quarter full, so a hit mostly reads the one slot its
// hash names; the set's hash sits in the slot and is compared before the
// set. Any set can be cached, the all-ones one too. Not locked: its
// program's lock guards it.
class ShaderVariantCache
{
public:
    explicit ShaderVariantCache(MemoryLabel label) : m_Slots(label) {}

    // The cached variant of the set, or false when the set was never cached.
    bool Find(const ShaderKeywordSet& set, uint32_t hash, ShaderSubProgram*& variant) const
    {
        if (m_Count == 0)
            return false;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            const Slot& slot = m_Slots[i];
            if (!slot.used)
                return false;
            if (slot.hash == hash && SameSet(slot.set, set))
            {
                variant = slot.variant;
                return true;
            }
        }
    }
    // Caches the set's variant, replacing one cached before.
    void Insert(const ShaderKeywordSet& set, uint32_t hash, ShaderSubProgram* variant);
    // Forgets every set; the slots are kept.
    void Clear();
    size_t GetCount() const { return m_Count; }

private:
    struct Slot
    {
        ShaderKeywordSet set;
        uint32_t hash;
        uint32_t used;
        ShaderSubProgram* variant;
    };

    static bool SameSet(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        return ((a.words[0] ^ b.words[0]) | (a.words[1] ^ b.words[1]) | (a.words[2] ^ b.words[2]) | (a.words[3] ^ b.words[3])) == 0;
    }
    static_assert(ShaderKeywordSet::kWordCount == 4, "the set compare handles four words");
    // Places a set known to be absent; the slots have room.
    void Place(const Slot& slot);

    dynamic_array<Slot> m_Slots;
    size_t m_Count = 0;
};
