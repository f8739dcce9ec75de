/*
 * Builds, copies, resets and frees the records that avatar evaluation works on, with the memory
 * taken from the allocator passed in. The create functions return null when the record itself
 * cannot be allocated, and the destroy functions accept null and free the nested blocks before the
 * record whose fields point to them. Which nested blocks exist depends on flags and on whether the
 * avatar has a human, so a null member means that part is not in use. The copy functions take the
 * same kind of flags and must be called with ones that match how both records were created.
 */
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"

#include <algorithm>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
namespace
{
// A null skeleton counts as having no nodes, so callers can size arrays and test for work without
// a null check of their own.
uint32_t NodeCount(const Skeleton* skeleton) { return skeleton != nullptr ? skeleton->m_NodeCount : 0; }

// One entry per node of from: the node of to with the same ID, or -1.
int32_t* BuildIndices(const Skeleton* from, const Skeleton* to, memory::Allocator& allocator)
{
    // If the IDs of from are 10, 20, 30 and those of to are 30, 10, the result is 1, -1, 0. With
    // no target skeleton there is nothing to match, and the whole array is -1.
    const uint32_t count = NodeCount(from);
    int32_t* indices = allocator.ConstructArray<int32_t>(count);
    if (indices == nullptr)
        return nullptr;
    if (to != nullptr)
        SkeletonBuildIndexArray(indices, from, to);
    else
        std::fill_n(indices, count, -1);
    return indices;
}

// Returns null when the allocation fails; callers store that result unchecked, so the member then
// reads like a pose that was not asked for.
HumanPose* CreateHumanPose(memory::Allocator& allocator)
{
    HumanPose* pose = allocator.Construct<HumanPose>();
    if (pose != nullptr)
        HumanPose::Init(*pose);
    return pose;
}

RootMotionOutput* CreateRootMotionOutput(memory::Allocator& allocator)
{
    RootMotionOutput* output = allocator.Construct<RootMotionOutput>();
    if (output != nullptr)
        ResetRootMotionOutput(output);
    return output;
}

// Copies the body's share of the root motion. The foot fields and pivotXZWeight are left to
// CopyRootMotion, which copies them under other conditions, and dst keeps its own deltaTime.
void CopyRootMotionPart(const RootMotionOutput& src, RootMotionOutput& dst)
{
    dst.velocity = src.velocity;
    dst.angularVelocity = src.angularVelocity;
    dst.bodyX = src.bodyX;
    dst.motionX = src.motionX;
    dst.motionStartX = src.motionStartX;
    dst.motionStopX = src.motionStopX;
    dst.gravityWeight = src.gravityWeight;
    dst.extraX = src.extraX;
}
} // namespace

