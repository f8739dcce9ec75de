#pragma once
// Retargeting a skeleton-independent human pose onto the human's skeleton:
// bone rotations from the muscles, the fingers from the hand poses, the hips
// placed so the skeleton's mass-weighted body centre and orientation meet the
// pose's body, the translation DoFs, and the limb twists shared between a
// bone and its child. Inside one animator's job; nothing allocates; the bone
// mapping and parent order are trusted.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Xform.h"

namespace gaitrix
{
struct HandPose;
struct HumanConstant;
struct HumanHand;
struct HumanPose;
struct Skeleton;
struct SkeletonPose;

// The muscles of absent spine, neck and shoulder bones fold into the bones
// that stand in for them.
void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose);
// Body bone 1 to 24's local rotation from its muscles; nothing for an absent bone.
void ApplyBoneMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int32_t bone);
// Bones 1 to 24 in order (never the hips), then the hands the human has.
void ApplyMusclesToSkeleton(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local);
void ApplyHandMuscles(const HumanHand& hand, const Skeleton* skeleton, const HandPose& pose, SkeletonPose& local);
// The mass-weighted centre of the mapped bones' segments and the rotation of
// the frame the arms and legs span, unit scale. Up and right vectors that are
// parallel span no frame: the rotation is then the identity's.
xform ComputeBodyTransform(const HumanConstant& human, const SkeletonPose& global);
// Each translation DoF moves its bone in its reference bone's muscle frame;
// global is a workspace.
void ApplyTranslationDoF(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
// The upper bone keeps share of its twist; the lower bone turns by the rest,
// keeping its orientation. global holds no meaningful rotations afterwards.
void DistributeTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& global, int32_t upperBone, int32_t lowerBone, float share);
void DistributeLimbTwists(const HumanConstant& human, SkeletonPose& local, SkeletonPose& global);
// The skeleton pose of a (body placement from a; muscles and goals from b when
// given) under the avatar transform x; working takes the pose's value parts,
// folded, with the root and goals in the avatar's space. global is a workspace.
void RetargetToSkeleton(const HumanConstant& human, const HumanPose& a, const HumanPose* b, const xform& x, HumanPose& working, SkeletonPose& local,
                        SkeletonPose& global);
} // namespace gaitrix
