/*
 * Builds and tears down the data set that ties an animator to an avatar, and answers two questions
 * about an avatar's skeleton. Creation starts from a release, picks a borrowed or a generated
 * constant, then allocates the per-animator blocks from it; a failure on the way leaves the set
 * empty. The ownsConstant flag carries the ownership decision from creation to release. The
 * skeleton helpers are independent of the set and work only on what they are passed.
 */
#include "Runtime/Animation/Animator/AnimatorAvatarData.h"

#include <algorithm>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

bool CreateAnimatorAvatarData(AnimatorAvatarData& data, const gaitrix::AvatarConstant* avatarConstant, bool hasTransformHierarchy,
                              gaitrix::memory::Allocator& allocator)
{
    ReleaseAnimatorAvatarData(data, allocator);
    if (avatarConstant != nullptr)
    {
        // The avatar's constant is borrowed: ownsConstant stays false from the release above, so
        // releasing the set later leaves the constant alone. The const_cast is there because the
        // same field also holds a generated constant, which the set must be able to destroy.
        data.constant = const_cast<gaitrix::AvatarConstant*>(avatarConstant);
    }
    else if (hasTransformHierarchy)
    {
        data.constant = gaitrix::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, gaitrix::XformIdentity(), allocator);
        data.ownsConstant = data.constant != nullptr;
    }
    if (data.constant == nullptr)
        return false;
    data.input = gaitrix::CreateAvatarFrameInput(data.constant, allocator);
    data.memory = gaitrix::CreateAvatarMemory(data.constant, allocator);
    data.scratch = gaitrix::CreateAvatarScratch(data.constant, hasTransformHierarchy, allocator);
    data.output = gaitrix::CreateAvatarPoseOutput(data.constant, allocator);
    // The four allocations are checked together, so some may have succeeded when one fails. The
    // release frees those and a generated constant too, and may pass on null pointers for the
    // rest.
    if (data.input == nullptr || data.memory == nullptr || data.scratch == nullptr || data.output == nullptr)
    {
        ReleaseAnimatorAvatarData(data, allocator);
        return false;
    }
    return true;
}

void ReleaseAnimatorAvatarData(AnimatorAvatarData& data, gaitrix::memory::Allocator& allocator)
{
    gaitrix::DestroyAvatarPoseOutput(data.output, allocator);
    gaitrix::DestroyAvatarScratch(data.scratch, allocator);
    allocator.Free(data.memory);
    allocator.Free(data.input);
    if (data.ownsConstant)
        gaitrix::DestroyAvatarConstant(data.constant, allocator);
    // Assigning a fresh set nulls the pointers and clears ownsConstant, so a second release has
    // nothing left to free. It also restores the identity root pose and sets forceUpdate again.
    data = AnimatorAvatarData();
}

void BuildSkeletonNodeBindings(const gaitrix::Skeleton* skeleton, const gaitrix::ValueArrayConstant* values, dynamic_array<int32_t>& bindings)
{
    bindings.clear();
    if (skeleton == nullptr || skeleton->m_NodeCount == 0)
        return;
    // The table is flat, three entries per node: node 2's rotation slot is at 2 * 3 + 1 = 7.
    bindings.resize_initialized(size_t(skeleton->m_NodeCount) * 3, -1);
    // Nodes past the end of the ID array cannot be matched and keep -1 in their three entries.
    const uint32_t ids = std::min(skeleton->m_NodeCount, skeleton->m_NodeIDCount);
    for (uint32_t v = 0; values != nullptr && v < values->m_Count; ++v)
    {
        const gaitrix::ValueConstant& value = values->m_ValueArray[v];
        const int32_t component = value.m_Type == gaitrix::kPositionType ? 0 : value.m_Type == gaitrix::kQuaternionType ? 1
                                                                             : value.m_Type == gaitrix::kScaleType        ? 2
                                                                                                                          : -1;
        if (component < 0)
            continue;
        for (uint32_t node = 0; node < ids; ++node)
        {
            // The first value of a kind for a node binds it.
            int32_t& slot = bindings[size_t(node) * 3 + size_t(component)];
            if (skeleton->m_NodeIDs[node] == value.m_ID && slot == -1)
                slot = static_cast<int32_t>(value.m_Index);
        }
    }
}

const gaitrix::SkeletonPose* AvatarRestPose(const gaitrix::AvatarConstant& constant)
{
    const gaitrix::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const gaitrix::SkeletonPose* pose = !constant.m_DefaultPose.IsNull() ? constant.m_DefaultPose.Get() : constant.m_AvatarSkeletonPose.Get();
    // The count is checked on the pose already chosen: a default pose of the wrong size gives null
    // and does not fall back to the skeleton pose.
    return skeleton != nullptr && pose != nullptr && pose->m_Count == skeleton->m_NodeCount ? pose : nullptr;
}
