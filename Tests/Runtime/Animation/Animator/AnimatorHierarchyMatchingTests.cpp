/*
 * Checks the hashing and searching that match a transform hierarchy to a skeleton, from single
 * path hashes up to the choice of an avatar root. Path hashes are extended name by name, a child
 * search compares them with one wanted hash, and the counting functions turn such matches into a
 * score. FindAvatarRoot is then tested on hierarchies whose scores can be worked out by hand,
 * including ties and no match at all.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Animator/AnimatorHierarchyMatching.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
// Owns the skeletons its tests create, so a test can use the returned reference until it ends
// without freeing anything.
class AnimatorHierarchyMatching : public ::testing::Test
{
protected:
    ~AnimatorHierarchyMatching() override
    {
        for (gaitrix::Skeleton* skeleton : skeletons)
            gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }
    // Node i's path hash is the zlib CRC-32 of paths[i].
    gaitrix::Skeleton& Skeleton(std::initializer_list<int32_t> parents, std::initializer_list<const char*> paths)
    {
        // The node count comes from the paths alone, so parents must have the same number of
        // entries.
        std::vector<uint32_t> ids;
        for (const char* path : paths)
            ids.push_back(ZlibCrc(path));
        skeletons.push_back(gaitrix::testing::CreateTestSkeleton(allocator, static_cast<uint32_t>(ids.size()), parents.begin(), ids.data(), false));
        return *skeletons.back();
    }

    gaitrix::memory::GaitrixAllocator allocator{kMemAnimation};
    std::vector<gaitrix::Skeleton*> skeletons;
    AnimatorTestHierarchy objects;
};
} // namespace

TEST_F(AnimatorHierarchyMatching, PathHashesChainToTheCrcOfTheSlashJoinedPath)
{
    // The running value is the CRC before its final inversion, which lets it be extended by
    // another name. Only the inverted value compares with a finished hash. No slash precedes the
    // first name.
    const uint32_t body = AppendPathHash(kEmptyPathHashState, "Body");
    EXPECT_EQ(~body, ZlibCrc("Body"));
    EXPECT_EQ(~AppendPathHash(body, "Arm"), ZlibCrc("Body/Arm"));
    EXPECT_EQ(~AppendPathHash(AppendPathHash(body, "Arm"), "Hand"), ZlibCrc("Body/Arm/Hand"));
    EXPECT_EQ(~AppendPathHash(kEmptyPathHashState, ""), 0u);
}

TEST_F(AnimatorHierarchyMatching, ChildSearchStartsAtTheIndexAndWrapsRound)
{
    Transform& root = objects.Make("Root");
    Transform& a = objects.Make("A", &root);
    objects.Make("B", &root);
    objects.Make("C", &root);
    // The search begins at C (index 2), finds no match and wraps round to A at index 0.
    const PathHashChild found = FindChildByPathHash(root, kEmptyPathHashState, ZlibCrc("A"), 2);
    EXPECT_EQ(found.child, &a);
    EXPECT_EQ(~found.state, ZlibCrc("A"));
    // The parent's own name is not a candidate, and a transform without children gives null.
    EXPECT_EQ(FindChildByPathHash(root, kEmptyPathHashState, ZlibCrc("Root"), 0).child, nullptr);
    EXPECT_EQ(FindChildByPathHash(a, kEmptyPathHashState, ZlibCrc("A"), 0).child, nullptr);

    // Two children of one name: the search takes the first it tries.
    Transform& second = objects.Make("B", &root);
    // Starting at index 3 meets the new B first; starting at 0 would meet the one at index 1.
    EXPECT_EQ(FindChildByPathHash(root, kEmptyPathHashState, ZlibCrc("B"), 3).child, &second);
}

TEST_F(AnimatorHierarchyMatching, SkeletonMatchesCountNodesFoundLevelByLevel)
{
    Transform& root = objects.Make("Root");
    Transform& hips = objects.Make("Hips", &root);
    objects.Make("Spine", &hips);
    objects.Make("Leg", &hips);
    const gaitrix::Skeleton& skeleton = Skeleton({-1, 0, 1, 1, 1, 2}, {"", "Hips", "Hips/Spine", "Hips/Leg", "Hips/Tail", "Hips/Spine/Head"});
    // Hips, Spine and Leg; Tail and Head have no transform.
    EXPECT_EQ(CountSkeletonMatches(root, skeleton, 0, kEmptyPathHashState), 3u);
    // Index 6 is one past the last of the six nodes, so there is nothing to count.
    EXPECT_EQ(CountSkeletonMatches(root, skeleton, 6, kEmptyPathHashState), 0u);
    // Below a node whose transform is missing nothing is looked for.
    EXPECT_EQ(CountSkeletonMatches(hips, skeleton, 0, kEmptyPathHashState), 0u);
}

TEST_F(AnimatorHierarchyMatching, NameMatchesCountChildNodePairs)
{
    Transform& root = objects.Make("Root");
    objects.Make("Hips", &root);
    objects.Make("Leg", &root);
    const uint32_t names[] = {ZlibCrc("Hips"), ZlibCrc("Leg"), ZlibCrc("Leg"), ZlibCrc("Arm")};
    // Hips pairs with one entry and Leg with two, giving 3: a repeated name counts each time.
    EXPECT_EQ(CountNameMatches(root, 4, names), 3u);
    EXPECT_EQ(CountNameMatches(objects.Make("Leaf"), 4, names), 0u);
}

TEST_F(AnimatorHierarchyMatching, AvatarRootIsTheBestScoringTransformTheEarlierOnTies)
{
    Transform& scene = objects.Make("Scene");
    Transform& decoy = objects.Make("Decoy", &scene);
    objects.Make("Hips", &decoy);
    Transform& first = objects.Make("First", &scene);
    Transform& firstHips = objects.Make("Hips", &first);
    objects.Make("Leg", &firstHips);
    Transform& second = objects.Make("Second", &scene);
    Transform& secondHips = objects.Make("Hips", &second);
    objects.Make("Leg", &secondHips);
    const gaitrix::Skeleton& skeleton = Skeleton({-1, 0, 1}, {"", "Hips", "Hips/Leg"});

    // Decoy scores 1 (Hips), while First and Second score 2 each (Hips and Leg). First comes
    // earlier and wins the tie.
    EXPECT_EQ(FindAvatarRoot(skeleton, nullptr, scene, true), &first);
    // Without a transform hierarchy the children's bare names count.
    const uint32_t names[] = {ZlibCrc("Root"), ZlibCrc("Hips"), ZlibCrc("Leg")};
    // Only direct children count here, so Decoy, First and Second each score 1 through Hips, as
    // does each Hips that has a Leg. Decoy is the earliest of them.
    EXPECT_EQ(FindAvatarRoot(skeleton, names, scene, false), &decoy);
}

TEST_F(AnimatorHierarchyMatching, AHierarchyMatchingNoNodeHasNoAvatarRoot)
{
    Transform& scene = objects.Make("Scene");
    objects.Make("Other", &objects.Make("Child", &scene));
    const gaitrix::Skeleton& skeleton = Skeleton({-1, 0, 1}, {"", "Hips", "Hips/Leg"});
    const uint32_t names[] = {ZlibCrc("Root"), ZlibCrc("Hips"), ZlibCrc("Leg")};
    // With a score of 0 everywhere the result is null in both modes, not the scene root the search
    // started from.
    EXPECT_EQ(FindAvatarRoot(skeleton, nullptr, scene, true), nullptr);
    EXPECT_EQ(FindAvatarRoot(skeleton, names, scene, false), nullptr);
}
