/*
 * Draws an object towards the player with a pull that weakens with distance. Each unpaused frame
 * it checks the player's specialActive flag, then works out direction, clamped distance and speed,
 * and moves the object. The code that spawns the object has to set playerObject, as the field
 * populator and the power-up drop do.
 */
#include "Scripts/Game/Player/Magnet.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Player/Player.h"

using namespace KestuEngine;

void Magnet_ctor(Magnet_t* self)
{
    VURDEL_METHOD_FRAME(Magnet_ctor);
    // Has to stay above zero, since it is the floor of the divisor in Magnet_Update.
    self->minDistance = 17.0f;
    VurdelBehaviour_ctor(self);
}

void Magnet_Update(Magnet_t* self)
{
    VURDEL_METHOD_FRAME(Magnet_Update);
    if (GamePaused())
        return;
    // Runs before the magnet flag is tested, so a missing player object or Player_t raises even
    // while the magnet is off.
    auto* player = static_cast<Player_t*>(vurdel::CheckNotNull(GameObject_GetComponent_T<Player_t>(
        static_cast<GameObject_t*>(vurdel::CheckNotNull(self->playerObject)))));
    if (!player->specialActive)
        return;
    Transform_t* own = TransformOf(self);
    const Vector3_t towards = Vector3_op_Subtraction(Transform_get_position(TransformOf(self->playerObject)), Transform_get_position(own));
    // Holds the clamped distance, not the true one. With pullStrength 340, an object 34 away is
    // pulled at 10, and one 5 away counts as 17 away and is pulled at 20.
    self->distance = Mathf_Max(Vector3_Magnitude(towards), self->minDistance);
    self->pullSpeed = self->pullStrength / self->distance;
    self->pullDir = Vector3_Normalize(towards);
    MoveBy(own, self->pullDir, Time_get_deltaTime() * self->pullSpeed);
}

VURDEL_CLASS(Magnet_t, "Assembly - Game.dll", "public class Magnet : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject playerObject", playerObject);
    VURDEL_FIELD("public Vector3 pullDir", pullDir);
    VURDEL_FIELD("public float pullSpeed", pullSpeed);
    VURDEL_FIELD("public float pullStrength", pullStrength);
    VURDEL_FIELD("public float distance", distance);
    VURDEL_FIELD("public float minDistance", minDistance);
    VURDEL_METHOD("public .ctor()", Magnet_ctor);
    VURDEL_METHOD("private void Update()", Magnet_Update);
}
