/*
 * Walks the skeletons, poses, masks, value arrays, human and avatar of an asset and tests their
 * pointers, counts and indices through a ConstantChecker. CheckAvatarConstant is the widest walk:
 * it takes node counts from the skeletons first, holds the poses and index maps to those counts,
 * and calls CheckHumanConstant for a human that has nodes. The functions report nothing
 * themselves; the first failure stays in the checker, whose later tests then fail at once. An
 * array pointer that comes back null stands for an empty or refused array, and its elements are
 * not read.
 */
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"

#include <cstring>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace gaitrix
{
namespace
{
// The bones the retargeting and the inverse kinematics read without a test.
const int kRequiredBones[] = {kHips,         kLeftUpperLeg,  kRightUpperLeg, kLeftLowerLeg,  kRightLowerLeg, kLeftFoot,
                              kRightFoot,    kSpine,         kHead,          kLeftUpperArm,  kRightUpperArm, kLeftLowerArm,
                              kRightLowerArm, kLeftHand,     kRightHand};

// A flag read as its byte: a damaged blob may hold any value there.
bool FlagByte(const bool& flag)
{
    // Loading a bool whose byte is neither 0 nor 1 is undefined behaviour, so the byte is copied
    // out instead. A byte of 2 then counts as set.
    uint8_t byte;
    std::memcpy(&byte, &flag, 1);
    return byte != 0;
}

// Callers pass the result of ConstantChecker::Array as indices, so null means an empty array or a
// failure already recorded, and the loop does not run. An entry of -1 passes, since Index is
// optional by default.
void CheckIndices(ConstantChecker& checker, const int32_t* indices, uint32_t count, uint32_t tableSize, const char* field)
{
    for (uint32_t i = 0; i < count && indices != nullptr; ++i)
    {
        if (!checker.Index(indices[i], tableSize, field))
            return;
    }
}

void CheckHand(ConstantChecker& checker, const HumanHand* hand, uint32_t nodeCount, const char* field)
{
    if (hand == nullptr)
        return;
    // A finger without a node holds -1 and passes; other entries must lie below nodeCount.
    for (int32_t node : hand->fingerNode)
    {
        if (!checker.Index(node, nodeCount, field))
            return;
    }
}

// Gives the node count that later checks may rely on. It is 0 for an absent skeleton and after any
// failure, so a count from a damaged skeleton is not used as a table size.
uint32_t CheckedNodeCount(ConstantChecker& checker, const Skeleton* skeleton, const char* field)
{
    if (skeleton == nullptr)
        return 0;
    CheckSkeleton(checker, *skeleton, field);
    return checker.Failed() ? 0 : skeleton->m_NodeCount;
}

// An absent pose passes. One that is present must have exactly nodeCount transforms.
void CheckOptionalPose(ConstantChecker& checker, const OffsetPtr<SkeletonPose>& pose, uint32_t nodeCount, const char* field)
{
    if (const SkeletonPose* target = checker.Target(pose, field))
        CheckSkeletonPose(checker, *target, nodeCount, field);
}
} // namespace

void CheckSkeleton(ConstantChecker& checker, const Skeleton& skeleton, const char* field)
{
    const SkeletonNode* nodes = checker.Array(skeleton.m_NodeCount, skeleton.m_Nodes, field);
    checker.Count(skeleton.m_NodeIDCount, skeleton.m_NodeCount, field);
    checker.Array(skeleton.m_NodeIDCount, skeleton.m_NodeIDs, field);
    checker.Array(skeleton.m_AxesCount, skeleton.m_Axes, field);
    // Failed also covers the ID and axes arrays tested above, so the loop starts only when all of
    // them fit. A skeleton with no nodes ends here without an error if its ID count is 0 too and
    // its axes fit.
    if (checker.Failed() || nodes == nullptr)
        return;
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        const int32_t parent = nodes[i].parentIndex;
        // Node 0 must be the root with parent -1, and each later node needs a parent with a lower
        // index: for node 3, parents 0 to 2 pass while 3 and -1 fail. A walk up the parents
        // therefore ends at the root, and a pass in index order meets a parent before its
        // children.
        if (i == 0 ? parent != -1 : (parent < 0 || static_cast<uint32_t>(parent) >= i))
        {
            checker.Fail(field, FormatString("node %u has parent %d, not a node before it", i, parent).c_str());
            return;
        }
        if (!checker.Index(nodes[i].axesIndex, skeleton.m_AxesCount, field))
            return;
    }
}

void CheckSkeletonPose(ConstantChecker& checker, const SkeletonPose& pose, uint32_t nodeCount, const char* field)
{
    // The count must match exactly, because code that walks the skeleton uses the same node index
    // in the pose.
    checker.Count(pose.m_Count, nodeCount, field);
    checker.Array(pose.m_Count, pose.m_X, field);
}

