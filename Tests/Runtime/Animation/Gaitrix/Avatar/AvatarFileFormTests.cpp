/*
 * Pins down the serialized form of the avatar records. The tests write a record to bytes, read it
 * back by plain stream or through a type tree built from the same record, and compare sample
 * fields. They also fix the exact bytes and tree layout of an xform, and what happens when a
 * stored array is shorter than the fixed array it fills. Records that hold offset pointers need an
 * allocator, which is handed to the reader as user data before the transfer starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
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

    // Both ways of reading must give the same record. The allocator and the record are made anew
    // in each pass, so the second cannot pass on what the first left behind.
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
            // The returned count must equal the size of the data. A field skipped or read at the
            // wrong width would leave bytes over, even if the fields compared below happened to
            // match.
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
        // The avatar was built without eyes, so this also shows that the -1 for an absent bone
        // survives the trip.
        EXPECT_EQ(human->humanBoneNode[kLeftEye], -1);
        EXPECT_EQ(human->humanBoneMass[kChest], humanoid.human->humanBoneMass[kChest]);
        EXPECT_EQ(human->m_Skeleton->m_NodeCount, humanoid.skeleton->m_NodeCount);
        EXPECT_EQ(human->m_Skeleton->m_Axes[2].limitMin.z, humanoid.skeleton->m_Axes[2].limitMin.z);
        EXPECT_EQ(human->m_LeftHand->fingerNode[7], -1);
        EXPECT_EQ(read.m_AvatarSkeletonPose->m_X[3].t, humanoid.restPose->m_X[3].t);
        EXPECT_EQ(read.m_HumanSkeletonReverseIndexCount, humanoid.avatar->m_HumanSkeletonReverseIndexCount);
        EXPECT_EQ(read.m_RootMotionSkeletonIndices[1], humanoid.avatar->m_RootMotionSkeletonIndices[1]);
        // The file holds t and s as three floats: their fourth lanes keep what the reader had.
        const xform& bone = read.m_RootMotionBoneX;
        EXPECT_EQ(bone.q, QuatIdentity());
        // The record was value-initialized, so the last lane of s is still 0 here, although three
        // lanes were read as 1.
        EXPECT_EQ(bone.s, (float4{1, 1, 1, 0}));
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
    // The target is initialized first, so any value that differs from the defaults below must have
    // come from the stored bytes.
    HumanPose read;
    HumanPose::Init(read);
    ReadByTypeTree(tree, bytes, read, 0, 16, "HumanPose");
    EXPECT_EQ(read.m_DoFArray[54], 0.75f);
    EXPECT_EQ(read.m_GoalArray[3].m_HintWeightT, 0.5f);
    EXPECT_EQ(read.m_TDoFArray[7], (float4{1, 2, 3, 0}));
    EXPECT_EQ(read.m_RightHandPose.m_DoFArray[19], -0.25f);
    EXPECT_EQ(read.m_GoalArray[0].m_X, XformIdentity());

    // A hand stored with 3 finger values: the rest keep theirs.
    dynamic_array<int32_t> stored;
    stored.push_back(4);
    stored.push_back(5);
    stored.push_back(6);
    const std::vector<uint8_t> handBytes = WriteStreamThrough([&](StreamWriteTransfer& t) { t.Transfer(stored, "fingerNode"); });
    HumanHand hand;
    // 9 is not among the stored values 4, 5 and 6, so a slot that the read leaves alone can be
    // told from one it fills: slots 0 to 2 change and slot 3 onward stays 9.
    for (int32_t& node : hand.fingerNode)
        node = 9;
    ReadThrough<StreamReadTransfer>(handBytes, [&](StreamReadTransfer& reader) { hand.Transfer(reader); });
    EXPECT_EQ(hand.fingerNode[2], 6);
    EXPECT_EQ(hand.fingerNode[3], 9);
    EXPECT_EQ(hand.fingerNode[14], 9);
}

TEST(AvatarFileForm, AnXformIsTenFloatsWithThreeLaneTranslationAndScale)
{
    xform x{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    std::vector<uint8_t> expected;
    // The values 4 and 12 are left out: they sit in the fourth lanes of t and s. The rotation
    // keeps its four lanes, 5 to 8, which makes 3 + 4 + 3 floats, or 40 bytes.
    for (float value : {1.0f, 2.0f, 3.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f})
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        expected.insert(expected.end(), bytes, bytes + 4);
    }
    EXPECT_EQ(Write(x), expected);

    TypeTree tree;
    BuildTypeTree(tree, x, "xform");
    const std::vector<NodeDescription> nodes = Describe(tree);
    // The nodes are listed depth first: the root at 0, t at 1 with its three lanes, q at 5 with
    // four, s at 10 with three. That adds up to 1 + 4 + 5 + 4 = 14, and it is why the indices
    // below are 1, 5 and 10.
    ASSERT_EQ(nodes.size(), 14u);
    const NodeDescription t = nodes[1];
    EXPECT_EQ(t.type, "float3");
    EXPECT_EQ(t.name, "t");
    EXPECT_EQ(t.byteSize, 12);
    EXPECT_EQ(t.metaFlags, 0x200000u);
    EXPECT_EQ(nodes[5].type, "float4");
    EXPECT_EQ(nodes[5].name, "q");
    EXPECT_EQ(nodes[5].metaFlags, 0x200000u);
    EXPECT_EQ(nodes[10].type, "float3");
    EXPECT_EQ(nodes[10].name, "s");

    // A pose's translation DoFs are a "staticvector" of "float3".
    HumanPose pose{};
    TypeTree poseTree;
    BuildTypeTree(poseTree, pose, "HumanPose");
    bool foundTDoF = false;
    const std::vector<NodeDescription> poseNodes = Describe(poseTree);
    // The node for one element comes three places after the vector's own node, so the loop looks
    // ahead by 3. Writing the bound as i + 3 < size keeps that access in range without subtracting
    // from an unsigned size, which would wrap for a short list.
    for (size_t i = 0; i + 3 < poseNodes.size(); ++i)
    {
        if (poseNodes[i].name == "m_TDoFArray")
        {
            foundTDoF = true;
            EXPECT_EQ(poseNodes[i].type, "staticvector");
            EXPECT_EQ(poseNodes[i + 3].type, "float3");
            EXPECT_EQ(poseNodes[i + 3].name, "data");
        }
    }
    // Without this flag the test would also pass if no node had the name and the checks in the
    // loop were skipped.
    EXPECT_TRUE(foundTDoF);
}
} // namespace
