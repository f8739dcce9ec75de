#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"

namespace
{
constinit PlayerLoopCallbacks s_PlayerLoopCallbacks = {};

struct SlotGates
{
    uint32_t gates[kPlayerLoopFrameSlotCount] = {};

    constexpr SlotGates()
    {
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
    return slot >= 0 && slot < kPlayerLoopFrameSlotCount ? kSlotGates.gates[slot] : kPlayerLoopGateNone;
}
