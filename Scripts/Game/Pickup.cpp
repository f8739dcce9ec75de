/*
 * Drives a timed item from its random start to its disappearance. The constructor supplies
 * defaults, Pickup_Start then fixes the score value, heading and spin, and Pickup_Update ages,
 * moves and turns the item on each unpaused frame. The macro block at the end pairs these
 * functions and fields with their managed declarations.
 */
#include "Scripts/Game/Pickup.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

using namespace KestuEngine;

void Pickup_ctor(Pickup_t* self)
{
    VURDEL_METHOD_FRAME(Pickup_ctor);
    self->spinSpeed = 100.0f;
    self->life = 18.0f;
    VurdelBehaviour_ctor(self);
}

void Pickup_SetValue(Pickup_t* self) { VURDEL_METHOD_FRAME(Pickup_SetValue); self->value = 100; }

void Pickup_Start(Pickup_t* self)
{
    VURDEL_METHOD_FRAME(Pickup_Start);
    // Runs at start, so 100 replaces whatever value the field held before.
    Pickup_SetValue(self);
    const float x = Random_Range(-1.0f, 1.0f);
    const float y = Random_Range(-1.0f, 1.0f);
    // The heading is not normalised, so its length differs from item to item: (1, 1, 0) is about
    // 1.41 long, (0.1, 0, 0) only 0.1.
    self->direction = Vector3_t{x, y, 0.0f};
    self->spinAxis = Vector3_t{2.0f, 0.5f, 1.0f};
    self->spinSpeed = 150.0f;
}

void Pickup_Update(Pickup_t* self)
{
    VURDEL_METHOD_FRAME(Pickup_Update);
    // Returning before the life countdown keeps a pause from using up the item's time.
    if (GamePaused())
        return;
    const float dt = Time_get_deltaTime();
    Transform_t* transform = TransformOf(self);
    self->life -= dt;
    if (self->life <= 0.0f)
    {
        Object_Destroy1(GameObjectOf(self));
        // The position is read before this frame's move, so the effect appears where the item was
        // last placed.
        Object_Instantiate_T(self->vanishPrefab, Transform_get_position(transform), Quaternion_get_identity());
    }
    MoveBy(transform, self->direction, self->speed * dt);
    Transform_Rotate1(transform, Vector3_op_Multiply(self->spinAxis, self->spinSpeed * dt));
}

VURDEL_CLASS(Pickup_t, "Assembly - Game.dll", "public class Pickup : VurdelBehaviour")
{
    VURDEL_FIELD("public int value", value);
    VURDEL_FIELD("public Vector3 direction", direction);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public Vector3 spinAxis", spinAxis);
    VURDEL_FIELD("public float spinSpeed", spinSpeed);
    VURDEL_FIELD("public float life", life);
    VURDEL_FIELD("public GameObject vanishPrefab", vanishPrefab);
    VURDEL_METHOD("public .ctor()", Pickup_ctor);
    VURDEL_METHOD("public void SetValue()", Pickup_SetValue);
    VURDEL_METHOD("private void Start()", Pickup_Start);
    VURDEL_METHOD("private void Update()", Pickup_Update);
}
