#pragma once
// The skeleton pose an animator without transform hierarchy hands the skin
// matrices: one affine matrix per skeleton node in the skeleton's space and
// the rotation of a chosen node in that space. Reads only the avatar data
// set; any thread while no job of the animator writes it.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Float4.h"

namespace gaitrix
{
struct Matrix4;
struct SkeletonMatrixPose;
} // namespace gaitrix
struct AnimatorAvatarData;

struct AnimatorSkinningPose
{
    const gaitrix::Matrix4* matrices = nullptr; // one per skeleton node
    uint32_t count = 0;
    gaitrix::float4 rootRotation{0, 0, 0, 1};    // x, y, z, w
    // A pose built for the call (TempJobAlloc), freed by the release; null
    // when the matrices are the output's own.
    gaitrix::SkeletonMatrixPose* temporary = nullptr;
};

// False without a global skeleton pose in the set, or for a root index
// outside the skeleton. Before the transforms were first written the pose is
// the avatar's default pose under the root's recorded world pose.
bool GetAvatarSkeletonPoseForSkinning(const AnimatorAvatarData& data, int32_t rootIndex, AnimatorSkinningPose& pose);
// Frees a temporary pose and empties the record; nothing to do otherwise.
void ReleaseAvatarSkeletonPoseForSkinning(AnimatorSkinningPose& pose);
