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
    int32_t m_ClipInstanceID;
    float m_Weight;
};
// A controller parameter with its defaults, filled by the native side.
struct AnimatorControllerParameter_t : VurdelObject
{
    VurdelString* name;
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
}
