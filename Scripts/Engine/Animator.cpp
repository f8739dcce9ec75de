#include "Scripts/Engine/Animator.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
void Animator_set_speed(Animator_t* self, float value)
{
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::set_speed(System.Single)")(self, value);
}
bool Animator_get_hasBoundPlayables(Animator_t* self)
{
    return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::get_hasBoundPlayables()")(self);
}
int32_t Animator_StringToHash(VurdelString* name)
{
    return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::StringToHash(System.String)")(name);
}
void Animator_SetTrigger(Animator_t* self, VurdelString* name)
{
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::SetTriggerString(System.String)")(self, name);
}
void Animator_ResetTrigger(Animator_t* self, VurdelString* name)
{
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::ResetTriggerString(System.String)")(self, name);
}

VURDEL_CLASS(Animator_t, "KestuEngine.dll", "public class KestuEngine.Animator : Behaviour")
{
    VURDEL_METHOD("public void set_speed(float value)", Animator_set_speed);
    VURDEL_METHOD("public bool get_hasBoundPlayables()", Animator_get_hasBoundPlayables);
    VURDEL_METHOD("public static int StringToHash(string name)", Animator_StringToHash);
    VURDEL_METHOD("public void SetTrigger(string name)", Animator_SetTrigger);
    VURDEL_METHOD("public void ResetTrigger(string name)", Animator_ResetTrigger);
}
VURDEL_CLASS(AnimatorClipInfo_t, "KestuEngine.dll", "public struct KestuEngine.AnimatorClipInfo")
{
    VURDEL_FIELD("private int m_ClipInstanceID", m_ClipInstanceID);
    VURDEL_FIELD("private float m_Weight", m_Weight);
}
VURDEL_CLASS(AnimatorControllerParameter_t, "KestuEngine.dll", "public sealed class KestuEngine.AnimatorControllerParameter")
{
    VURDEL_FIELD("internal string name", name);
    VURDEL_FIELD("internal int type", type);
    VURDEL_FIELD("internal float defaultFloat", defaultFloat);
    VURDEL_FIELD("internal int defaultInt", defaultInt);
    VURDEL_FIELD("internal bool defaultBool", defaultBool);
}
}
