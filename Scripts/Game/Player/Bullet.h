#pragma once
#include "Scripts/Engine/EngineObject.h"

// The player's shot: flies along its direction at its speed until its life
// runs out; its trigger collider carries the bullet tag the pieces and the
// enemy test, and its hit effect is what they show where it hit. Main
// thread.
struct Bullet_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t direction;
    float speed;
    float life;  // seconds left; 1.5 at construction
    vurdel::Ref<KestuEngine::GameObject_t> hitEffect;
};

void Bullet_ctor(Bullet_t* self);
void Bullet_Update(Bullet_t* self);
