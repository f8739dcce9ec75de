#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// AnimationCurve: the script-side owner of one engine curve, made when the
// object is constructed and deleted once, by its finaliser. The keys live in
// the engine curve.
namespace KestuEngine
{
// Four floats, the engine's key layout.
struct Keyframe_t
{
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;
};
static_assert(sizeof(Keyframe_t) == 16, "passed to the engine as its own keys");

struct AnimationCurve_t : VurdelObject
{
    void* m_Ptr;  // the engine curve this object owns
};

// keys: a Keyframe[], held sorted by time by the engine; null for none.
void AnimationCurve_ctorKeys(AnimationCurve_t* self, VurdelArray* keys);
void AnimationCurve_ctor(AnimationCurve_t* self);
// On "GC Finalizer".
void AnimationCurve_Finalize(AnimationCurve_t* self);
}
