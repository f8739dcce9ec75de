#include "Runtime/Animation/Animator/AnimatorAvatarData.h"

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"

bool CreateAnimatorAvatarData(AnimatorAvatarData& data, const gaitrix::AvatarConstant* avatarConstant, bool hasTransformHierarchy,
                              gaitrix::memory::Allocator& allocator)
{
    ReleaseAnimatorAvatarData(data, allocator);
    if (avatarConstant != nullptr)
    {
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
    data = AnimatorAvatarData();
}
