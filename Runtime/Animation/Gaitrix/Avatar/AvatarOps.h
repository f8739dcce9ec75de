/*
 * Pairs the functions that make avatar records with those that release them, and adds copies and
 * resets for node outputs. A record goes back to its matching destroy function with the allocator
 * that made it. Scratch values have a shorter life than the scratch, so they are attached and
 * detached on their own.
 */
#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

// Creation, destruction, copies and resets of the avatar records. Skeletons,
// poses and the human of an avatar constant belong to its owner.
namespace gaitrix
{
AvatarConstant* CreateAvatarConstant(const Skeleton* avatarSkeleton, const SkeletonPose* avatarSkeletonPose, const SkeletonPose* defaultPose,
                                     const HumanConstant* human, const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// The frame input and the memory below hold no pointers to nested blocks, so each is a single
// allocation with no destroy function here.
AvatarFrameInput* CreateAvatarFrameInput(const AvatarConstant* constant, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* constant, memory::Allocator& allocator);

AvatarPoseOutput* CreateAvatarPoseOutput(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarPoseOutput(AvatarPoseOutput* output, memory::Allocator& allocator);

AvatarScratch* CreateAvatarScratch(const AvatarConstant* constant, bool keepsTransformHierarchy, memory::Allocator& allocator);
// Expects a scratch without attached values; detach before attaching again.
void AttachAvatarScratchValues(AvatarScratch* scratch, bool rootMotion, const ValueArrayConstant* values, memory::Allocator& allocator);
void DetachAvatarScratchValues(AvatarScratch* scratch, memory::Allocator& allocator);
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator);

// Pass the same rootMotion and human flags to the copy functions, which dereference the records
// those flags created.
AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant* values, bool rootMotion, bool human, bool singleHumanPose,
                                               memory::Allocator& allocator);
void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator);

void CopyAnimationNodeOutput(const AnimationNodeOutput* src, AnimationNodeOutput* dst, bool rootMotion, bool human,
                             const HumanPoseMask& mask);
void CopyRootMotion(const AnimationNodeOutput* src, AnimationNodeOutput* dst, bool rootMotion, bool human, const HumanPoseMask& mask);
void CopyHumanPoses(const AnimationNodeOutput* src, AnimationNodeOutput* dst, const HumanPoseMask& mask);
// The two resets leave the value array and its mask alone.
void ResetRootMotion(AnimationNodeOutput* output);
void ResetHumanPoses(AnimationNodeOutput* output);
void ResetRootMotionOutput(RootMotionOutput* output);
} // namespace gaitrix
