/*
 * Connects the animation module to the engine: StartAnimationModule installs the interface object,
 * callbacks, cache slots and hooks, and StopAnimationModule withdraws them in roughly the opposite
 * order. A static object hands both functions to the animation core while statics are constructed.
 * Script classes are flagged by MarkAnimationScriptClass, which is registered as a script cache
 * callback between start and stop. Playables reach their field evaluators through the two small
 * functions at the top.
 */
#include "Runtime/Animation/Module/AnimationModuleHooks.h"

#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Gaitrix/AnimationModule.h"
#include "Runtime/Animation/Module/GaitrixAnimation.h"
#include "Runtime/Animation/Module/StateMachineMessageSlots.h"
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"
#include "Runtime/Animation/Sampling/CoreClipSteps.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/BehaviourDirectCalls.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
void EvaluatePlayableFields(void* evaluator, ScriptingObjectPtr target, float time)
{
    static_cast<IAnimatedPropertyEvaluator*>(evaluator)->Evaluate(target, time);
}

void DestroyPlayableFieldEvaluator(void*& evaluator)
{
    // The interface takes its pointer by reference and nulls it, so a typed local stands in for
    // the caller's void pointer and is copied back afterwards.
    IAnimatedPropertyEvaluator* held = static_cast<IAnimatedPropertyEvaluator*>(evaluator);
    if (IAnimation* animation = GetIAnimation())
        animation->DestroyAnimatedPropertyEvaluator(held);
    evaluator = held;
}

const PlayablePropertyEvaluatorHooks kPlayableEvaluatorHooks = {&EvaluatePlayableFields, &DestroyPlayableFieldEvaluator};

const gaitrix::AnimationModuleSteps kModuleSteps = {&StartAnimationModule, &StopAnimationModule};

struct ModuleStepsRegistration
{
    ModuleStepsRegistration() { gaitrix::SetAnimationModuleSteps(&kModuleSteps); }
} s_ModuleSteps;
} // namespace

void StartAnimationModule()
{
    SetIAnimation(KESTU_NEW(GaitrixAnimation, kMemAnimation)());
    GlobalCallbacks::Get().scriptCacheCreated.Register(&MarkAnimationScriptClass);
    BuildAnimationModuleScriptingClassesWithCaches();
    RegisterStateMachineMessageSlots();
    SetPlayablePropertyEvaluatorHooks(&kPlayableEvaluatorHooks);
    SetAnimatorSkinningCallback(&AnimatorSkinMatricesJob);
    SetClipEvaluationSteps(&GetCoreClipEvaluationSteps());
}

void StopAnimationModule()
{
    // Clip playables test for null steps; without them they still read curve values but skip root
    // motion and the human pose.
    SetClipEvaluationSteps(nullptr);
    SetAnimatorSkinningCallback(nullptr);
    // The destroy hook goes through GetIAnimation, so the hooks are withdrawn before the interface
    // object is deleted below.
    SetPlayablePropertyEvaluatorHooks(nullptr);
    UnregisterStateMachineMessageSlots();
    GlobalCallbacks::Get().scriptCacheCreated.Unregister(&MarkAnimationScriptClass);
    if (IAnimation* animation = GetIAnimation())
    {
        KESTU_DELETE(animation, kMemAnimation);
        SetIAnimation(nullptr);
    }
}

void MarkAnimationScriptClass(VurdelScriptCache* cache)
{
    if (cache == nullptr)
        return;
    ScriptingClassPtr klass = cache->klass;
    // Both flags are cleared before the class is looked at, so a cache without a class ends up
    // with neither set.
    cache->isStateMachineBehaviour = 0;
    cache->sharedBetweenAnimators = 0;
    // A cache without a class needs no table (and builds none).
    if (klass == nullptr)
        return;
    const AnimationModuleScriptingClasses& classes = GetAnimationModuleScriptingClasses();
    // A null table entry leaves the flag false instead of comparing against a null class.
    cache->isStateMachineBehaviour = classes.stateMachineBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, classes.stateMachineBehaviour);
    cache->sharedBetweenAnimators =
        classes.sharedBetweenAnimatorsAttribute != nullptr && ScriptingClassHasAttribute(klass, classes.sharedBetweenAnimatorsAttribute);
    // Behaviours of the class take no per-frame calls when it is a state
    // machine behaviour: a direct call decided on the flag must go.
    BehaviourDirectCalls::NoteChange();
}
