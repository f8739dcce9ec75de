/*
 * Plays a tween value as a coroutine on a host behaviour, with at most one routine tracked per
 * runner. BindHost has to come first; RunTween then cancels the tracked routine, boxes a copy of
 * the tween and hands a TweenSteps enumerator to the host. Each MoveNext adds the frame's time and
 * applies the matching fraction, until the duration is used up or the target is gone. The runner
 * knows the tween's type only at run time, so the calls into it go through method lookups on the
 * ITweenable interface.
 */
#include "Scripts/UI/Core/TweenRunner.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/UIImage.h"

namespace KestuEngine::UI
{
namespace
{
VurdelClass* TweenableClass()
{
    // Resolved by name on the first call and kept for the later ones.
    static VurdelClass* klass = vurdel_class_from_name(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName)),
                                                       "KestuEngine.UI.Collections", "ITweenable");
    return klass;
}

// The tween value's own body of the interface method, called on the boxed
// copy's value as a value's methods take it.
template <typename Function>
Function TweenBody(VurdelObject* boxed, const char* name, int32_t parameterCount)
{
    // The lookup finds the interface's declaration; VirtualBody then picks the implementation
    // belonging to the boxed type. Name and parameter count must match ITweenable, and Function
    // must match the signature, since the cast checks nothing.
    const VurdelMethod* declared = vurdel::FindMethod(TweenableClass(), name, parameterCount);
    return reinterpret_cast<Function>(VirtualBody(boxed, declared));
}

void ApplyAt(VurdelObject* boxed, float fraction)
{
    TweenBody<void (*)(void*, float)>(boxed, "ApplyAt", 1)(VurdelBoxedValue(boxed), fraction);
}

// Returning false ends the coroutine. With duration 0.25 and frames of 0.1, the steps apply 0.4,
// 0.8 and 1 (1.2 clamped); the fourth call finds 0.3 past the duration, applies 1 again and ends.
bool TweenSteps_MoveNext(TweenSteps_t* self)
{
    VURDEL_METHOD_FRAME(TweenSteps_MoveNext);
    vurdel::Ref<VurdelObject> tween = self->m_Tween;
    void* value = VurdelBoxedValue(tween);
    // Asked on every step, because the target can go away while the tween runs. The tween then
    // stops without applying its end value.
    if (!TweenBody<bool (*)(void*)>(tween, "HasTarget", 0)(value))
        return false;
    const float duration = TweenBody<float (*)(void*)>(tween, "tweenDuration", 0)(value);
    // A zero duration fails this test on the first step, so the division below is not reached and
    // the tween goes straight to its end.
    if (self->m_Elapsed < duration)
    {
        const bool unscaled = TweenBody<bool (*)(void*)>(tween, "ignoresTimeScale", 0)(value);
        // Unscaled time keeps a tween moving while the game's time scale is 0.
        self->m_Elapsed += unscaled ? Time_get_unscaledDeltaTime() : Time_get_deltaTime();
        ApplyAt(tween, std::clamp(self->m_Elapsed / duration, 0.0f, 1.0f));
        return true;  // waits for the next frame
    }
    ApplyAt(tween, 1.0f);
    return false;
}
// A null current value makes the coroutine wait one frame between steps.
VurdelObject* TweenSteps_get_Current(TweenSteps_t*) { return nullptr; }
void TweenSteps_Reset(TweenSteps_t*)
{
    VURDEL_METHOD_FRAME(TweenSteps_Reset);
    vurdel::RaiseNew(vurdel::Corlib().notSupportedException, "A tween cannot be restarted.");
}

void TweenCoroutineRunner_ctor(TweenCoroutineRunner_t*) {}
// The argument's size depends on T, so it is passed on by address.
void RunTween_Body(TweenCoroutineRunner_t* self, vurdel::GenericArgument tween) { TweenCoroutineRunner_RunTween(self, tween.address); }
}

