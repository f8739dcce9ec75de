#pragma once
#include <cstdint>

// Which components of one game object recent searches by a class found, by
// their positions in the list. The whole memo holds for one component-list
// stamp: a change to the list empties it. The scripting layer's component
// searches fill and read it on the main thread; it lives with its game
// object, so no other object's searches can push its matches out.
struct ComponentMatchMemo
{
    static constexpr int kClasses = 8;
    static constexpr int kKept = 6;
    struct Entry
    {
        const void* klass = nullptr;  // the requested class
        uint64_t generation = 0;      // what the class meant when matched
        uint8_t count = 0;
        uint8_t indices[kKept] = {};
    };

    uint64_t stamp = 0;
    uint8_t used = 0;
    uint8_t next = 0;  // the entry a new class replaces once all are used
    Entry entries[kClasses];

    const Entry* Find(uint64_t currentStamp, const void* klass, uint64_t currentGeneration) const
    {
        if (stamp != currentStamp)
            return nullptr;
        for (int i = 0; i < used; ++i)
            if (entries[i].klass == klass && entries[i].generation == currentGeneration)
                return &entries[i];
        return nullptr;
    }

    // The entry to fill for the class under the stamp: its own when it has
    // one, else a free one, else the oldest.
    Entry& SlotFor(uint64_t currentStamp, const void* klass)
    {
        if (stamp != currentStamp)
        {
            stamp = currentStamp;
            used = 0;
            next = 0;
        }
        for (int i = 0; i < used; ++i)
            if (entries[i].klass == klass)
                return entries[i];
        if (used < kClasses)
            return entries[used++];
        Entry& replaced = entries[next];
        next = static_cast<uint8_t>((next + 1) % kClasses);
        return replaced;
    }
};