AvatarConstant* CreateAvatarConstant(const Skeleton* avatarSkeleton, const SkeletonPose* avatarSkeletonPose, const SkeletonPose* defaultPose,
                                     const HumanConstant* human, const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    // The destroy functions read members that a create function may not have set, so this code
    // relies on Construct leaving those null.
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    if (constant == nullptr)
        return nullptr;
    // The casts only fit the pointers to the field types; nothing here writes through them. The
    // constant refers to the caller's objects, which must therefore outlive it.
    constant->m_AvatarSkeleton = const_cast<Skeleton*>(avatarSkeleton);
    constant->m_AvatarSkeletonPose = const_cast<SkeletonPose*>(avatarSkeletonPose);
    constant->m_DefaultPose = const_cast<SkeletonPose*>(defaultPose);
    constant->m_Human = const_cast<HumanConstant*>(human);
    constant->m_RootMotionSkeleton = const_cast<Skeleton*>(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;

    // A human takes precedence: the root-motion index map is built only when there is no human and
    // a bone is named, with -1 meaning no bone.
    if (human != nullptr)
    {
        const Skeleton* humanSkeleton = human->m_Skeleton.Get();
        constant->m_HumanSkeletonIndexCount = NodeCount(humanSkeleton);
        int32_t* indices = BuildIndices(humanSkeleton, avatarSkeleton, allocator);
        constant->m_HumanSkeletonIndices = indices;
        // The reverse map has one entry per avatar node, not per human node, so its count comes
        // from the avatar's skeleton. Swapping the two counts would overrun an array whenever the
        // skeletons differ in size.
        const uint32_t avatarCount = NodeCount(avatarSkeleton);
        constant->m_HumanSkeletonReverseIndexCount = avatarCount;
        int32_t* reverse = allocator.ConstructArray<int32_t>(avatarCount);
        constant->m_HumanSkeletonReverseIndices = reverse;
        if (reverse != nullptr)
        {
            // The reverse map is derived from the forward one. Without that, every avatar node is
            // marked as having no human node.
            if (indices != nullptr)
                SkeletonBuildReverseIndexArray(reverse, indices, humanSkeleton, avatarSkeleton);
            else
                std::fill_n(reverse, avatarCount, -1);
        }
    }
    else if (rootMotionBoneIndex != -1)
    {
        constant->m_RootMotionSkeletonIndexCount = NodeCount(rootMotionSkeleton);
        constant->m_RootMotionSkeletonIndices = BuildIndices(rootMotionSkeleton, avatarSkeleton, allocator);
    }
    return constant;
}

// The index arrays are freed first because their pointers are read from the record itself.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Free(constant->m_RootMotionSkeletonIndices.Get());
    allocator.Free(constant->m_HumanSkeletonReverseIndices.Get());
    allocator.Free(constant->m_HumanSkeletonIndices.Get());
    allocator.Free(constant);
}

AvatarFrameInput* CreateAvatarFrameInput(const AvatarConstant*, memory::Allocator& allocator)
{
    AvatarFrameInput* input = allocator.Construct<AvatarFrameInput>();
    if (input == nullptr)
        return nullptr;
    // -1 stands for no target. The feet pivot value is a factor on the pivot correction in
    // EvaluateAvatarRootMotion, so 1 applies it in full and 0 turns it off.
    input->m_TargetIndex = -1;
    input->m_Reserved = 1.0f;
    input->m_FeetPivotActive = 1.0f;
    return input;
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& allocator)
{
    AvatarMemory* memory = allocator.Construct<AvatarMemory>();
    if (memory == nullptr)
        return nullptr;
    memory->m_AvatarX = XformIdentity();
    memory->m_LeftFootX = XformIdentity();
    memory->m_RightFootX = XformIdentity();
    // Halfway between the feet, the same value EvaluateAvatarRootMotion falls back to when neither
    // foot moves.
    memory->m_PivotWeight = 0.5f;
    // While this is set, the evaluation steps ignore the remembered pivot and feet, which hold no
    // earlier frame yet. ClearFirstEvaluation drops it once time has advanced.
    memory->m_FirstEval = true;
    return memory;
}

AvatarPoseOutput* CreateAvatarPoseOutput(const AvatarConstant* constant, memory::Allocator& allocator)
{
    AvatarPoseOutput* output = allocator.Construct<AvatarPoseOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_MotionX = XformIdentity();
    const HumanConstant* human = constant->m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // These poses are laid out for the human's skeleton, not the avatar's. Without an avatar
    // skeleton or human nodes they stay null, and the retarget, IK and write steps then return
    // early.
    if (!constant->m_AvatarSkeleton.IsNull() && NodeCount(humanSkeleton) != 0)
    {
        output->m_SkeletonPose = CreateSkeletonPose(humanSkeleton, allocator);
        output->m_SkeletonPoseA = CreateSkeletonPose(humanSkeleton, allocator);
        output->m_SkeletonPoseB = CreateSkeletonPose(humanSkeleton, allocator);
    }
    return output;
}

void DestroyAvatarPoseOutput(AvatarPoseOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroySkeletonPose(output->m_SkeletonPoseB, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseA, allocator);
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    allocator.Free(output);
}

