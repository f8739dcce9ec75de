#pragma once
#include "Scripts/Engine/EngineObject.h"

// The play square and the world's scroll velocity: a data component on the
// scene object named by ArenaObject, found by the spawn controller, the
// player and every wrapping mover. Main thread.
struct Arena_t : KestuEngine::VurdelBehaviour_t
{
    float baseExtent;         // half-width of the square at its smallest
    vurdel::Ref<VurdelArray> sizeByLevel; // float[]: extra half-width, indexed by the level itself (entry 0 unused)
    float extentStep;         // shrink per destroyed part
    float extent;             // the current half-width
    KestuEngine::Vector3_t velocity;  // the world's scroll velocity
};

// sizeByLevel[level] + baseExtent: the square's half-width at a level's start.
float Arena_LevelExtent(Arena_t* self, int32_t level);
void Arena_Start(Arena_t* self);
