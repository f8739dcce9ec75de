/*
 * Checks how a skinned mesh renderer turns bones, bind poses and blend shape weights into the
 * matrices and the job record used for skinning. The first fixture sets the renderer's fields
 * directly, and its tests then call the renderer's static functions on it. The second adds a pose
 * cache, whose skeleton replaces the bone transforms while it is present, in range and not marked
 * changed. Poses are pure translations, so each expected matrix is a sum of offsets that can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"
#include "Runtime/Graphics/Renderers/SkeletonPoseCache.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
Matrix4x4f BoneTranslation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.SetPosition({x, y, z});
    return m;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

class SkinnedMeshRendererTest : public RendererTest
{
protected:
    // A mesh of bindPoses bind poses (bind pose i a translation by (0, 0, -i)),
    // hashes bone-name hashes and a 4-bone skin on every vertex.
    Mesh& NewSkinnedMesh(int bindPoses, int hashes)
    {
        Mesh& mesh = NewMesh();
        // The two counts are separate parameters so that a test can make them disagree, which is
        // what binding to an animator has to detect.
        dynamic_array<Matrix4x4f>& poses = mesh.GetWritableBindPoses();
        for (int i = 0; i < bindPoses; ++i)
            poses.push_back(BoneTranslation(0, 0, -static_cast<float>(i)));
        for (int i = 0; i < hashes; ++i)
            mesh.GetWritableBoneNameHashes().push_back(1000u + i);
        // The skin needs one entry per vertex. Each entry puts the full weight on bone 0 and
        // leaves the other three influences at zero.
        mesh.GetWritableSkin().resize_initialized(mesh.GetVertexCount(), BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
        return mesh;
    }

    // Wires the fixture's renderer by assigning its fields, without going through AddComponent. A
    // null mesh is accepted for tests that need only the game object.
    SkinnedMeshRenderer& MakeSkinned(Mesh* mesh)
    {
        renderer.m_GameObject = &MakeObject("skinned");
        renderer.m_Mesh = PPtr<Mesh>(mesh);
        return renderer;
    }

    Transform& MakeBone(const char* name, float x)
    {
        Transform& bone = TransformOf(MakeObject(name));
        bone.SetPosition({x, 0, 0});
        return bone;
    }

    // Replaces the weights but leaves m_BlendShapeWeightCount alone. The active count depends on
    // both, so tests set the stored count themselves.
    void SetWeights(const std::vector<float>& weights) { renderer.m_BlendShapeWeights.assign(weights.data(), weights.data() + weights.size()); }

    SkinnedMeshRenderer renderer;
};

TEST_F(SkinnedMeshRendererTest, AMeshWhoseHashesAndBindPosesDifferIsNotBound)
{
    // 19 bind poses against 20 name hashes: one too many is enough for the mesh to be rejected.
    Mesh& mesh = NewSkinnedMesh(19, 20);
    MakeSkinned(&mesh);
    CapturedLog log;
    renderer.BindToAnimator();
    EXPECT_EQ(log.CountContaining("Bones do not match bindpose."), 1u);
    // Stops the test here if nothing was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(log.Entries().empty());
    // The message is attached to the mesh, not to the renderer that tried to bind.
    EXPECT_EQ(log.Entries().back().instanceID, static_cast<int32_t>(mesh.GetInstanceID()));
    EXPECT_EQ(renderer.m_CachedAnimator, nullptr);
    EXPECT_TRUE(renderer.m_SkeletonIndices.empty());
}

TEST_F(SkinnedMeshRendererTest, WithoutAnAnimatorAboveTheRendererStaysUnboundSilently)
{
    Mesh& mesh = NewSkinnedMesh(2, 2);
    MakeSkinned(&mesh);
    CapturedLog log;
    renderer.BindToAnimator();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(renderer.m_CachedAnimator, nullptr);
    Matrix4x4f out[2];
    // With no cached animator there is no job to create, so the result is null even though the
    // mesh and the output buffer are usable.
    EXPECT_EQ(SkinnedMeshRenderer::CreateAnimatorSkinJob(renderer, out, 2, false, 0), nullptr);
}

TEST_F(SkinnedMeshRendererTest, BoneMatricesAreTheBonesWorldMatricesAndIdentityForADestroyedBone)
{
    Mesh& mesh = NewSkinnedMesh(3, 3);
    MakeSkinned(&mesh);
    Transform& first = MakeBone("first", 4);
    Transform& gone = MakeBone("gone", 5);
    Transform& third = MakeBone("third", 6);
    renderer.m_Bones.push_back(PPtr<Transform>(&first));
    renderer.m_Bones.push_back(PPtr<Transform>(&gone));
    renderer.m_Bones.push_back(PPtr<Transform>(&third));
    // The renderer's reference to this bone stays in m_Bones but no longer resolves. Its slot must
    // be kept, or the third bone would move into index 1.
    DestroyObjectChecked(&gone.GetGameObject());

    Matrix4x4f out[3];
    // One unresolved bone out of three still counts as success; the result turns false only when
    // no bone resolves, as a later test shows.
    EXPECT_TRUE(SkinnedMeshRenderer::CalculateBoneMatrices(nullptr, renderer, out, 3));
    ExpectMatrixEq(BoneTranslation(4, 0, 0), out[0]);
    ExpectMatrixEq(Identity(), out[1]);
    ExpectMatrixEq(BoneTranslation(6, 0, 0), out[2]);

    // Skin matrices: base x bone x bind pose.
    const Matrix4x4f base = BoneTranslation(0, 10, 0);
    Matrix4x4f skin[3];
    // Bone 2 gives (0, 10, 0) + (6, 0, 0) + (0, 0, -2) = (6, 10, -2). The destroyed bone counts as
    // identity, so base and bind pose alone give (0, 10, -1).
    EXPECT_TRUE(SkinnedMeshRenderer::CalculateSkinMatrices(nullptr, renderer, base, mesh.GetSharedMeshData().m_BindPose.data(), skin, 3));
    ExpectMatrixEq(BoneTranslation(4, 10, 0), skin[0]);
    ExpectMatrixEq(BoneTranslation(0, 10, -1), skin[1]);
    ExpectMatrixEq(BoneTranslation(6, 10, -2), skin[2]);
}

TEST_F(SkinnedMeshRendererTest, BoneMatrixCountsOutsideTheBonesFillNothing)
{
    Mesh& mesh = NewSkinnedMesh(1, 1);
    MakeSkinned(&mesh);
    Transform& bone = MakeBone("bone", 1);
    renderer.m_Bones.push_back(PPtr<Transform>(&bone));
    // With one bone, a count of 0, 2 or -1 is refused. The (9, 9, 9) filling shows that the
    // refusal comes before the first matrix is written.
    for (int32_t count : {0, 2, -1})
    {
        Matrix4x4f out[2] = {BoneTranslation(9, 9, 9), BoneTranslation(9, 9, 9)};
        EXPECT_FALSE(SkinnedMeshRenderer::CalculateBoneMatrices(nullptr, renderer, out, count)) << count;
        ExpectMatrixEq(BoneTranslation(9, 9, 9), out[0]);
    }
    // Every bone reference unresolved: identities, but false.
    DestroyObjectChecked(&bone.GetGameObject());
    Matrix4x4f out[1];
    EXPECT_FALSE(SkinnedMeshRenderer::CalculateBoneMatrices(nullptr, renderer, out, 1));
    ExpectMatrixEq(Identity(), out[0]);
}

TEST_F(SkinnedMeshRendererTest, TrailingNegligibleBlendShapeWeightsAreDropped)
{
    struct Case
    {
        std::vector<float> weights;
        int32_t storedCount;
        int32_t expected;
    };
    // Only the tail is trimmed. In the first case 0, 0.00005 and 0 go and 0.5 stays, giving 1; in
    // the second the zero before 0.2 must stay, because dropping it would shift the later weight
    // to another shape. A weight of exactly 0.0001 still counts as negligible.
    const Case cases[] = {
        {{0.5f, 0.0f, 0.00005f, 0.0f}, 4, 1},
        {{0.5f, 0.0f, 0.2f}, 3, 3},
        {{0.5f, 0.0f, 0.2f}, 2, 1},  // the smaller of the two counts
        {{0.5f}, 5, 1},
        {{0.0001f, 0.0f}, 2, 0},
        {{}, 3, 0},
    };
    for (const Case& c : cases)
    {
        SetWeights(c.weights);
        renderer.m_BlendShapeWeightCount = c.storedCount;
        EXPECT_EQ(renderer.GetActiveBlendShapeWeightCount(), c.expected) << c.weights.size() << " weights, count " << c.storedCount;
    }
}

TEST_F(SkinnedMeshRendererTest, PreparingSkinningWithBoneTransformsFillsTheRecord)
{
    Mesh& mesh = NewSkinnedMesh(2, 2);
    MakeSkinned(&mesh);
    Transform& a = MakeBone("a", 1);
    Transform& b = MakeBone("b", 2);
    renderer.m_Bones.push_back(PPtr<Transform>(&a));
    renderer.m_Bones.push_back(PPtr<Transform>(&b));
    // The quality limits the influences per vertex: the record reports 2 and points to the mesh's
    // own two-bone influence data, although the skin was built with four.
    renderer.m_Quality = 2;
    SetWeights({0.25f, 0.0f});
    renderer.m_BlendShapeWeightCount = 2;

    // The second argument is the base of the skin matrices. Bone 1 gives (0, 0, 5) + (2, 0, 0) +
    // (0, 0, -1) = (2, 0, 4).
    SkinJobRecord* record = SkinnedMeshRenderer::PrepareSkinning(renderer, BoneTranslation(0, 0, 5));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->boneCount, 2);
    EXPECT_EQ(record->vertexCount, static_cast<int32_t>(mesh.GetVertexCount()));
    EXPECT_EQ(record->bonesPerVertex, 2);
    EXPECT_EQ(record->boneInfluences, mesh.GetBoneInfluences(2));
    EXPECT_EQ(record->secondFlag, 0);
    ExpectMatrixEq(BoneTranslation(1, 0, 5), record->boneMatrices[0]);
    ExpectMatrixEq(BoneTranslation(2, 0, 4), record->boneMatrices[1]);
    // The weights {0.25, 0} shrink to one here because the trailing zero is trimmed. The assertion
    // also guards the indexing that follows.
    ASSERT_EQ(record->blendShapeWeightCount, 1);
    EXPECT_EQ(record->blendShapeWeights[0], 0.25f);
    EXPECT_EQ(record->blendShapeData, &mesh.GetBlendShapeData());
    // The caller owns a returned record and must release it.
    SkinJobRecord::Release(record);
}

TEST_F(SkinnedMeshRendererTest, UnboundRendererWithoutBonesSkipsSkinningButKeepsItsWeights)
{
    Mesh& mesh = NewSkinnedMesh(2, 2);
    MakeSkinned(&mesh);
    SetWeights({0.5f, 0.0f});
    renderer.m_BlendShapeWeightCount = 2;
    // m_Bones is empty and no animator is bound, so there is no source of bone matrices. A record
    // still comes back, with zero bones and no influences.
    SkinJobRecord* record = SkinnedMeshRenderer::PrepareSkinning(renderer, Identity());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->boneCount, 0);
    EXPECT_EQ(record->boneInfluences, nullptr);
    // Without bones the stored count is used untrimmed, so the trailing zero weight remains,
    // unlike in the test above.
    EXPECT_EQ(record->blendShapeWeightCount, 2);
    EXPECT_EQ(record->blendShapeWeights[1], 0.0f);
    SkinJobRecord::Release(record);

    // No mesh: no record.
    renderer.m_Mesh = PPtr<Mesh>();
    EXPECT_EQ(SkinnedMeshRenderer::PrepareSkinning(renderer, Identity()), nullptr);
}

TEST_F(SkinnedMeshRendererTest, TheRootTransformIsTheRootBoneWhenItResolves)
{
    MakeSkinned(nullptr);
    EXPECT_EQ(renderer.GetRootTransform(), &TransformOf(*renderer.m_GameObject));
    Transform& root = MakeBone("root", 0);
    renderer.m_RootBone = PPtr<Transform>(&root);
    EXPECT_EQ(renderer.GetRootTransform(), &root);
    // Once the root bone is destroyed its reference stops resolving, and the renderer's own
    // transform takes over again.
    DestroyObjectChecked(&root.GetGameObject());
    EXPECT_EQ(renderer.GetRootTransform(), &TransformOf(*renderer.m_GameObject));
}
} // namespace

namespace
{
// A chain of nodes, node i translated by step from its parent i - 1.
SkeletonPose ChainPose(int32_t nodes, const Vector3f& step, std::initializer_list<int16_t> boneToNode, bool flag)
{
    SkeletonPose pose;
    pose.nodeCount = nodes;
    pose.nodeCapacity = nodes;
    for (int32_t i = 0; i < nodes; ++i)
    {
        // Node 0 gets parent -1, and every other node's parent comes before it. For three nodes
        // the parents are -1, 0 and 1; the malformed cases below break this order.
        pose.parents.push_back(static_cast<int16_t>(i - 1));
        pose.translations.push_back(step);
        pose.rotations.push_back(Quaternionf{0, 0, 0, 1});
        pose.scales.push_back(Vector3f{1, 1, 1});
    }
    pose.boneToNode.assign(boneToNode.begin(), boneToNode.end());
    pose.flag = flag;
    return pose;
}

// The bones stand at x = 7 and x = 8, positions that the expected cached poses never give, so a
// result shows whether it came from the cache or from the transforms.
class SkinnedMeshPoseCacheTest : public SkinnedMeshRendererTest
{
protected:
    SkinnedMeshPoseCacheTest()
    {
        Mesh& mesh = NewSkinnedMesh(2, 2);
        MakeSkinned(&mesh);
        renderer.m_Bones.push_back(PPtr<Transform>(&MakeBone("a", 7)));
        renderer.m_Bones.push_back(PPtr<Transform>(&MakeBone("b", 8)));
        // Slot 1 of two, so that reading the first skeleton by mistake would not pass.
        renderer.m_SkeletonIndex = 1;
        cache.skeletons.resize_initialized(2);
    }
    SkeletonPoseCache cache;
};
} // namespace

TEST_F(SkinnedMeshPoseCacheTest, ACachedSkeletonGivesItsNodeMatricesAndItsFlag)
{
    struct Case
    {
        int32_t nodes;
        bool flag;
        std::initializer_list<int16_t> boneToNode;
        float x0, x1;
    };
    // 40 nodes build their matrices off the stack.
    const Case cases[] = {{3, true, {2, 1}, 2, 1}, {3, false, {0, 2}, 0, 2}, {40, true, {39, 5}, 39, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nodes);
        // Bone i takes the matrix of node boneToNode[i]. With {2, 1} and steps of one unit, bone 0
        // lands at x = 2 and bone 1 at x = 1; applying node 0's step as well would give 3 and 2.
        cache.skeletons[1] = ChainPose(c.nodes, {1, 0, 0}, c.boneToNode, c.flag);
        Matrix4x4f out[2];
        // On the cached path the result is the pose's flag, not a sign of success: the matrices
        // are filled even when it is false.
        EXPECT_EQ(SkinnedMeshRenderer::CalculateBoneMatrices(&cache, renderer, out, 2), c.flag);
        // Node 0 is the root itself: the chain's first step is not applied.
        ExpectMatrixEq(BoneTranslation(c.x0, 0, 0), out[0]);
        ExpectMatrixEq(BoneTranslation(c.x1, 0, 0), out[1]);

        // Skin matrices start from the base and end with the bind poses (0, 0, -i).
        Matrix4x4f skin[2];
        EXPECT_EQ(SkinnedMeshRenderer::CalculateSkinMatrices(&cache, renderer, BoneTranslation(0, 3, 0),
                                                             renderer.GetMesh()->GetSharedMeshData().m_BindPose.data(), skin, 2),
                  c.flag);
        ExpectMatrixEq(BoneTranslation(c.x0, 3, 0), skin[0]);
        ExpectMatrixEq(BoneTranslation(c.x1, 3, -1), skin[1]);
    }
}

TEST_F(SkinnedMeshPoseCacheTest, AChangedOrMissingSkeletonFallsBackToTheBoneTransforms)
{
    // This pose is valid and would give x = 2 and x = 1, so the 7 and 8 expected below can come
    // only from the bone transforms.
    cache.skeletons[1] = ChainPose(3, {1, 0, 0}, {2, 1}, true);
    struct Case
    {
        const char* name;
        int32_t skeletonIndex;
        bool markChanged;
        bool useCache;
    };
    const Case cases[] = {
        {"marked changed", 1, true, true},
        {"no skeleton of its own", -1, false, true},
        {"past the cached skeletons", 5, false, true},
        {"no cache", 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer.m_SkeletonIndex = c.skeletonIndex;
        // Set in each round, to false as well, so that the mark of the first case does not carry
        // over into the later ones.
        cache.MarkChanged(1, c.markChanged);
        Matrix4x4f out[2];
        EXPECT_TRUE(SkinnedMeshRenderer::CalculateBoneMatrices(c.useCache ? &cache : nullptr, renderer, out, 2));
        ExpectMatrixEq(BoneTranslation(7, 0, 0), out[0]);
        ExpectMatrixEq(BoneTranslation(8, 0, 0), out[1]);
    }
}

// A malformed skeleton is not treated like a missing one: the call fails and does not fall back to
// the bone transforms.
TEST_F(SkinnedMeshPoseCacheTest, MalformedCachedSkeletonsFillNothing)
{
    struct Case
    {
        const char* name;
        void (*spoil)(SkeletonPose&);
    };
    const Case cases[] = {
        {"a parent after its child", [](SkeletonPose& p) { p.parents[1] = 2; }},
        {"a negative parent", [](SkeletonPose& p) { p.parents[2] = -1; }},
        {"a bone's node past the nodes", [](SkeletonPose& p) { p.boneToNode[1] = 3; }},
        {"fewer bones mapped than asked", [](SkeletonPose& p) { p.boneToNode.resize_uninitialized(1); }},
        {"more nodes than room", [](SkeletonPose& p) { p.nodeCapacity = 2; }},
        {"fewer rotations than nodes", [](SkeletonPose& p) { p.rotations.resize_uninitialized(2); }},
        {"no nodes", [](SkeletonPose& p) { p.nodeCount = 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case so that one defect is tested at a time. The flag is true, so a
        // false result must come from the rejection.
        cache.skeletons[1] = ChainPose(3, {1, 0, 0}, {2, 1}, true);
        c.spoil(cache.skeletons[1]);
        Matrix4x4f out[2] = {BoneTranslation(9, 9, 9), BoneTranslation(9, 9, 9)};
        // The checks have to run before any output is written, since the buffer must still hold
        // (9, 9, 9).
        EXPECT_FALSE(SkinnedMeshRenderer::CalculateBoneMatrices(&cache, renderer, out, 2));
        ExpectMatrixEq(BoneTranslation(9, 9, 9), out[0]);
    }
}
