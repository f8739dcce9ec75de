/*
 * Shifts each object a little per frame, usually along a direction by a speed times the frame's
 * seconds. Several then change the speed for the next frame, down towards a floor or steadily up,
 * and those with a life or a lower limit destroy their object when it is passed. Drifter alone
 * tests for the pause itself. Two depend on other components: ThrustExhaust copies the player's
 * direction once at its start, while UpMover asks the FollowTarget on its own object for an axis
 * in every frame.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Player/Player.h"

// The behaviours that move their objects each frame.
using namespace KestuEngine;

namespace
{

// ---- Drifter: scattered fast, slowing to a steady drift
void Drifter_Start(Drifter_t* self)
{
    VURDEL_METHOD_FRAME(Drifter_Start);
    const float x = Random_Range(-1.0f, 1.0f);
    const float y = Random_Range(-0.7f, 0.7f);
    const float z = Random_Range(-1.0f, 1.0f);
    // Stored as drawn, without being brought to unit length here: the length can be anything from
    // near 0 to about 1.58.
    self->direction = Vector3_t{x, y, z};
    self->speed = Random_Range(32.0f, 37.0f);
}
void Drifter_Update(Drifter_t* self)
{
    VURDEL_METHOD_FRAME(Drifter_Update);
    // Leaving before any change keeps the position, the speed and the rotation as they were, so
    // the slowing does not go on during a pause.
    if (GamePaused())
        return;
    const float step = Time_get_deltaTime();
    MoveBy(TransformOf(self), self->direction, self->speed * step);
    // Loses 18 of speed per second down to a steady 5: from 32 that takes (32 - 5) / 18 = 1.5 s,
    // from 37 about 1.8 s. The move above still used the speed before this cut.
    self->speed = Mathf_Max(self->speed - 18.0f * step, 5.0f);
    Transform_Rotate1(TransformOf(self), Vector3_t{0.0f, 1.0f, 1.0f});
}

// ---- TimedMover: forward for its life, a child spinning
void TimedMover_SetLife(TimedMover_t* self) { VURDEL_METHOD_FRAME(TimedMover_SetLife); self->life = 1.0f; }
// The life is set here and not in a constructor, so a value given earlier is replaced. A later
// outside call to SetLife grants another full second.
void TimedMover_Start(TimedMover_t* self) { VURDEL_METHOD_FRAME(TimedMover_Start); TimedMover_SetLife(self); }
void TimedMover_DestroyNow(TimedMover_t* self) { VURDEL_METHOD_FRAME(TimedMover_DestroyNow); DestroyOwnObject(self); }
void TimedMover_Update(TimedMover_t* self)
{
    VURDEL_METHOD_FRAME(TimedMover_Update);
    const float step = Time_get_deltaTime();
    // Forward is read afresh in each frame, so the path bends if something turns this object.
    MoveBy(TransformOf(self), Transform_get_forward(TransformOf(self)), self->speed * step);
    Transform_Rotate1(Checked(self->spinningChild), Vector3_t{10.0f, 0.0f, 0.0f});
    self->life -= step;
    if (self->life <= 0.0f)
        DestroyOwnObject(self);
}

// ---- LinearMover
void LinearMover_Update(LinearMover_t* self)
{
    VURDEL_METHOD_FRAME(LinearMover_Update);
    // Nothing here slows, ends or removes the object. Both fields are read in each frame, so a
    // change made to them from outside acts at once.
    MoveBy(TransformOf(self), self->direction, self->speed * Time_get_deltaTime());
}

// ---- ThrustExhaust: blown back along the ship's thrust, slowing to rest
void ThrustExhaust_ctor(ThrustExhaust_t* self) { VURDEL_METHOD_FRAME(ThrustExhaust_ctor); self->life = 1.5f; }
void ThrustExhaust_Start(ThrustExhaust_t* self)
{
    VURDEL_METHOD_FRAME(ThrustExhaust_Start);
    self->speed = Random_Range(35.0f, 40.0f);
    // A copy taken once: the exhaust keeps this direction when the player turns later. The player
    // object must already be in the scene when this runs.
    self->direction = Checked(FindNamedComponent<Player_t>(GameLiteral::PlayerObject))->moveDir;
}
void ThrustExhaust_Update(ThrustExhaust_t* self)
{
    VURDEL_METHOD_FRAME(ThrustExhaust_Update);
    const float step = Time_get_deltaTime();
    MoveBy(TransformOf(self), self->direction, self->speed * step);
    // At 120 lost per second, a start of 35 to 40 is used up in about 0.3 s, so with the default
    // life of 1.5 s the exhaust stands still for most of its time.
    self->speed = Mathf_Max(self->speed - 120.0f * step, 0.0f);
    self->life -= step;
    if (self->life <= 0.0f)
        DestroyOwnObject(self);
}

// ---- Faller: waits, then falls faster and faster out of the field
constexpr float kFallerFloor = -16.0f;
void Faller_Start(Faller_t* self)
{
    VURDEL_METHOD_FRAME(Faller_Start);
    self->delay = Random_Range(2.0f, 3.0f);
    // This points up. Update moves along it by a negative distance, which makes it a fall, so the
    // two signs belong together.
    self->fallDirection = Vector3_t{0.0f, Random_Range(0.5f, 1.0f), 0.0f};
    self->fallSpeed = Random_Range(0.1f, 0.5f);
    self->spin = Vector3_t{0.0f, 0.0f, Random_Range(-0.1f, 0.1f)};
    self->acceleration = Random_Range(6.0f, 12.0f);
}
void Faller_Update(Faller_t* self)
{
    VURDEL_METHOD_FRAME(Faller_Update);
    const float step = Time_get_deltaTime();
    self->elapsed += step;
    if (self->elapsed > self->delay)
    {
        MoveBy(TransformOf(self), self->fallDirection, -step * self->fallSpeed);
        // Raised after the move, so the first falling frame uses the drawn speed. With
        // acceleration 10 and a frame of 0.02 s, 0.3 becomes 0.5.
        self->fallSpeed += step * self->acceleration;
        Transform_Rotate1(TransformOf(self), self->spin);
    }
    // Tested outside the delay, so an object already below the floor is removed even while it is
    // still waiting.
    if (Transform_get_position(TransformOf(self)).y < kFallerFloor)
        DestroyOwnObject(self);
}

// ---- RisingPopup: a score popup rising in its own space
void RisingPopup_Start(RisingPopup_t* self) { VURDEL_METHOD_FRAME(RisingPopup_Start); self->life = 2.0f; }
void RisingPopup_Update(RisingPopup_t* self)
{
    VURDEL_METHOD_FRAME(RisingPopup_Update);
    // A fixed step per frame, while the life is in seconds: at 60 frames a second the popup climbs
    // 0.05 * 60 * 2 = 6 units before it goes.
    Transform_Translate1(TransformOf(self), Vector3_t{0.0f, 0.05f, 0.0f});
    self->life -= Time_get_deltaTime();
    if (self->life <= 0.0f)
        DestroyOwnObject(self);
}

// ---- ShootingStar: down and across the sky
void ShootingStar_Start(ShootingStar_t* self) { VURDEL_METHOD_FRAME(ShootingStar_Start); self->speed = Random_Range(0.5f, 1.8f); }
void ShootingStar_Update(ShootingStar_t* self)
{
    VURDEL_METHOD_FRAME(ShootingStar_Update);
    const float step = Time_get_deltaTime();
    // The speed scales both components alike, so the slope stays 6 across to 4 down at any speed,
    // and the frame time is passed as the distance.
    MoveBy(TransformOf(self), Vector3_t{6.0f * self->speed, -4.0f * self->speed, 0.0f}, step);
}

// ---- UpMover: rises along its companion's reference object's up axis.
// The zero quaternion it writes is stored as the identity: the transform
// normalises every rotation written to it.
FollowTarget_t* Companion(UpMover_t* self) { return Checked(Component_GetComponent_T<FollowTarget_t>(self)); }
void UpMover_Start(UpMover_t* self)
{
    VURDEL_METHOD_FRAME(UpMover_Start);
    Transform_set_rotation(TransformOf(self), Quaternion_t{0.0f, 0.0f, 0.0f, 0.0f});
    // The offset belongs to the companion, so the FollowTarget has to be on this object by the
    // time Start runs.
    Companion(self)->offset = Vector3_t{0.0f, 0.0f, 0.0f};
}
void UpMover_Update(UpMover_t* self)
{
    VURDEL_METHOD_FRAME(UpMover_Update);
    // Read in each frame, so the rise bends with the reference as it turns. The object's own
    // rotation, reset in Start, plays no part in it.
    const Vector3_t up = Transform_get_up(TransformOf(Companion(self)->reference));
    MoveBy(TransformOf(self), up, Time_get_deltaTime() * 12.0f);
}
}

VURDEL_CLASS(Drifter_t, "Assembly - Game.dll", "public class Drifter : VurdelBehaviour")
{
    VURDEL_FIELD("private Vector3 direction", direction);
    VURDEL_FIELD("private float speed", speed);
    VURDEL_METHOD("private void Start()", Drifter_Start);
    VURDEL_METHOD("private void Update()", Drifter_Update);
}

VURDEL_CLASS(TimedMover_t, "Assembly - Game.dll", "public class TimedMover : VurdelBehaviour")
{
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public Transform spinningChild", spinningChild);
    VURDEL_FIELD("private float life", life);
    VURDEL_METHOD("public void SetLife()", TimedMover_SetLife);
    VURDEL_METHOD("private void Start()", TimedMover_Start);
    VURDEL_METHOD("public void DestroyNow()", TimedMover_DestroyNow);
    VURDEL_METHOD("private void Update()", TimedMover_Update);
}

VURDEL_CLASS(LinearMover_t, "Assembly - Game.dll", "public class LinearMover : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 direction", direction);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_METHOD("private void Update()", LinearMover_Update);
}

VURDEL_CLASS(ThrustExhaust_t, "Assembly - Game.dll", "public class ThrustExhaust : VurdelBehaviour")
{
    VURDEL_FIELD("private Vector3 direction", direction);
    VURDEL_FIELD("private float speed", speed);
    VURDEL_FIELD("public float life", life);
    VURDEL_METHOD("public .ctor()", ThrustExhaust_ctor);
    VURDEL_METHOD("private void Start()", ThrustExhaust_Start);
    VURDEL_METHOD("private void Update()", ThrustExhaust_Update);
}

VURDEL_CLASS(Faller_t, "Assembly - Game.dll", "public class Faller : VurdelBehaviour")
{
    VURDEL_FIELD("private float delay", delay);
    VURDEL_FIELD("private float elapsed", elapsed);
    VURDEL_FIELD("private Vector3 fallDirection", fallDirection);
    VURDEL_FIELD("private float fallSpeed", fallSpeed);
    VURDEL_FIELD("private Vector3 spin", spin);
    VURDEL_FIELD("private float acceleration", acceleration);
    VURDEL_METHOD("private void Start()", Faller_Start);
    VURDEL_METHOD("private void Update()", Faller_Update);
}

VURDEL_CLASS(RisingPopup_t, "Assembly - Game.dll", "public class RisingPopup : VurdelBehaviour")
{
    VURDEL_FIELD("private float life", life);
    VURDEL_METHOD("private void Start()", RisingPopup_Start);
    VURDEL_METHOD("private void Update()", RisingPopup_Update);
}

VURDEL_CLASS(ShootingStar_t, "Assembly - Game.dll", "public class ShootingStar : VurdelBehaviour")
{
    VURDEL_FIELD("private float speed", speed);
    VURDEL_METHOD("private void Start()", ShootingStar_Start);
    VURDEL_METHOD("private void Update()", ShootingStar_Update);
}

// Registered with fields and no methods: it does nothing by itself in a frame and serves as data
// for UpMover.
VURDEL_CLASS(FollowTarget_t, "Assembly - Game.dll", "public class FollowTarget : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 offset", offset);
    VURDEL_FIELD("public GameObject reference", reference);
}

VURDEL_CLASS(UpMover_t, "Assembly - Game.dll", "public class UpMover : VurdelBehaviour")
{
    VURDEL_METHOD("private void Start()", UpMover_Start);
    VURDEL_METHOD("private void Update()", UpMover_Update);
}
