#pragma once
#include <cstdint>

// The frame's table of steps. Every subsystem stores its per-frame functions
// into numbered slots from its static initialiser or start-up (and stores
// null again when it is torn down); PlayerLoop calls them in an order of its
// own. There is no registration call and no check: a slot is a plain store.
// Entries 0-113 are frame slots, 114-125 hooks that core steps call. Zero at
// process start (constant-initialised, so stores from static initialisers in
// any order are kept). Main thread only.

using PlayerLoopFunction = void (*)();
// Hooks 119 and 120 take the display index; they are stored converted to a
// PlayerLoopFunction and converted back before the call.
using PlayerLoopDisplayHook = void (*)(int displayIndex);

// Gate bits of a frame slot: all set bits must hold for the slot to run.
enum PlayerLoopGate : uint32_t
{
    kPlayerLoopGateNone = 0,
    kPlayerLoopGatePlaying = 1u << 0,
    kPlayerLoopGateRendering = 1u << 1,
    kPlayerLoopGateNotBatch = 1u << 2,
    kPlayerLoopGateDeviceValid = 1u << 3,
    kPlayerLoopGateMouseEvents = 1u << 4,
    kPlayerLoopGateNoCameraRender = 1u << 5,
};

// Slot and hook numbers by name: kPlayerLoopTimeUpdate == 0 and so on.
enum PlayerLoopSlot : int
{
#define PLAYER_LOOP_SLOT(number, Name, gate) kPlayerLoop##Name = number,
#define PLAYER_LOOP_HOOK(number, Name, takesDisplay) kPlayerLoopHook##Name = number,
#include "Runtime/Core/Callbacks/PlayerLoopSlots.inc"
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_SLOT
};

// Frame slots that PlayerLoop calls (0-113), then the hooks, 126 in all.
constexpr int kPlayerLoopFrameSlotCount = 114;
constexpr int kPlayerLoopCallbackCount = 126;

struct PlayerLoopCallbacks
{
    PlayerLoopFunction entries[kPlayerLoopCallbackCount];

    PlayerLoopFunction& operator[](int index) { return entries[index]; }
    PlayerLoopFunction operator[](int index) const { return entries[index]; }

    void SetDisplayHook(int hook, PlayerLoopDisplayHook function) { entries[hook] = reinterpret_cast<PlayerLoopFunction>(function); }
    PlayerLoopDisplayHook GetDisplayHook(int hook) const { return reinterpret_cast<PlayerLoopDisplayHook>(entries[hook]); }
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// The gate bits of a frame slot; kPlayerLoopGateNone for a slot that no
// subsystem of this program fills.
uint32_t GetPlayerLoopSlotGate(int slot);

// Hooks 115 and 116 when set: the canvas update, also run by a camera that
// renders outside the frame.
void RunCanvasUpdateHooks();
