/*
 * Lets scripts create and adjust the animation nodes of a playable graph: clips, layer mixers,
 * mixers and offsets. A create function checks the graph, has it make the node, writes the node's
 * handle to the caller and then applies any starting settings. Later calls bring that handle back,
 * and ValidatedPlayable turns it into the typed node before a value is read or written. Refusals
 * leave as managed exceptions rather than as a result, so a create function that returns at all
 * returns true.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationOffsetPlayable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindingSupport.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

using animation_bindings::ValidatedPlayable;

namespace AnimationClipPlayableBindings
{
// The handle is written before the clip is set, so the caller's handle already names the new node
// when SetClip runs. A null managed clip becomes a null native one and still gives a playable.
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, ScriptingObjectPtr clip, PlayableHandle* handle)
{
    // This must come before GetObject is dereferenced, since a stale graph handle has no graph to
    // create the node in.
    ValidatePlayableGraph(*graph);
    AnimationClipPlayable* playable = graph->GetObject()->CreatePlayable<AnimationClipPlayable>();
    *handle = playable->GetHandle();
    playable->SetClip(ScriptingObjectToNativeOrNull<AnimationClip>(clip));
    return true;
}

ScriptingObjectPtr INTERNAL_CALL_GetAnimationClipInternal(const PlayableHandle* handle)
{
    return GetOrCreateScriptingWrapper(ValidatedPlayable<AnimationClipPlayable>(handle).GetAnimationClip());
}

bool INTERNAL_CALL_GetApplyFootIKInternal(const PlayableHandle* handle) { return ValidatedPlayable<AnimationClipPlayable>(handle).GetApplyFootIK(); }

void INTERNAL_CALL_SetApplyFootIKInternal(const PlayableHandle* handle, bool value)
{
    ValidatedPlayable<AnimationClipPlayable>(handle).SetApplyFootIK(value);
}

bool INTERNAL_CALL_GetRemoveStartOffsetInternal(const PlayableHandle* handle)
{
    return ValidatedPlayable<AnimationClipPlayable>(handle).GetRemoveStartOffset();
}

void INTERNAL_CALL_SetRemoveStartOffsetInternal(const PlayableHandle* handle, bool value)
{
    ValidatedPlayable<AnimationClipPlayable>(handle).SetRemoveStartOffset(value);
}
}

namespace AnimationLayerMixerPlayableBindings
{
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, PlayableHandle* handle)
{
    ValidatePlayableGraph(*graph);
    *handle = graph->GetObject()->CreatePlayable<AnimationLayerMixerPlayable>()->GetHandle();
    return true;
}

bool INTERNAL_CALL_IsLayerAdditiveInternal(const PlayableHandle* handle, uint32_t layer)
{
    AnimationLayerMixerPlayable& mixer = ValidatedPlayable<AnimationLayerMixerPlayable>(handle);
    // The comparison is unsigned, so a script's -1 arrives as 4294967295 and fails it. The count
    // test also has to stand first: it keeps IsLayerAdditive from being asked about a layer that
    // does not exist.
    return layer < static_cast<uint32_t>(mixer.GetLayerCount()) && mixer.IsLayerAdditive(static_cast<int32_t>(layer));
}

void INTERNAL_CALL_SetLayerAdditiveInternal(const PlayableHandle* handle, uint32_t layer, bool value)
{
    AnimationLayerMixerPlayable& mixer = ValidatedPlayable<AnimationLayerMixerPlayable>(handle);
    // GetLayerCount sizes the layers to the inputs first.
    if (layer < static_cast<uint32_t>(mixer.GetLayerCount()))
        mixer.SetLayerAdditive(static_cast<int32_t>(layer), value);
}

// The mask is checked before the layer, so a null mask raises even when the layer is out of range.
// Layers from 2147483648 up would turn negative in the cast to int32_t and are dropped before it;
// smaller ones past the end are left to the mixer.
void INTERNAL_CALL_SetLayerMaskFromAvatarMaskInternal(const PlayableHandle* handle, uint32_t layer, ScriptingObjectPtr mask)
{
    AnimationLayerMixerPlayable& mixer = ValidatedPlayable<AnimationLayerMixerPlayable>(handle);
    const AvatarMask* native = ScriptingObjectToNativeOrNull<AvatarMask>(mask);
    if (native == nullptr)
        RaiseNullReferenceExceptionEmpty();
    // A layer past the end is left alone, as the mixer's own operation does.
    if (layer <= static_cast<uint32_t>(INT32_MAX))
        mixer.SetLayerMaskFromAvatarMask(static_cast<int32_t>(layer), *native);
}
}

namespace AnimationMixerPlayableBindings
{
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, int32_t inputCount, bool, PlayableHandle* handle)
{
    ValidatePlayableGraph(*graph);
    AnimationMixerPlayable* mixer = graph->GetObject()->CreatePlayable<AnimationMixerPlayable>();
    *handle = mixer->GetHandle();
    // This can raise, and by then the node exists and its handle is written; a script that catches
    // the exception for a count of -1 still holds that handle.
    SetPlayableInputCountOrRaise(*mixer, inputCount);
    return true;
}
}

namespace AnimationOffsetPlayableBindings
{
// The new node's position and rotation are set here before the call returns, so scripts do not see
// it with other values. The rotation is passed on without being normalised.
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, const Vector3f* position, const Quaternionf* rotation,
                                        PlayableHandle* handle)
{
    ValidatePlayableGraph(*graph);
    AnimationOffsetPlayable* offset = graph->GetObject()->CreatePlayable<AnimationOffsetPlayable>();
    *handle = offset->GetHandle();
    offset->SetPosition(*position);
    offset->SetRotation(*rotation);
    return true;
}

void INTERNAL_CALL_GetPositionInternal(const PlayableHandle* handle, Vector3f* value)
{
    *value = ValidatedPlayable<AnimationOffsetPlayable>(handle).GetPosition();
}

void INTERNAL_CALL_SetPositionInternal(const PlayableHandle* handle, const Vector3f* value)
{
    ValidatedPlayable<AnimationOffsetPlayable>(handle).SetPosition(*value);
}

// Because the result is normalised, reading back a rotation that was set with another length gives
// different components: (0, 0, 0, 2) reads as (0, 0, 0, 1).
void INTERNAL_CALL_GetRotationInternal(const PlayableHandle* handle, Quaternionf* value)
{
    *value = ValidatedPlayable<AnimationOffsetPlayable>(handle).GetRotation();
}

void INTERNAL_CALL_SetRotationInternal(const PlayableHandle* handle, const Quaternionf* value)
{
    ValidatedPlayable<AnimationOffsetPlayable>(handle).SetRotation(*value);
}
}
