/*
 * Checks how a skeleton pose becomes skinning matrices, at three levels. The first cases hand
 * WriteAnimatorSkinMatrices a pose built by hand and compare what it writes with literal matrices
 * or with its own earlier results. The fixture cases ask GetAvatarSkeletonPoseForSkinning for a
 * pose drawn from avatar data, which comes either as a temporary to be released or as a view of
 * the output's own buffer. The last case runs AnimatorSkinMatricesJob on requests it takes over,
 * for an animator that has no pose to give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Animator/AnimatorSkinningPose.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/TestSkeletons.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using gaitrix::float4;
using gaitrix::Matrix4;

const float kHalfTurnRoot = std::sqrt(0.5f); // cos and sin of 45 degrees

Matrix4 Translation(float x, float y, float z) { return Matrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

// Both types hold sixteen floats column after column, with the translation in elements 12 to 14,
// so a byte copy converts one to the other. A change to either layout breaks this.
Matrix4x4f ToMatrix(const Matrix4& m)
{
    Matrix4x4f out;
    std::memcpy(out.m_Data, m.column, sizeof(out.m_Data));
    return out;
}

// The tolerance absorbs the rounding of quarter turns built from a square root.
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_Data[i], expected.m_Data[i], 1e-5f) << "element " << i;
}

// Poses laid out by each case: node 0 is the root the outputs are relative to.
struct PoseCase
{
    const char* name;
    std::vector<Matrix4> nodes;
    // Given apart from nodes[0], whose matrix supplies only the translation when outputs are made
    // relative.
    float4 rootRotation;
    bool copyOnly;
    Matrix4 expectedForNode1;
};

// A relative output has the root's translation subtracted and the inverse of rootRotation applied.
// Second case: (4, 5, 6) - (1, 2, 3) = (3, 3, 3). Third: the inverse turn takes (1, 0, 0) to (0,
// 0, 1). Last: (3, 1, 0) - (1, 0, 0) = (2, 1, 0), not halved by the root's scale of 2.
TEST(AnimatorSkinMatrices, OutputsAreThePoseOrItRelativeToTheRootsRotationAndTranslation)
{
    const Matrix4 bone = {{{0, 1, 0, 1}, {-1, 0, 0, 2}, {0, 0, 1, 3}, {4, 5, 6, 4}}}; // row 3 (1, 2, 3, 4)
    const float4 identity{0, 0, 0, 1};
    const float4 quarterAboutY{0, kHalfTurnRoot, 0, kHalfTurnRoot};
    const PoseCase cases[] = {
        {"copy only clears row 3", {Translation(9, 9, 9), bone}, identity, true, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}}}},
        {"root translation moves every bone back", {Translation(1, 2, 3), bone}, identity, false,
         {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {3, 3, 3, 1}}}},
        {"a quarter turn about y places x on z", {Translation(0, 0, 0), Translation(1, 0, 0)}, quarterAboutY, false,
         {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 1}}}},
        // The root's scale lives in its columns, which never enter the inverse.
        {"the root's scale is ignored", {{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 0, 0, 1}}}, Translation(3, 1, 0)}, identity, false,
         Translation(2, 1, 0)},
    };
    for (const PoseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorSkinningPose pose;
        // The pose holds a bare pointer, so the nodes must stay alive and unmoved until the
        // matrices are written.
        pose.matrices = c.nodes.data();
        pose.count = static_cast<uint32_t>(c.nodes.size());
        pose.rootRotation = c.rootRotation;
        // Output i takes node bones[i], so listing node 1 first puts the bone under test in
        // out[0].
        const uint16_t bones[] = {1, 0};
        Matrix4x4f out[2];
        WriteAnimatorSkinMatrices(pose, 0, bones, 2, nullptr, 0, c.copyOnly, out);
        ExpectMatrixNear(out[0], ToMatrix(c.expectedForNode1));
    }
}

// The first pass, without bind poses, yields the root-relative bones. Their inverses then serve as
// bind poses, so the second pass multiplies each bone by its own inverse.
TEST(AnimatorSkinMatrices, BindPosesInvertingTheRootRelativeBonesGiveIdentities)
{
    const Matrix4 nodes[] = {{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}}},
                             {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {4, -1, 2, 1}}},
                             {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 5, 0, 1}}}};
    AnimatorSkinningPose pose;
    pose.matrices = nodes;
    pose.count = 3;
    pose.rootRotation = float4{0, kHalfTurnRoot, 0, kHalfTurnRoot}; // node 0's rotation
    const uint16_t bones[] = {1, 2};
    Matrix4x4f relative[2];
    WriteAnimatorSkinMatrices(pose, 0, bones, 2, nullptr, 0, false, relative);
    Matrix4x4f bindPoses[2];
    // Node 2 carries a scale of 2, so transposing the rotation would not invert it; a full inverse
    // is needed.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Matrix4x4f::InvertFull(relative[i], bindPoses[i]));
    Matrix4x4f out[2];
    WriteAnimatorSkinMatrices(pose, 0, bones, 2, bindPoses, 2, false, out);
    Matrix4x4f identity;
    identity.SetIdentity();
    ExpectMatrixNear(out[0], identity);
    ExpectMatrixNear(out[1], identity);
    // Bind poses cover only the outputs they have.
    WriteAnimatorSkinMatrices(pose, 0, bones, 2, bindPoses, 1, false, out);
    // With a bind pose count of 1, out[1] gets no product and equals the first pass's result.
    ExpectMatrixNear(out[1], relative[1]);
}

TEST(AnimatorSkinMatrices, ACountOfZeroWritesNothingAndANodeOutsideThePoseGivesTheIdentity)
{
    const Matrix4 nodes[] = {Translation(1, 1, 1)};
    AnimatorSkinningPose pose;
    pose.matrices = nodes;
    pose.count = 1;
    Matrix4x4f out[2];
    // A fill that no matrix here contains, so that a write to the buffer would show.
    std::memset(out, 0x7F, sizeof(out));
    const uint16_t bones[] = {0, 7};
    WriteAnimatorSkinMatrices(pose, 0, bones, 0, nullptr, 0, false, out);
    // Compares bits with the first float of out[1], which still holds the fill as well.
    for (float value : out[0].m_Data)
        EXPECT_EQ(std::memcmp(&value, out[1].m_Data, sizeof(float)), 0);
    // Node 7 lies outside a pose of one node, yet its slot is still written, so no output keeps
    // stale data.
    WriteAnimatorSkinMatrices(pose, 0, bones, 2, nullptr, 0, true, out);
    Matrix4x4f identity;
    identity.SetIdentity();
    ExpectMatrixNear(out[0], ToMatrix(nodes[0]));
    ExpectMatrixNear(out[1], identity);
    // A root outside the pose leaves nothing to be relative to.
    WriteAnimatorSkinMatrices(pose, 3, bones, 1, nullptr, 0, false, out);
    ExpectMatrixNear(out[0], identity);
}

// An avatar of three nodes in a chain, each one unit along its parent's x,
// for an animator that keeps no transform hierarchy.
class AnimatorSkinningPoseTest : public ::testing::Test
{
protected:
    // Parent indices -1, 0, 1 make the chain. The root keeps its default place and the others step
    // one unit along x, so node 2 stands at (2, 0, 0) before any root pose.
    AnimatorSkinningPoseTest()
    {
        skeleton = gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1});
        defaults = gaitrix::CreateSkeletonPose(skeleton, allocator);
        for (uint32_t i = 1; i < 3; ++i)
            defaults->m_X[i].t = float4{1, 0, 0, 0};
        constant = gaitrix::CreateAvatarConstant(skeleton, defaults, defaults, nullptr, nullptr, -1, gaitrix::XformIdentity(), allocator);
        // A fatal ASSERT_TRUE returns from the function, which a constructor does not allow, hence
        // EXPECT_TRUE.
        EXPECT_TRUE(CreateAnimatorAvatarData(data, constant, false, allocator));
    }
    // Undoes the constructor in reverse, so that nothing is destroyed before what was built from
    // it.
    ~AnimatorSkinningPoseTest() override
    {
        ReleaseAnimatorAvatarData(data, allocator);
        gaitrix::DestroyAvatarConstant(constant, allocator);
        gaitrix::DestroySkeletonPose(defaults, allocator);
        gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }

    // A member rather than a local, so it exists before the constructor body runs and outlives the
    // destructor body, both of which use it.
    gaitrix::memory::GaitrixAllocator allocator{kMemAnimation};
    gaitrix::Skeleton* skeleton = nullptr;
    gaitrix::SkeletonPose* defaults = nullptr;
    gaitrix::AvatarConstant* constant = nullptr;
    AnimatorAvatarData data;
};

// Node 2's default place (2, 0, 0) turns to (0, 0, -2) and moves by the root position to (5, 0,
// -2).
TEST_F(AnimatorSkinningPoseTest, BeforeTheFirstWriteTheDefaultPoseStandsUnderTheRootsWorldPose)
{
    data.rootPosition = Vector3f(5, 0, 0);
    data.rootRotation = Quaternionf(0, kHalfTurnRoot, 0, kHalfTurnRoot);
    AnimatorSkinningPose pose;
    ASSERT_TRUE(GetAvatarSkeletonPoseForSkinning(data, 2, pose));
    ASSERT_NE(pose.temporary, nullptr);
    ASSERT_EQ(pose.count, 3u);
    // x turned a quarter about y points along -z.
    gaitrix::testing::ExpectNear(pose.matrices[2].column[3], float4{5, 0, -2, 0});
    gaitrix::testing::ExpectNear(pose.rootRotation, float4{0, kHalfTurnRoot, 0, kHalfTurnRoot});
    // Release clears both pointers, so the pose can't be read through afterwards.
    ReleaseAvatarSkeletonPoseForSkinning(pose);
    EXPECT_EQ(pose.temporary, nullptr);
    EXPECT_EQ(pose.matrices, nullptr);
}

TEST_F(AnimatorSkinningPoseTest, OnceWrittenTheOutputsOwnPoseAnswersWithTheNodesComposedRotation)
{
    data.transformsWritten = true;
    data.scratch->m_SkeletonPose->m_X[0].q = float4{0, 0, 0.6f, 0.8f};
    data.scratch->m_SkeletonPose->m_X[1].q = float4{0, 0, 0.6f, 0.8f};
    AnimatorSkinningPose pose;
    ASSERT_TRUE(GetAvatarSkeletonPoseForSkinning(data, 1, pose));
    EXPECT_EQ(pose.temporary, nullptr);
    EXPECT_EQ(pose.matrices, data.scratch->m_SkeletonMatrixPose->m_Matrices.Get());
    gaitrix::testing::ExpectNear(pose.rootRotation, float4{0, 0, 0.96f, 0.28f});
    ReleaseAvatarSkeletonPoseForSkinning(pose);

    // Node 3 is one past the end of the three-node chain.
    EXPECT_FALSE(GetAvatarSkeletonPoseForSkinning(data, 3, pose));
    EXPECT_FALSE(GetAvatarSkeletonPoseForSkinning(data, -1, pose));
    // A set that keeps its transforms has no global pose to give.
    AnimatorAvatarData generic;
    ASSERT_TRUE(CreateAnimatorAvatarData(generic, nullptr, true, allocator));
    EXPECT_FALSE(GetAvatarSkeletonPoseForSkinning(generic, 0, pose));
    ReleaseAnimatorAvatarData(generic, allocator);
}

// Ownership of the request passes to AnimatorSkinMatricesJob, which frees it, so callers must
// neither delete it nor use it after the job. The bone and output arrays stay the caller's.
AnimatorSkinningRequest* NewRequest(Animator* animator, const int16_t* bones, int32_t count, Matrix4x4f* out)
{
    AnimatorSkinningRequest* request = KESTU_NEW(AnimatorSkinningRequest, kMemTempJobAlloc)();
    request->animator = animator;
    request->skeletonIndices = bones;
    request->matrixCount = count;
    request->outMatrices = out;
    request->flags = kAnimatorSkinningCopyOnly;
    return request;
}

// The animator gets neither avatar nor controller, so there is no pose to skin with.
TEST(AnimatorSkinMatricesJob, WithoutAPoseEachCallReportsOnceWritesIdentitiesAndFreesTheRecord)
{
    AnimatorTestHierarchy objects;
    Transform& root = objects.Make("animated");
    Animator* animator = static_cast<Animator*>(AddComponent(root.GetGameObject(), &NativeType::Animator));
    ASSERT_NE(animator, nullptr);
    SharedMeshData* mesh = SharedMeshData::Create(kMemGeometry);
    const int16_t bones[] = {0, 1};
    Matrix4x4f out[2];
    std::memset(out, 0, sizeof(out));
    Matrix4x4f identity;
    identity.SetIdentity();

    // Capturing starts after the setup, so the counts below take in only what the job logs.
    CapturedLog log;
    AnimatorSkinningRequest* request = NewRequest(animator, bones, 2, out);
    // This extra reference is for the job to drop; the count of 1 checked afterwards is the test's
    // own, released at the end.
    mesh->AddRef();
    request->sharedMeshData = mesh;
    AnimatorSkinMatricesJob(request);
    EXPECT_EQ(mesh->GetRefCount(), 1);
    ExpectMatrixNear(out[0], identity);
    ExpectMatrixNear(out[1], identity);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "no animated pose. thread failure.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);

    // A count of 0 still asks, reports and frees.
    std::memset(out, 0, sizeof(out));
    AnimatorSkinMatricesJob(NewRequest(animator, bones, 0, out));
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(out[0].m_Data[0], 0.0f);
    mesh->Release();
}
} // namespace
