#pragma once
#include <cstdint>

#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/EngineObject.h"

struct VurdelString;

// AnimationEvent: the record of one animation event, made and filled by the
// engine when it fires one into a script method taking it (in field order:
// the engine copies its own record in that order), or made by scripts.
namespace KestuEngine
{
struct AnimationEvent_t : VurdelObject
{
    float time;
    vurdel::Ref<VurdelString> functionName;
    vurdel::Ref<VurdelString> stringParameter;
    vurdel::Ref<Object_t> objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    int32_t firedBy; // 0 scripts, 1 a legacy animation state, 2 an animator
    vurdel::Ref<Object_t> m_StateSender;
    AnimatorStateInfo_t senderStateInfo;
    AnimatorClipInfo_t senderClipInfo;
};

void AnimationEvent_ctor(AnimationEvent_t* self);
VurdelString* AnimationEvent_get_stringParameter(AnimationEvent_t* self);
void AnimationEvent_set_stringParameter(AnimationEvent_t* self, VurdelString* value);
bool AnimationEvent_get_firedByLegacyAnimation(AnimationEvent_t* self);
bool AnimationEvent_get_firedByAnimator(AnimationEvent_t* self);
// Each logs an error when the event came from elsewhere, then answers the stored value.
Object_t* AnimationEvent_get_stateSender(AnimationEvent_t* self);
AnimatorStateInfo_t AnimationEvent_get_senderStateInfo(AnimationEvent_t* self);
AnimatorClipInfo_t AnimationEvent_get_senderClipInfo(AnimationEvent_t* self);
// The function name's string hash times 33 plus the time's bits, wrapping.
int32_t AnimationEvent_ComputeHash(AnimationEvent_t* self);
}
