#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct VurdelString;

// The Animator members scripts reach here (speed, bound playables,
// triggers by name, the name hash) and the two records the animation calls
// hand back. Each member is its internal call.
namespace KestuEngine
{
struct Animator_t : Behaviour_t
{
};
// The record a clip query answers: laid out as the native one.
struct AnimatorClipInfo_t
{
    int32_t clipInstanceID;
    float weight;
};
// The state a layer plays, as the controller playable fills it: the name,
// path and full path hashes, the normalised time, length, speed, speed
// multiplier, tag hash and loop flag.
struct AnimatorStateInfo_t
{
    int32_t nameHash;
    int32_t pathHash;
    int32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    int32_t tagHash;
    int32_t loop;
};
// The transition a layer runs; the any-state flag is written as 32 bits.
struct AnimatorTransitionInfo_t
{
    int32_t fullPathHash;
    int32_t userNameHash;
    int32_t nameHash;
    float normalizedTime;
    bool anyState;
    int32_t transitionType;
};
// A controller parameter with its defaults, filled by the native side.
struct AnimatorControllerParameter_t : VurdelObject
{
    vurdel::Ref<VurdelString> name;
    int32_t type;
    float defaultFloat;
    int32_t defaultInt;
    bool defaultBool;
};

void Animator_set_speed(Animator_t* self, float value);
bool Animator_get_hasBoundPlayables(Animator_t* self);
// The CRC-32 of the name's UTF-8 bytes; 0 for null or "".
int32_t Animator_StringToHash(VurdelString* name);
void Animator_SetTrigger(Animator_t* self, VurdelString* name);
void Animator_ResetTrigger(Animator_t* self, VurdelString* name);

// By the full path hash, then the name hash, then the path hash.
bool AnimatorStateInfo_IsName(AnimatorStateInfo_t* self, VurdelString* name);
bool AnimatorStateInfo_IsTag(AnimatorStateInfo_t* self, VurdelString* tag);
bool AnimatorTransitionInfo_IsName(AnimatorTransitionInfo_t* self, VurdelString* name);
bool AnimatorTransitionInfo_IsUserName(AnimatorTransitionInfo_t* self, VurdelString* name);
// Names equal as strings, then type, default float (NaN never equal), int and bool.
bool AnimatorControllerParameter_Equals(AnimatorControllerParameter_t* self, VurdelObject* other);
// The name's string hash; a null name raises NullReferenceException.
int32_t AnimatorControllerParameter_GetHashCode(AnimatorControllerParameter_t* self);
}
