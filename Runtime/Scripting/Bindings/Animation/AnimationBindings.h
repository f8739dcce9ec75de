#pragma once
#include <cstdint>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Director/DirectorHandles.h"

// The native bodies of the animation playables, the animation output and the
// graph extension that creates it, the animator controller playable and the
// Animator. Playable bodies run the playable validation first
// (PlayableValidation.h): a refused handle raises and changes nothing. Names
// become hashes with AnimatorStringToHash (0 for a null name). Main thread.

namespace AnimationClipPlayableBindings
{
// The clip may be null; a new playable applies foot IK and keeps the start offset.
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, ScriptingObjectPtr clip, PlayableHandle* handle);
ScriptingObjectPtr INTERNAL_CALL_GetAnimationClipInternal(const PlayableHandle* handle);
bool INTERNAL_CALL_GetApplyFootIKInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetApplyFootIKInternal(const PlayableHandle* handle, bool value);
bool INTERNAL_CALL_GetRemoveStartOffsetInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetRemoveStartOffsetInternal(const PlayableHandle* handle, bool value);
}

namespace AnimationLayerMixerPlayableBindings
{
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, PlayableHandle* handle);
// False at or past the layer count.
bool INTERNAL_CALL_IsLayerAdditiveInternal(const PlayableHandle* handle, uint32_t layer);
// The layers follow the input count first; a layer past them is ignored.
void INTERNAL_CALL_SetLayerAdditiveInternal(const PlayableHandle* handle, uint32_t layer, bool value);
// The mask is required: null or destroyed raises NullReferenceException.
void INTERNAL_CALL_SetLayerMaskFromAvatarMaskInternal(const PlayableHandle* handle, uint32_t layer, ScriptingObjectPtr mask);
}

namespace AvatarMaskBindings
{
// Makes the native mask behind a new managed one: every body part set, no transforms.
void Internal_Create(ScriptingObjectPtr self);
// Body parts 0 to 12; another part raises ArgumentOutOfRangeException.
bool GetBodyPartActive(ScriptingObjectPtr self, int32_t part);
void SetBodyPartActive(ScriptingObjectPtr self, int32_t part, bool active);
// A null path raises ArgumentNullException; the path is below the animator's root, names joined by "/".
void AddTransform(ScriptingObjectPtr self, ScriptingStringPtr path, float weight);
int32_t get_transformCount(ScriptingObjectPtr self);
}

namespace AnimationMixerPlayableBindings
{
// A negative input count raises ArgumentException after the handle was
// written; normalizeWeights has no effect.
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, int32_t inputCount, bool normalizeWeights, PlayableHandle* handle);
}

namespace AnimationOffsetPlayableBindings
{
// Position and rotation are stored as given.
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, const Vector3f* position, const Quaternionf* rotation,
                                        PlayableHandle* handle);
void INTERNAL_CALL_GetPositionInternal(const PlayableHandle* handle, Vector3f* value);
void INTERNAL_CALL_SetPositionInternal(const PlayableHandle* handle, const Vector3f* value);
// Normalised; the identity for a rotation of (almost) length 0.
void INTERNAL_CALL_GetRotationInternal(const PlayableHandle* handle, Quaternionf* value);
void INTERNAL_CALL_SetRotationInternal(const PlayableHandle* handle, const Quaternionf* value);
}

namespace AnimationPlayableGraphExtensionsBindings
{
// The output is named by the CRC-32 of the name's UTF-8 bytes and becomes
// the graph's first output; its handle goes to *output.
bool INTERNAL_CALL_InternalCreateAnimationOutput(const PlayableGraphHandle* graph, ScriptingStringPtr name, PlayableOutputHandle* output);
}

namespace AnimationPlayableOutputBindings
{
ScriptingObjectPtr INTERNAL_CALL_InternalGetTarget(const PlayableOutputHandle* handle);
// Null or destroyed: no target.
void INTERNAL_CALL_InternalSetTarget(const PlayableOutputHandle* handle, ScriptingObjectPtr target);
}

namespace AnimatorBindings
{
// Selves are the managed animators: null or destroyed raises
// NullReferenceException with an empty message.
void set_speed(ScriptingObjectPtr self, float value);
bool get_hasBoundPlayables(ScriptingObjectPtr self);
int32_t StringToHash(ScriptingStringPtr name);
// In every controller playable of the animator.
void SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name);
void ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name);
}

namespace AnimatorControllerPlayableBindings
{
// The controller may be null.
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, ScriptingObjectPtr controller, PlayableHandle* handle);
ScriptingObjectPtr INTERNAL_CALL_GetAnimatorControllerInternal(const PlayableHandle* handle);

// Layers: without a valid controller every layer is invalid without a
// warning; an index outside the layers warns "Invalid Layer Index '%d'".
int32_t INTERNAL_CALL_GetLayerCountInternal(const PlayableHandle* handle);
ScriptingStringPtr INTERNAL_CALL_GetLayerNameInternal(const PlayableHandle* handle, int32_t layer);
int32_t INTERNAL_CALL_GetLayerIndexInternal(const PlayableHandle* handle, ScriptingStringPtr name);
// An invalid layer reads 1.0 at index 0 and 0.0 elsewhere.
float INTERNAL_CALL_GetLayerWeightInternal(const PlayableHandle* handle, int32_t layer);
void INTERNAL_CALL_SetLayerWeightInternal(const PlayableHandle* handle, int32_t layer, float weight);

