#pragma once
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/EngineObject.h"

// The enemy's shot: flies along the direction the enemy hands it, spins its
// first child, and goes when its life runs out or it touches the player.
// Main thread.
struct EnemyBullet_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t direction;
    float speed;
    float life;
};

void EnemyBullet_SetLife(EnemyBullet_t* self);
void EnemyBullet_Start(EnemyBullet_t* self);
void EnemyBullet_Update(EnemyBullet_t* self);
void EnemyBullet_OnTriggerEnter(EnemyBullet_t* self, KestuEngine::Collider_t* other);
