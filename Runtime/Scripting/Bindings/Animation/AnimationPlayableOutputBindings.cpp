/*
 * Connects a playable graph to the Animator it drives, by creating animation outputs and by
 * reading or changing their target. Creation hands the script an output handle, and the target
 * functions pass that handle through ValidatedAnimationOutput before touching the output.
 */
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindingSupport.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
AnimationPlayableOutput& ValidatedAnimationOutput(const PlayableOutputHandle* handle)
{
    // The handle must be known to be live before its object is cast; the cast then tells an
    // animation output from other kinds, which raise ArgumentException.
    ValidatePlayableOutput(*handle);
    auto* output = dynamic_cast<AnimationPlayableOutput*>(handle->GetObject());
    if (output == nullptr)
        RaiseArgumentException("The output passed as an argument is not an AnimationPlayableOutput.");
    return *output;
}
}

ScriptingObjectPtr AnimationPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(const PlayableOutputHandle* handle)
{
    return GetOrCreateScriptingWrapper(ValidatedAnimationOutput(handle).GetTarget());
}

void AnimationPlayableOutputBindings::INTERNAL_CALL_InternalSetTarget(const PlayableOutputHandle* handle, ScriptingObjectPtr target)
{
    ValidatedAnimationOutput(handle).SetTarget(ScriptingObjectToNativeOrNull<Animator>(target));
}

bool AnimationPlayableGraphExtensionsBindings::INTERNAL_CALL_InternalCreateAnimationOutput(const PlayableGraphHandle* graph, ScriptingStringPtr name,
                                                                                          PlayableOutputHandle* output)
{
    // Checking the graph before allocating means a refused handle leaves no output behind. The
    // output carries the hash of its name, not the text.
    ValidatePlayableGraph(*graph);
    auto* created = KESTU_NEW(AnimationPlayableOutput, kMemDirector)(static_cast<uint32_t>(animation_bindings::NameHash(name)));
    graph->GetObject()->AddOutputFirst(created);
    *output = created->GetHandle();
    return true;
}
