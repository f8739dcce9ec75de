/*
 * Tests how the avatar records are created, destroyed, packed and copied. Creation is checked both
 * from nulls and from the reference humanoid, including the index tables that link the human,
 * avatar and root-motion skeletons. Packing is checked by moving or refilling the single block and
 * following its offsets. The remaining tests cover the variants of the reference humanoid that
 * other tests build on, and the rules for copying root motion between node outputs. Most tests end
 * by asking the counting allocator for zero live blocks, so each record has to be released through
 * the allocator that made it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
using namespace gaitrix;
using namespace gaitrix::testing;

TEST(AvatarConstant, FromNullsItIsEmptyWithAnIdentityBoneTransform)
{
    CountingAllocator allocator;
    AvatarConstant* avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, XformIdentity(), allocator);
    EXPECT_EQ(allocator.lastAlignment, 16u);
    EXPECT_TRUE(avatar->m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(avatar->m_Human.IsNull());
    // The counts are added up so that one comparison covers all four: the sum is zero when none of
    // the tables has entries.
    EXPECT_EQ(avatar->m_SkeletonNameIDCount + avatar->m_HumanSkeletonIndexCount + avatar->m_HumanSkeletonReverseIndexCount +
                  avatar->m_RootMotionSkeletonIndexCount,
              0u);
    EXPECT_TRUE(avatar->m_HumanSkeletonIndices.IsNull());
    EXPECT_TRUE(avatar->m_RootMotionSkeletonIndices.IsNull());
    EXPECT_EQ(avatar->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(avatar->m_RootMotionBoneX, XformIdentity());

    // An avatar without skeleton or human is still valid input here. The scratch and the output
    // are created, but their pose pointers stay null, so code that uses them has to check first.
    AvatarScratch* scratch = CreateAvatarScratch(avatar, false, allocator);
    EXPECT_EQ(scratch->m_SkeletonPose, nullptr);
    EXPECT_EQ(scratch->m_HumanPose, nullptr);
    AvatarPoseOutput* output = CreateAvatarPoseOutput(avatar, allocator);
    EXPECT_EQ(output->m_SkeletonPose, nullptr);
    EXPECT_EQ(output->m_MotionX, XformIdentity());
    // Released in the reverse order of creation, with the avatar last because the other two were
    // made from it.
    DestroyAvatarPoseOutput(output, allocator);
    DestroyAvatarScratch(scratch, allocator);
    DestroyAvatarConstant(avatar, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(AvatarConstant, HumanNodesMapByIDAndAMissingOneMapsToMinusOne)
{
    CountingAllocator allocator;
    TestHumanoid humanoid = CreateReferenceHumanoid(allocator);
    const Skeleton* human = humanoid.skeleton;
    // An avatar skeleton with the root, a node of its own and the hips: no other human node.
    Skeleton* avatarSkeleton = CreateTestSkeleton(allocator, {-1, 0, 0}, {human->m_NodeIDs[0], 12345, human->m_NodeIDs[1]});
    // With these inputs the human root is found at avatar node 0 and the hips at avatar node 2,
    // while avatar node 1 carries an ID that belongs to no human node.
    AvatarConstant* avatar =
        CreateAvatarConstant(avatarSkeleton, nullptr, nullptr, humanoid.human, nullptr, -1, XformIdentity(), allocator);
    // This table runs from human node to avatar node, so it has one entry for each human node: 0
    // gives 0, 1 gives 2, and node 2, which the avatar lacks, gives -1.
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, human->m_NodeCount);
    EXPECT_EQ(avatar->m_HumanSkeletonIndices[0], 0);
    EXPECT_EQ(avatar->m_HumanSkeletonIndices[1], 2);
    EXPECT_EQ(avatar->m_HumanSkeletonIndices[2], -1);
    // The reverse table runs from avatar node to human node and is sized by the avatar skeleton,
    // hence 3. Its entries 0, -1 and 1 undo the mapping above: human node 1 went to avatar node 2,
    // and avatar node 2 leads back to 1.
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 3u);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndices[0], 0);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndices[1], -1);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndices[2], 1);

    // Without a human a root-motion bone maps the root-motion skeleton.
    AvatarConstant* generic = CreateAvatarConstant(avatarSkeleton, nullptr, nullptr, nullptr, humanoid.rootMotionSkeleton, 2,
                                                   XformIdentity(), allocator);
    ASSERT_EQ(generic->m_RootMotionSkeletonIndexCount, 2u);
    EXPECT_EQ(generic->m_RootMotionSkeletonIndices[0], 0);
    // Node 1 of the root-motion skeleton lands on avatar node 2, the one that was given the hips'
    // ID. An identity mapping would give 1 here and fail.
    EXPECT_EQ(generic->m_RootMotionSkeletonIndices[1], 2);
    EXPECT_EQ(generic->m_HumanSkeletonIndexCount, 0u);

    AvatarScratch* scratch = CreateAvatarScratch(avatar, true, allocator);
    EXPECT_NE(scratch->m_SkeletonPose, nullptr);
    // With the flag set to true the scratch gets a local skeleton pose but no matrix pose.
    EXPECT_EQ(scratch->m_SkeletonMatrixPose, nullptr);
    ASSERT_NE(scratch->m_HumanPose, nullptr);
    EXPECT_EQ(scratch->m_HumanPose->m_RootX, XformIdentity());
    DestroyAvatarScratch(scratch, allocator);
    DestroyAvatarConstant(generic, allocator);
    DestroyAvatarConstant(avatar, allocator);
    DestroyTestSkeleton(avatarSkeleton, allocator);
    DestroyReferenceHumanoid(humanoid, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

// Fixes the starting values of the per-frame records. Several are not zero, such as the target
// index of -1, the pivot weight of 0.5 and the first-evaluation flag, so clearing the memory of a
// record is not the same as creating it.
TEST(AvatarRecords, CreationValues)
{
    CountingAllocator allocator;
    TestHumanoid humanoid = CreateReferenceHumanoid(allocator);
    AvatarFrameInput* input = CreateAvatarFrameInput(humanoid.avatar, allocator);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_Reserved, 1.0f);
    EXPECT_EQ(input->m_FeetPivotActive, 1.0f);
    EXPECT_EQ(input->m_StabilizeFeet, 0);
    AvatarMemory* memory = CreateAvatarMemory(humanoid.avatar, allocator);
    EXPECT_EQ(memory->m_LeftFootX, XformIdentity());
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    AvatarPoseOutput* output = CreateAvatarPoseOutput(humanoid.avatar, allocator);
    ASSERT_NE(output->m_SkeletonPoseB, nullptr);
    EXPECT_EQ(output->m_SkeletonPoseB->m_Count, humanoid.skeleton->m_NodeCount);
    DestroyAvatarPoseOutput(output, allocator);
    // These two are freed directly with no destroy function. That is enough because each is a
    // single block, which the live count at the end confirms.
    allocator.Free(memory);
    allocator.Free(input);
    DestroyReferenceHumanoid(humanoid, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(AvatarMemory, APackedMemoryIsOneBlockThatMovesAndRefillsInPlace)
{
    CountingAllocator allocator;
    // The memory can be created without an avatar.
    AvatarMemory* memory = CreateAvatarMemory(nullptr, allocator);
    memory->m_AvatarX.t = float4{1, 2, 3, 0};
    memory->m_Pivot = float4{4, 5, 6, 0};
    size_t size = 0;
    AvatarMemory* packed = CopyBlob(*memory, allocator, size);
    // The packed size equals the size of the struct, so nothing trails behind it. A member that
    // points to further data would make the blob larger and break this.
    ASSERT_EQ(size, sizeof(AvatarMemory));
    EXPECT_EQ(packed->m_AvatarX.t, memory->m_AvatarX.t);
    EXPECT_EQ(packed->m_PivotWeight, 0.5f);
    EXPECT_TRUE(packed->m_FirstEval);

    // A recorder restores into the same block while it is large enough.
    memory->m_Pivot = float4{7, 8, 9, 0};
    // This allocator hands out the bytes of the packed block itself. Getting the same address back
    // shows that the copy was written over the old one without a new allocation.
    memory::InPlaceAllocator sameBlock(packed, size);
    EXPECT_EQ(CopyBlob(*memory, sameBlock, size), packed);
    EXPECT_EQ(packed->m_Pivot, (float4{7, 8, 9, 0}));
    // One byte less than needed must give null. The block still belongs to the first allocator,
    // which frees it below.
    memory::InPlaceAllocator tooSmall(packed, size - 1);
    EXPECT_EQ(CopyBlob(*memory, tooSmall, size), nullptr);
    allocator.Free(packed);
    allocator.Free(memory);
}

// Packs the whole avatar into one block, moves it as raw bytes and then follows its pointers. This
// works only if the pointers are stored relative to their own position, so that they remain right
// at any address.
TEST(AvatarConstant, APackedAvatarResolvesEveryOffsetAfterAMove)
{
    CountingAllocator allocator;
    TestHumanoid humanoid = CreateReferenceHumanoid(allocator);
    size_t size = 0;
    AvatarConstant* packed = CopyBlob(*humanoid.avatar, allocator, size);
    ASSERT_NE(packed, nullptr);
    // The copy starts one float4 into the buffer, which keeps it aligned for float4. The two extra
    // elements cover that start and the remainder lost in the division: for 100 bytes and 16-byte
    // elements, 6 + 2 gives 128 bytes, of which 112 follow the start.
    std::vector<float4> moved(size / sizeof(float4) + 2);
    uint8_t* elsewhere = reinterpret_cast<uint8_t*>(moved.data() + 1);
    std::memcpy(elsewhere, packed, size);
    // The source goes away before anything is checked, so the reads below depend on the moved copy
    // alone.
    allocator.Free(packed);
    const AvatarConstant& avatar = *reinterpret_cast<const AvatarConstant*>(elsewhere);
    // Tells whether an address falls in the moved copy, end excluded. A pointer that still led to
    // the old block or to the source avatar would fail here even if the values behind it looked
    // right.
    auto inside = [&](const void* p) {
        const uint8_t* byte = static_cast<const uint8_t*>(p);
        return byte >= elsewhere && byte < elsewhere + size;
    };
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    ASSERT_TRUE(inside(skeleton));
    EXPECT_TRUE(inside(skeleton->m_Nodes.Get()));
    EXPECT_TRUE(inside(skeleton->m_Axes.Get()));
    EXPECT_EQ(skeleton->m_NodeCount, humanoid.skeleton->m_NodeCount);
    EXPECT_EQ(skeleton->m_NodeIDs[5], humanoid.skeleton->m_NodeIDs[5]);
    EXPECT_EQ(skeleton->m_Axes[3].limitMax.z, humanoid.skeleton->m_Axes[3].limitMax.z);
    const HumanConstant* human = avatar.m_Human.Get();
    ASSERT_TRUE(inside(human));
    EXPECT_TRUE(inside(human->m_Skeleton.Get()));
    EXPECT_EQ(human->humanBoneNode[kHead], humanoid.human->humanBoneNode[kHead]);
    EXPECT_EQ(human->m_SkeletonPose->m_X[2].t, humanoid.restPose->m_X[2].t);
    EXPECT_EQ(human->m_LeftHand->fingerNode[14], -1);
    EXPECT_TRUE(inside(avatar.m_DefaultPose.Get()));
    EXPECT_TRUE(inside(avatar.m_RootMotionSkeletonPose.Get()));
    EXPECT_EQ(avatar.m_HumanSkeletonIndices[4], humanoid.avatar->m_HumanSkeletonIndices[4]);
    EXPECT_EQ(avatar.m_RootMotionSkeletonIndices[1], 1);
    EXPECT_EQ(avatar.m_SkeletonNameIDs[1], humanoid.skeleton->m_NodeIDs[1]);
    DestroyReferenceHumanoid(humanoid, allocator);
}

// Each variant must lose exactly the listed bones, and a child of a removed bone must hang from
// the next ancestor that is left. The node count drops by one for a single bone and by two for a
// pair: 26 - 2 = 24 without shoulders or eyes.
TEST(ReferenceHumanoid, VariantsLackTheirBonesAndRehangTheChildren)
{
    CountingAllocator allocator;
    struct Case
    {
        uint32_t variant;
        uint32_t nodes;
        // Filled up with -1 where a variant lacks fewer than two bones; the loop below skips those
        // entries.
        int missing[2];
        int child;
        int expectedParentBone;
    };
    // The child named in a row has to exist in that variant, because its node number is used as an
    // index without a check. Nothing hangs from the eyes, so that row looks at the jaw, whose
    // parent should be unaffected.
    const Case cases[] = {
        {kFullHumanoid, 26, {-1, -1}, kHead, kNeck},
        {kWithoutNeck, 25, {kNeck, -1}, kHead, kUpperChest},
        {kWithoutUpperChest, 25, {kUpperChest, -1}, kNeck, kChest},
        {kWithoutChest, 25, {kChest, -1}, kUpperChest, kSpine},
        {kWithoutShoulders, 24, {kLeftShoulder, kRightShoulder}, kLeftUpperArm, kUpperChest},
        {kWithoutEyes, 24, {kLeftEye, kRightEye}, kJaw, kHead},
    };
    for (const Case& c : cases)
    {
        TestHumanoid humanoid = CreateReferenceHumanoid(allocator, c.variant);
        const HumanConstant& human = *humanoid.human;
        EXPECT_EQ(humanoid.skeleton->m_NodeCount, c.nodes) << c.variant;
        for (int bone : c.missing)
        {
            if (bone != -1)
                EXPECT_EQ(human.humanBoneNode[bone], -1) << c.variant;
        }
        const int32_t node = human.humanBoneNode[c.child];
        EXPECT_EQ(humanoid.skeleton->m_Nodes[node].parentIndex, human.humanBoneNode[c.expectedParentBone]) << c.variant;
        // Parents come before their children, so one forward pass over the nodes can build global
        // transforms. Node 0 is left out because the root has no parent.
        for (uint32_t i = 1; i < humanoid.skeleton->m_NodeCount; ++i)
            EXPECT_LT(humanoid.skeleton->m_Nodes[i].parentIndex, int32_t(i));
        // The feet stand on the ground at rest.
        SkeletonPose* global = CreateSkeletonPose(humanoid.skeleton, allocator);
        LocalToGlobal(humanoid.skeleton, humanoid.restPose, global);
        // The heights are the same for every variant. A child that moved to another parent must
        // therefore have taken over the offset of the bone that was removed, or the head would end
        // up lower.
        EXPECT_NEAR(global->m_X[human.humanBoneNode[kLeftFoot]].t.y, 0.11f, 1e-5f);
        EXPECT_NEAR(global->m_X[human.humanBoneNode[kHead]].t.y, 1.59f, 1e-5f);
        DestroySkeletonPose(global, allocator);
        DestroyReferenceHumanoid(humanoid, allocator);
    }
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(AnimationNodeOutput, CopyRootMotionFollowsItsFlagsAndTheMask)
{
    CountingAllocator allocator;
    ValueArrayConstant none{};
    // With an empty value list the outputs matter here just for their root motion and human pose.
    // The two differ in the last flag: dst is made with true and gets no base pose.
    AnimationNodeOutput* src = CreateAnimationNodeOutput(&none, true, true, false, allocator);
    AnimationNodeOutput* dst = CreateAnimationNodeOutput(&none, true, true, true, allocator);
    EXPECT_EQ(dst->m_HumanPoseBase, nullptr);
    EXPECT_EQ(src->m_RootMotion->extraX, XformIdentity());
    // The fields get mostly different values, so a copy into the wrong field shows up in the
    // checks.
    auto fill = [](RootMotionOutput& r) {
        r.deltaTime = 0.5f;
        r.velocity = float4{1, 0, 0, 0};
        r.motionX.t = float4{2, 0, 0, 0};
        r.leftFootX.t = float4{3, 0, 0, 0};
        r.rightFootSpeedT = 4;
        r.pivotXZWeight = 1;
    };
    struct Case
    {
        bool rootMotion;
        bool human;
        HumanPoseMask mask;
        bool rootPart, leftFoot, rightFoot, pivot;
    };
    HumanPoseMask leftOnly = HumanPoseMask::Empty();
    leftOnly.Set(HumanPoseMask::kFirstGoalBit + kLeftFootGoal, true);
    // The first row shows that a full mask does nothing without a flag. The second copies the root
    // part by the root-motion flag, whatever the mask. In the third, one foot goal brings that
    // foot and the pivot along but not the root. In the last, the human flag with a full mask
    // carries the root part as well.
    const Case cases[] = {
        {false, false, HumanPoseMask::Full(), false, false, false, false},
        {true, false, HumanPoseMask::Empty(), true, false, false, false},
        {false, true, leftOnly, false, true, false, true},
        {false, true, HumanPoseMask::Full(), true, true, true, true},
    };
    for (const Case& c : cases)
    {
        fill(*src->m_RootMotion);
        // The reset is needed between rows: the second row copies the root part, and the third
        // expects it to be zero.
        ResetRootMotion(dst);
        CopyRootMotion(src, dst, c.rootMotion, c.human, c.mask);
        const RootMotionOutput& r = *dst->m_RootMotion;
        // The source holds 0.5, yet the target stays at 0 in all four rows: the time step is not
        // part of the copy.
        EXPECT_EQ(r.deltaTime, 0.0f);
        EXPECT_EQ(r.velocity.x, c.rootPart ? 1.0f : 0.0f);
        EXPECT_EQ(r.motionX.t.x, c.rootPart ? 2.0f : 0.0f);
        EXPECT_EQ(r.leftFootX.t.x, c.leftFoot ? 3.0f : 0.0f);
        EXPECT_EQ(r.rightFootSpeedT, c.rightFoot ? 4.0f : 0.0f);
        EXPECT_EQ(r.pivotXZWeight, c.pivot ? 1.0f : 0.0f);
    }

    src->m_HumanPose->m_DoFArray[3] = 0.5f;
    CopyAnimationNodeOutput(src, dst, false, true, HumanPoseMask::Full());
    EXPECT_EQ(dst->m_HumanPose->m_DoFArray[3], 0.5f);
    ResetHumanPoses(dst);
    EXPECT_EQ(dst->m_HumanPose->m_DoFArray[3], 0.0f);
    DestroyAnimationNodeOutput(dst, allocator);
    DestroyAnimationNodeOutput(src, allocator);
    // Destroying a null output is allowed and has no effect on the live count.
    DestroyAnimationNodeOutput(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
} // namespace
