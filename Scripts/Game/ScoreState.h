#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The player's score for the process (StaticsOf<ScoreState_t>()); a
// start-of-game behaviour sets 3 lives, score 0, multiplier 1. Main thread.
struct ScoreState_t : VurdelObject
{
    struct Statics
    {
        int32_t Lives;       // the player is out once it falls below 0
        int32_t Score;
        int32_t Multiplier;  // the combo multiplier; 1 again when the player dies
    };
};
