#pragma once
#include "Scripts/Engine/EngineObject.h"

// KestuEngine.UI.Collections.TweenCoroutineRunner<T>: plays one tween (a
// ColorTween or FloatTween) at a time as a coroutine on its host behaviour;
// starting a tween stops the one before. Main thread.
namespace KestuEngine::UI
{
struct TweenCoroutineRunner_t : VurdelObject
{
    vurdel::Ref<VurdelBehaviour_t> m_Host;
    vurdel::Ref<VurdelObject> m_Routine;  // the running TweenSteps, or null
};

// The coroutine: a boxed copy of the tween and the time played so far.
struct TweenSteps_t : VurdelObject
{
    vurdel::Ref<VurdelObject> m_Tween;  // boxed ITweenable
    float m_Elapsed;
};

TweenCoroutineRunner_t* TweenCoroutineRunner_New(VurdelClass* tweenClass);
void TweenCoroutineRunner_BindHost(TweenCoroutineRunner_t* self, VurdelBehaviour_t* host);
// tween: the address of a value of the runner's T. The first step runs
// inside this call.
void TweenCoroutineRunner_RunTween(TweenCoroutineRunner_t* self, const void* tween);
void TweenCoroutineRunner_CancelTween(TweenCoroutineRunner_t* self);
}
