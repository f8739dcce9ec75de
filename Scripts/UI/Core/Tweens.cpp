/*
 * Applies color and float tweens to their listeners and registers both records with the runtime as
 * ITweenable structs. The first listener added creates the typed event in m_Target, and ApplyAt
 * mixes start and target at the caller's fraction and invokes that event with the result. The
 * records keep no time of their own: duration and time-scale flag are just handed out by the
 * getters, and whoever plays the tween turns elapsed time into a fraction. Listeners should
 * therefore be added before the first ApplyAt, or that step reaches nobody.
 */
#include "Scripts/UI/Core/Tweens.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"

namespace KestuEngine::UI
{
namespace
{
// One C++ struct stands for the event of either argument type, so the managed class is picked at
// run time by inflating the generic with argumentClass. Allocation does not construct: the
// constructor has to run before the event is used.
KestuTypedEventOf_t<1>* NewEventOf(VurdelClass* argumentClass)
{
    VurdelClass* klass = InflatedClass(vurdel::ClassOf<KestuTypedEventOf_t<1>>(), {argumentClass});
    auto* made = static_cast<KestuTypedEventOf_t<1>*>(vurdel::NewObject(klass));
    KestuTypedEventOf_ctor<1>(made);
    return made;
}

// The field comes in by reference so that a newly made event is stored in the tween record itself.
// Later callbacks join the same event, and argumentClass then plays no part.
void AddListener(KestuTypedEventOf_t<1>*& target, VurdelClass* argumentClass, VurdelObject* callback)
{
    if (target == nullptr)
        target = NewEventOf(argumentClass);
    KestuTypedEvent1_AddListener(target, callback);
}

// Fractions beyond the ends hold the end value: 1.2 from an overrun last step becomes 1.
float Clamped(float fraction) { return std::clamp(fraction, 0.0f, 1.0f); }
// For example, from 2 to 10 at 0.25 gives 2 + 8 * 0.25 = 4.
float Lerp(float from, float to, float fraction) { return from + (to - from) * fraction; }

// Interface bodies; the records' own fields answer.
bool ColorTween_HasTarget(ColorTween_t* self) { VURDEL_RECEIVER(ColorTween_HasTarget); return self->m_Target != nullptr; }
bool ColorTween_ignoresTimeScale(ColorTween_t* self) { VURDEL_RECEIVER(ColorTween_ignoresTimeScale); return self->m_IgnoreTimeScale; }
float ColorTween_tweenDuration(ColorTween_t* self) { VURDEL_RECEIVER(ColorTween_tweenDuration); return self->m_Duration; }
bool FloatTween_HasTarget(FloatTween_t* self) { VURDEL_RECEIVER(FloatTween_HasTarget); return self->m_Target != nullptr; }
bool FloatTween_ignoresTimeScale(FloatTween_t* self) { VURDEL_RECEIVER(FloatTween_ignoresTimeScale); return self->m_IgnoreTimeScale; }
float FloatTween_tweenDuration(FloatTween_t* self) { VURDEL_RECEIVER(FloatTween_tweenDuration); return self->m_Duration; }
}

// The event is made for Color arguments, matching the Color_t whose address ApplyAt passes; the
// two have to agree.
void ColorTween_AddListenerCallback(ColorTween_t* self, VurdelObject* callback)
{
    VURDEL_METHOD_FRAME(ColorTween_AddListenerCallback);
    AddListener(self->m_Target, vurdel::ClassOf<Color_t>(), callback);
}

void ColorTween_ApplyAt(ColorTween_t* self, float fraction)
{
    VURDEL_METHOD_FRAME(ColorTween_ApplyAt);
    if (self->m_Target == nullptr)
        return;
    const float t = Clamped(fraction);
    const Color_t& from = self->m_StartColor;
    const Color_t& to = self->m_TargetColor;
    // The four channels are mixed first, and the mode then puts back the start's value in those it
    // leaves alone. From (1, 0, 0, 1) to (0, 0, 1, 0) at 0.5 the mix is (0.5, 0, 0.5, 0.5);
    // kAlphaOnly turns it into (1, 0, 0, 0.5) and kColorOnly into (0.5, 0, 0.5, 1).
    Color_t color{Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
    if (self->m_TweenMode == kAlphaOnly)
        color = Color_t{from.r, from.g, from.b, color.a};
    else if (self->m_TweenMode == kColorOnly)
        color.a = from.a;
    // The argument is the address of a local, valid just for the length of this call.
    KestuTypedEvent1_Invoke(self->m_Target, vurdel::GenericArgument{&color});
}

void FloatTween_AddListenerCallback(FloatTween_t* self, VurdelObject* callback)
{
    VURDEL_METHOD_FRAME(FloatTween_AddListenerCallback);
    // The built-in float has no record of its own here, so its class comes from the core library's
    // table.
    AddListener(self->m_Target, vurdel::Corlib().single, callback);
}

void FloatTween_ApplyAt(FloatTween_t* self, float fraction)
{
    VURDEL_METHOD_FRAME(FloatTween_ApplyAt);
    if (self->m_Target == nullptr)
        return;
    float value = Lerp(self->m_StartValue, self->m_TargetValue, Clamped(fraction));
    KestuTypedEvent1_Invoke(self->m_Target, vurdel::GenericArgument{&value});
}

VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.Collections.ITweenable")
{
    VURDEL_ABSTRACT_METHOD("void ApplyAt(float fraction)");
    VURDEL_ABSTRACT_METHOD("bool ignoresTimeScale()");
    VURDEL_ABSTRACT_METHOD("float tweenDuration()");
    VURDEL_ABSTRACT_METHOD("bool HasTarget()");
}

// The names stand in the order of the constants 0, 1 and 2 of the C++ enum, which ApplyAt compares
// against; a change to one needs the same change to the other.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.Collections.ColorTweenPart { WholeColor, ColorOnly, AlphaOnly }") {}

// The body is declared as a struct, so the methods receive the address of the record, and a copied
// tween shares the event its m_Target points to.
VURDEL_CLASS(ColorTween_t, "KestuEngine.UI.dll", "public struct KestuEngine.UI.Collections.ColorTween : ITweenable")
{
    VURDEL_FIELD("private KestuTypedEvent<Color> m_Target", m_Target);
    VURDEL_FIELD("private Color m_StartColor", m_StartColor);
    VURDEL_FIELD("private Color m_TargetColor", m_TargetColor);
    VURDEL_FIELD("private ColorTweenPart m_TweenMode", m_TweenMode);
    VURDEL_FIELD("private float m_Duration", m_Duration);
    VURDEL_FIELD("private bool m_IgnoreTimeScale", m_IgnoreTimeScale);
    VURDEL_METHOD("public void AddListenerCallback(KestuEventCallback<Color> callback)", ColorTween_AddListenerCallback);
    VURDEL_METHOD("public void ApplyAt(float fraction)", ColorTween_ApplyAt);
    VURDEL_METHOD("public bool ignoresTimeScale()", ColorTween_ignoresTimeScale);
    VURDEL_METHOD("public float tweenDuration()", ColorTween_tweenDuration);
    VURDEL_METHOD("public bool HasTarget()", ColorTween_HasTarget);
}

VURDEL_CLASS(FloatTween_t, "KestuEngine.UI.dll", "public struct KestuEngine.UI.Collections.FloatTween : ITweenable")
{
    VURDEL_FIELD("private KestuTypedEvent<float> m_Target", m_Target);
    VURDEL_FIELD("private float m_StartValue", m_StartValue);
    VURDEL_FIELD("private float m_TargetValue", m_TargetValue);
    VURDEL_FIELD("private float m_Duration", m_Duration);
    VURDEL_FIELD("private bool m_IgnoreTimeScale", m_IgnoreTimeScale);
    VURDEL_METHOD("public void AddListenerCallback(KestuEventCallback<float> callback)", FloatTween_AddListenerCallback);
    VURDEL_METHOD("public void ApplyAt(float fraction)", FloatTween_ApplyAt);
    VURDEL_METHOD("public bool ignoresTimeScale()", FloatTween_ignoresTimeScale);
    VURDEL_METHOD("public float tweenDuration()", FloatTween_tweenDuration);
    VURDEL_METHOD("public bool HasTarget()", FloatTween_HasTarget);
}
}
