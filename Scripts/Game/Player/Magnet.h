#pragma once
#include "Scripts/Engine/EngineObject.h"

// Pulls its object towards the player while the player's magnet is on.
// Main thread.
struct Magnet_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> playerObject;
    KestuEngine::Vector3_t pullDir;
    float pullSpeed;
    float pullStrength;
    float distance;
    float minDistance;  // 17 at construction
};

void Magnet_ctor(Magnet_t* self);
void Magnet_Update(Magnet_t* self);
