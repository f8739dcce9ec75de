#pragma once
#include "Scripts/Engine/EngineObject.h"

struct Arena_t;

// Scatters 100 copies of its prefab over the base square at start.
// Main thread.
struct FieldPopulator_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::GameObject_t* prefab;
    Arena_t* arena;
    KestuEngine::GameObject_t* refA;
    KestuEngine::GameObject_t* refB;
};

void FieldPopulator_Start(FieldPopulator_t* self);
