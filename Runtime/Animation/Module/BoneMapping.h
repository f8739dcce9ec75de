#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"

class Animator;
struct JobFence;
namespace gaitrix
{
struct AvatarConstant;
}

// What the bone mapping reads of an animator: whether it keeps its transform
// hierarchy, and its avatar.
struct AnimatorBoneMappingSource
{
    bool hasTransformHierarchy;
    const gaitrix::AvatarConstant* avatarConstant;
    const char* avatarName;      // null without avatar
    InstanceID avatarInstanceID; // 0 without avatar
};

// The skeleton node of each bone path hash, written in order up to and
// including the first hash the skeleton lacks (which logs once and answers
// false). False, writing nothing, for an animator that keeps its transform
// hierarchy or has no skeleton; true for a count of 0.
bool MapBoneHashesToAvatarSkeleton(const AnimatorBoneMappingSource& source, const uint32_t* boneHashes, int32_t count, int16_t* outIndices);

// How the module interface reads an animator, installed by the animator's
// class start-up (main thread). Reading the source binds the animator's
// avatar on first use.
struct AnimatorModuleAccess
{
    AnimatorBoneMappingSource (*boneMappingSource)(Animator& animator);
    JobFence* (*evaluationFence)(Animator& animator);
};
// Null withdraws it: bone mapping then answers false and the fence is null.
void SetAnimatorModuleAccess(const AnimatorModuleAccess* access);
const AnimatorModuleAccess* GetAnimatorModuleAccess();
