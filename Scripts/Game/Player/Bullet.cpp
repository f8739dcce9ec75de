/*
 * Moves a shot along a fixed direction and destroys its object once its time is spent. The
 * constructor sets speed and life, while Shoot in the gun code fills in the direction and hit
 * effect right after creating the bullet.
 */
#include "Scripts/Game/Player/Bullet.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

using namespace KestuEngine;

void Bullet_ctor(Bullet_t* self)
{
    VURDEL_METHOD_FRAME(Bullet_ctor);
    // With these defaults speed * dt adds up to about 90 over the 1.5 seconds of life, which sets
    // the shot's reach.
    self->speed = 60.0f;
    self->life = 1.5f;
    VurdelBehaviour_ctor(self);
}

// Paused, a shot stays where it is and keeps its life.
void Bullet_Update(Bullet_t* self)
{
    VURDEL_METHOD_FRAME(Bullet_Update);
    if (GamePaused())
        return;
    const float dt = Time_get_deltaTime();
    Transform_t* transform = TransformOf(self);
    MoveBy(transform, self->direction, self->speed * dt);
    self->life -= dt;
    // Tested after the move, so the bullet still advances in its last frame.
    if (self->life <= 0.0f)
        Object_Destroy1(GameObjectOf(self));
}

VURDEL_CLASS(Bullet_t, "Assembly - Game.dll", "public class Bullet : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 direction", direction);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public float life", life);
    VURDEL_FIELD("public GameObject hitEffect", hitEffect);
    VURDEL_METHOD("public .ctor()", Bullet_ctor);
    VURDEL_METHOD("private void Update()", Bullet_Update);
}
