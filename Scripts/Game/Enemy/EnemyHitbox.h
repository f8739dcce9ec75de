#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct Enemy_t;
namespace KestuEngine
{
struct Collider_t;
}

// On the enemy's collider child: bullets cost hit points; the last one
// destroys the enemy and drops a power-up. Main thread.
struct EnemyHitbox_t : KestuEngine::VurdelBehaviour_t
{
    int32_t hitPoints;
    vurdel::Ref<Enemy_t> enemy;
    vurdel::Ref<KestuEngine::GameObject_t> hitEffect;
    vurdel::Ref<KestuEngine::GameObject_t> explosionEffect;
    vurdel::Ref<KestuEngine::GameObject_t> deathParticles;
    vurdel::Ref<KestuEngine::GameObject_t> dropPrefab;
};

void EnemyHitbox_Start(EnemyHitbox_t* self);
void EnemyHitbox_OnTriggerEnter(EnemyHitbox_t* self, KestuEngine::Collider_t* other);
