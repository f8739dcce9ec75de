/*
 * Checks that a particle shape fed by a skinned mesh renderer places particles on the mesh as its
 * bones currently pose it. The fixture builds a small two-bone mesh and a renderer, and hands the
 * renderer to the shape module through a lookup by instance ID. Tests resolve the mesh with
 * AwakeMesh, then call Emit, which prepares the pose, places the particles and lets the pose go
 * again. The results are compared with skinned corners worked out by hand, or with the origin
 * where no mesh can be used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Geometry/BlendShapeData.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace skinned_mesh_shape_tests
{
constexpr InstanceID kRendererID = 4242;
// The lookup is a free function that receives only an ID, so this pointer is its way to the
// fixture's renderer. SetUp fills it and TearDown clears it.
SkinnedMeshRenderer* s_Renderer = nullptr;
SkinnedMeshRenderer* FindTestRenderer(InstanceID id) { return id == kRendererID ? s_Renderer : nullptr; }

// Two triangles with normals (0, 0, 1): vertices 0 to 2 (x near 0) follow
// bone 0, vertices 3 and 4 (x near 10) bone 1, and vertex 5 three quarters
// bone 0 and one quarter bone 1. Bone 0 stands at (0, 0, 5); bone 1 is
// turned half round x and stands at (0, 0, -3). Bind poses are identities.
class SkinnedMeshShape : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        SetPositions(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}});
        SetIndices(*mesh, 0, kPrimitiveTriangles, {0, 1, 2, 3, 4, 5});
        const std::vector<Vector3f> normals(6, Vector3f(0, 0, 1));
        mesh->SetNormals(normals.data(), 6);
        mesh->GetWritableBindPoses().resize_initialized(2, Matrix4x4f::identity);
        dynamic_array<BoneWeights4>& skin = mesh->GetWritableSkin();
        // The first braces are weights and the second bone indices. Unused slots name bone 0 with
        // weight 0 and so add nothing; the weights of each vertex sum to 1.
        for (int v = 0; v < 6; ++v)
            skin.push_back(v < 3 ? BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}} : BoneWeights4{{1, 0, 0, 0}, {1, 0, 0, 0}});
        skin[5] = BoneWeights4{{0.75f, 0.25f, 0, 0}, {0, 1, 0, 0}};
        mesh->RecalculateBounds(false);

        Transform& first = *MakeGameObject("bone 0", {"Transform"}).QueryComponent<Transform>();
        first.SetPosition({0, 0, 5});
        Transform& second = *MakeGameObject("bone 1", {"Transform"}).QueryComponent<Transform>();
        second.SetPosition({0, 0, -3});
        second.SetRotation(Quaternionf(1, 0, 0, 0));
        renderer.m_Mesh = PPtr<Mesh>(mesh);
        renderer.m_Bones.push_back(PPtr<Transform>(&first));
        renderer.m_Bones.push_back(PPtr<Transform>(&second));
        renderer.m_Quality = 4;
        // Differs on purpose from the box around the unskinned vertices, whose centre is (5.5,
        // 0.5, 0), so a test can tell which bounds the module took.
        renderer.m_LocalAABB = AABB(Vector3f(5, 0.5f, 1), Vector3f(6, 1, 4));
        s_Renderer = &renderer;
        SetSkinnedMeshRendererLookup(&FindTestRenderer);

        module.type = kShapeSkinnedMeshRenderer;
        // Mode 0 puts particles on the vertices themselves, which lets tests compare them with a
        // list of corners.
        module.placementMode = 0;
        module.m_SkinnedMeshRenderer.SetInstanceID(kRendererID);
    }
    void TearDown() override
    {
        // The module lets go of its mesh data before the mesh is destroyed, and the lookup is
        // withdrawn before the renderer pointer is cleared, so nothing can resolve a renderer
        // halfway through.
        module.ReleaseMeshData();
        module.Cleanup();
        SetSkinnedMeshRendererLookup(nullptr);
        s_Renderer = nullptr;
        Object::DestroyObjectImmediately(mesh);
        ParticleSystemTest::TearDown();
    }

    // count particles placed by the shape prepared for the emitter's
    // world-to-local matrix; the pose is let go as the update's end does.
    ParticleBuffer& Emit(size_t count, const Matrix4x4f& worldToLocal)
    {
        buffer = ParticleBuffer::Create(kMemParticles);
        // Rounds the capacity up to a multiple of 32: 8 becomes (8 + 31) & ~31 = 32, while 64
        // stays 64.
        buffer->Reserve((count + 31) & ~size_t{31});
        buffer->Resize(count);
        // Positions start at zero, so a particle the shape never places still reads (0, 0, 0),
        // which the tests without a usable mesh rely on.
        for (size_t i = 0; i < count; ++i)
        {
            for (int a = 0; a < 3; ++a)
                buffer->position[a][i] = buffer->velocity[a][i] = 0.0f;
            buffer->color[i] = ColorRGBA32(255, 255, 255, 255);
        }
        // A fixed seed repeats the same draws on each run, so the hit counts in the tests do not
        // vary.
        RandomState4 generator = SeedRandom4(11);
        module.PrepareMeshData(worldToLocal);
        module.Emit(*buffer, generator, Vector3f(1, 1, 1), 0.0f, 0.0f, Matrix3x3f::identity, 0, true, count);
        module.ReleaseMeshData();
        return *buffer;
    }
    ~SkinnedMeshShape() override { ParticleBuffer::Release(buffer); }

    static Vector3f At(const ParticleBuffer& b, size_t i) { return {b.position[0][i], b.position[1][i], b.position[2][i]}; }
    // Reads the velocity that the shape writes on emission; it started at zero, so it holds the
    // sample's direction.
    static Vector3f Direction(const ParticleBuffer& b, size_t i) { return {b.velocity[0][i], b.velocity[1][i], b.velocity[2][i]}; }

    Mesh* mesh = nullptr;
    SkinnedMeshRenderer renderer;
    ShapeModule module;
    ParticleBuffer* buffer = nullptr;
};

TEST_F(SkinnedMeshShape, SamplesFollowThePoseRelativeToTheEmitter)
{
    module.AwakeMesh(nullptr);
    ASSERT_EQ(module.resolvedMesh, mesh);
    EXPECT_EQ(module.meshBounds.GetCenter(), renderer.m_LocalAABB.GetCenter()) << "the renderer's bounds";
    // Six indices make two triangles.
    ASSERT_EQ(module.meshTriangles.size(), 2u);

    // The emitter sits at (0, 2, 0): its world-to-local moves everything down by 2.
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    worldToLocal.SetPosition({0, -2, 0});
    const ParticleBuffer& b = Emit(256, worldToLocal);
    // Bone 0: p + (0, 0, 5). Bone 1: (x, -y, -z) + (0, 0, -3). Vertex 5 (10, 1, 0):
    // 3/4 (10, 1, 5) + 1/4 (10, -1, -3) = (10, 0.5, 3).
    const Vector3f skinned[6] = {{0, -2, 5}, {1, -2, 5}, {0, -1, 5}, {10, -2, -3}, {11, -2, -3}, {10, -1.5f, 3}};
    // Coordinates in whole numbers and halves with weights in quarters are exact in floats, so
    // each particle can be matched to a corner with ==. The hit counts make sure that no vertex is
    // left out of the sampling.
    int hits[6] = {};
    for (size_t i = 0; i < 256; ++i)
    {
        int found = -1;
        for (int v = 0; v < 6; ++v)
            if (At(b, i) == skinned[v])
                found = v;
        ASSERT_GE(found, 0) << "particle " << i << " at " << At(b, i).x << ", " << At(b, i).y << ", " << At(b, i).z;
        // Vertex 5 is counted but has no direction check below: its two bones turn the normal
        // opposite ways, 3/4 * (0, 0, 1) + 1/4 * (0, 0, -1) = (0, 0, 0.5), which is no longer of
        // unit length.
        ++hits[found];
        // Normals turn with their bone: (0, 0, 1) on bone 0, (0, 0, -1) on bone 1.
        if (found < 5)
            EXPECT_EQ(Direction(b, i), Vector3f(0, 0, found < 3 ? 1.0f : -1.0f)) << "particle " << i;
    }
    for (int v = 0; v < 6; ++v)
        EXPECT_GT(hits[v], 0) << "vertex " << v;

    // A new pose reaches the next preparation.
    renderer.m_Bones[0]->SetPosition({0, 0, 7});
    // Emit is about to replace the pointer, so the first buffer goes here and "b" must not be read
    // any more.
    ParticleBuffer::Release(buffer);
    const ParticleBuffer& moved = Emit(64, Matrix4x4f::identity);
    // Vertices 0 to 2 now lie at z = 7. The others are let through by their x of at least 10,
    // vertex 5 among them, which moves to 3/4 * 7 + 1/4 * -3 = 4.5. AwakeMesh is not called again:
    // the preparation inside Emit reads the bones afresh.
    for (size_t i = 0; i < 64; ++i)
        EXPECT_TRUE(moved.position[2][i] == 7.0f || moved.position[0][i] >= 10.0f) << "particle " << i;
    EXPECT_EQ(module.skinningSnapshot, nullptr) << "the pose goes with the update's end";
}

TEST_F(SkinnedMeshShape, TriangleSamplesBlendTheSkinnedCorners)
{
    // Mode 2 spreads particles over the triangles' surfaces, so they are tested against each
    // triangle's extent instead of its corners.
    module.placementMode = 2;
    module.AwakeMesh(nullptr);
    const ParticleBuffer& b = Emit(128, Matrix4x4f::identity);
    for (size_t i = 0; i < 128; ++i)
    {
        const Vector3f p = At(b, i);
        // The triangles span x from 0 to 1 and from 10 to 11, so 5 separates them. The second has
        // skinned corners (10, 0, -3), (11, 0, -3) and (10, 0.5, 3), which gives the limits on y
        // and z.
        if (p.x < 5.0f)
            EXPECT_NEAR(p.z, 5.0f, 1e-5f) << "bone 0's triangle lies in z = 5";
        else
            EXPECT_TRUE(p.z >= -3.0f - 1e-5f && p.z <= 3.0f + 1e-5f && p.y <= 0.5f + 1e-5f) << "particle " << i;
    }
}

TEST_F(SkinnedMeshShape, BlendShapesMoveTheCornersBeforeTheBones)
{
    // Channel 0 lifts vertex 0 by (0, 0, 2) at its full weight of 100;
    // channel 1 would lift vertex 1 by 8 but the renderer holds no weight
    // for it, so it reads 0 (and nothing past the held weights is read).
    BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
    // The last number is the mesh vertex that the offset applies to. Each shape below covers one
    // entry of this list, the first starting at entry 0 and the second at entry 1.
    shapes.vertices.push_back(BlendShapeVertex{{0, 0, 2}, {0, 0, 0}, {0, 0, 0}, 0});
    shapes.vertices.push_back(BlendShapeVertex{{0, 0, 8}, {0, 0, 0}, {0, 0, 0}, 1});
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    shapes.shapes.push_back(MeshBlendShape{1, 1, true, false});
    for (int32_t c = 0; c < 2; ++c)
    {
        MeshBlendShapeChannel channel;
        channel.name.Assign(c == 0 ? "lift" : "raise", kMemString);
        channel.frameIndex = c;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
    }
    // Half of the full weight of 100 gives half the offset: 2 * 50 / 100 = 1, and bone 0 adds 5,
    // so vertex 0 ends at z = 6.
    const float weight = 50.0f;
    renderer.m_BlendShapeWeights.assign(&weight, &weight + 1);
    renderer.m_BlendShapeWeightCount = 1;
    module.AwakeMesh(nullptr);
    const ParticleBuffer& b = Emit(256, Matrix4x4f::identity);
    int lifted = 0;
    for (size_t i = 0; i < 256; ++i)
    {
        // The offsets change z only, so x and y still tell the vertices apart, and only vertex 0
        // has both at 0.
        if (b.position[0][i] == 0.0f && b.position[1][i] == 0.0f)
        {
            EXPECT_EQ(b.position[2][i], 6.0f) << "half the lift, then bone 0";
            ++lifted;
        }
        if (b.position[0][i] == 1.0f)
            EXPECT_EQ(b.position[2][i], 5.0f) << "channel 1 has no weight";
    }
    // Without this the checks on the lifted vertex could pass simply because no particle landed
    // there.
    EXPECT_GT(lifted, 0);
}

TEST_F(SkinnedMeshShape, ABoneIndexPastTheBonesEmitsNothing)
{
    // The renderer has bones 0 and 1, so 2 is the first index past the end and -1 lies below the
    // start.
    for (const int bad : {2, -1})
    {
        SCOPED_TRACE(bad);
        // One bad index on vertex 4 is enough to drop the whole mesh, including the triangle that
        // follows bone 0.
        mesh->GetWritableSkin()[4].boneIndex[0] = bad;
        module.AwakeMesh(nullptr);
        const ParticleBuffer& b = Emit(16, Matrix4x4f::identity);
        EXPECT_EQ(module.resolvedMesh, nullptr) << "treated as unreadable index data";
        EXPECT_TRUE(module.meshTriangles.empty());
        EXPECT_EQ(module.heldGeometry, nullptr);
        // No skinned vertex lies at the origin, vertex 0 being at z = 5, so zeros mean that
        // nothing was placed.
        for (size_t i = 0; i < 16; ++i)
            EXPECT_EQ(At(b, i), Vector3f(0, 0, 0));
        ParticleBuffer::Release(buffer);
        // Cleared so that the destructor cannot release the same buffer a second time.
        buffer = nullptr;
    }
    // Mended data is read again at the next preparation.
    mesh->GetWritableSkin()[4].boneIndex[0] = 1;
    // No AwakeMesh call comes before this, so it is the preparation inside Emit that resolves the
    // mesh again after the failure.
    Emit(16, Matrix4x4f::identity);
    EXPECT_EQ(module.resolvedMesh, mesh);
    EXPECT_EQ(module.meshTriangles.size(), 2u);
}

TEST_F(SkinnedMeshShape, AReferenceNoRecordAnswersLeavesNoMesh)
{
    // FindTestRenderer answers only kRendererID, so this ID yields null. Preparing and emitting
    // must still run through, leaving the particles at the origin and the bounds empty.
    module.m_SkinnedMeshRenderer.SetInstanceID(kRendererID + 1);
    module.AwakeMesh(nullptr);
    EXPECT_EQ(module.resolvedMesh, nullptr);
    const ParticleBuffer& b = Emit(8, Matrix4x4f::identity);
    EXPECT_EQ(At(b, 3), Vector3f(0, 0, 0));
    EXPECT_EQ(module.meshBounds.GetExtent(), Vector3f(0, 0, 0));
}
} // namespace skinned_mesh_shape_tests