// The values, their mask and the root motion are not made here; AttachAvatarScratchValues adds
// them and DetachAvatarScratchValues can remove them while the poses live on.
AvatarScratch* CreateAvatarScratch(const AvatarConstant* constant, bool keepsTransformHierarchy, memory::Allocator& allocator)
{
    AvatarScratch* scratch = allocator.Construct<AvatarScratch>();
    if (scratch == nullptr)
        return nullptr;
    const Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    const bool hasHuman = !constant->m_Human.IsNull();
    if (NodeCount(skeleton) != 0)
    {
        // When the transform hierarchy is kept, no matrix pose is made, and the local pose is made
        // only for a human, whose result WriteAvatarSkeletonPose writes into it.
        if (!keepsTransformHierarchy)
        {
            scratch->m_SkeletonPose = CreateSkeletonPose(skeleton, allocator);
            scratch->m_SkeletonMatrixPose = CreateSkeletonMatrixPose(skeleton, allocator);
        }
        else if (hasHuman)
        {
            scratch->m_SkeletonPose = CreateSkeletonPose(skeleton, allocator);
        }
    }
    if (hasHuman)
    {
        scratch->m_HumanPose = CreateHumanPose(allocator);
        scratch->m_HumanPoseBase = CreateHumanPose(allocator);
    }
    return scratch;
}

// Overwrites the three pointers without freeing what they held, so a scratch that already has
// values must be detached first. Without rootMotion the member is left as it was, and a null one
// makes the root motion steps do nothing.
void AttachAvatarScratchValues(AvatarScratch* scratch, bool rootMotion, const ValueArrayConstant* values, memory::Allocator& allocator)
{
    if (rootMotion)
        scratch->m_RootMotion = CreateRootMotionOutput(allocator);
    scratch->m_Values = CreateValueArray(values, allocator);
    scratch->m_ValueMask = CreateValueArrayMask(values, allocator);
}

void DetachAvatarScratchValues(AvatarScratch* scratch, memory::Allocator& allocator)
{
    allocator.Free(scratch->m_RootMotion);
    DestroyValueArray(scratch->m_Values, allocator);
    DestroyValueArrayMask(scratch->m_ValueMask, allocator);
    // Clearing the pointers matters because DestroyAvatarScratch frees the same three members, and
    // they would otherwise be freed twice.
    scratch->m_RootMotion = nullptr;
    scratch->m_Values = nullptr;
    scratch->m_ValueMask = nullptr;
}

// Works with values attached or detached, so no detach is needed first.
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    DestroyValueArray(scratch->m_Values, allocator);
    DestroyValueArrayMask(scratch->m_ValueMask, allocator);
    DestroySkeletonPose(scratch->m_SkeletonPose, allocator);
    DestroySkeletonMatrixPose(scratch->m_SkeletonMatrixPose, allocator);
    allocator.Free(scratch->m_RootMotion);
    allocator.Free(scratch->m_HumanPoseBase);
    allocator.Free(scratch->m_HumanPose);
    allocator.Free(scratch);
}

AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant* values, bool rootMotion, bool human, bool singleHumanPose,
                                               memory::Allocator& allocator)
{
    AnimationNodeOutput* output = allocator.Construct<AnimationNodeOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Values = CreateValueArray(values, allocator);
    output->m_ValueMask = CreateValueArrayMask(values, allocator);
    // A human needs the root motion record even when root motion is off, because the foot
    // transforms and speeds are kept in it.
    if (rootMotion || human)
        output->m_RootMotion = CreateRootMotionOutput(allocator);
    if (human)
    {
        output->m_HumanPose = CreateHumanPose(allocator);
        // With a single human pose the base stays null, which CopyHumanPoses and ResetHumanPoses
        // check for.
        if (!singleHumanPose)
            output->m_HumanPoseBase = CreateHumanPose(allocator);
    }
    return output;
}

void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    DestroyValueArrayMask(output->m_ValueMask, allocator);
    allocator.Free(output->m_RootMotion);
    allocator.Free(output->m_HumanPoseBase);
    allocator.Free(output->m_HumanPose);
    allocator.Free(output);
}

