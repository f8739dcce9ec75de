/*
 * Lowers a stored number by the frame's seconds and acts when it runs out. The three timed
 * behaviours share one helper for this and differ in where the life is set, in the constructor or
 * in Start, and in whether paused frames count. The remove-on-call behaviour has no clock and
 * waits for a caller. The animator behaviour destroys nothing: it lowers a speed to a floor and
 * then leaves the animator alone.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

// The behaviours that end their objects: after a life, on a call, or that
// let an animation run down.
using namespace KestuEngine;

namespace
{

// The life counted down by the frame; the object goes once it is used up.
void Age(Component_t* self, float& life)
{
    // The reference is to the behaviour's own field, so the countdown carries over between frames.
    // A life of 1.0 with frames of 0.25 s reaches 0 on the fourth frame, and the object goes then.
    life -= Time_get_deltaTime();
    if (life <= 0.0f)
        DestroyOwnObject(self);
}

// The constructor only supplies a default: the field is public, and a value given to it before the
// first Update stands, where a Start would overwrite it.
void SelfDestruct_ctor(SelfDestruct_t* self) { VURDEL_METHOD_FRAME(SelfDestruct_ctor); self->life = 1.0f; }
void PausableSelfDestruct_ctor(PausableSelfDestruct_t* self) { VURDEL_METHOD_FRAME(PausableSelfDestruct_ctor); self->life = 1.0f; }
void SelfDestruct_Update(SelfDestruct_t* self)
{
    VURDEL_METHOD_FRAME(SelfDestruct_Update);
    Age(self, self->life);
}
void PausableSelfDestruct_Update(PausableSelfDestruct_t* self)
{
    VURDEL_METHOD_FRAME(PausableSelfDestruct_Update);
    // A paused frame leaves the life as it was, so the object has the same time left when the game
    // resumes.
    if (!GamePaused())
        Age(self, self->life);
}

void DestroyOnCall_Remove(DestroyOnCall_t* self) { VURDEL_METHOD_FRAME(DestroyOnCall_Remove); DestroyOwnObject(self); }

// ---- RandomPitchSound: an explosion's sound at a random pitch, for 3 s
void RandomPitchSound_SetLife(RandomPitchSound_t* self)
{
    VURDEL_METHOD_FRAME(RandomPitchSound_SetLife);
    // A later call on a living object gives it a full 3 s again and draws a new pitch.
    self->life = 3.0f;
    AudioSource_set_pitch(Checked(self->source), Random_Range(0.9f, 1.35f));
}
void RandomPitchSound_Start(RandomPitchSound_t* self)
{
    VURDEL_METHOD_FRAME(RandomPitchSound_Start);
    // The source has to be stored before SetLife runs, because SetLife sets the pitch on it.
    self->source = Component_GetComponent_T<AudioSource_t>(self);
    RandomPitchSound_SetLife(self);
}
void RandomPitchSound_Update(RandomPitchSound_t* self)
{
    VURDEL_METHOD_FRAME(RandomPitchSound_Update);
    Age(self, self->life);
}

// ---- AnimatorSlowdown: the animation slows to a near stop and holds there
constexpr float kSlowestSpeed = 0.002f;
void AnimatorSlowdown_SlowDown(AnimatorSlowdown_t* self) { VURDEL_METHOD_FRAME(AnimatorSlowdown_SlowDown); self->speedValue = 0.1f; }
void AnimatorSlowdown_Start(AnimatorSlowdown_t* self)
{
    VURDEL_METHOD_FRAME(AnimatorSlowdown_Start);
    self->animator = Component_GetComponent_T<Animator_t>(self);
    // This only stores the speed. The animator first receives it in Update, already lowered by one
    // frame's decay.
    AnimatorSlowdown_SlowDown(self);
}
void AnimatorSlowdown_Update(AnimatorSlowdown_t* self)
{
    VURDEL_METHOD_FRAME(AnimatorSlowdown_Update);
    // Once the floor is reached there is nothing left to write: the animator keeps the last speed
    // it was given.
    if (self->speedValue <= kSlowestSpeed)
        return;
    // The rate is speed lost per second: at 0.05, going from 0.1 to the floor takes (0.1 - 0.002)
    // / 0.05 = 1.96 s.
    self->speedValue -= self->decayRate * Time_get_deltaTime();
    // Clamped before the write below, so that a long frame cannot hand the animator a negative
    // speed.
    if (self->speedValue < kSlowestSpeed)
    {
        self->speedValue = kSlowestSpeed;
        self->decayRate = 0.0f;
    }
    Animator_set_speed(Checked(self->animator), self->speedValue);
}
}

VURDEL_CLASS(SelfDestruct_t, "Assembly - Game.dll", "public class SelfDestruct : VurdelBehaviour")
{
    VURDEL_FIELD("public float life", life);
    VURDEL_METHOD("public .ctor()", SelfDestruct_ctor);
    VURDEL_METHOD("private void Update()", SelfDestruct_Update);
}

// The same life, counted in unpaused frames only.
VURDEL_CLASS(PausableSelfDestruct_t, "Assembly - Game.dll", "public class PausableSelfDestruct : VurdelBehaviour")
{
    VURDEL_FIELD("public float life", life);
    VURDEL_METHOD("public .ctor()", PausableSelfDestruct_ctor);
    VURDEL_METHOD("private void Update()", PausableSelfDestruct_Update);
}

VURDEL_CLASS(DestroyOnCall_t, "Assembly - Game.dll", "public class DestroyOnCall : VurdelBehaviour")
{
    VURDEL_METHOD("public void Remove()", DestroyOnCall_Remove);
}

VURDEL_CLASS(RandomPitchSound_t, "Assembly - Game.dll", "public class RandomPitchSound : VurdelBehaviour")
{
    VURDEL_FIELD("private AudioSource source", source);
    VURDEL_FIELD("private float life", life);
    VURDEL_METHOD("private void Start()", RandomPitchSound_Start);
    VURDEL_METHOD("public void SetLife()", RandomPitchSound_SetLife);
    VURDEL_METHOD("private void Update()", RandomPitchSound_Update);
}

VURDEL_CLASS(AnimatorSlowdown_t, "Assembly - Game.dll", "public class AnimatorSlowdown : VurdelBehaviour")
{
    VURDEL_FIELD("private Animator animator", animator);
    VURDEL_FIELD("private float speedValue", speedValue);
    VURDEL_FIELD("public float decayRate", decayRate);
    VURDEL_METHOD("private void Start()", AnimatorSlowdown_Start);
    VURDEL_METHOD("public void SlowDown()", AnimatorSlowdown_SlowDown);
    VURDEL_METHOD("private void Update()", AnimatorSlowdown_Update);
}
