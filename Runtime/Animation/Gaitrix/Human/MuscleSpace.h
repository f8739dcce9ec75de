#pragma once
// Muscle space: a skeleton node's local rotation and its three muscle values
// (x the twist about the bone axis, y and z the swings), converted through
// the node's muscle frame. Plain functions inside one animator's job; node
// and frame indices are trusted, nothing allocates.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"
#include "Runtime/Animation/Gaitrix/Math/Float4.h"

namespace gaitrix
{
struct Skeleton;
struct SkeletonPose;

enum MuscleDecomposition : int32_t
{
    kMuscleCombined = 0,
    kMuscleSwingTwist = 1,
    kMuscleTwistSwing = 2,
    kMuscleEulerZYX = 3,
};

// Per body bone the body muscle (an index into the human pose's muscles)
// that fills its muscle vector's z, y and x lanes; -1 leaves the lane 0.
struct BoneMuscleSlot
{
    int8_t z, y, x;
};
const BoneMuscleSlot& GetBoneMuscleSlots(int32_t bone);

// Muscle values to angles and back, per lane, by the limit on the value's
// side (a limit of the other sign passes the value through, a zero one gives 0).
float4 LimitUnproject(const float4& m, const float4& limitMin, const float4& limitMax);
float4 LimitProject(const float4& angles, const float4& limitMin, const float4& limitMax);

// Writes the node's local rotation in pose; translation and scale stay. The
// Euler decomposition reads the values as radians, without limits or signs,
// while RotationToMuscles divides the angles by the limits: that pair is not
// an inverse.
void MusclesToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& m, int32_t node);
// The muscle vector (x, y, z, 0) of the node's local rotation in pose.
float4 RotationToMuscles(const Skeleton* skeleton, const SkeletonPose* pose, int32_t node);
// The new rotation turned about its own bone axis until the axis is the old
// rotation's; unchanged for a node without a muscle frame. Opposite axes turn
// half a turn about an axis perpendicular to them.
float4 KeepBoneAxis(const Skeleton* skeleton, const float4& oldRotation, const float4& newRotation, int32_t node);
} // namespace gaitrix
