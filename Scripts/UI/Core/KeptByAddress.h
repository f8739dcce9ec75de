#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Objects/ObjectStructureVersion.h"

// Answers about engine objects kept by the object's address while the
// object structure count stands: for answers read only from component lists,
// parents, activity, enabled state and destruction, all of which move the
// count. An object never passes to another while the count stands (it is
// destroyed first), so its address keys it. Four ways to a set: a few
// hundred objects asked in turn each frame keep their answers, where one
// slot per address lost about a third of them to each other; an object
// newly kept takes the place of its set's oldest. A table is often
// thread-local, and thread-local storage comes out of every thread's stack:
// it stays at 12 KB for a pointer answer. Not shared between threads.
namespace KestuEngine::UI
{
template <typename Key, typename Answer>
class KeptByAddress
{
public:
    // The answer kept for the key, or null when none holds.
    const Answer* Find(const Key* key) const
    {
        const Slot* set = SetOf(key);
        for (int way = 0; way < kWays; ++way)
            if (set[way].key == key)
                return set[way].version == ObjectStructureVersion::Current() ? &set[way].answer : nullptr;
        return nullptr;
    }
    // Keeps the answer read under the count given (read before the answer):
    // over the key's own slot, else in front of the set's others.
    void Keep(const Key* key, Answer answer, uint64_t version)
    {
        Slot* set = SetOf(key);
        int way = 0;
        while (way < kWays - 1 && set[way].key != key)
            ++way;
        for (; way > 0; --way)
            set[way] = set[way - 1];
        set[0] = Slot{key, answer, version};
    }
    // The set a key falls in: objects of one size sit at strides of a power
    // of two, so the address is mixed before it picks one.
    static size_t SetIndex(const Key* key) { return (uint64_t{reinterpret_cast<uintptr_t>(key)} * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits); }

private:
    static constexpr int kSetBits = 7;
    static constexpr int kWays = 4;
    struct Slot
    {
        const Key* key = nullptr;
        Answer answer{};
        uint64_t version = 0;
    };
    const Slot* SetOf(const Key* key) const { return m_Slots + SetIndex(key) * kWays; }
    Slot* SetOf(const Key* key) { return m_Slots + SetIndex(key) * kWays; }
    Slot m_Slots[(size_t{1} << kSetBits) * kWays];
};
}
