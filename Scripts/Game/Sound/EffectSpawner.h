#pragma once
#include "Scripts/Engine/EngineObject.h"

// Loads one resource prefab per level (its background effect) and parents a
// copy under itself. Main thread.
struct EffectSpawner_t : KestuEngine::VurdelBehaviour_t
{
    struct Statics
    {
        KestuEngine::Vector3_t baseScale;  // every spawner's scale between effects
    };
    vurdel::Ref<KestuEngine::GameObject_t> loadedPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> instance;
    vurdel::Ref<VurdelArray> resourceNames;  // string[], by level index
};

void EffectSpawner_Start(EffectSpawner_t* self);
void EffectSpawner_Spawn(EffectSpawner_t* self, int32_t index);
void EffectSpawner_Clear(EffectSpawner_t* self);
