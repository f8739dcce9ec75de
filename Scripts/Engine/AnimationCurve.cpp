/*
 * Binds the script types AnimationCurve and Keyframe to the engine. A curve object holds just a
 * pointer: both constructors go through one Init call into the engine, and the finaliser goes
 * through the matching Cleanup call. Keyframe is a plain value whose accessors read and write its
 * own floats without calling the engine. The class blocks at the end tie each script signature to
 * the function that serves it.
 */
#include "Scripts/Engine/AnimationCurve.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/SmallValueTypes.h"

namespace KestuEngine
{
namespace
{
// Shared by both constructors and also registered as the private script method Init. The array
// goes on unchecked, so a null one reaches the engine as null.
void AnimationCurve_Init(AnimationCurve_t* self, VurdelArray* keys)
{
    KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.AnimationCurve::Init(KestuEngine.Keyframe[])")(self, keys);
}
void AnimationCurve_Cleanup(AnimationCurve_t* self) { KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.AnimationCurve::Cleanup()")(self); }

// The field is a template argument, so each use is an ordinary function with its own address,
// which the method entries below need.
template <float Keyframe_t::*Member>
float KeyframeGet(Keyframe_t* self)
{
    return self->*Member;
}
template <float Keyframe_t::*Member>
void KeyframeSet(Keyframe_t* self, float value)
{
    self->*Member = value;
}
int32_t KeyframeLegacyMode(Keyframe_t*) { return 0; }
void KeyframeSetLegacyMode(Keyframe_t*, int32_t) {}
}

void AnimationCurve_ctorKeys(AnimationCurve_t* self, VurdelArray* keys) { AnimationCurve_Init(self, keys); }
// Passes null, so no empty array has to be allocated.
void AnimationCurve_ctor(AnimationCurve_t* self) { AnimationCurve_Init(self, nullptr); }

// The base finaliser has nothing to do, so an exception from the clean-up
// passes on as it would after it.
void AnimationCurve_Finalize(AnimationCurve_t* self) { AnimationCurve_Cleanup(self); }

VURDEL_CLASS(Keyframe_t, "KestuEngine.dll", "public struct KestuEngine.Keyframe")
{
    // These follow the struct's order, at byte offsets 0, 4, 8 and 12.
    VURDEL_FIELD("private float m_Time", m_Time);
    VURDEL_FIELD("private float m_Value", m_Value);
    VURDEL_FIELD("private float m_InTangent", m_InTangent);
    VURDEL_FIELD("private float m_OutTangent", m_OutTangent);
    VURDEL_METHOD("public .ctor(float time, float value)", Keyframe_ctor);
    VURDEL_METHOD("public .ctor(float time, float value, float inTangent, float outTangent)", Keyframe_ctorTangents);
    VURDEL_METHOD("public float get_time()", KeyframeGet<&Keyframe_t::m_Time>);
    VURDEL_METHOD("public void set_time(float value)", KeyframeSet<&Keyframe_t::m_Time>);
    VURDEL_METHOD("public float get_value()", KeyframeGet<&Keyframe_t::m_Value>);
    VURDEL_METHOD("public void set_value(float value)", KeyframeSet<&Keyframe_t::m_Value>);
    VURDEL_METHOD("public float get_inTangent()", KeyframeGet<&Keyframe_t::m_InTangent>);
    VURDEL_METHOD("public void set_inTangent(float value)", KeyframeSet<&Keyframe_t::m_InTangent>);
    VURDEL_METHOD("public float get_outTangent()", KeyframeGet<&Keyframe_t::m_OutTangent>);
    VURDEL_METHOD("public void set_outTangent(float value)", KeyframeSet<&Keyframe_t::m_OutTangent>);
    // Kept for old scripts: reads 0 and takes nothing.
    VURDEL_METHOD("public int get_legacyMode()", KeyframeLegacyMode);
    VURDEL_METHOD("public void set_legacyMode(int value)", KeyframeSetLegacyMode);
}

VURDEL_CLASS(AnimationCurve_t, "KestuEngine.dll", "public sealed class KestuEngine.AnimationCurve")
{
    // Scripts see the raw pointer as an IntPtr; nothing here reads or writes it directly.
    VURDEL_FIELD("internal IntPtr m_Ptr", m_Ptr);
    VURDEL_METHOD("public .ctor(params Keyframe[] keys)", AnimationCurve_ctorKeys);
    VURDEL_METHOD("public .ctor()", AnimationCurve_ctor);
    VURDEL_METHOD("private void Init(Keyframe[] keys)", AnimationCurve_Init);
    VURDEL_METHOD("private void Cleanup()", AnimationCurve_Cleanup);
    VURDEL_METHOD("protected override void Finalize()", AnimationCurve_Finalize);
}
}
