#pragma once
#include <cstdint>

#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/PlayableHandles.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// The animation nodes of a playable graph as scripts hold them: value types
// wrapping one handle, checked against the node's script class when made
// from a valid handle (System.InvalidCastException otherwise), and the
// output that drives an Animator. Everything else is an internal call.
namespace KestuEngine
{
struct Motion_t : Object_t
{
};
struct AnimationClip_t : Motion_t
{
};
struct AvatarMask_t : Object_t
{
};
struct AnimationClipPlayable_t
{
    PlayableHandle_t handle;
};
struct AnimationMixerPlayable_t
{
    PlayableHandle_t handle;
};
struct AnimationLayerMixerPlayable_t
{
    PlayableHandle_t handle;
};
struct AnimationOffsetPlayable_t
{
    PlayableHandle_t handle;
};
struct AnimationPlayableOutput_t
{
    PlayableOutputHandle_t handle;
};

// The members every typed playable shares.
template <class T>
void AnimationPlayable_ctor(T* self, PlayableHandle_t handle);
template <class T>
PlayableHandle_t AnimationPlayable_GetHandle(T* self)
{
    return self->handle;
}
template <class T>
Playable_t AnimationPlayable_op_Implicit(T playable)
{
    return Playable_t{playable.handle};
}
template <class T>
T AnimationPlayable_op_Explicit(Playable_t playable)
{
    T made;
    AnimationPlayable_ctor(&made, playable.m_Handle);
    return made;
}
template <class T>
bool AnimationPlayable_Equals(T* self, T other)
{
    return PlayableHandle_op_Equality(self->handle, other.handle);
}

AnimationClipPlayable_t AnimationClipPlayable_Create(PlayableGraph_t graph, AnimationClip_t* clip);
AnimationClip_t* AnimationClipPlayable_GetAnimationClip(AnimationClipPlayable_t* self);
bool AnimationClipPlayable_GetApplyFootIK(AnimationClipPlayable_t* self);
void AnimationClipPlayable_SetApplyFootIK(AnimationClipPlayable_t* self, bool value);
bool AnimationClipPlayable_GetRemoveStartOffset(AnimationClipPlayable_t* self);
void AnimationClipPlayable_SetRemoveStartOffset(AnimationClipPlayable_t* self, bool value);

AnimationMixerPlayable_t AnimationMixerPlayable_Create(PlayableGraph_t graph, int32_t inputCount, bool normalizeWeights);

AnimationLayerMixerPlayable_t AnimationLayerMixerPlayable_Create(PlayableGraph_t graph, int32_t inputCount);
AnimationLayerMixerPlayable_t AnimationLayerMixerPlayable_get_Null();
// A layer index at or past the input count raises System.ArgumentOutOfRangeException.
bool AnimationLayerMixerPlayable_IsLayerAdditive(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex);
void AnimationLayerMixerPlayable_SetLayerAdditive(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex, bool value);
// After the index check, a missing mask raises System.ArgumentNullException.
// A new mask lets every body part through and lists no transform.
void AvatarMask_ctor(AvatarMask_t* self);
bool AvatarMask_GetBodyPartActive(AvatarMask_t* self, int32_t part);
void AvatarMask_SetBodyPartActive(AvatarMask_t* self, int32_t part, bool active);
void AvatarMask_AddTransform(AvatarMask_t* self, VurdelString* path, float weight);
int32_t AvatarMask_get_transformCount(AvatarMask_t* self);
void AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex, AvatarMask_t* mask);

AnimationOffsetPlayable_t AnimationOffsetPlayable_Create(PlayableGraph_t graph, Vector3_t position, Quaternion_t rotation, int32_t inputCount);
AnimationOffsetPlayable_t AnimationOffsetPlayable_get_Null();
Vector3_t AnimationOffsetPlayable_GetPosition(AnimationOffsetPlayable_t* self);
void AnimationOffsetPlayable_SetPosition(AnimationOffsetPlayable_t* self, Vector3_t value);
Quaternion_t AnimationOffsetPlayable_GetRotation(AnimationOffsetPlayable_t* self);
void AnimationOffsetPlayable_SetRotation(AnimationOffsetPlayable_t* self, Quaternion_t value);

// A valid handle of another output raises System.InvalidCastException.
void AnimationPlayableOutput_ctor(AnimationPlayableOutput_t* self, PlayableOutputHandle_t handle);
// Null, without a target, when the engine made no output.
AnimationPlayableOutput_t AnimationPlayableOutput_Create(PlayableGraph_t graph, VurdelString* name, Animator_t* target);
// A new value over the null output handle at every read.
AnimationPlayableOutput_t AnimationPlayableOutput_get_Null();
PlayableOutput_t AnimationPlayableOutput_op_Implicit(AnimationPlayableOutput_t output);
AnimationPlayableOutput_t AnimationPlayableOutput_op_Explicit(PlayableOutput_t output);
Animator_t* AnimationPlayableOutput_GetTarget(AnimationPlayableOutput_t* self);
void AnimationPlayableOutput_SetTarget(AnimationPlayableOutput_t* self, Animator_t* value);
}
