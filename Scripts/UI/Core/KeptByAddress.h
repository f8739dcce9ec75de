#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Objects/ObjectStructureVersion.h"

// Answers about engine objects kept by the object's address while the
// object structure count stands: for answers read only from component lists,
// parents, activity, enabled state and destruction, all of which move the
// count. An object never passes to another while the count stands (it is
// destroyed first), so its address keys it. A slot holds one object; one
// asked later in the same slot takes it over. Not shared between threads.
namespace KestuEngine::UI
{
template <typename Key, typename Answer>
class KeptByAddress
{
public:
    // The answer kept for the key, or null when none holds.
    const Answer* Find(const Key* key) const
    {
        const Slot& slot = m_Slots[SlotOf(key)];
        return slot.key == key && slot.version == ObjectStructureVersion::Current() ? &slot.answer : nullptr;
    }
    // Keeps the answer read under the count given (read before the answer).
    void Keep(const Key* key, Answer answer, uint64_t version) { m_Slots[SlotOf(key)] = Slot{key, answer, version}; }

private:
    static constexpr int kSlotBits = 9;
    // Objects of one size sit at strides of a power of two: the address is
    // mixed before it picks a slot.
    static size_t SlotOf(const Key* key) { return (uint64_t{reinterpret_cast<uintptr_t>(key)} * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits); }
    struct Slot
    {
        const Key* key = nullptr;
        Answer answer{};
        uint64_t version = 0;
    };
    Slot m_Slots[size_t{1} << kSlotBits];
};
}
