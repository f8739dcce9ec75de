/*
 * Carries a shot in a straight line until two seconds of unpaused time have passed or it meets a
 * collider with the player's tag. The firing enemy writes the direction right after making the
 * copy. Start fills the life that Update counts down, so a life stored on the prefab is
 * overwritten.
 */
#include "Scripts/Game/EnemyBullet.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

using namespace KestuEngine;

void EnemyBullet_SetLife(EnemyBullet_t* self) { VURDEL_METHOD_FRAME(EnemyBullet_SetLife); self->life = 2.0f; }

void EnemyBullet_Start(EnemyBullet_t* self) { VURDEL_METHOD_FRAME(EnemyBullet_Start); EnemyBullet_SetLife(self); }

void EnemyBullet_Update(EnemyBullet_t* self)
{
    VURDEL_METHOD_FRAME(EnemyBullet_Update);
    // Movement and countdown stop together, so a pause does not shorten the flight: at speed 10
    // the shot still covers about 20 units.
    if (GamePaused())
        return;
    const float dt = Time_get_deltaTime();
    Transform_t* transform = TransformOf(self);
    MoveBy(transform, self->direction, self->speed * dt);
    // Needs a child at index 0. Spinning the child leaves the shot's own rotation alone.
    Transform_Rotate1(Transform_GetChild(transform, 0), Vector3_t{0.0f, 0.0f, 50.0f});
    self->life -= dt;
    if (self->life <= 0.0f)
        Object_Destroy1(GameObjectOf(self));
}

void EnemyBullet_OnTriggerEnter(EnemyBullet_t* self, Collider_t* other)
{
    VURDEL_METHOD_FRAME(EnemyBullet_OnTriggerEnter);
    if (Component_CompareTag(static_cast<Component_t*>(vurdel::CheckNotNull(other)), Literal(GameLiteral::PlayerTag)))
        Object_Destroy1(GameObjectOf(self));
}

VURDEL_CLASS(EnemyBullet_t, "Assembly - Game.dll", "public class EnemyBullet : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 direction", direction);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public float life", life);
    VURDEL_METHOD("public void SetLife()", EnemyBullet_SetLife);
    VURDEL_METHOD("private void Start()", EnemyBullet_Start);
    VURDEL_METHOD("private void Update()", EnemyBullet_Update);
    VURDEL_METHOD("private void OnTriggerEnter(Collider other)", EnemyBullet_OnTriggerEnter);
}