void CheckSkeletonMask(ConstantChecker& checker, const SkeletonMask& mask, const char* field)
{
    checker.Array(mask.m_Count, mask.m_Data, field);
}

void CheckHumanConstant(ConstantChecker& checker, const HumanConstant& human, const char* field)
{
    // The record's own bytes must lie inside the blob before any of its fields is read, so a
    // failure here ends the check.
    if (!checker.Record(&human, field))
        return;
    const Skeleton* skeleton = checker.Required(human.m_Skeleton, "the human's skeleton");
    const uint32_t nodeCount = CheckedNodeCount(checker, skeleton, "the human's skeleton");
    if (const SkeletonPose* pose = checker.Required(human.m_SkeletonPose, "the human's skeleton pose"))
        CheckSkeletonPose(checker, *pose, nodeCount, "the human's skeleton pose");
    const HumanHand* left = checker.Target(human.m_LeftHand, "the human's left hand");
    const HumanHand* right = checker.Target(human.m_RightHand, "the human's right hand");
    // A set flag needs its hand. The pointer is also null when Target refused it, and then Fail
    // leaves the earlier, more exact error in place. A hand whose flag is clear still has its
    // nodes checked below.
    if (FlagByte(human.hasLeftHand) && left == nullptr)
        checker.Fail("the human's left hand", "is missing");
    if (FlagByte(human.hasRightHand) && right == nullptr)
        checker.Fail("the human's right hand", "is missing");
    CheckHand(checker, left, nodeCount, "the human's left hand");
    CheckHand(checker, right, nodeCount, "the human's right hand");
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        checker.Index(human.humanBoneNode[bone], nodeCount, "the human's bone nodes");
    // The loop above let -1 through for unmapped bones. This one refuses it for the required bones
    // and puts the bone's name in the error. The hips are among them, so once both loops pass, the
    // hips' entry is a valid node index for the parent test below.
    for (int bone : kRequiredBones)
        checker.Index(human.humanBoneNode[bone], nodeCount, GetHumanBoneName(bone), false);
    // The retargeting hangs the hips from the skeleton's root.
    if (!checker.Failed() && skeleton->m_Nodes[human.humanBoneNode[kHips]].parentIndex != 0)
        checker.Fail("Hips", "is not a child of the skeleton's root");
}

void CheckAvatarConstant(ConstantChecker& checker, const AvatarConstant& avatar)
{
    if (!checker.Record(&avatar, "the avatar"))
        return;
    const Skeleton* skeleton = checker.Target(avatar.m_AvatarSkeleton, "the avatar skeleton");
    // Without an avatar skeleton the count is 0: a pose that is present must then be empty, and an
    // index into the avatar's nodes can only be -1.
    const uint32_t nodeCount = CheckedNodeCount(checker, skeleton, "the avatar skeleton");
    CheckOptionalPose(checker, avatar.m_AvatarSkeletonPose, nodeCount, "the avatar skeleton pose");
    CheckOptionalPose(checker, avatar.m_DefaultPose, nodeCount, "the default pose");
    checker.Array(avatar.m_SkeletonNameIDCount, avatar.m_SkeletonNameIDs, "the skeleton name IDs");

    uint32_t humanNodeCount = 0;
    const HumanConstant* human = checker.Target(avatar.m_Human, "the human");
    // The file form always holds a human: a generic avatar's is a default
    // one, whose skeleton has no node, and stands for none (as for
    // IsHumanoidAvatar); its default hands name nodes of no table.
    // A pointer outside the blob has failed the check already.
    const Skeleton* humanSkeleton = human != nullptr ? checker.Target(human->m_Skeleton, "the human's skeleton") : nullptr;
    if (humanSkeleton == nullptr || humanSkeleton->m_NodeCount == 0)
        human = nullptr;
    if (human != nullptr)
    {
        CheckHumanConstant(checker, *human, "the human");
        // The two maps run in opposite directions. With 20 human nodes in an avatar of 50, the
        // index map needs 20 entries, each below 50 or -1, and the reverse map needs 50 entries,
        // each below 20 or -1.
        humanNodeCount = checker.Failed() ? 0 : human->m_Skeleton->m_NodeCount;
        checker.Count(avatar.m_HumanSkeletonIndexCount, humanNodeCount, "the human skeleton index map");
        checker.Count(avatar.m_HumanSkeletonReverseIndexCount, nodeCount, "the human skeleton reverse index map");
    }
    // The entries are tested with or without a human. Without one the map lengths are not
    // compared, and humanNodeCount is 0, so the reverse map may hold nothing but -1.
    CheckIndices(checker, checker.Array(avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndices, "the human skeleton index map"),
                 avatar.m_HumanSkeletonIndexCount, nodeCount, "the human skeleton index map");
    CheckIndices(checker,
                 checker.Array(avatar.m_HumanSkeletonReverseIndexCount, avatar.m_HumanSkeletonReverseIndices,
                               "the human skeleton reverse index map"),
                 avatar.m_HumanSkeletonReverseIndexCount, humanNodeCount, "the human skeleton reverse index map");

    checker.Index(avatar.m_RootMotionBoneIndex, nodeCount, "the root-motion bone");
    const Skeleton* rootMotion = checker.Target(avatar.m_RootMotionSkeleton, "the root-motion skeleton");
    const uint32_t rootMotionCount = CheckedNodeCount(checker, rootMotion, "the root-motion skeleton");
    CheckOptionalPose(checker, avatar.m_RootMotionSkeletonPose, rootMotionCount, "the root-motion skeleton pose");
    // This map may be left empty even when the root-motion skeleton has nodes. If it has entries,
    // there must be one per root-motion node, each naming an avatar node or -1.
    if (avatar.m_RootMotionSkeletonIndexCount != 0)
        checker.Count(avatar.m_RootMotionSkeletonIndexCount, rootMotionCount, "the root-motion skeleton index map");
    CheckIndices(checker,
                 checker.Array(avatar.m_RootMotionSkeletonIndexCount, avatar.m_RootMotionSkeletonIndices, "the root-motion skeleton index map"),
                 avatar.m_RootMotionSkeletonIndexCount, nodeCount, "the root-motion skeleton index map");
}

