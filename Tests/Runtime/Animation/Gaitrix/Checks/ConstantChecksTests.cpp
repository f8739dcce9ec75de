/*
 * Damages packed animation constants in memory and confirms that the checker refuses them, or that
 * what it accepts can be read by the unchecked math. A reference humanoid's avatar is copied into
 * one contiguous block, whose address and size form the extent that each offset and count is
 * measured against. Named cases break one field at a time and look for its error text, while a
 * sweep overwrites the whole block piece by piece and exercises whatever still passes. Value
 * arrays get the same treatment on a smaller scale, including a check of the values against the
 * constant that numbers them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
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
    // Declaration order matters here: the humanoid is built from the allocator, and the copy below
    // reports its length through size. Were size declared after avatar, its own initialiser would
    // reset that length to 0.
    CountingAllocator allocator;
    TestHumanoid humanoid = CreateReferenceHumanoid(allocator);
    size_t size = 0;
    AvatarConstant* avatar = CopyBlob(*humanoid.avatar, allocator, size);

    ~PackedAvatar() { DestroyReferenceHumanoid(humanoid, allocator); }
    // The last two arguments end up in the logged text, which is why the damaged cases search for
    // "The avatar of 'Hero' is damaged (".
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
    // Avatars that lack optional bones are intact too and have to pass. The cast gives the first
    // entry the same type as the combined flags, which a braced list in a range loop requires.
    for (uint32_t variant : {uint32_t(kWithoutNeck), kWithoutChest | kWithoutUpperChest, kWithoutShoulders | kWithoutEyes})
    {
        CountingAllocator allocator;
        TestHumanoid humanoid = CreateReferenceHumanoid(allocator, variant);
        size_t size = 0;
        AvatarConstant* avatar = CopyBlob(*humanoid.avatar, allocator, size);
        // Uses the checker directly rather than Accept, so that a failure can print the error
        // together with the variant.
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
        // Matched as a part of the logged message, so it may stop before numbers that depend on
        // the skeleton's size.
        const char* error;
    };
    // Each case breaks one rule and leaves the rest of the block intact. Parents must come before
    // their children, so node 2 with parent 5 is refused for its order. An index of -1 stands for
    // an absent bone, which is refused for a required one such as the left foot. A huge count
    // fails although its offset is still good, because the array's end is checked as well as its
    // start.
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
        // Capturing starts after the damage is done, so the single expected entry comes from the
        // check itself: one refusal logs one message.
        CapturedLog log;
        EXPECT_FALSE(packed.Accept());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("The avatar of 'Hero' is damaged ("), std::string::npos) << log.Entries()[0].message;
        EXPECT_NE(log.Entries()[0].message.find(c.error), std::string::npos) << log.Entries()[0].message;
    }
}

// Everything the unchecked math may read of an avatar that passed its check.
float ExerciseAvatar(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    // Each value read is added to a total that is returned, so the reads feed a result the caller
    // uses.
    float sum = 0;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // An avatar may pass with either of these absent, so their presence is tested here and not
    // assumed.
    if (skeleton != nullptr && !avatar.m_AvatarSkeletonPose.IsNull())
    {
        SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
        LocalToGlobal(skeleton, avatar.m_AvatarSkeletonPose.Get(), global);
        for (uint32_t i = 0; i < global->m_Count; ++i)
            sum += global->m_X[i].t.y;
        DestroySkeletonPose(global, allocator);
    }
    // The human only of a humanoid avatar: one whose human has no skeleton
    // nodes stands for none, unchecked and unread.
    if (IsHumanoidAvatar(avatar))
    {
        const HumanConstant* human = avatar.m_Human.Get();
        const SkeletonPose* pose = human->m_SkeletonPose.Get();
        // A node of -1 means the bone is absent. Other values index the pose without a bounds
        // test, which relies on the check having refused those out of range.
        for (int32_t node : human->humanBoneNode)
            sum += node != -1 ? pose->m_X[node].t.x : 0.0f;
        for (const HumanHand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
        {
            // A hand may be null even in an accepted humanoid; the loop condition then ends the
            // loop before the first read.
            for (int b = 0; hand != nullptr && b < kHandBoneCount; ++b)
                sum += hand->fingerNode[b] != -1 ? pose->m_X[hand->fingerNode[b]].t.z : 0.0f;
        }
        const Skeleton* humanSkeleton = human->m_Skeleton.Get();
        for (uint32_t i = 0; i < humanSkeleton->m_NodeCount; ++i)
        {
            const int32_t axes = humanSkeleton->m_Nodes[i].axesIndex;
            sum += axes != -1 ? humanSkeleton->m_Axes[axes].length : 0.0f;
        }
        for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
        {
            const int32_t node = avatar.m_HumanSkeletonIndices[i];
            // The skeleton is dereferenced without a null test, so this read depends on the check:
            // an accepted entry other than -1 must name a node of the avatar's skeleton.
            sum += node != -1 ? float(skeleton->m_NodeIDs[node] & 1) : 0.0f;
        }
    }
    return sum;
}

TEST(ConstantChecks, NoDamagedWordGetsPastTheCheckToAnUnsafeRead)
{
    // Every 8-byte word of the packed avatar in turn takes a few bad values;
    // whatever the check lets through the math reads safely (the sanitizers
    // watch), and nothing crashes the check itself.
    PackedAvatar packed;
    CapturedLog log;
    // Written across 8 bytes, -1 fills two neighbouring 32-bit fields with -1, the size points
    // just past the block, 4 is a small misaligned offset, and 0 clears the field.
    const int64_t patterns[] = {-1, int64_t(packed.size), 4, -int64_t(packed.size), 0x7FFFFFFF, 0};
    // An untouched copy of the block, taken before the first write, from which each round is
    // restored.
    std::vector<uint8_t> original(reinterpret_cast<uint8_t*>(packed.avatar), reinterpret_cast<uint8_t*>(packed.avatar) + packed.size);
    // Counts refused patterns rather than words, so one offset can add up to six.
    size_t refused = 0;
    float sink = 0;
    // The step is half the width of the write, so a 32-bit field in either half of an 8-byte word
    // gets its turn at the start of a pattern. The bound keeps the last write inside the block.
    for (size_t offset = 0; offset + 8 <= packed.size; offset += 4)
    {
        for (int64_t pattern : patterns)
        {
            std::memcpy(reinterpret_cast<uint8_t*>(packed.avatar) + offset, &pattern, 8);
            // A new checker for each pattern, so that no earlier refusal carries over into this
            // result.
            ConstantChecker checker{BlobExtent(packed.avatar, packed.size)};
            CheckAvatarConstant(checker, *packed.avatar);
            if (checker.Failed())
                ++refused;
            else
                sink += ExerciseAvatar(*packed.avatar, packed.allocator);
            // Restores the whole block in place, so that damage does not pile up from one pattern
            // to the next. It has to follow the exercise above, which reads the damaged state.
            std::memcpy(packed.avatar, original.data(), packed.size);
        }
    }
    // Most words are float data that any value leaves safe; the pointers, counts and indices refuse.
    EXPECT_GT(refused, 1000u);
    // NaN is allowed because some patterns are NaNs when read as floats, -1 with all its bits set
    // among them. An infinite total would fail.
    EXPECT_TRUE(std::isfinite(sink) || std::isnan(sink));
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
    // Three float slots use indices 0 to 2, so 3 is the first one out of range.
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
        // Checked against the undamaged constant, not the packed copy whose slot was changed
        // above, so a refusal can only stem from the values.
        CheckValueArray(checker, *packedValues, constant, "the defaults");
        EXPECT_FALSE(checker.Failed());
        // The constant still numbers a slot 2, which needs three floats, so two are too few.
        packedValues->m_FloatCount = 2;
        CheckValueArray(checker, *packedValues, constant, "the defaults");
        EXPECT_EQ(std::string(checker.GetError().c_str()), "the defaults holds fewer values than its constant numbers");
    }
    // A packed copy is a single block and goes back with one Free, while the originals go through
    // their own destroy functions.
    allocator.Free(packedValues);
    allocator.Free(packed);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
} // namespace
