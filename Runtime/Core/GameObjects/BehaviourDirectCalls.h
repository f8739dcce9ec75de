#pragma once
#include <cstdint>

// The per-frame operations an update pass calls.
enum class BehaviourOperation : uint8_t
{
    kUpdate,
    kFixedUpdate,
    kLateUpdate,
};

// A behaviour's per-frame call as the update pass keeps it in its call
// array: everything the call needs, so the pass reads neither the behaviour
// nor its game object. Only a behaviour whose call does nothing but run
// `function` (every check it would make already passed) gives one.
struct BehaviourDirectCall
{
    using Function = void (*)(void* target, const void* code, int32_t context);
    Function function = nullptr;
    void* target = nullptr;
    const void* code = nullptr;
    int32_t context = 0;
};

// When the direct calls of the passes' arrays stop holding. A change (a
// behaviour node unlinked, or anything a direct call was decided on: the
// instance, the method table, the game object or its active state) stops a
// running pass from using its array after the call that made it, and makes
// the next pass build its arrays again. A betterment (a behaviour that may
// now take a direct call, such as one that has just started) only makes the
// next pass build them again. Counted from any thread: a script's instance
// may be built on the loading thread. Defined beside the pass, which reads
// them inline.
struct BehaviourDirectCalls
{
    static void NoteChange();
    static void NoteBetterment();
    static uint64_t GetChangeCount();
    static uint64_t GetBettermentCount();
};
