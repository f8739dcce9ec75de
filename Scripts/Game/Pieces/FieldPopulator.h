#pragma once
#include "Scripts/Engine/EngineObject.h"

struct Arena_t;

// Scatters 100 copies of its prefab over the base square at start.
// Main thread.
struct FieldPopulator_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> prefab;
    vurdel::Ref<Arena_t> arena;
    vurdel::Ref<KestuEngine::GameObject_t> refA;
    vurdel::Ref<KestuEngine::GameObject_t> refB;
};

void FieldPopulator_Start(FieldPopulator_t* self);
