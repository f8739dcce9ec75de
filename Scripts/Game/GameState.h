#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The state every game script shares: one copy for the process, kept
// across scene loads (StaticsOf<GameState_t>()). Main thread.
struct GameState_t : VurdelObject
{
    struct Statics
    {
        int32_t Level;        // 1-based; the round manager's start sets 1
        int32_t PickupCount;  // pickups collected in this level
        bool Paused;          // every per-frame game script returns at once while set
        float ShotsFired;     // bullets fired in this level
        float TargetCount;    // the round's target count, copied when it starts
        float Accuracy;       // whole-number percentage of the finished level
    };
};
