/*
 * Fixes the arena's current half-width once, at the start of a level, from the level number in the
 * game's static state, and logs both. The size lookup stands apart from Start and changes nothing,
 * so it can be asked about a level without touching the current extent.
 */
#include "Scripts/Game/Arena.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameState.h"

using KestuEngine::StaticsOf;

float Arena_LevelExtent(Arena_t* self, int32_t level)
{
    auto* arena = static_cast<Arena_t*>(vurdel::CheckNotNull(self));
    // The array needs level + 1 entries: with baseExtent 10 and sizeByLevel {0, 2, 4}, level 2
    // gives 4 + 10 = 14.
    return vurdel::ArrayAt<float>(arena->sizeByLevel, level) + arena->baseExtent;
}

void Arena_Start(Arena_t* self)
{
    VURDEL_METHOD_FRAME(Arena_Start);
    const int32_t level = StaticsOf<GameState_t>().Level;
    self->extent = Arena_LevelExtent(self, level);
    VurdelString* line = vurdel::ConcatStrings(Caption(GameLiteral::ArenaExtentLog, self->extent), Literal(GameLiteral::ArenaLevelLog));
    KestuEngine::Debug_Log(vurdel::ConcatStrings(line, IntText(level)));
}

VURDEL_CLASS(Arena_t, "Assembly - Game.dll", "public class Arena : VurdelBehaviour")
{
    VURDEL_FIELD("public float baseExtent", baseExtent);
    VURDEL_FIELD("public float[] sizeByLevel", sizeByLevel);
    VURDEL_FIELD("public float extentStep", extentStep);
    VURDEL_FIELD("public float extent", extent);
    VURDEL_FIELD("public KestuEngine.Vector3 velocity", velocity);
    VURDEL_METHOD("private void Start()", Arena_Start);
}
