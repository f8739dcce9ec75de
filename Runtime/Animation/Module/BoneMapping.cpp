/*
 * Translates bone path hashes into node indices of an animator's avatar skeleton, and holds the
 * access table through which the module interface reads an animator. The mapping works on a plain
 * source struct, so it does not need the animator itself.
 */
#include "Runtime/Animation/Module/BoneMapping.h"

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// The pointer is kept, not the table's content, so the table must live for as long as it is
// installed.
const AnimatorModuleAccess* s_AnimatorAccess = nullptr;
}

void SetAnimatorModuleAccess(const AnimatorModuleAccess* access) { s_AnimatorAccess = access; }
const AnimatorModuleAccess* GetAnimatorModuleAccess() { return s_AnimatorAccess; }

bool MapBoneHashesToAvatarSkeleton(const AnimatorBoneMappingSource& source, const uint32_t* boneHashes, int32_t count, int16_t* outIndices)
{
    if (source.hasTransformHierarchy)
        return false;
    const gaitrix::Skeleton* skeleton = source.avatarConstant != nullptr ? source.avatarConstant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t node = gaitrix::SkeletonFindNode(skeleton, boneHashes[i]);
        // The result is stored before it is tested, so a missing second hash of three leaves -1 in
        // slot 1 and slot 2 untouched.
        outIndices[i] = static_cast<int16_t>(node);
        if (node == -1)
        {
            ErrorStringObject(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in "
                                     "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                                     source.avatarName != nullptr ? source.avatarName : "NULL"),
                              source.avatarInstanceID);
            return false;
        }
    }
    return true;
}
