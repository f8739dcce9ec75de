/*
 * Checks what a MeshRenderer takes from its mesh and hands on to the render nodes. The first tests
 * follow the cached mesh and the local box as filters, meshes and bounds change; here the
 * renderer's own data must be right at once, while the scene's copy is read after UpdateAll. The
 * middle ones cover static batches, where the renderer uses a range of sub-meshes and ignores its
 * own transform. The rest prepare a RenderNodeQueue after UpdateAll, compare its nodes with their
 * renderers and clean the queue up before the objects go.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Renderers/RendererQueries.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Renderers/RenderNodePreparation.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

namespace
{
using MeshRendererTest = RendererTest;

TEST_F(MeshRendererTest, WithoutAFilterTheBoundsAreZeroAndNoNodeIsFilled)
{
    GameObject& gameObject = MakeObject("Bare");
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::GetTypeRecordStatic()));
    UpdateAll();
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    // Without a mesh the local and the world box are both plain zero, wherever the object stands.
    ExpectBoxEq(AABB::zero, renderer.GetTransformInfo().localAABB);
    ExpectBoxEq(AABB::zero, renderer.GetTransformInfo().worldAABB);

    RenderNodeQueue queue(kMemTempJobAlloc);
    PrepareNodesFor(queue, {&renderer});
    // A renderer without a mesh is dropped during preparation, so later stages do not meet a node
    // that has no geometry.
    EXPECT_EQ(queue.GetPreparedCount(), 0);
    queue.Cleanup();
}

TEST_F(MeshRendererTest, ARendererAddedAfterTheFilterGetsItsMeshAtOnce)
{
    Mesh& mesh = NewMesh();
    MeshRenderer& renderer = MakeMeshRenderer("Drawn", &mesh);
    // Checked without UpdateAll, so the mesh and its box must arrive while the components are
    // being set up.
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
    EXPECT_EQ(renderer.GetMeshID(), mesh.GetInstanceID());
    ExpectBoxEq(mesh.GetLocalAABB(), renderer.GetTransformInfo().localAABB);
}

TEST_F(MeshRendererTest, AFilterAddedAfterTheRendererHandsItTheMesh)
{
    Mesh& mesh = NewMesh();
    GameObject& gameObject = MakeObject("Later");
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::GetTypeRecordStatic()));
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(gameObject, MeshFilter::GetTypeRecordStatic()));
    // The renderer is already there and is not asked to look again; setting the mesh on the filter
    // has to pass it on.
    filter.SetMesh(mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
    ExpectBoxEq(mesh.GetLocalAABB(), renderer.GetTransformInfo().localAABB);
}

TEST_F(MeshRendererTest, DeletingTheMeshLeavesNoCachedMeshAndZeroBounds)
{
    Mesh& mesh = NewMesh();
    MeshRenderer& renderer = MakeMeshRenderer("Orphan", &mesh);
    UpdateAll();
    DestroyMesh(mesh);
    // The cached pointer has to be dropped when the mesh goes, or it would dangle. The local box
    // falls to zero in the same step, while the scene's bounds are checked after the next
    // UpdateAll.
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    ExpectBoxEq(AABB::zero, renderer.GetTransformInfo().localAABB);
    UpdateAll();
    ExpectBoxEq(AABB::zero, SceneBoundsOf(renderer));
}

TEST_F(MeshRendererTest, ChangedMeshBoundsReachTheRenderer)
{
    Mesh& mesh = NewMesh();
    MeshRenderer& renderer = MakeMeshRenderer("Growing", &mesh);
    UpdateAll();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0)};
    mesh.SetVertices(positions, 3);
    // SetVertices alone is not what the test relies on: the box is recomputed here, and the
    // renderer must then hold it without an update.
    mesh.RecalculateBounds();
    ExpectBoxEq(mesh.GetLocalAABB(), renderer.GetTransformInfo().localAABB);
    UpdateAll();
    // The local box can be compared with the scene's because this renderer is never moved, so
    // local and world space agree.
    ExpectBoxEq(mesh.GetLocalAABB(), SceneBoundsOf(renderer));
}

TEST_F(MeshRendererTest, CollidersReadTheRenderersLocalBoundsAndStaticBatchState)
{
    // Values that neither result would produce, so the check below can tell that a failed query
    // leaves both output arguments untouched.
    Vector3f centre(9, 9, 9), extents(9, 9, 9);
    EXPECT_FALSE(GetRendererLocalBounds(MakeObject("NoRenderer"), centre, extents));
    GameObject& bare = MakeObject("NoMesh");
    AddComponent(bare, MeshRenderer::GetTypeRecordStatic());
    EXPECT_FALSE(GetRendererLocalBounds(bare, centre, extents)) << "zero extents";
    EXPECT_EQ(centre, Vector3f(9, 9, 9));

    Mesh& mesh = NewMesh();
    MeshRenderer& renderer = MakeMeshRenderer("Drawn", &mesh);
    ASSERT_TRUE(GetRendererLocalBounds(renderer.GetGameObject(), centre, extents));
    EXPECT_EQ(centre, mesh.GetLocalAABB().GetCenter());
    EXPECT_EQ(extents, mesh.GetLocalAABB().GetExtent());

    EXPECT_FALSE(IsRendererPartOfStaticBatch(renderer.GetGameObject()));
    // A sub-mesh count above 0 is what makes the renderer part of a static batch. The bare
    // renderer keeps its default and stays outside.
    renderer.m_StaticBatchInfo = StaticBatchInfo{0, 1};
    EXPECT_TRUE(IsRendererPartOfStaticBatch(renderer.GetGameObject()));
    EXPECT_FALSE(IsRendererPartOfStaticBatch(bare));
}

TEST_F(MeshRendererTest, StaticBatchedSubMeshesTwoAndThreeGiveTheUnionOfTheirBoxes)
{
    Mesh& mesh = NewMesh(4);
    MeshRenderer& renderer = MakeMeshRenderer("Batched", &mesh);
    EXPECT_EQ(renderer.GetOwnerObject(), kInstanceIDNone);
    renderer.SetMaterialCount(2);
    // First sub-mesh 2, count 2. The field is written directly, so UpdateLocalAABB has to be
    // called by hand for the box and the owner to follow.
    renderer.m_StaticBatchInfo = StaticBatchInfo{2, 2};
    renderer.UpdateLocalAABB();

    MinMaxAABB expected;
    for (int i = 2; i < 4; ++i)
    {
        expected.Encapsulate(mesh.GetSubMesh(i).localAABB.GetMin());
        expected.Encapsulate(mesh.GetSubMesh(i).localAABB.GetMax());
    }
    ExpectBoxEq(AABB(expected), renderer.GetTransformInfo().localAABB);
    // A literal beside the computed box: the expected union is built from the mesh's own sub-mesh
    // boxes, so a mistake in those would otherwise go unnoticed.
    EXPECT_FLOAT_EQ(renderer.GetTransformInfo().localAABB.GetCenter().x, 5.5f);
    // The owner was none before batching and is now the mesh, which ties the renderer to the
    // combined mesh it shares with others.
    EXPECT_EQ(renderer.GetOwnerObject(), mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), mesh.GetInstanceID());
    // A material index is counted from the first sub-mesh of the range, so 0 gives 2 + 0 and 1
    // gives 2 + 1.
    EXPECT_EQ(renderer.GetSubMeshIndex(0), 2);
    EXPECT_EQ(renderer.GetSubMeshIndex(1), 3);
}

TEST_F(MeshRendererTest, AStaticBatchedRendererWithoutItsRootIsDrawnWithTheIdentity)
{
    Mesh& mesh = NewMesh(2);
    MeshRenderer& renderer = MakeMeshRenderer("Rootless", &mesh);
    // Moved away from the origin so that wrongly using the renderer's own transform would show up
    // as a translation of 10 in the world matrix.
    TransformOf(renderer).SetLocalPosition(Vector3f(10, 0, 0));
    renderer.m_StaticBatchInfo = StaticBatchInfo{0, 1};
    renderer.UpdateLocalAABB();
    UpdateAll();
    const Transform* drawnWith = renderer.GetRenderTransform();
    ASSERT_NE(drawnWith, nullptr);
    EXPECT_STREQ(drawnWith->GetGameObject().GetName(), "InternalIdentityTransform");
    ExpectMatrixEq(Matrix4x4f::identity, renderer.GetTransformInfo().worldMatrix);
}

TEST_F(MeshRendererTest, AMeshChangedBeforeTheJobFillIsFilledOnTheMainThreadAfterItsUpload)
{
    Mesh& mesh = NewMesh();
    MeshRenderer& renderer = MakeMeshRenderer("Changed", &mesh);
    // Uploads up front, so the later SetVertices is the sole reason for the buffers to be dirty.
    mesh.UpdateMeshBuffers();
    UpdateAll();
    ASSERT_FALSE(mesh.HasDirtyBuffers());
    // After culling, before the nodes are filled.
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    mesh.SetVertices(positions, 3);
    ASSERT_TRUE(mesh.HasDirtyBuffers());

    RenderNodeQueue queue(kMemTempJobAlloc);
    PrepareNodesFor(queue, {&renderer});
    ASSERT_EQ(queue.GetPreparedCount(), 1);
    // Preparation has uploaded the change itself. The node must be filled after that upload, or
    // its snapshot would describe the old buffers.
    EXPECT_FALSE(mesh.HasDirtyBuffers());
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.renderer, &renderer);
    EXPECT_EQ(node.meshKey, static_cast<int32_t>(mesh.GetMeshID()));
    EXPECT_NE(node.customData, nullptr);
    EXPECT_NE(node.singleDraw, nullptr);
    EXPECT_NE(node.release, nullptr);
    EXPECT_EQ(node.rendererInstanceID, renderer.GetInstanceID());
    queue.Cleanup();
}

TEST_F(MeshRendererTest, AFilledNodeCopiesTheRenderersPlacement)
{
    Mesh& mesh = NewMesh();
    MeshRenderer& renderer = MakeMeshRenderer("Placed", &mesh);
    TransformOf(renderer).SetLocalPosition(Vector3f(0, 3, 0));
    // Layer and position are set before UpdateAll, which brings the transform info up to date; the
    // node is then compared with that info.
    renderer.GetGameObject().SetLayer(4);
    mesh.UpdateMeshBuffers();
    UpdateAll();
    RenderNodeQueue queue(kMemTempJobAlloc);
    PrepareNodesFor(queue, {&renderer});
    ASSERT_EQ(queue.GetPreparedCount(), 1);
    const RenderNode& node = queue.GetNode(0);
    ExpectMatrixEq(renderer.GetTransformInfo().worldMatrix, node.worldMatrix);
    ExpectBoxEq(renderer.GetTransformInfo().worldAABB, node.worldAABB);
    EXPECT_EQ(node.layer, 4);
    EXPECT_EQ(node.rendererSortKey, renderer.m_RendererSortKey);
    // The batching byte: may batch on the CPU, may be instanced (not statically batched).
    EXPECT_EQ(node.batchingData[0] & 3u, 3u);
    // Other bits of the renderer's flags are masked off before they reach the node.
    EXPECT_EQ(node.flags, renderer.m_RendererFlags & kRendererFlagsMask) << "the renderer type stays";
    EXPECT_EQ(node.lodFade, 0.0f);
    queue.Cleanup();
}
} // namespace

namespace
{
TEST_F(MeshRendererTest, ANodeDrawsItsSubMeshWithItsCustomPropertiesSetFirst)
{
    Mesh& mesh = NewMesh(2);
    MeshRenderer& renderer = MakeMeshRenderer("Tinted", &mesh);
    FastPropertyName tint;
    tint.Init("_Tint");
    // Having custom properties is what gives the node a property sheet; the check after
    // preparation requires it to be non-null.
    renderer.GetWritableCustomProperties().SetFloat(tint, 0, 0.5f);
    mesh.UpdateMeshBuffers();
    UpdateAll();
    RenderNodeQueue queue(kMemTempJobAlloc);
    PrepareNodesFor(queue, {&renderer});
    ASSERT_EQ(queue.GetPreparedCount(), 1);
    RenderNode& node = queue.GetNode(0);
    ASSERT_NE(node.customProperties, nullptr);

    device.ClearLog();
    // The arguments are the queue, the node index, the channels wanted and the sub-mesh, here the
    // second of two.
    node.singleDraw(queue, 0, kShaderChannelMaskVertex, 1);
    const std::vector<std::string> lines = device.LogOf({"SetShaderPropertiesShared", "DrawBuffers"});
    ASSERT_EQ(lines.size(), 2u);
    // With a start position of 0, rfind can match at the beginning only, so this is a prefix test.
    // The order matters: properties set after the draw would miss it.
    EXPECT_EQ(lines[0].rfind("SetShaderPropertiesShared", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("DrawBuffers", 0), 0u) << lines[1];
    device.ClearLog();
    node.singleDraw(queue, 0, kShaderChannelMaskVertex, 9);
    // Sub-mesh 9 is clamped to 1, so the logged line equals that of the draw above.
    EXPECT_EQ(device.LogOf({"DrawBuffers"}).back(), lines[1]) << "an index past the end draws the last sub-mesh";

    // Released by hand ahead of Cleanup. The cleared pointer shows that the node no longer refers
    // to its mesh snapshot.
    node.release(queue, 0);
    EXPECT_EQ(node.customData, nullptr);
    queue.Cleanup();
}
} // namespace

namespace
{
// Every shader has a runtime form, so that materials build without a device
// and node-fill jobs (which never build one) can take them.
class AnyShaderRuntime : public MaterialShaderRuntime
{
public:
    // Installs itself for the whole process and is taken out again by the destructor, so at most
    // one should live at a time.
    AnyShaderRuntime() { SetMaterialShaderRuntime(this); }
    ~AnyShaderRuntime() override { SetMaterialShaderRuntime(nullptr); }
    // The shader's own address serves as a non-null token that differs from shader to shader;
    // nothing is compiled.
    const void* GetRuntimeShader(const Shader& shader) override { return &shader; }
};

// Node-fill jobs remember the material they looked up last; runs of one
// material broken by another must still give every node its own renderer's.
TEST_F(MeshRendererTest, NodesFilledByJobsHoldTheirOwnRenderersMaterials)
{
    // Declared first and therefore destroyed last, so it remains installed while the materials and
    // the shader are created, used and destroyed.
    AnyShaderRuntime runtime;
    Mesh& mesh = NewMesh();
    mesh.UpdateMeshBuffers();
    Shader* shader = NewTestObject<Shader>();
    Material* materials[2] = {Material::CreateMaterial(shader, 0), Material::CreateMaterial(shader, 0)};
    SharedMaterialData* built[2] = {};
    for (int32_t m = 0; m < 2; ++m)
    {
        // Built before the fill: a job never builds one.
        built[m] = materials[m]->AcquireSharedMaterialData();
        // The reference is given back at once. The array keeps bare addresses for comparison,
        // which hold as long as the materials keep the same built data.
        ReleaseSharedMaterialData(built[m]);
    }
    // Mixes runs of two and three with single changes. Repeated, the closing three zeros meet the
    // opening two and form a run of five. Forty repeats give 400 renderers.
    const int32_t pattern[] = {0, 0, 1, 1, 1, 0, 1, 0, 0, 0};
    std::vector<const BaseRenderer*> renderers;
    std::vector<int32_t> expected;
    for (int32_t repeat = 0; repeat < 40; ++repeat)
    {
        for (int32_t which : pattern)
        {
            MeshRenderer& renderer = MakeMeshRenderer("Shared", &mesh);
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(0, materials[which]->GetInstanceID());
            renderers.push_back(&renderer);
            expected.push_back(which);
        }
    }
    UpdateAll();
    RenderNodeQueue queue(kMemTempJobAlloc);
    PrepareRenderNodes(queue, renderers, 0);
    ASSERT_EQ(queue.GetPreparedCount(), static_cast<int32_t>(renderers.size()));
    for (int32_t n = 0; n < queue.GetPreparedCount(); ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        // Nodes need not come in the order of the renderers, so the node's renderer is looked up
        // and its position gives the expected material.
        const auto found = std::find(renderers.begin(), renderers.end(), node.renderer);
        ASSERT_NE(found, renderers.end());
        ASSERT_EQ(node.materialCount, 1);
        EXPECT_EQ(node.materials[0].material, built[expected[static_cast<size_t>(found - renderers.begin())]]) << "node " << n;
    }
    // The queue goes first because its nodes still point to the materials' shared data; the shader
    // goes last, after the materials made from it.
    queue.Cleanup();
    for (Material* material : materials)
        Object::DestroyObjectImmediately(material);
    Object::DestroyObjectImmediately(shader);
}
} // namespace
