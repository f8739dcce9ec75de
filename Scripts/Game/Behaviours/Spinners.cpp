/*
 * Turns objects on unpaused frames in two ways. Spinner adds the same angle per frame, so its rate
 * follows the frame rate; RandomRotator draws a speed for each axis once, in Start, and scales it
 * by the frame's seconds, so its rate does not. A pause simply skips the turn, and the object goes
 * on from the angle it had.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

// The behaviours that turn their objects while the game runs.
using namespace KestuEngine;

namespace
{
void Spinner_Update(Spinner_t* self)
{
    VURDEL_METHOD_FRAME(Spinner_Update);
    if (!GamePaused())
        Transform_Rotate1(TransformOf(self), Vector3_t{0.0f, 2.0f, 0.0f});
}

// Each axis's speed drawn between the two vectors', in degrees per second.
void RandomRotator_Start(RandomRotator_t* self)
{
    VURDEL_METHOD_FRAME(RandomRotator_Start);
    // The axes are drawn independently. Equal limits fix an axis: 0 in both keeps it from turning.
    const float x = Random_Range(self->minimum.x, self->maximum.x);
    const float y = Random_Range(self->minimum.y, self->maximum.y);
    const float z = Random_Range(self->minimum.z, self->maximum.z);
    self->rotationSpeed = Vector3_t{x, y, z};
}
void RandomRotator_Update(RandomRotator_t* self)
{
    VURDEL_METHOD_FRAME(RandomRotator_Update);
    // A speed of 90 with a frame of 0.02 s turns the object by 1.8 degrees.
    if (!GamePaused())
        Transform_Rotate1(TransformOf(self), Vector3_op_Multiply(self->rotationSpeed, Time_get_deltaTime()));
}
}

VURDEL_CLASS(Spinner_t, "Assembly - Game.dll", "public class Spinner : VurdelBehaviour")
{
    VURDEL_METHOD("private void Update()", Spinner_Update);
}

VURDEL_CLASS(RandomRotator_t, "Assembly - Game.dll", "public class RandomRotator : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 minimum", minimum);
    VURDEL_FIELD("public Vector3 maximum", maximum);
    VURDEL_FIELD("private Vector3 rotationSpeed", rotationSpeed);
    VURDEL_METHOD("private void Start()", RandomRotator_Start);
    VURDEL_METHOD("private void Update()", RandomRotator_Update);
}
