/*
 * Checks pose creation, conversions between local and global transforms, matrix poses, index maps
 * and masks on small skeletons. The conversion tests fill one pose, convert it into another and
 * compare with values worked out by hand, and some feed the result back the other way. Skeletons
 * are given as parent lists with -1 for the root, and whatever is created goes back to the
 * allocator it came from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/TestSkeletons.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

namespace
{
using namespace gaitrix;
using gaitrix::testing::CreateTestSkeleton;
using gaitrix::testing::DestroyTestSkeleton;

using gaitrix::testing::ExpectNear;

const float4 kTurnZ = QuatNormalize(float4{0, 0, 0.38268343f, 0.92387953f}); // 45 degrees about z
const float4 kTurnX = QuatNormalize(float4{0.2f, 0.1f, 0.0f, 0.97f});

// Both poses start as identities, so an entry that still equals XformIdentity after a call shows
// that the call left it alone. The member order matters: the skeleton needs the allocator, and the
// poses need both.
struct Poses
{
    CountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;

    explicit Poses(std::initializer_list<int32_t> parents)
        : skeleton(CreateTestSkeleton(allocator, parents)), local(CreateSkeletonPose(skeleton, allocator)),
          global(CreateSkeletonPose(skeleton, allocator))
    {
    }
    ~Poses()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroyTestSkeleton(skeleton, allocator);
    }
};

TEST(SkeletonPose, CreationGivesIdentitiesAndMatricesWithAZeroCorner)
{
    Poses poses({-1, 0, 1});
    EXPECT_EQ(poses.local->m_Count, 3u);
    EXPECT_EQ(poses.local->m_X[2], XformIdentity());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(poses.local->m_X.Get()) % 16, 0u);
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(poses.skeleton, poses.allocator);
    EXPECT_EQ(matrices->m_Matrices[1].column[0], (float4{1, 0, 0, 0}));
    // The last lane of the translation column is 0, where a plain affine matrix has 1, and the
    // conversion below keeps it so.
    EXPECT_EQ(matrices->m_Matrices[1].column[3], (float4{0, 0, 0, 0}));
    poses.local->m_X[0].t = float4{1, 2, 3, 0};
    SkeletonPoseToMatrices(poses.local, matrices);
    EXPECT_EQ(matrices->m_Matrices[0].column[3], (float4{1, 2, 3, 0}));
    EXPECT_EQ(matrices->m_Matrices[0].column[2], (float4{0, 0, 1, 0}));
    DestroySkeletonMatrixPose(matrices, poses.allocator);
    // Destroying a null pose must be accepted.
    DestroySkeletonMatrixPose(nullptr, poses.allocator);
}

TEST(SkeletonPose, LocalToGlobalComposesParentsAndCopiesASingleNode)
{
    {
        Poses one({-1});
        // The last lanes 4 and 2 have to come through as well: a lone root is copied exactly, so
        // equality needs no tolerance.
        one.local->m_X[0] = xform{{1, 2, 3, 4}, kTurnZ, {2, 2, 2, 2}};
        LocalToGlobal(one.skeleton, one.local, one.global);
        EXPECT_EQ(one.global->m_X[0], one.local->m_X[0]);
    }
    Poses chain({-1, 0, 1});
    chain.local->m_X[0] = xform{{1, 0, 0, 0}, kTurnZ, {2, 2, 2, 1}};
    chain.local->m_X[1] = xform{{1, 0, 0, 0}, kTurnX, {1, 1, 1, 1}};
    chain.local->m_X[2] = xform{{0, 1, 0, 0}, QuatIdentity(), {1, 1, 1, 1}};
    LocalToGlobal(chain.skeleton, chain.local, chain.global);
    // Node 1: (1, 0, 0) + rotate 45° about z of (2, 0, 0).
    ExpectNear(chain.global->m_X[1].t, {1 + std::sqrt(2.0f), std::sqrt(2.0f), 0, 0});
    ExpectNear(chain.global->m_X[1].q, QuatMul(kTurnZ, kTurnX));
    ExpectNear(chain.global->m_X[2].s, {2, 2, 2, 1});

    // With uniform scales the matrix pass agrees with the transform pass.
    SkeletonMatrixPose* localMatrices = CreateSkeletonMatrixPose(chain.skeleton, chain.allocator);
    SkeletonMatrixPose* globalMatrices = CreateSkeletonMatrixPose(chain.skeleton, chain.allocator);
    SkeletonMatrixPose* expected = CreateSkeletonMatrixPose(chain.skeleton, chain.allocator);
    SkeletonPoseToMatrices(chain.local, localMatrices);
    LocalToGlobalMatrices(chain.skeleton, localMatrices, globalMatrices);
    // Uniform scale matters because a non-uniform parent scale above a rotation produces shear,
    // which a matrix can hold and a separate translation, rotation and scale cannot.
    SkeletonPoseToMatrices(chain.global, expected);
    for (int node = 0; node < 3; ++node)
        for (int c = 0; c < 4; ++c)
            ExpectNear(globalMatrices->m_Matrices[node].column[c], expected->m_Matrices[node].column[c]);
    DestroySkeletonMatrixPose(expected, chain.allocator);
    DestroySkeletonMatrixPose(globalMatrices, chain.allocator);
    DestroySkeletonMatrixPose(localMatrices, chain.allocator);

    // Back again, along the chain from node 2 to the root.
    Poses back({-1, 0, 1});
    GlobalToLocalChain(chain.skeleton, chain.global, back.local, 2, -1);
    for (int i = 0; i < 3; ++i)
    {
        ExpectNear(back.local->m_X[i].t, chain.local->m_X[i].t);
        ExpectNear(back.local->m_X[i].q, chain.local->m_X[i].q);
        ExpectNear(back.local->m_X[i].s, chain.local->m_X[i].s);
    }
}

TEST(SkeletonPose, ChainsStopAtTheirStopNode)
{
    Poses poses({-1, 0, 1, 2});
    for (int i = 0; i < 4; ++i)
        poses.local->m_X[i].t = float4{1, 0, 0, 0};
    // Differs from the 2 that the locals would give, which shows that the global of the stop's
    // parent is read as it stands and not recomputed.
    poses.global->m_X[1].t = float4{10, 0, 0, 0};
    // From node 3 to stop 2: node 2 from node 1's current global, then node 3.
    LocalToGlobalChain(poses.skeleton, poses.local, poses.global, 3, 2);
    // The stop itself is converted here: 10 + 1 = 11, then 11 + 1 = 12 for node 3.
    ExpectNear(poses.global->m_X[2].t, {11, 0, 0, 0});
    ExpectNear(poses.global->m_X[3].t, {12, 0, 0, 0});
    EXPECT_EQ(poses.global->m_X[0], XformIdentity());

    // Node = stop converts that node alone.
    Poses local({-1, 0, 1, 2});
    GlobalToLocalChain(poses.skeleton, poses.global, local.local, 3, 3);
    ExpectNear(local.local->m_X[3].t, {1, 0, 0, 0});
    EXPECT_EQ(local.local->m_X[2], XformIdentity());
}

TEST(SkeletonPose, RotationChainsTouchOnlyTheRotations)
{
    Poses poses({-1, 0, 1});
    poses.local->m_X[0].q = kTurnZ;
    poses.local->m_X[1].q = kTurnX;
    poses.local->m_X[2].q = kTurnZ;
    // This translation must not show up in the global pose, whose translation stays zero.
    poses.local->m_X[2].t = float4{1, 0, 0, 0};
    LocalToGlobalRotationChain(poses.skeleton, poses.local, poses.global, 2, -1);
    ExpectNear(poses.global->m_X[0].q, kTurnZ);
    ExpectNear(poses.global->m_X[2].q, QuatNormalize(QuatMul(QuatMul(kTurnZ, kTurnX), kTurnZ)));
    EXPECT_EQ(poses.global->m_X[2].t, (float4{0, 0, 0, 0}));

    Poses back({-1, 0, 1});
    // Converts nodes 2 and 1, the stop included. Node 1 needs the global rotation of node 0, whose
    // own local entry stays an identity.
    GlobalToLocalRotationChain(poses.skeleton, poses.global, back.local, 2, 1);
    ExpectNear(back.local->m_X[2].q, kTurnZ);
    ExpectNear(back.local->m_X[1].q, kTurnX);
    EXPECT_EQ(back.local->m_X[0].q, QuatIdentity());
}

TEST(SkeletonPose, ACollapsedParentScaleLaneGivesZero)
{
    Poses poses({-1, 0});
    // Dividing by this lane would give about 3e10 for the translation. A lane this small yields 0
    // instead, while y divides normally: 4 / 1 and 2 / 1.
    poses.global->m_X[0].s = float4{1e-10f, 1, 1, 1};
    poses.global->m_X[1].t = float4{3, 4, 5, 0};
    poses.global->m_X[1].s = float4{2, 2, 2, 2};
    GlobalToLocalChain(poses.skeleton, poses.global, poses.local, 1, 1);
    EXPECT_EQ(poses.local->m_X[1].t.x, 0.0f);
    EXPECT_EQ(poses.local->m_X[1].s.x, 0.0f);
    EXPECT_EQ(poses.local->m_X[1].t.y, 4.0f);
    EXPECT_EQ(poses.local->m_X[1].s.y, 2.0f);
}

TEST(SkeletonPose, GlobalRotationMirrorsByNegativeParentScales)
{
    Poses poses({-1, 0});
    poses.local->m_X[0].q = kTurnZ;
    poses.local->m_X[1].q = kTurnX;
    ExpectNear(GlobalRotation(poses.skeleton, poses.local, 1), QuatMul(kTurnZ, kTurnX));
    poses.local->m_X[0].s = float4{-1, 1, 1, 1};
    // A mirror along x reverses the turns about y and z, so those two components change sign while
    // x and w stay.
    const float4 mirrored{kTurnX.x, -kTurnX.y, -kTurnX.z, kTurnX.w};
    ExpectNear(GlobalRotation(poses.skeleton, poses.local, 1), QuatMul(kTurnZ, mirrored));
}

TEST(SkeletonPose, CopiesAndIndexMaps)
{
    Poses five({-1, 0, 1, 2, 3});
    Poses three({-1, 0, 1});
    for (int i = 0; i < 5; ++i)
        five.local->m_X[i].t = float4{float(i), 0, 0, 0};
    // The source has five entries and the destination three, so the copy has to stop at what the
    // destination holds.
    SkeletonPoseCopy(five.local, three.local);
    EXPECT_EQ(three.local->m_X[2].t.x, 2.0f);
    // The map gives the destination of each source entry: entry 0 goes to 2 and entry 1 to 0, so
    // index 2 reads 0 and index 0 reads 1.
    const int32_t map[] = {2, 0, 1};
    SkeletonPoseCopyMapped(three.local, three.global, 3, map);
    EXPECT_EQ(three.global->m_X[2].t.x, 0.0f);
    EXPECT_EQ(three.global->m_X[0].t.x, 1.0f);

    CountingAllocator allocator;
    using gaitrix::testing::TestNodeID;
    // Two of these IDs belong to nodes 3 and 1 of b, and 77 is not in b at all, so the index array
    // reads 3, -1, 1.
    Skeleton* a = CreateTestSkeleton(allocator, {-1, 0, 0}, {TestNodeID(3), 77, TestNodeID(1)});
    Skeleton* b = CreateTestSkeleton(allocator, {-1, 0, 1, 2, 3});
    EXPECT_EQ(SkeletonFindNode(b, TestNodeID(4)), 4);
    EXPECT_EQ(SkeletonFindNode(b, 77), -1);
    int32_t indices[3];
    SkeletonBuildIndexArray(indices, a, b);
    EXPECT_EQ(indices[0], 3);
    EXPECT_EQ(indices[1], -1);
    EXPECT_EQ(indices[2], 1);
    int32_t reverse[5];
    SkeletonBuildReverseIndexArray(reverse, indices, a, b);
    // The inverse, from b to a: node 3 of b maps to 0 and node 1 to 2, while nodes of b without a
    // partner get -1.
    const int32_t expected[] = {-1, 2, -1, 0, -1};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(reverse[j], expected[j]) << j;
    DestroyTestSkeleton(b, allocator);
    DestroyTestSkeleton(a, allocator);

    const SkeletonMaskElement elements[] = {{5, 0.5f}, {6, 1.0f}};
    SkeletonMask* mask = CreateSkeletonMask(2, elements, allocator);
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 6u);
    DestroySkeletonMask(mask, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
} // namespace
