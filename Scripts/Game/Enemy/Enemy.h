#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct SpawnController_t;
namespace KestuEngine
{
struct AudioSource_t;
}

// The enemy of level 2 on: wanders around the player, turning towards a new
// point now and then, and fires at it from a distance. Main thread.
struct Enemy_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t dir;
    KestuEngine::Vector3_t targetDir;
    int32_t wanderRange;
    float speed;
    float turnInterval;
    float turnTimer;
    bool turning;
    vurdel::Ref<KestuEngine::GameObject_t> playerObject;
    vurdel::Ref<KestuEngine::GameObject_t> bulletPrefab;
    float fireTimer;
    vurdel::Ref<KestuEngine::AudioSource_t> audioSource;
    vurdel::Ref<SpawnController_t> spawnController;
};

void Enemy_Start(Enemy_t* self);
void Enemy_Update(Enemy_t* self);
void Enemy_Fire(Enemy_t* self);
