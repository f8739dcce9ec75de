/*
 * Checks that avatar data stored under earlier field names still loads into the current record,
 * and that the tables behind this are in place. The first test asks the rename table and the curve
 * name table directly. The second goes the whole way: a struct that still uses the earlier names
 * is written to bytes and described by a type tree, and the reader then matches that tree against
 * the current AvatarConstant.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
using namespace gaitrix;

// The lookup goes by type and current name, which yields the set of older names to search. The
// names are compared as text, since equal literals need not share an address. A field with no
// registered rename gives a null set and so false.
bool Renamed(const char* type, const char* oldName, const char* newName)
{
    const FieldRenameSet* renames = FindFieldRenames(GetFieldRenameTable(), type, newName);
    if (renames == nullptr)
        return false;
    for (const char* name : *renames)
    {
        if (std::strcmp(name, oldName) == 0)
            return true;
    }
    return false;
}

TEST(AnimationModule, TheStartUpHookRegistersTheRenamesAndBuildsTheCurveTable)
{
    EXPECT_TRUE(Renamed("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"));
    EXPECT_TRUE(Renamed("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"));
    EXPECT_TRUE(Renamed("ControllerConstant", "m_HumanLayerCount", "m_LayerCount"));
    EXPECT_TRUE(Renamed("ControllerConstant", "m_HumanLayerArray", "m_LayerArray"));
    EXPECT_TRUE(Renamed("StateConstant", "m_ID", "m_PathID"));
    EXPECT_EQ(HumanCurveNameTable::IndexOfID(ComputeNameID("LeftFootT.x")), 14);
}

// An avatar constant as older data stored it: the skeleton and its pose
// under their earlier names.
struct OlderAvatarConstant
{
    DECLARE_SERIALIZE(AvatarConstant)
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    int32_t m_RootMotionBoneIndex = 0;
};

template <class TransferFunction>
void OlderAvatarConstant::Transfer(TransferFunction& transfer)
{
    // These strings end up in the stored type tree. They have to keep the older spelling, or the
    // read below would match by plain name and no longer depend on the renames.
    transfer.Transfer(m_Skeleton, "m_Skeleton");
    transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
}

TEST(AnimationModule, AnAvatarConstantStoredWithTheEarlierNamesFillsTheCurrentFields)
{
    CountingAllocator allocator;
    Skeleton* skeleton = gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1});
    SkeletonPose pose{};
    xform transforms[3] = {XformIdentity(), XformIdentity(), XformIdentity()};
    // Bone 2 alone is moved off the identity, so its translation can be recognised after the read.
    transforms[2].t = float4{0, 2, 0, 0};
    pose.m_Count = 3;
    pose.m_X = transforms;
    OlderAvatarConstant older;
    older.m_Skeleton = skeleton;
    older.m_SkeletonPose = &pose;
    older.m_RootMotionBoneIndex = 1;
    const std::vector<uint8_t> bytes = Write(older);
    TypeTree stored;
    BuildTypeTree(stored, older, "AvatarConstant");

    // The read gets an allocator of its own, so its blocks are separate from those of the skeleton
    // that was written.
    CountingAllocator reading;
    AvatarConstant read{};
    ReadByTypeTreeThrough(stored, bytes, [&](TypeTreeReadTransfer& reader) {
        reader.SetUserData(static_cast<memory::Allocator*>(&reading));
        reader.TransferRoot(read, "AvatarConstant");
    });
    ASSERT_FALSE(read.m_AvatarSkeleton.IsNull());
    EXPECT_EQ(read.m_AvatarSkeleton->m_NodeCount, 3u);
    EXPECT_EQ(read.m_AvatarSkeleton->m_Nodes[2].parentIndex, 1);
    EXPECT_EQ(read.m_AvatarSkeleton->m_NodeIDs[1], skeleton->m_NodeIDs[1]);
    ASSERT_FALSE(read.m_AvatarSkeletonPose.IsNull());
    EXPECT_EQ(read.m_AvatarSkeletonPose->m_X[2].t, (float4{0, 2, 0, 0}));
    EXPECT_EQ(read.m_RootMotionBoneIndex, 1);
    gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
}
} // namespace
