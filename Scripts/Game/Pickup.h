#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// A collected-for-score item the player picks up (its value is the score it
// adds): drifts, spins and vanishes when its life runs out. Main thread.
struct Pickup_t : KestuEngine::VurdelBehaviour_t
{
    int32_t value;
    KestuEngine::Vector3_t direction;
    float speed;
    KestuEngine::Vector3_t spinAxis;
    float spinSpeed;  // degrees per second; 100 until start-up
    float life;       // seconds; 18 unless the prefab says otherwise
    vurdel::Ref<KestuEngine::GameObject_t> vanishPrefab;
};

void Pickup_ctor(Pickup_t* self);
void Pickup_SetValue(Pickup_t* self);
void Pickup_Start(Pickup_t* self);
void Pickup_Update(Pickup_t* self);
