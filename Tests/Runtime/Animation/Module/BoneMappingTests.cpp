/*
 * Checks how an array of bone name hashes becomes an array of skeleton node indices, and what is
 * answered, written and logged when that fails. The first fixture builds a small avatar skeleton
 * and calls MapBoneHashesToAvatarSkeleton on a source record directly. The second derives from it
 * and goes through GaitrixAnimation, which reads such a record through function pointers installed
 * with SetAnimatorModuleAccess. Those functions answer from file-wide variables, so a test steers
 * the module by assigning s_Source or s_Fence before the call, and the access is cleared again at
 * teardown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Module/BoneMapping.h"
#include "Runtime/Animation/Module/GaitrixAnimation.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/TestSkeletons.h"
#include "Tests/Support/CapturedLog.h"

using gaitrix::testing::CreateTestSkeleton;
using gaitrix::testing::DestroyTestSkeleton;
using gaitrix::testing::TestNodeID;

namespace
{
class BoneMappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        avatar = allocator.Construct<gaitrix::AvatarConstant>();
        // Four entries make four nodes, so TestNodeID(0) to TestNodeID(3) are hashes the skeleton
        // knows and a found hash gives an index from 0 to 3.
        avatar->m_AvatarSkeleton = CreateTestSkeleton(allocator, {-1, 0, 1, 1});
        // The leading false says that no transform hierarchy is kept, without which the mapping
        // would refuse. The name and the ID matter for the logged error, not for the lookup.
        source = {false, avatar, "Hero", 4321};
    }
    void TearDown() override
    {
        // The skeleton is reached through the avatar, so it has to go before the avatar is freed.
        DestroyTestSkeleton(avatar->m_AvatarSkeleton.Get(), allocator);
        allocator.Free(avatar);
    }

    CountingAllocator allocator;
    gaitrix::AvatarConstant* avatar = nullptr;
    AnimatorBoneMappingSource source{};
    CapturedLog log;
};
} // namespace

TEST_F(BoneMappingTest, ACountOfZeroAnswersTrueAndWritesNothing)
{
    int16_t out[2] = {77, 77};
    // A null hash array is accepted with a count of 0, since there is no hash to read.
    EXPECT_TRUE(MapBoneHashesToAvatarSkeleton(source, nullptr, 0, out));
    EXPECT_EQ(out[0], 77);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BoneMappingTest, EveryHashFoundWritesEachNode)
{
    // The hashes are out of node order, so the expected 3, 0, 2 shows that the output follows the
    // order of the request.
    const uint32_t hashes[] = {TestNodeID(3), TestNodeID(0), TestNodeID(2)};
    int16_t out[3] = {};
    EXPECT_TRUE(MapBoneHashesToAvatarSkeleton(source, hashes, 3, out));
    EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{3, 0, 2}));
}

TEST_F(BoneMappingTest, AnUnknownHashEndsTheMappingWithOneError)
{
    const uint32_t hashes[] = {TestNodeID(1), 0xDEADBEEF, TestNodeID(2)};
    int16_t out[3] = {55, 55, 55};
    EXPECT_FALSE(MapBoneHashesToAvatarSkeleton(source, hashes, 3, out));
    // Entries are written in order up to the first failure: 1 is found, the unknown hash gets -1,
    // and the third keeps its 55 although the skeleton knows that hash.
    EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{1, -1, 55}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "The input bones do not match the skeleton of the Avatar(Hero).\nPlease check if the Avatar is generated in optimized mode, or if "
              "the Avatar is valid for the attached SkinnedMeshRenderer.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(log.Entries()[0].instanceID, 4321);
}

TEST_F(BoneMappingTest, WithoutAvatarTheErrorNamesNull)
{
    // The skeleton stays in place, so the lookup still runs and fails; what is gone is the name
    // and the ID for the error.
    source.avatarName = nullptr;
    source.avatarInstanceID = 0;
    const uint32_t hashes[] = {0xDEADBEEF};
    int16_t out[1] = {};
    EXPECT_FALSE(MapBoneHashesToAvatarSkeleton(source, hashes, 1, out));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("Avatar(NULL)"), std::string::npos);
    EXPECT_EQ(log.Entries()[0].instanceID, 0);
}

TEST_F(BoneMappingTest, AKeptTransformHierarchyOrAMissingSkeletonAnswersFalseSilently)
{
    const uint32_t hashes[] = {TestNodeID(1)};
    int16_t out[1] = {9};
    source.hasTransformHierarchy = true;
    EXPECT_FALSE(MapBoneHashesToAvatarSkeleton(source, hashes, 1, out));
    // The hierarchy flag wins over the empty request: a count of 0 answers true without the flag,
    // but false with it.
    EXPECT_FALSE(MapBoneHashesToAvatarSkeleton(source, hashes, 0, out));
    source.hasTransformHierarchy = false;
    source.avatarConstant = nullptr;
    EXPECT_FALSE(MapBoneHashesToAvatarSkeleton(source, hashes, 1, out));
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(log.Entries().empty());
}

namespace
{
// What the animator's class would answer, for any animator.
AnimatorBoneMappingSource s_Source{};
JobFence* s_Fence = nullptr;
AnimatorBoneMappingSource ReadSource(Animator&) { return s_Source; }
JobFence* ReadFence(Animator&) { return s_Fence; }
const AnimatorModuleAccess kAccess = {&ReadSource, &ReadFence};

// The module asks the animator through the access its class installs.
class ModuleBoneMappingTest : public BoneMappingTest
{
protected:
    void SetUp() override
    {
        BoneMappingTest::SetUp();
        s_Source = source;
        SetAnimatorModuleAccess(&kAccess);
    }
    void TearDown() override
    {
        // Cleared before the base teardown frees the avatar that s_Source still points to.
        SetAnimatorModuleAccess(nullptr);
        BoneMappingTest::TearDown();
    }
    // The animator is only handed back to the access functions.
    Animator& SomeAnimator() { return *reinterpret_cast<Animator*>(&animatorStandIn); }

    GaitrixAnimation module;
    int animatorStandIn = 0;
};
} // namespace

TEST_F(ModuleBoneMappingTest, TheModuleMapsThroughTheAnimatorsAvatar)
{
    struct Case
    {
        const char* name;
        bool hierarchy;
        bool avatar;
        std::vector<uint32_t> hashes;
        bool result;
        std::vector<int16_t> out;
        const char* logged; // the avatar the error names, or null for no error
    };
    const Case cases[] = {
        {"none asked", false, true, {}, true, {77, 77, 77}, nullptr},
        {"all found", false, true, {TestNodeID(2), TestNodeID(0)}, true, {2, 0, 77}, nullptr},
        {"unknown in the middle", false, true, {TestNodeID(3), 0xDEADBEEF, TestNodeID(1)}, false, {3, -1, 77}, "Avatar(Hero)"},
        {"no avatar object", false, false, {0xDEADBEEF}, false, {-1, 77, 77}, "Avatar(NULL)"},
        {"transform hierarchy kept", true, true, {TestNodeID(1)}, false, {77, 77, 77}, nullptr},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        // The skeleton is passed in every case, also in "no avatar object", which drops just the
        // name and the ID. That is why this case reaches the lookup and writes -1 instead of
        // failing silently.
        s_Source = {c.hierarchy, avatar, c.avatar ? "Hero" : nullptr, c.avatar ? 4321 : 0};
        int16_t out[3] = {77, 77, 77};
        EXPECT_EQ(module.MapBoneHashesToSkeleton(SomeAnimator(), c.hashes.data(), int32_t(c.hashes.size()), out), c.result) << c.name;
        EXPECT_EQ(std::vector<int16_t>(out, out + 3), c.out) << c.name;
        ASSERT_EQ(log.Entries().size(), c.logged != nullptr ? 1u : 0u) << c.name;
        if (c.logged != nullptr)
        {
            EXPECT_NE(log.Entries()[0].message.find(c.logged), std::string::npos) << c.name;
            EXPECT_EQ(log.Entries()[0].instanceID, c.avatar ? 4321 : 0) << c.name;
        }
    }
}

TEST_F(ModuleBoneMappingTest, WithoutTheAnimatorsAccessNothingMapsAndNoFenceIsKnown)
{
    JobFence fence{};
    s_Fence = &fence;
    EXPECT_EQ(module.GetAnimatorJobFence(SomeAnimator()), &fence);
    SetAnimatorModuleAccess(nullptr);
    const uint32_t hashes[] = {TestNodeID(1)};
    int16_t out[1] = {9};
    EXPECT_FALSE(module.MapBoneHashesToSkeleton(SomeAnimator(), hashes, 1, out));
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(module.GetAnimatorJobFence(SomeAnimator()), nullptr);
    // The fence is a local of this test, so the file-wide pointer must not outlive it.
    s_Fence = nullptr;
}
