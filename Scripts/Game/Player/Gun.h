#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct Player_t;
struct RoundManager_t;

// Fires the weapon the first shown power-up indicator picks, and counts
// every shot for the level's accuracy. On the player's object. Main thread.
struct Gun_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelArray> bulletPrefabs;  // GameObject[]: 0 single, 1 burst, 2 eight-way, 3 triple
    vurdel::Ref<Player_t> player;
    vurdel::Ref<KestuEngine::GameObject_t> muzzle;
    vurdel::Ref<KestuEngine::GameObject_t> hitEffect;  // handed to every bullet
    int32_t burstLeft;
    float burstTimer;
    vurdel::Ref<RoundManager_t> roundManager;
};

void Gun_Start(Gun_t* self);
void Gun_Update(Gun_t* self);
void Gun_Fire(Gun_t* self);