namespace
{
// Counts a constant's values by kind. For returns the address of the counter, so one lookup serves
// both to add to it and to read it as a limit. Bools and triggers share a counter because both
// take their slots from the bool values. An unknown type gives null and is neither counted nor
// checked.
struct SlotCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;

    uint32_t* For(uint32_t type)
    {
        switch (type)
        {
            case kPositionType: return &positions;
            case kQuaternionType: return &quaternions;
            case kScaleType: return &scales;
            case kFloatType: return &floats;
            case kIntType: return &ints;
            case kBoolType:
            case kTriggerType: return &bools;
            default: return nullptr;
        }
    }
};

// Reads the value array without a test, so its storage must already have passed
// ConstantChecker::Array.
SlotCounts CountSlots(const ValueArrayConstant& constant)
{
    SlotCounts counts;
    const ValueConstant* values = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        if (uint32_t* count = counts.For(values[i].m_Type))
            ++*count;
    }
    return counts;
}
} // namespace

void CheckValueArrayConstant(ConstantChecker& checker, const ValueArrayConstant& constant, const char* field)
{
    const ValueConstant* values = checker.Array(constant.m_Count, constant.m_ValueArray, field);
    if (values == nullptr)
        return;
    // All values are counted before any index is tested, since a slot may be numbered higher than
    // the values of its kind met so far.
    SlotCounts counts = CountSlots(constant);
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        if (const uint32_t* count = counts.For(values[i].m_Type))
        {
            // The slot must lie below the number of values of its kind: with three floats, 0 to 2
            // pass and 3 fails. An index that turns negative in the cast fails too, -1 included,
            // because a value must have a slot. Two values may name the same slot.
            if (!checker.Index(static_cast<int32_t>(values[i].m_Index), *count, field, false))
                return;
        }
    }
}

void CheckValueArray(ConstantChecker& checker, const ValueArray& values, const ValueArrayConstant* constant, const char* field)
{
    checker.Array(values.m_PositionCount, values.m_PositionValues, field);
    checker.Array(values.m_QuaternionCount, values.m_QuaternionValues, field);
    checker.Array(values.m_ScaleCount, values.m_ScaleValues, field);
    checker.Array(values.m_FloatCount, values.m_FloatValues, field);
    checker.Array(values.m_IntCount, values.m_IntValues, field);
    checker.Array(values.m_BoolCount, values.m_BoolValues, field);
    if (constant == nullptr || checker.Failed())
        return;
    // CheckValueArrayConstant keeps each slot below its kind's count, so arrays at least that long
    // hold every slot of a constant that passed it. Longer arrays are accepted. The constant is
    // not checked here and must have passed before.
    const SlotCounts needed = CountSlots(*constant);
    if (values.m_PositionCount < needed.positions || values.m_QuaternionCount < needed.quaternions || values.m_ScaleCount < needed.scales ||
        values.m_FloatCount < needed.floats || values.m_IntCount < needed.ints || values.m_BoolCount < needed.bools)
        checker.Fail(field, "holds fewer values than its constant numbers");
}

// AcceptConstant passes the checker's kept error, so the log names the first failure even when
// several fields are damaged.
void LogRefusedConstant(const char* kind, const char* assetName, const core::string& problem)
{
    ErrorString(FormatString("The %s of '%s' is damaged (%s) and is not loaded", kind, assetName, problem.c_str()).c_str());
}
} // namespace gaitrix