// dst must already have its own arrays and poses, as contents are copied and no pointers are
// replaced. m_Status stays as dst had it.
void CopyAnimationNodeOutput(const AnimationNodeOutput* src, AnimationNodeOutput* dst, bool rootMotion, bool human,
                             const HumanPoseMask& mask)
{
    ValueArrayCopy(src->m_Values, dst->m_Values);
    CopyValueMask(src->m_ValueMask, dst->m_ValueMask);
    CopyRootMotion(src, dst, rootMotion, human, mask);
    if (human)
        CopyHumanPoses(src, dst, mask);
}

void CopyRootMotion(const AnimationNodeOutput* src, AnimationNodeOutput* dst, bool rootMotion, bool human, const HumanPoseMask& mask)
{
    // An output created without either flag has no root motion record, so this test must come
    // before the pointers are dereferenced.
    if (!rootMotion && !human)
        return;
    const RootMotionOutput& from = *src->m_RootMotion;
    RootMotionOutput& to = *dst->m_RootMotion;
    // Root motion takes the body part regardless of the mask; for a human alone it depends on the
    // root bit. With rootMotion false, human true and a mask of only the left foot goal, the left
    // foot's four fields and pivotXZWeight are copied and the rest of dst is kept.
    if (rootMotion || mask.Test(HumanPoseMask::kRootBit))
        CopyRootMotionPart(from, to);
    if (!human)
        return;
    if (mask.HasLeftFootGoal())
    {
        to.leftFootX = from.leftFootX;
        to.leftFootDeltaX = from.leftFootDeltaX;
        to.leftFootSpeedT = from.leftFootSpeedT;
        to.leftFootSpeedQ = from.leftFootSpeedQ;
    }
    if (mask.HasRightFootGoal())
    {
        to.rightFootX = from.rightFootX;
        to.rightFootDeltaX = from.rightFootDeltaX;
        to.rightFootSpeedT = from.rightFootSpeedT;
        to.rightFootSpeedQ = from.rightFootSpeedQ;
    }
    // Belongs to both feet at once, so it is copied for any human, whichever goals the mask holds.
    to.pivotXZWeight = from.pivotXZWeight;
}

void CopyHumanPoses(const AnimationNodeOutput* src, AnimationNodeOutput* dst, const HumanPoseMask& mask)
{
    HumanPose::CopyMasked(*dst->m_HumanPose, *src->m_HumanPose, mask);
    // The test looks at dst only: a dst with a base pose needs a src that has one too.
    if (dst->m_HumanPoseBase != nullptr)
        HumanPose::CopyMasked(*dst->m_HumanPoseBase, *src->m_HumanPoseBase, mask);
}

// The status is cleared even when the output has no root motion record.
void ResetRootMotion(AnimationNodeOutput* output)
{
    if (output->m_RootMotion != nullptr)
        ResetRootMotionOutput(output->m_RootMotion);
    output->m_Status = 0;
}

void ResetHumanPoses(AnimationNodeOutput* output)
{
    if (output->m_HumanPose != nullptr)
        HumanPose::SetIdentity(*output->m_HumanPose);
    if (output->m_HumanPoseBase != nullptr)
        HumanPose::SetIdentity(*output->m_HumanPoseBase);
    output->m_Reserved = 0;
}

// Also used to give a new record its first values, so it sets each field. With a deltaTime of zero
// the deltas computed from this record are no movement and no rotation.
void ResetRootMotionOutput(RootMotionOutput* output)
{
    const float4 zero{0, 0, 0, 0};
    output->deltaTime = 0;
    output->velocity = zero;
    output->angularVelocity = zero;
    // Transforms are reset to identity rather than zero, since a zero quaternion is no rotation
    // and a zero scale would collapse what it is applied to.
    for (xform* x : {&output->bodyX, &output->motionX, &output->motionStartX, &output->motionStopX, &output->leftFootX, &output->rightFootX,
                     &output->leftFootDeltaX, &output->rightFootDeltaX, &output->extraX})
        *x = XformIdentity();
    output->leftFootSpeedT = 0;
    output->leftFootSpeedQ = 0;
    output->rightFootSpeedT = 0;
    output->rightFootSpeedQ = 0;
    output->gravityWeight = 0;
    output->pivotXZWeight = 0;
}
} // namespace gaitrix