TweenCoroutineRunner_t* TweenCoroutineRunner_New(VurdelClass* tweenClass)
{
    return static_cast<TweenCoroutineRunner_t*>(vurdel::NewObject(InflatedClass(vurdel::ClassOf<TweenCoroutineRunner_t>(), {tweenClass})));
}

// A routine is stopped through the host bound at that moment, so bind before the first tween
// starts.
void TweenCoroutineRunner_BindHost(TweenCoroutineRunner_t* self, VurdelBehaviour_t* host) { VURDEL_RECEIVER(TweenCoroutineRunner_BindHost); self->m_Host = host; }

void TweenCoroutineRunner_RunTween(TweenCoroutineRunner_t* self, const void* tween)
{
    VURDEL_METHOD_FRAME(RunTween_Body);
    // Returns before the cancel, so a call without a host changes nothing in the runner.
    if (Object_op_Equality(self->m_Host, nullptr))
    {
        Debug_LogWarning(ClassLiteral(vurdel::ClassOf<TweenCoroutineRunner_t>(), "NoHost"));
        return;
    }
    TweenCoroutineRunner_CancelTween(self);
    // The steps outlive this call, so they need their own copy of the caller's value. Its class is
    // the runner's generic argument.
    VurdelObject* boxed = vurdel::Box(vurdel::GenericArgumentClass(self, 0), tween);
    // An inactive object cannot run coroutines, so the tween jumps to its end state instead.
    // m_Routine stays null after the cancel above.
    if (!GameObject_get_activeInHierarchy(Component_get_gameObject(self->m_Host)))
    {
        ApplyAt(boxed, 1.0f);
        return;
    }
    auto* steps = static_cast<TweenSteps_t*>(vurdel::NewObject(vurdel::ClassOf<TweenSteps_t>()));
    steps->m_Tween = boxed;
    // Stored before the start, so code reached from within that call already finds the routine to
    // cancel.
    self->m_Routine = steps;
    VurdelBehaviour_StartCoroutine_Auto(self->m_Host, steps);
}

// Leaves the target at the last applied fraction; the end value is not applied.
void TweenCoroutineRunner_CancelTween(TweenCoroutineRunner_t* self)
{
    VURDEL_RECEIVER(TweenCoroutineRunner_CancelTween);
    // Null means nothing was started since the last cancel. A tween that ran out by itself leaves
    // the field set, so non-null does not prove that one is still running.
    if (self->m_Routine == nullptr)
        return;
    VurdelBehaviour_StopCoroutineEnumerator(self->m_Host, self->m_Routine);
    self->m_Routine = nullptr;
}

VURDEL_CLASS(TweenSteps_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.Collections.TweenSteps : IEnumerator")
{
    VURDEL_FIELD("private object m_Tween", m_Tween);
    VURDEL_FIELD("private float m_Elapsed", m_Elapsed);
    VURDEL_METHOD("public bool MoveNext()", TweenSteps_MoveNext);
    VURDEL_METHOD("public object get_Current()", TweenSteps_get_Current);
    VURDEL_METHOD("public void Reset()", TweenSteps_Reset);
}

VURDEL_CLASS(TweenCoroutineRunner_t, "KestuEngine.UI.dll", "internal class KestuEngine.UI.Collections.TweenCoroutineRunner<T>")
{
    // RunTween fetches this text by the constant's name, so the two must agree.
    VURDEL_CONSTANT("private const string NoHost = \"A tween runner without host behaviour cannot run a tween; bind one first.\"");
    VURDEL_FIELD("protected VurdelBehaviour m_Host", m_Host);
    VURDEL_FIELD("protected IEnumerator m_Routine", m_Routine);
    VURDEL_METHOD("public .ctor()", TweenCoroutineRunner_ctor);
    VURDEL_METHOD("public void BindHost(VurdelBehaviour host)", TweenCoroutineRunner_BindHost);
    VURDEL_METHOD("public void RunTween(T info)", RunTween_Body);
    VURDEL_METHOD("public void CancelTween()", TweenCoroutineRunner_CancelTween);
}
}
