/*
 * Carries a dropped power-up from its launch to its disappearance or collection. PowerUpItem_Start
 * draws the kind and shows the icon for it, PowerUpItem_Update brakes, moves and spins the item
 * while its lifetime runs, and CollectPowerUp in Player.cpp reads the kind on contact.
 */
#include "Scripts/Game/Player/PowerUpItem.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

using namespace KestuEngine;

// Returns the first kind whose upper bound lies above r, so the bounds must rise: 29 gives 1 and
// 30 gives 2. A shield comes up in 15 of 80 draws, or 18.75 percent. An r of 80 or more falls
// through to 5.
int32_t PowerUpKindOfDraw(int32_t r)
{
    // Shield, burst, eight-way, triple, magnet, extra life: 15, 15, 10, 15, 15, 10 in 80.
    constexpr int32_t kUpperBounds[] = {15, 30, 40, 55, 70, 80};
    for (int32_t kind = 0; kind < 6; ++kind)
        if (r < kUpperBounds[kind])
            return kind;
    return 5;
}

void PowerUpItem_ctor(PowerUpItem_t* self)
{
    VURDEL_METHOD_FRAME(PowerUpItem_ctor);
    self->lifetime = 20.0f;
    VurdelBehaviour_ctor(self);
}

void PowerUpItem_Start(PowerUpItem_t* self)
{
    VURDEL_METHOD_FRAME(PowerUpItem_Start);
    self->spin = Vector3_t{0.0f, 5.0f, 0.0f};
    self->speed = 30.0f;
    self->minSpeed = 2.0f;
    self->kind = PowerUpKindOfDraw(Random_RangeInt(0, 80));
    SetShown(vurdel::ArrayAt<GameObject_t*>(self->kindIcons, self->kind), true);
}

void PowerUpItem_Update(PowerUpItem_t* self)
{
    VURDEL_METHOD_FRAME(PowerUpItem_Update);
    if (GamePaused())
        return;
    const float dt = Time_get_deltaTime();
    Transform_t* transform = TransformOf(self);
    self->lifetime -= dt;
    if (self->lifetime <= 0.0f)
    {
        // The item's transform is still used after this call, so the code relies on the
        // destruction taking effect later than this update.
        Object_Destroy1(GameObjectOf(self));
        Object_Instantiate_T(self->vanishPrefab, Transform_get_position(transform), Transform_get_rotation(transform));
    }
    // Falls from 30 to 2 in (30 - 2) / 18, about 1.6 seconds, then stays there.
    self->speed = Mathf_Max(self->speed - 18.0f * dt, self->minSpeed);
    MoveBy(transform, self->direction, self->speed * dt);
    Transform_Rotate1(transform, Vector3_op_Multiply(self->spin, 45.0f * dt));
}

VURDEL_CLASS(PowerUpItem_t, "Assembly - Game.dll", "public class PowerUpItem : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 direction", direction);
    VURDEL_FIELD("public Vector3 spin", spin);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public float minSpeed", minSpeed);
    VURDEL_FIELD("public GameObject[] kindIcons", kindIcons);
    VURDEL_FIELD("public int kind", kind);
    VURDEL_FIELD("public float lifetime", lifetime);
    VURDEL_FIELD("public GameObject vanishPrefab", vanishPrefab);
    VURDEL_METHOD("public .ctor()", PowerUpItem_ctor);
    VURDEL_METHOD("private void Start()", PowerUpItem_Start);
    VURDEL_METHOD("private void Update()", PowerUpItem_Update);
}
