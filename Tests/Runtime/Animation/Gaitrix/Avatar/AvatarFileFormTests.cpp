#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Tests/Runtime/Serialize/TransferTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"

namespace
{
using namespace gaitrix;
using namespace gaitrix::testing;

// The asset-file form of the records: written, then read back by stream and
// by type tree into blocks of the reader's allocator.
TEST(AvatarFileForm, TheReferenceAvatarReadsBackByStreamAndByTypeTree)
{
    CountingAllocator allocator;
    TestHumanoid humanoid = CreateReferenceHumanoid(allocator, kWithoutEyes);
    const std::vector<uint8_t> bytes = Write(*humanoid.avatar);
    TypeTree tree;
    BuildTypeTree(tree, *humanoid.avatar, "AvatarConstant");

    for (bool byTypeTree : {false, true})
    {
        SCOPED_TRACE(byTypeTree);
        CountingAllocator reading;
        AvatarConstant read{};
        if (byTypeTree)
        {
            ReadByTypeTreeThrough(tree, bytes, [&](TypeTreeReadTransfer& reader) {
                reader.SetUserData(static_cast<memory::Allocator*>(&reading));
                reader.TransferRoot(read, "AvatarConstant");
            });
        }
        else
        {
            EXPECT_EQ(ReadThrough<StreamReadTransfer>(bytes,
                                                      [&](StreamReadTransfer& reader) {
                                                          reader.SetUserData(static_cast<memory::Allocator*>(&reading));
                                                          read.Transfer(reader);
                                                      }),
                      bytes.size());
        }
        const HumanConstant* human = read.m_Human.Get();
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(human->humanBoneNode[kHead], humanoid.human->humanBoneNode[kHead]);
        EXPECT_EQ(human->humanBoneNode[kLeftEye], -1);
        EXPECT_EQ(human->humanBoneMass[kChest], humanoid.human->humanBoneMass[kChest]);
        EXPECT_EQ(human->m_Skeleton->m_NodeCount, humanoid.skeleton->m_NodeCount);
        EXPECT_EQ(human->m_Skeleton->m_Axes[2].limitMin.z, humanoid.skeleton->m_Axes[2].limitMin.z);
        EXPECT_EQ(human->m_LeftHand->fingerNode[7], -1);
        EXPECT_EQ(read.m_AvatarSkeletonPose->m_X[3].t, humanoid.restPose->m_X[3].t);
        EXPECT_EQ(read.m_HumanSkeletonReverseIndexCount, humanoid.avatar->m_HumanSkeletonReverseIndexCount);
        EXPECT_EQ(read.m_RootMotionSkeletonIndices[1], humanoid.avatar->m_RootMotionSkeletonIndices[1]);
        EXPECT_EQ(read.m_RootMotionBoneX, humanoid.avatar->m_RootMotionBoneX);
    }
    DestroyReferenceHumanoid(humanoid, allocator);
}

TEST(AvatarFileForm, AHumanPoseKeepsItsFixedArraysAndAShorterStoredArrayFillsWhatItHas)
{
    HumanPose pose;
    HumanPose::Init(pose);
    pose.m_DoFArray[54] = 0.75f;
    pose.m_GoalArray[3].m_HintWeightT = 0.5f;
    pose.m_TDoFArray[7] = float4{1, 2, 3, 0};
    pose.m_RightHandPose.m_DoFArray[19] = -0.25f;
    const std::vector<uint8_t> bytes = Write(pose);
    TypeTree tree;
    BuildTypeTree(tree, pose, "HumanPose");
    HumanPose read;
    HumanPose::Init(read);
    ReadByTypeTree(tree, bytes, read, 0, 16, "HumanPose");
    EXPECT_EQ(read.m_DoFArray[54], 0.75f);
    EXPECT_EQ(read.m_GoalArray[3].m_HintWeightT, 0.5f);
    EXPECT_EQ(read.m_TDoFArray[7], (float4{1, 2, 3, 0}));
    EXPECT_EQ(read.m_RightHandPose.m_DoFArray[19], -0.25f);
    EXPECT_EQ(read.m_GoalArray[0].m_X, XformIdentity());

    // A hand stored with 3 finger values: the rest read as 0.
    dynamic_array<int32_t> stored;
    stored.push_back(4);
    stored.push_back(5);
    stored.push_back(6);
    const std::vector<uint8_t> handBytes = WriteStreamThrough([&](StreamWriteTransfer& t) { t.Transfer(stored, "fingerNode"); });
    HumanHand hand;
    for (int32_t& node : hand.fingerNode)
        node = 9;
    ReadThrough<StreamReadTransfer>(handBytes, [&](StreamReadTransfer& reader) { hand.Transfer(reader); });
    EXPECT_EQ(hand.fingerNode[2], 6);
    EXPECT_EQ(hand.fingerNode[3], 0);
    EXPECT_EQ(hand.fingerNode[14], 0);
}
} // namespace
