/*
 * Gives skinning one matrix per skeleton node, straight from the animator's scratch output or,
 * while transformsWritten is false, from a resting pose built for the call. The getter checks the
 * avatar data, picks the source and fills in the root's rotation; the caller reads the matrices,
 * then hands the record to the release. Borrowed matrices stay in the animator's buffers and are
 * valid only as long as those are.
 */
#include "Runtime/Animation/Animator/AnimatorSkinningPose.h"

#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"

namespace
{
// The default pose with the root's world pose in node 0, made global.
gaitrix::SkeletonMatrixPose* BuildRestingPose(const AnimatorAvatarData& data, int32_t rootIndex, gaitrix::float4& rootRotation)
{
    const gaitrix::Skeleton* skeleton = data.constant->m_AvatarSkeleton.Get();
    const gaitrix::SkeletonPose* defaults = data.constant->m_DefaultPose.Get();
    gaitrix::memory::GaitrixAllocator allocator(kMemTempJobAlloc);
    gaitrix::SkeletonPose* local = gaitrix::CreateSkeletonPose(skeleton, allocator);
    gaitrix::SkeletonPose* global = gaitrix::CreateSkeletonPose(skeleton, allocator);
    gaitrix::SkeletonMatrixPose* matrices = gaitrix::CreateSkeletonMatrixPose(skeleton, allocator);
    if (local != nullptr && global != nullptr && matrices != nullptr)
    {
        // A default pose with another node count is not copied; node 0 is overwritten below in
        // either case.
        if (defaults != nullptr && defaults->m_Count == local->m_Count)
            gaitrix::SkeletonPoseCopy(defaults, local);
        const Vector3f& t = data.rootPosition;
        const Quaternionf& q = data.rootRotation;
        const Vector3f& s = data.rootScale;
        // Must follow the copy, which fills node 0 too, and precede LocalToGlobal, which carries
        // the root's pose down to its descendants.
        local->m_X[0] = gaitrix::xform{{t.x, t.y, t.z, 0}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1}};
        gaitrix::LocalToGlobal(skeleton, local, global);
        gaitrix::SkeletonPoseToMatrices(global, matrices);
        rootRotation = gaitrix::GlobalRotation(skeleton, local, rootIndex);
    }
    else
    {
        // One failed allocation gives up the whole pose; rootRotation then keeps the caller's
        // value.
        gaitrix::DestroySkeletonMatrixPose(matrices, allocator);
        matrices = nullptr;
    }
    gaitrix::DestroySkeletonPose(global, allocator);
    gaitrix::DestroySkeletonPose(local, allocator);
    return matrices;
}
} // namespace

bool GetAvatarSkeletonPoseForSkinning(const AnimatorAvatarData& data, int32_t rootIndex, AnimatorSkinningPose& pose)
{
    // Emptied first, so that a false return leaves no temporary to free.
    pose = AnimatorSkinningPose();
    if (data.constant == nullptr || data.scratch == nullptr)
        return false;
    const gaitrix::SkeletonMatrixPose* output = data.scratch->m_SkeletonMatrixPose;
    const gaitrix::SkeletonPose* local = data.scratch->m_SkeletonPose;
    const gaitrix::Skeleton* skeleton = data.constant->m_AvatarSkeleton.Get();
    // Equal counts let one node index serve skeleton, local pose and matrices alike: 40 nodes with
    // 39 matrices are refused.
    if (output == nullptr || local == nullptr || skeleton == nullptr || output->m_Count == 0 || output->m_Count != skeleton->m_NodeCount ||
        local->m_Count != skeleton->m_NodeCount)
        return false;
    if (rootIndex < 0 || static_cast<uint32_t>(rootIndex) >= skeleton->m_NodeCount)
        return false;
    if (!data.transformsWritten)
    {
        pose.temporary = BuildRestingPose(data, rootIndex, pose.rootRotation);
        if (pose.temporary == nullptr)
            return false;
        output = pose.temporary;
    }
    else
        pose.rootRotation = gaitrix::GlobalRotation(skeleton, local, rootIndex);
    pose.matrices = output->m_Matrices.Get();
    pose.count = output->m_Count;
    return true;
}

void ReleaseAvatarSkeletonPoseForSkinning(AnimatorSkinningPose& pose)
{
    // Same label as in BuildRestingPose, which allocated the block.
    gaitrix::memory::GaitrixAllocator allocator(kMemTempJobAlloc);
    gaitrix::DestroySkeletonMatrixPose(pose.temporary, allocator);
    // Drops the matrices pointer, which would dangle after the free, and lets a second release
    // find no temporary.
    pose = AnimatorSkinningPose();
}
