/*
 * Holds the process-wide table of frame functions and expands PlayerLoopSlots.inc twice: first to
 * check at compile time that slot and hook numbers stay in their own ranges, then to build the
 * constant gate table that GetPlayerLoopSlotGate reads.
 */
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"

#include <initializer_list>

static_assert(sizeof(PlayerLoopCallbacks) == kPlayerLoopCallbackCount * sizeof(PlayerLoopFunction), "the table is its 126 pointers");
#define PLAYER_LOOP_SLOT(number, Name, gate) static_assert((number) >= 0 && (number) < kPlayerLoopFrameSlotCount, #Name " is a frame slot");
#define PLAYER_LOOP_HOOK(number, Name, takesDisplay) \
    static_assert((number) >= kPlayerLoopFrameSlotCount && (number) < kPlayerLoopCallbackCount, #Name " is a hook");
#include "Runtime/Core/Callbacks/PlayerLoopSlots.inc"
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_SLOT

namespace
{
constinit PlayerLoopCallbacks s_PlayerLoopCallbacks = {};

struct SlotGates
{
    uint32_t gates[kPlayerLoopFrameSlotCount] = {};

    constexpr SlotGates()
    {
// Slots absent from the list keep the zero of the member initialiser, which equals
// kPlayerLoopGateNone.
#define PLAYER_LOOP_SLOT(number, Name, gate) gates[number] = (gate);
#define PLAYER_LOOP_HOOK(number, Name, takesDisplay)
#include "Runtime/Core/Callbacks/PlayerLoopSlots.inc"
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_SLOT
    }
};
constexpr SlotGates kSlotGates;
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_PlayerLoopCallbacks;
}

uint32_t GetPlayerLoopSlotGate(int slot)
{
    // Hook numbers such as 115 have no element in the gate table, so they take the fallback too.
    return slot >= 0 && slot < kPlayerLoopFrameSlotCount ? kSlotGates.gates[slot] : kPlayerLoopGateNone;
}

void RunCanvasUpdateHooks()
{
    // Each entry is read just before its call, so a null hook is skipped without stopping the
    // other.
    for (int hook : {kPlayerLoopHookPrepareCanvases, kPlayerLoopHookUpdateCanvases})
        if (PlayerLoopFunction function = s_PlayerLoopCallbacks[hook])
            function();
}
