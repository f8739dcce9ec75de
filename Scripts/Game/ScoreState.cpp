/*
 * Registers the static score fields with the runtime; RoundManager_Update reads Score and
 * Multiplier for its captions.
 */
#include "Scripts/Game/ScoreState.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

VURDEL_CLASS(ScoreState_t, "Assembly - Game.dll", "public static class ScoreState")
{
    VURDEL_STATIC_FIELD("public static int Lives", Lives);
    VURDEL_STATIC_FIELD("public static int Score", Score);
    VURDEL_STATIC_FIELD("public static int Multiplier", Multiplier);
}
