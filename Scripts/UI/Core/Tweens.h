#pragma once
#include <cstdint>

#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// KestuEngine.UI.Collections.ColorTween and FloatTween: the value records a
// tween runner plays, each applying its value at a fraction of the way to
// its listeners. Main thread.
namespace KestuEngine::UI
{
enum ColorTweenPart : int32_t
{
    kWholeColor = 0,
    kColorOnly = 1,
    kAlphaOnly = 2,
};

struct ColorTween_t
{
    KestuTypedEventOf_t<1>* m_Target;  // KestuTypedEvent<Color>, made by the first listener
    Color_t m_StartColor;
    Color_t m_TargetColor;
    int32_t m_TweenMode;  // ColorTweenPart
    float m_Duration;
    bool m_IgnoreTimeScale;
};

struct FloatTween_t
{
    KestuTypedEventOf_t<1>* m_Target;  // KestuTypedEvent<float>, made by the first listener
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;
};

// callback: a KestuEventCallback<Color>, respectively <float>.
void ColorTween_AddListenerCallback(ColorTween_t* self, VurdelObject* callback);
// The fraction is clamped to 0..1; nothing happens without a listener.
void ColorTween_ApplyAt(ColorTween_t* self, float fraction);
void FloatTween_AddListenerCallback(FloatTween_t* self, VurdelObject* callback);
void FloatTween_ApplyAt(FloatTween_t* self, float fraction);
}