// States and transitions: all zeros when the query fails.
AnimatorStateInfo INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(const PlayableHandle* handle, int32_t layer);
AnimatorStateInfo INTERNAL_CALL_GetNextAnimatorStateInfoInternal(const PlayableHandle* handle, int32_t layer);
AnimatorTransitionInfo INTERNAL_CALL_GetAnimatorTransitionInfoInternal(const PlayableHandle* handle, int32_t layer);
// New managed arrays of AnimatorClipInfo.
ScriptingArrayPtr INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal(const PlayableHandle* handle, int32_t layer);
ScriptingArrayPtr INTERNAL_CALL_GetNextAnimatorClipInfoInternal(const PlayableHandle* handle, int32_t layer);
// Fills a List<AnimatorClipInfo>, reusing its items array when long enough.
void INTERNAL_CALL_GetAnimatorClipInfoInternal(const PlayableHandle* handle, int32_t layer, bool current, ScriptingObjectPtr clips);
int32_t INTERNAL_CALL_GetAnimatorClipInfoCountInternal(const PlayableHandle* handle, int32_t layer, bool current);
bool INTERNAL_CALL_IsInTransitionInternal(const PlayableHandle* handle, int32_t layer);
bool INTERNAL_CALL_HasStateInternal(const PlayableHandle* handle, int32_t layer, int32_t stateID);
ScriptingStringPtr INTERNAL_CALL_ResolveHashInternal(const PlayableHandle* handle, int32_t hash);
int32_t INTERNAL_CALL_GetParameterCountInternal(const PlayableHandle* handle);
// New AnimatorControllerParameter objects, one per parameter.
ScriptingArrayPtr INTERNAL_CALL_GetParametersArrayInternal(const PlayableHandle* handle);
int32_t StringToHash(ScriptingStringPtr name);

// Goto requests for the next evaluation; layer -1 finds the state's layer.
void INTERNAL_CALL_CrossFadeInternal(const PlayableHandle* handle, int32_t stateID, float transitionDuration, int32_t layer, float normalizedTime);
void INTERNAL_CALL_CrossFadeInFixedTimeInternal(const PlayableHandle* handle, int32_t stateID, float transitionDuration, int32_t layer,
                                                float fixedTime);
void INTERNAL_CALL_PlayInternal(const PlayableHandle* handle, int32_t stateID, int32_t layer, float normalizedTime);
void INTERNAL_CALL_PlayInFixedTimeInternal(const PlayableHandle* handle, int32_t stateID, int32_t layer, float fixedTime);

// Parameters: a getter answers 0 unless the parameter is read; every
// refusal is warned naming the parameter (or "Hash %d" for the hash forms).
float INTERNAL_CALL_GetFloatString(const PlayableHandle* handle, ScriptingStringPtr name);
float INTERNAL_CALL_GetFloatID(const PlayableHandle* handle, int32_t id);
void INTERNAL_CALL_SetFloatString(const PlayableHandle* handle, ScriptingStringPtr name, float value);
void INTERNAL_CALL_SetFloatID(const PlayableHandle* handle, int32_t id, float value);
int32_t INTERNAL_CALL_GetIntegerString(const PlayableHandle* handle, ScriptingStringPtr name);
int32_t INTERNAL_CALL_GetIntegerID(const PlayableHandle* handle, int32_t id);
void INTERNAL_CALL_SetIntegerString(const PlayableHandle* handle, ScriptingStringPtr name, int32_t value);
void INTERNAL_CALL_SetIntegerID(const PlayableHandle* handle, int32_t id, int32_t value);
bool INTERNAL_CALL_GetBoolString(const PlayableHandle* handle, ScriptingStringPtr name);
bool INTERNAL_CALL_GetBoolID(const PlayableHandle* handle, int32_t id);
void INTERNAL_CALL_SetBoolString(const PlayableHandle* handle, ScriptingStringPtr name, bool value);
void INTERNAL_CALL_SetBoolID(const PlayableHandle* handle, int32_t id, bool value);
void INTERNAL_CALL_SetTriggerString(const PlayableHandle* handle, ScriptingStringPtr name);
void INTERNAL_CALL_SetTriggerID(const PlayableHandle* handle, int32_t id);
void INTERNAL_CALL_ResetTriggerString(const PlayableHandle* handle, ScriptingStringPtr name);
void INTERNAL_CALL_ResetTriggerID(const PlayableHandle* handle, int32_t id);
bool INTERNAL_CALL_IsParameterControlledByCurveString(const PlayableHandle* handle, ScriptingStringPtr name);
bool INTERNAL_CALL_IsParameterControlledByCurveID(const PlayableHandle* handle, int32_t id);
}

#define ICALL_FAMILY AnimationInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Animation/AnimationBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
