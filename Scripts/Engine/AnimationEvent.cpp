/*
 * Implements the script-side AnimationEvent, a record whose getters and setters work on its own
 * fields without an engine call. The firedBy field decides which sender data has meaning: the
 * sender getters compare it with the source they expect, log an error on a mismatch and still
 * return what is stored. A hash over the function name and time is offered for internal use. The
 * class block at the end maps script fields and signatures onto the struct and these functions.
 */
#include "Scripts/Engine/AnimationEvent.h"

#include <cstring>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Debug.h"

namespace KestuEngine
{
namespace
{
// An event built by the constructor has 0 here, which matches neither constant, so both firedBy
// getters answer false for it.
constexpr int32_t kFiredByLegacyAnimation = 1;
constexpr int32_t kFiredByAnimator = 2;

// The sender getters answer even for an event from elsewhere, after saying so.
void ComplainUnless(AnimationEvent_t* self, int32_t source, const char* message)
{
    // Logs and returns without raising, so the calling getter carries on to its return.
    if (self->firedBy != source)
        Debug_LogError(reinterpret_cast<VurdelObject*>(vurdel::NewString(message)));
}
}

void AnimationEvent_ctor(AnimationEvent_t* self)
{
    self->time = 0.0f;
    // The strings start empty, not null, so ComputeHash can run on a new event without tripping
    // its null check.
    self->functionName = vurdel::NewString("");
    self->stringParameter = vurdel::NewString("");
    self->objectReferenceParameter = nullptr;
    self->floatParameter = 0.0f;
    self->intParameter = 0;
    self->messageOptions = 0;
    self->firedBy = 0;
    self->m_StateSender = nullptr;
}

VurdelString* AnimationEvent_get_stringParameter(AnimationEvent_t* self) { return self->stringParameter; }
// Stores what it is given; null is not turned into an empty string here.
void AnimationEvent_set_stringParameter(AnimationEvent_t* self, VurdelString* value) { self->stringParameter = value; }
bool AnimationEvent_get_firedByLegacyAnimation(AnimationEvent_t* self) { return self->firedBy == kFiredByLegacyAnimation; }
bool AnimationEvent_get_firedByAnimator(AnimationEvent_t* self) { return self->firedBy == kFiredByAnimator; }

Object_t* AnimationEvent_get_stateSender(AnimationEvent_t* self)
{
    ComplainUnless(self, kFiredByLegacyAnimation, "AnimationEvent was not fired by an animation state: it has no state sender.");
    // Null for an event a script has just constructed, since the constructor clears it.
    return self->m_StateSender;
}

AnimatorStateInfo_t AnimationEvent_get_senderStateInfo(AnimationEvent_t* self)
{
    ComplainUnless(self, kFiredByAnimator, "AnimationEvent was not fired by an Animator: it has no sender state info.");
    return self->senderStateInfo;
}

AnimatorClipInfo_t AnimationEvent_get_senderClipInfo(AnimationEvent_t* self)
{
    ComplainUnless(self, kFiredByAnimator, "AnimationEvent was not fired by an Animator: it has no sender clip info.");
    return self->senderClipInfo;
}

int32_t AnimationEvent_ComputeHash(AnimationEvent_t* self)
{
    // A null function name is caught by CheckNotNull before it is hashed. The hash is made
    // unsigned because signed overflow is undefined in C++, while unsigned arithmetic wraps.
    const uint32_t name = static_cast<uint32_t>(vurdel::ObjectHashCode(vurdel::CheckNotNull(reinterpret_cast<VurdelObject*>(self->functionName.Get()))));
    uint32_t timeBits = 0;
    // Copies the bit pattern and does not convert the number: a time of 1.0 gives 1065353216, not
    // 1. With a name hash of 10 the result is 10 * 33 + 1065353216 = 1065353546. It also means 0.0
    // and -0.0 hash differently, although they compare equal.
    std::memcpy(&timeBits, &self->time, sizeof(timeBits));
    return static_cast<int32_t>(name * 33u + timeBits);
}

VURDEL_CLASS(AnimationEvent_t, "KestuEngine.dll", "public sealed class KestuEngine.AnimationEvent")
{
    VURDEL_FIELD("internal float time", time);
    VURDEL_FIELD("internal string functionName", functionName);
    VURDEL_FIELD("internal string stringParameter", stringParameter);
    VURDEL_FIELD("internal Object objectReferenceParameter", objectReferenceParameter);
    VURDEL_FIELD("internal float floatParameter", floatParameter);
    VURDEL_FIELD("internal int intParameter", intParameter);
    VURDEL_FIELD("internal int messageOptions", messageOptions);
    VURDEL_FIELD("internal int firedBy", firedBy);
    VURDEL_FIELD("internal Object m_StateSender", m_StateSender);
    VURDEL_FIELD("internal AnimatorStateInfo senderStateInfo", senderStateInfo);
    VURDEL_FIELD("internal AnimatorClipInfo senderClipInfo", senderClipInfo);
    VURDEL_METHOD("public .ctor()", AnimationEvent_ctor);
    // The data property shares its accessors with stringParameter, so writing either one changes
    // what both return.
    VURDEL_METHOD("public string get_data()", AnimationEvent_get_stringParameter);
    VURDEL_METHOD("public void set_data(string value)", AnimationEvent_set_stringParameter);
    VURDEL_METHOD("public string get_stringParameter()", AnimationEvent_get_stringParameter);
    VURDEL_METHOD("public void set_stringParameter(string value)", AnimationEvent_set_stringParameter);
    VURDEL_METHOD("public bool get_firedByLegacyAnimation()", AnimationEvent_get_firedByLegacyAnimation);
    VURDEL_METHOD("public bool get_firedByAnimator()", AnimationEvent_get_firedByAnimator);
    VURDEL_METHOD("public Object get_stateSender()", AnimationEvent_get_stateSender);
    VURDEL_METHOD("public AnimatorStateInfo get_senderStateInfo()", AnimationEvent_get_senderStateInfo);
    VURDEL_METHOD("public AnimatorClipInfo get_senderClipInfo()", AnimationEvent_get_senderClipInfo);
    VURDEL_METHOD("internal int ComputeHash()", AnimationEvent_ComputeHash);
}
}
