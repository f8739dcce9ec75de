#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using namespace gaitrix;
using namespace gaitrix::testing;

// The reference humanoid's avatar packed into one block, damaged by the case.
struct PackedAvatar
{
    CountingAllocator allocator;
    TestHumanoid humanoid = CreateReferenceHumanoid(allocator);
    size_t size = 0;
    AvatarConstant* avatar = CopyBlob(*humanoid.avatar, allocator, size);

    ~PackedAvatar() { DestroyReferenceHumanoid(humanoid, allocator); }
    bool Accept() const
    {
        return AcceptConstant(*avatar, BlobExtent(avatar, size), [](ConstantChecker& c, const AvatarConstant& a) { CheckAvatarConstant(c, a); },
                              "avatar", "Hero");
    }
};

TEST(ConstantChecks, AnIntactPackedAvatarPasses)
{
    PackedAvatar packed;
    CapturedLog log;
    EXPECT_TRUE(packed.Accept());
    EXPECT_TRUE(log.Entries().empty());
    for (uint32_t variant : {uint32_t(kWithoutNeck), kWithoutChest | kWithoutUpperChest, kWithoutShoulders | kWithoutEyes})
    {
        CountingAllocator allocator;
        TestHumanoid humanoid = CreateReferenceHumanoid(allocator, variant);
        size_t size = 0;
        AvatarConstant* avatar = CopyBlob(*humanoid.avatar, allocator, size);
        ConstantChecker checker{BlobExtent(avatar, size)};
        CheckAvatarConstant(checker, *avatar);
        EXPECT_FALSE(checker.Failed()) << variant << ": " << checker.GetError().c_str();
        DestroyReferenceHumanoid(humanoid, allocator);
    }
}

TEST(ConstantChecks, DamagedAvatarsAreRefusedWithTheirError)
{
    struct Case
    {
        const char* name;
        std::function<void(PackedAvatar&)> damage;
        const char* error;
    };
    const Case cases[] = {
        {"an offset past the blob", [](PackedAvatar& p) { p.avatar->m_AvatarSkeleton.SetOffset(static_cast<int64_t>(p.size)); },
         "the avatar skeleton lies outside the constant's data"},
        {"a misaligned offset", [](PackedAvatar& p) { p.avatar->m_Human.SetOffset(p.avatar->m_Human.GetOffset() + 4); }, "the human is misaligned"},
        {"a count past the blob", [](PackedAvatar& p) { p.avatar->m_SkeletonNameIDCount = 100000; },
         "the skeleton name IDs lies outside the constant's data"},
        {"a parent past the node count",
         [](PackedAvatar& p) { p.avatar->m_AvatarSkeleton->m_Nodes[3].parentIndex = int32_t(p.avatar->m_AvatarSkeleton->m_NodeCount) + 2; },
         "node 3 has parent"},
        {"a child before its parent", [](PackedAvatar& p) { p.avatar->m_AvatarSkeleton->m_Nodes[2].parentIndex = 5; }, "node 2 has parent 5"},
        {"an index map entry past the skeleton", [](PackedAvatar& p) { p.avatar->m_HumanSkeletonIndices[1] = 999; },
         "the human skeleton index map holds index 999"},
        {"a required bone unmapped", [](PackedAvatar& p) { p.avatar->m_Human->humanBoneNode[kLeftFoot] = -1; }, "LeftFoot holds index -1"},
        {"a pose of the wrong size", [](PackedAvatar& p) { p.avatar->m_DefaultPose->m_Count = 3; }, "the default pose holds 3 entries"},
        {"an axes index past the axes", [](PackedAvatar& p) { p.avatar->m_AvatarSkeleton->m_Nodes[4].axesIndex = 77; },
         "the avatar skeleton holds index 77"},
        {"a root-motion bone past the skeleton", [](PackedAvatar& p) { p.avatar->m_RootMotionBoneIndex = 400; },
         "the root-motion bone holds index 400"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedAvatar packed;
        c.damage(packed);
        CapturedLog log;
        EXPECT_FALSE(packed.Accept());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("The avatar of 'Hero' is damaged ("), std::string::npos) << log.Entries()[0].message;
        EXPECT_NE(log.Entries()[0].message.find(c.error), std::string::npos) << log.Entries()[0].message;
    }
}

TEST(ConstantChecks, ValueSlotsLieWithinTheirKind)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 3, allocator);
    ValueArray* values = CreateValueArray(constant, allocator);
    size_t constantSize = 0;
    ValueArrayConstant* packed = CopyBlob(*constant, allocator, constantSize);
    {
        ConstantChecker checker{BlobExtent(packed, constantSize)};
        CheckValueArrayConstant(checker, *packed, "the values");
        EXPECT_FALSE(checker.Failed()) << checker.GetError().c_str();
    }
    packed->m_ValueArray[2].m_Index = 3;
    {
        ConstantChecker checker{BlobExtent(packed, constantSize)};
        CheckValueArrayConstant(checker, *packed, "the values");
        EXPECT_EQ(std::string(checker.GetError().c_str()), "the values holds index 3 of a table of 3");
    }
    size_t valuesSize = 0;
    ValueArray* packedValues = CopyBlob(*values, allocator, valuesSize);
    {
        ConstantChecker checker{BlobExtent(packedValues, valuesSize)};
        CheckValueArray(checker, *packedValues, constant, "the defaults");
        EXPECT_FALSE(checker.Failed());
        packedValues->m_FloatCount = 2;
        CheckValueArray(checker, *packedValues, constant, "the defaults");
        EXPECT_EQ(std::string(checker.GetError().c_str()), "the defaults holds fewer values than its constant numbers");
    }
    allocator.Free(packedValues);
    allocator.Free(packed);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
} // namespace
