/*
 * Runs emitters through geometry preparation and render-node drawing on a recording device, then
 * checks the chunks, offsets and draw ranges that the device kept. The base fixture makes that
 * device global and opens a streaming frame; Prepare fills chunks from the particle buffers and
 * leaves each renderer's offsets in its geometry output. The node fixture builds on this: nodes
 * are filled from the prepared renderers, and their draw callbacks turn the stored offsets into
 * ranges of a chunk. The order is therefore emitter setup, Prepare, FillNodes, then a draw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPreparation.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace particle_rendering_frame_tests
{
// Emitters (system and renderer on one game object) drawn through the
// recording device, set as the global device, in one streaming frame.
class ParticleRenderingFrameTest : public particle_test::ParticleSystemTest
{
protected:
    // The previous global device is saved before it is replaced, so that TearDown can put it back.
    // The frame is opened on the recording device's own dynamic buffer, and the chunk list is
    // emptied last so that a test counts only its own chunks.
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        Thread::RecordMainThread();
        m_Saved = GetGfxDevicePtr();
        SetGfxDevice(&device);
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        device.ClearChunks();
    }
    // Runs in the reverse order of SetUp. The pending chunk is finished while the emitters still
    // exist, the base class then tears down with the recording device still global, and only after
    // that does the saved device return.
    void TearDown() override
    {
        device.FinishPendingGeometryChunk();
        ParticleSystemTest::TearDown();
        SetGfxDevice(m_Saved);
    }

    // count particles in a row along x from x0 at depth 5 in front of the
    // camera, size 1, simulated in world space; colour (10 i, 20, 30, 255).
    ParticleSystemRenderer& MakeEmitter(size_t count, float x0, const char* name = "Emitter")
    {
        GameObject& gameObject = MakeGameObject(name, {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
        // World simulation space makes the positions written below the positions that are drawn,
        // so expected vertices need no transform.
        system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        AddParticles(system, count);
        ParticleBuffer& buffer = system.GetParticles();
        for (size_t i = 0; i < count; ++i)
        {
            buffer.position[0][i] = x0 + static_cast<float>(i);
            buffer.position[1][i] = 0.0f;
            buffer.position[2][i] = -5.0f;
            buffer.size[0][i] = 1.0f;
            buffer.rotation[2][i] = 0.0f;
            // The cast wraps at 256, so red repeats in large emitters: particle 26 gets 260 - 256
            // = 4. Tests that compare red use low indices.
            buffer.color[i] = ColorRGBA32(static_cast<uint8_t>(10 * i), 20, 30, 255);
            // Seeds are fixed by index so that anything derived from them is the same on each run.
            buffer.randomSeed[i] = static_cast<uint32_t>(i);
            for (int axis = 0; axis < 3; ++axis)
                buffer.velocity[axis][i] = buffer.animatedVelocity[axis][i] = 0.0f;
        }
        return *gameObject.QueryComponent<ParticleSystemRenderer>();
    }

    static ParticleSystem& SystemOf(ParticleSystemRenderer& renderer) { return *renderer.GetGameObject().QueryComponent<ParticleSystem>(); }

    // Finishes the pending chunk straight after preparation, because the tests read the vertices,
    // indices and reference counts as soon as this returns. The list is copied to base-class
    // pointers, which is the element type that preparation takes.
    void Prepare(std::vector<ParticleSystemRenderer*> renderers, const ParticleCameraView& view)
    {
        std::vector<BaseRenderer*> list(renderers.begin(), renderers.end());
        PrepareParticleGeometryJobs(device, list.data(), static_cast<int32_t>(list.size()), view);
        device.FinishPendingGeometryChunk();
    }

    RecordingGfxDevice device;

private:
    // Not owned; it is held only to be restored in TearDown.
    GfxDevice* m_Saved = nullptr;
};

// A perspective camera at the origin looking down -z whose size limits never
// bite at the particles' depth.
ParticleCameraView CameraView()
{
    ParticleCameraView view;
    view.farClip = 1000.0f;
    view.farPlaneWidth = 2000.0f;
    return view;
}

// Copies the bytes out instead of casting, since the chunk is a raw byte array and the offset is
// arbitrary. There is no range check, so the caller must keep byteOffset plus one vertex inside
// the chunk.
ParticleVertex VertexAt(const RecordingGfxDevice::RecordedChunk& chunk, size_t byteOffset)
{
    ParticleVertex vertex;
    std::memcpy(&vertex, chunk.vertices.data() + byteOffset, sizeof(vertex));
    return vertex;
}

TEST_F(ParticleRenderingFrameTest, TwoRenderersOfACameraShareOneChunkAndOneQuadList)
{
    ParticleSystemRenderer& five = MakeEmitter(5, 0.0f, "five");
    ParticleSystemRenderer& nine = MakeEmitter(9, 10.0f, "nine");
    Prepare({&five, &nine}, CameraView());

    ASSERT_EQ(device.GetChunks().size(), 1u);
    const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
    EXPECT_EQ(chunk.stride, 36u);
    // Five quads reserve room for 8 and nine for 12, so the request is 32 + 48 vertices. The
    // second renderer then starts at 32 * 36 = 1152 bytes, after the reserved room and not after
    // the 20 vertices in use.
    EXPECT_EQ(chunk.requestedVertices, 32u + 48u);
    EXPECT_EQ(five.GetGeometryOutput().vertexByteOffset, 0u);
    EXPECT_EQ(nine.GetGeometryOutput().vertexByteOffset, 1152u);
    EXPECT_EQ(five.GetGeometryOutput().indexByteOffset, 0u);
    EXPECT_EQ(nine.GetGeometryOutput().indexByteOffset, 0u);
    EXPECT_EQ(five.GetGeometryOutput().particleCount, 5u);
    // Both renderers point at index byte 0, so a single list for the larger reservation serves
    // both: 12 quads of 6 indices make 72.
    std::vector<uint16_t> quads(72);
    WriteParticleQuadIndices(quads.data(), 12);
    EXPECT_EQ(chunk.indices, quads);

    // The first corner of each renderer's first and third particle: a unit
    // quad around the particle, its own colour, UV (0, 1).
    struct Corner
    {
        size_t byteOffset;
        float x;
        uint8_t red;
    };
    // Particle 2 begins after two quads of four 36-byte vertices. In the first emitter it sits at
    // x = 2, so its left corner is at 1.5 and its red is 10 * 2 = 20.
    const Corner corners[] = {{0, -0.5f, 0}, {2 * 4 * 36, 1.5f, 20}, {1152, 9.5f, 0}, {1152 + 2 * 4 * 36, 11.5f, 20}};
    for (const Corner& corner : corners)
    {
        SCOPED_TRACE(corner.byteOffset);
        const ParticleVertex vertex = VertexAt(chunk, corner.byteOffset);
        EXPECT_FLOAT_EQ(vertex.position.x, corner.x);
        EXPECT_FLOAT_EQ(vertex.position.y, 0.5f);
        EXPECT_FLOAT_EQ(vertex.position.z, -5.0f);
        EXPECT_EQ(vertex.color.r, corner.red);
        EXPECT_EQ(vertex.color.g, 20);
        EXPECT_EQ(vertex.u, 0.0f);
        EXPECT_EQ(vertex.v, 1.0f);
    }
    // The jobs gave back the references they held.
    EXPECT_EQ(SystemOf(five).GetParticles().GetReferenceCount(), 1);
    // A count of 1 means that only the system itself still holds its buffer.
    EXPECT_EQ(SystemOf(nine).GetParticles().GetReferenceCount(), 1);
}

TEST_F(ParticleRenderingFrameTest, ColourOverLifetimeTintsTheDrawnColourNotTheParticle)
{
    ParticleSystemRenderer& renderer = MakeEmitter(1, 0.0f);
    ParticleSystem& system = SystemOf(renderer);
    system.GetParticles().color[0] = ColorRGBA32(200, 100, 50, 255);
    ColorModule& color = system.GetModules().color;
    color.enabled = true;
    color.gradient.SetMode(0);
    // The tint's red of 0.5 becomes 128 as a byte, and 200 * 128 / 255 = 100.4 gives 100.
    color.gradient.maxColor = ColorRGBAf(0.5f, 1.0f, 0.0f, 1.0f);
    Prepare({&renderer}, CameraView());
    ASSERT_EQ(device.GetChunks().size(), 1u);
    const ParticleVertex vertex = VertexAt(device.GetChunks()[0], 0);
    // 200 * 128 / 255 rounded; 100 * 255 / 255; 50 * 0.
    EXPECT_EQ(vertex.color.r, 100);
    EXPECT_EQ(vertex.color.g, 100);
    EXPECT_EQ(vertex.color.b, 0);
    // The tint goes into the vertex only. If it were written back to the particle, each further
    // build would darken it again.
    EXPECT_EQ(system.GetParticles().color[0].r, 200);
}

TEST_F(ParticleRenderingFrameTest, TheSameCameraTwiceBuildsOnceAMovedCameraBuildsAgain)
{
    ParticleSystemRenderer& renderer = MakeEmitter(3, 0.0f);
    ParticleCameraView view = CameraView();
    Prepare({&renderer}, view);
    // An equal view within the same frame finds the geometry already built, so no second chunk
    // appears.
    Prepare({&renderer}, view);
    EXPECT_EQ(device.GetChunks().size(), 1u) << "the same camera";

    // Changes only the x translation of the view matrix, which is enough to make the view differ.
    // The vertex below is still at -0.5 because the camera offset isn't baked into it.
    view.worldToCamera.Get(0, 3) = 2.0f;
    Prepare({&renderer}, view);
    EXPECT_EQ(device.GetChunks().size(), 2u) << "a moved camera";
    const ParticleVertex moved = VertexAt(device.GetChunks()[1], 0);
    EXPECT_FLOAT_EQ(moved.position.x, -0.5f) << "vertices stay in world space";

    view.cullingMask = 1u;
    Prepare({&renderer}, view);
    EXPECT_EQ(device.GetChunks().size(), 3u) << "another culling mask";

    // The view is left as it was, so the new frame alone causes this build.
    device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    Prepare({&renderer}, view);
    EXPECT_EQ(device.GetChunks().size(), 4u) << "a new frame";
}

TEST_F(ParticleRenderingFrameTest, RenderersWithoutGeometryAskForNothing)
{
    // Three separate reasons to have nothing to build: no particles, mesh mode with no mesh
    // assigned, and a mode that draws no particles.
    ParticleSystemRenderer& empty = MakeEmitter(0, 0.0f, "empty");
    ParticleSystemRenderer& meshes = MakeEmitter(4, 0.0f, "meshes without a mesh");
    meshes.SetRenderMode(kParticleRenderModeMesh);
    ParticleSystemRenderer& none = MakeEmitter(4, 0.0f, "trails only");
    none.SetRenderMode(kParticleRenderModeNone);
    Prepare({&empty, &meshes, &none}, CameraView());
    EXPECT_TRUE(device.GetChunks().empty());
    EXPECT_EQ(empty.GetGeometryOutput().particleCount, 0u);
    EXPECT_EQ(meshes.GetGeometryOutput().particleCount, 0u);
    // A renderer that is skipped must not leave a reference on its system's buffer either.
    EXPECT_EQ(SystemOf(none).GetParticles().GetReferenceCount(), 1);
}

TEST_F(ParticleRenderingFrameTest, SizeLimitsAndNormalsFollowTheCamera)
{
    ParticleSystemRenderer& renderer = MakeEmitter(1, 0.0f);
    renderer.SetMinParticleSize(0.1f);
    renderer.SetMaxParticleSize(0.5f);
    ParticleCameraView view;
    view.farClip = 1000.0f;
    view.farPlaneWidth = 2000.0f;
    ParticleGeometryJobData job;
    FillParticleGeometryJobData(renderer, SystemOf(renderer), view, job);
    // The far plane is 2000 wide at distance 1000, so the view is 2 wide per unit of depth. The
    // limits 0.1 and 0.5 become 0.2 and 1.0, negated because depth in front of the camera is
    // negative z.
    EXPECT_FLOAT_EQ(job.sizeLimits.minFactor, -0.2f);
    EXPECT_FLOAT_EQ(job.sizeLimits.maxFactor, -1.0f);
    EXPECT_EQ(job.sizeLimits.minConstant, 0.0f);
    EXPECT_NEAR(job.normalWeight, 0.0f, 1e-6f) << "normal direction 1 in billboard mode";
    EXPECT_FLOAT_EQ(job.normalVector.z, 1.0f);

    // Without perspective the width is the same at any depth, so the limits move from the factors
    // to the constants: 0.1 * 2000 = 200 and 0.5 * 2000 = 1000.
    view.orthographic = true;
    renderer.SetNormalDirection(0.0f);
    FillParticleGeometryJobData(renderer, SystemOf(renderer), view, job);
    EXPECT_FLOAT_EQ(job.sizeLimits.minConstant, 200.0f);
    EXPECT_FLOAT_EQ(job.sizeLimits.maxConstant, 1000.0f);
    EXPECT_EQ(job.sizeLimits.minFactor, 0.0f);
    // Normal direction 0 gives the square root of one half as weight and no z part, the opposite
    // end from direction 1 above, which has weight 0 and z = 1.
    EXPECT_FLOAT_EQ(job.normalWeight, 0.70710677f);
    EXPECT_EQ(job.normalVector.z, 0.0f);
}

TEST_F(ParticleRenderingFrameTest, AlignToDirectionTurnsTheAlignmentLocal)
{
    ParticleSystemRenderer& renderer = MakeEmitter(1, 0.0f);
    renderer.SetRenderAlignment(kParticleAlignFacing);
    // Held by reference, so the two changes below reach the system and the second fill sees them.
    // The first fill shows the renderer's own alignment passing through unchanged.
    ShapeModule& shape = SystemOf(renderer).GetModules().shape;
    ParticleGeometryJobData job;
    FillParticleGeometryJobData(renderer, SystemOf(renderer), ParticleCameraView(), job);
    EXPECT_EQ(job.renderAlignment, kParticleAlignFacing);
    shape.enabled = true;
    shape.alignToDirection = true;
    FillParticleGeometryJobData(renderer, SystemOf(renderer), ParticleCameraView(), job);
    EXPECT_EQ(job.renderAlignment, kParticleAlignLocal);
}

// ---- render nodes -------------------------------------------------------------------------

class ParticleRenderNodeTest : public ParticleRenderingFrameTest
{
protected:
    // The allocator draws on the queue's page pool, so the queue must be constructed first; the
    // declaration order of the two members ensures that. Cleanup runs in the destructor body,
    // while both are still alive.
    ParticleRenderNodeTest() : allocator(queue.GetPagePool()) {}
    ~ParticleRenderNodeTest() override { queue.Cleanup(); }

    // Fills the renderers' nodes, in order.
    void FillNodes(std::vector<ParticleSystemRenderer*> renderers)
    {
        // Nodes are appended as one block, and the write window is then narrowed to a single node
        // before each fill. The returned index must be the requested one, because the tests
        // address nodes by the order of this list.
        const int32_t first = queue.AppendNodes(static_cast<int32_t>(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            const int32_t index = first + static_cast<int32_t>(i);
            queue.SetWriteWindow(index, index + 1);
            RenderNodeFillRequest request;
            request.renderer = renderers[i];
            request.nodeIndex = index;
            request.allocator = &allocator;
            ASSERT_EQ(renderers[i]->FillRenderNode(queue, request), index);
        }
    }

    // The nodes as the render loop hands a batch of them to the list draw.
    void DrawBatch(std::vector<RenderNodeBatchEntry> entries)
    {
        // The entries are taken by value, so their storage lasts for the whole call. The list must
        // not be empty, and the first node's callback draws all of it, so the entries should share
        // one draw row.
        BatchRendererBatch batch{};
        batch.batch.entries = entries.data();
        batch.batch.count = static_cast<int32_t>(entries.size());
        const RenderNode& first = queue.GetNode(entries[0].nodeIndex);
        first.batchDraw(queue, &batch, 0x1Fu);
    }

    // Reads the draws of the last chunk only, and gives an empty list when there is no chunk. A
    // test that builds several chunks has to index them itself.
    std::vector<std::vector<DynamicVBODrawRange>> Draws() const
    {
        return device.GetChunks().empty() ? std::vector<std::vector<DynamicVBODrawRange>>() : device.GetChunks().back().draws;
    }

    // Must stay declared before the allocator, which is built from this queue's page pool and is
    // destroyed before it.
    RenderNodeQueue queue{kMemTempJobAlloc};
    PageAllocator allocator;
};

void ExpectRanges(const std::vector<DynamicVBODrawRange>& actual, const std::vector<DynamicVBODrawRange>& expected)
{
    // A fatal check, because the loop indexes both lists up to the expected size. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].stride, expected[i].stride);
        EXPECT_EQ(actual[i].firstVertexByte, expected[i].firstVertexByte);
        EXPECT_EQ(actual[i].vertexCount, expected[i].vertexCount);
        EXPECT_EQ(actual[i].firstIndexByte, expected[i].firstIndexByte);
        EXPECT_EQ(actual[i].indexCount, expected[i].indexCount);
    }
}

TEST_F(ParticleRenderNodeTest, ABatchOfBillboardNodesIsOneDrawOfTheirRangesInWorldSpace)
{
    ParticleSystemRenderer& five = MakeEmitter(5, 0.0f, "five");
    ParticleSystemRenderer& nine = MakeEmitter(9, 10.0f, "nine");
    five.SetSortingFudge(3.5f);
    Prepare({&five, &nine}, CameraView());
    FillNodes({&five, &nine});
    EXPECT_EQ(queue.GetNode(0).sortingFudge, 3.5f);
    EXPECT_EQ(queue.GetNode(0).batchDraw, queue.GetNode(1).batchDraw) << "one row, one batch";
    EXPECT_EQ(queue.GetNode(0).batchingData[0], static_cast<uint32_t>(kNodeBatchingDynamic));

    // Drops the calls logged during preparation, so that calls[0] below is the first one made by
    // the draw itself.
    device.ClearLog();
    DrawBatch({{0, 0}, {1, 0}});
    ASSERT_EQ(Draws().size(), 1u);
    // Only used quads are drawn: 5 give 20 vertices and 30 indices, 9 give 36 and 54. Both ranges
    // start at index byte 0 of the shared list.
    ExpectRanges(Draws()[0], {{36, 0, 20, 0, 30}, {36, 1152, 36, 0, 54}});
    const std::vector<std::string> calls = device.LogOf({"SetWorldMatrixAndType", "SetStencilState"});
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls[0].find("SetWorldMatrixAndType"), std::string::npos);
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("SetStencilState"), std::string::npos) << "the plain row sets no stencil state";

    // The trail slot of the same nodes draws nothing without trails.
    DrawBatch({{0, kParticleTrailMaterialIndex}, {1, kParticleTrailMaterialIndex}});
    // The count is still one from the particle draw above, so the trail slot added none.
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(ParticleRenderNodeTest, FortyThousandParticlesDrawInRangesOfTheSharedList)
{
    ParticleSystemRenderer& renderer = MakeEmitter(40000, 0.0f);
    Prepare({&renderer}, CameraView());
    ASSERT_EQ(device.GetChunks().size(), 1u);
    // The list stops at 16384 quads although 40000 are drawn, because 16-bit indices reach no
    // further than 65536 vertices.
    EXPECT_EQ(device.GetChunks()[0].indices.size(), 6u * 16384u);
    FillNodes({&renderer});
    const RenderNode& node = queue.GetNode(0);
    const uint32_t indexOffset = renderer.GetGeometryOutput().indexByteOffset;
    node.singleDraw(queue, 0, 0x1Fu, 0);
    ASSERT_EQ(Draws().size(), 1u);
    // The vertex start moves by 65536 vertices per range and the index start stays put. The last
    // range holds 40000 - 2 * 16384 = 7232 quads.
    ExpectRanges(Draws()[0], {{36, 0, 4 * 16384, indexOffset, 6 * 16384},
                              {36, 65536 * 36, 4 * 16384, indexOffset, 6 * 16384},
                              {36, 131072 * 36, 4 * 7232, indexOffset, 6 * 7232}});
}

TEST_F(ParticleRenderNodeTest, TheMaskRowsSetTheirStencilStateAndTrailOnlyNodesDrawNoParticles)
{
    ParticleSystemRenderer& inside = MakeEmitter(4, 0.0f, "inside");
    inside.SetMaskInteraction(kParticleMaskVisibleInside);
    ParticleSystemRenderer& trailsOnly = MakeEmitter(4, 0.0f, "trails only");
    trailsOnly.SetRenderMode(kParticleRenderModeNone);
    Prepare({&inside, &trailsOnly}, CameraView());
    FillNodes({&inside, &trailsOnly});
    // The masked renderer and the unmasked one take different draw rows, so their callbacks differ
    // and they can't share a batch.
    EXPECT_NE(queue.GetNode(0).singleDraw, queue.GetNode(1).singleDraw);

    device.ClearLog();
    queue.GetNode(0).singleDraw(queue, 0, 0x1Fu, 0);
    const std::vector<std::string> calls = device.LogOf({"SetStencilState"});
    EXPECT_EQ(calls.size(), 1u) << "inside the mask";
    ASSERT_EQ(Draws().size(), 1u);

    queue.GetNode(1).singleDraw(queue, 1, 0x1Fu, 0);
    // Still the one draw made by node 0.
    EXPECT_EQ(Draws().size(), 1u) << "render mode 5 draws only trails";
}

// A mesh of n vertices along x whose triangles are (k, k+1, k+2) for every third k.
Mesh* MakeLineMesh(uint32_t n)
{
    // The caller owns the mesh and has to destroy it.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions(n);
    for (uint32_t v = 0; v < n; ++v)
        positions[v] = Vector3f(static_cast<float>(v) * 0.001f, 0.0f, 0.0f);
    std::vector<int32_t> indices;
    // Written as k + 2 < n because n is unsigned and n - 2 would wrap for n below 2. Vertices left
    // over when n isn't a multiple of 3 get no triangle; 300 vertices give 100 triangles and 300
    // indices.
    for (uint32_t k = 0; k + 2 < n; k += 3)
        indices.insert(indices.end(), {static_cast<int32_t>(k), static_cast<int32_t>(k + 1), static_cast<int32_t>(k + 2)});
    mesh->SetVertices(positions.data(), n);
    mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
    return mesh;
}

TEST_F(ParticleRenderNodeTest, MeshParticlesAreOneRequestOfTheirBatchesAndOneDrawPerBatch)
{
    Mesh* mesh = MakeLineMesh(300);
    ParticleSystemRenderer& renderer = MakeEmitter(1000, 0.0f, "meshes");
    renderer.SetRenderMode(kParticleRenderModeMesh);
    renderer.SetMesh(0, mesh->GetInstanceID());
    renderer.UpdateCachedMeshes();
    // Read after the meshes are cached, so a reference taken by the renderer is already in the
    // baseline and only one kept by the job would show.
    const int32_t references = mesh->GetSharedMeshData().GetRefCount();
    Prepare({&renderer}, CameraView());
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), references) << "the job's reference went with its clean-up";

    ASSERT_EQ(device.GetChunks().size(), 1u);
    const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
    const uint32_t stride = renderer.GetGeometryOutput().stride;
    // Three position floats take 12 bytes and the colour takes 4.
    EXPECT_EQ(stride, 16u) << "position and colour of a mesh with positions only";
    EXPECT_EQ(chunk.requestedVertices, 300000u);
    EXPECT_EQ(chunk.requestedIndices, 300000u) << "the mesh's own; no shared quad list";
    EXPECT_EQ(renderer.GetGeometryOutput().meshBatches.batchCount, 5);
    const ParticleMeshBatchTable& table = renderer.GetGeometryOutput().drawnMeshBatches;
    // A batch holds as many whole copies as 16-bit indices can address: 65536 / 300 gives 218
    // particles, or 65400 vertices. 1000 particles are 4 * 218 + 128, hence five batches.
    ASSERT_EQ(table.batchCount, 5u);
    // Particle 218 begins the second batch: its first triangle is 0, 1, 2 again.
    EXPECT_EQ(chunk.indices[218 * 300], 0u);
    // The last index of the first batch is 65399, still within 16 bits.
    EXPECT_EQ(chunk.indices[218 * 300 - 1], 217u * 300u + 299u);

    FillNodes({&renderer});
    device.ClearLog();
    queue.GetNode(0).singleDraw(queue, 0, 0x1Fu, 0);
    ASSERT_EQ(Draws().size(), 5u);
    for (uint32_t b = 0; b < 5; ++b)
    {
        // Batch 1 starts at particle 218, which is vertex 65400 and, at 2 bytes an index, index
        // byte 130800. The last batch runs from 872 to 1000 and draws 128 * 300 = 38400 vertices.
        const uint32_t first = 218u * b, last = b < 4 ? 218u * (b + 1) : 1000u;
        ExpectRanges(Draws()[b], {{stride, first * 300u * stride, (last - first) * 300u, 2u * first * 300u, (last - first) * 300u}});
    }
    Object::DestroyObjectImmediately(mesh);
}

TEST_F(ParticleRenderNodeTest, TrailsAreAStripRequestOfTheirOwnDrawnByTheTrailSlot)
{
    ParticleSystemRenderer& renderer = MakeEmitter(3, 0.0f, "trails");
    ParticleSystem& system = SystemOf(renderer);
    system.GetModules().trail.enabled = true;
    ParticleBuffer& buffer = system.GetParticles();
    buffer.EnableTrails();
    // Two points behind particle 0, one behind particle 2, none behind 1.
    buffer.trails.Push(0, Vector4f(0.0f, -2.0f, -5.0f, 0.0f));
    buffer.trails.Push(0, Vector4f(0.0f, -1.0f, -5.0f, 0.1f));
    buffer.trails.Push(2, Vector4f(2.0f, -1.0f, -5.0f, 0.1f));
    // The baseline is taken after the trail setup, so the comparison below isolates what the jobs
    // took and gave back.
    const int32_t references = buffer.GetReferenceCount();
    Prepare({&renderer}, CameraView());
    EXPECT_EQ(buffer.GetReferenceCount(), references);
    ASSERT_EQ(device.GetChunks().size(), 2u) << "the quads, then the trails";
    const RecordingGfxDevice::RecordedChunk& strip = device.GetChunks()[1];
    EXPECT_EQ(strip.topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(strip.stride, 24u);
    // Each trail needs two vertices per stored point plus four more: 8 for particle 0 and 6 for
    // particle 2, 14 in all. Particle 1 has no points and adds nothing, not even the four.
    EXPECT_EQ(strip.requestedVertices, (2u * 2u + 4u) + (2u * 1u + 4u));
    EXPECT_EQ(renderer.GetGeometryOutput().trailCount, 14u);
    // The first vertex is the head of particle 0, written twice.
    float head[3];
    std::memcpy(head, strip.vertices.data(), 12);
    // Compares the whole 24-byte vertex. A repeated vertex makes triangles without area, which
    // lets separate trails share one strip with no visible surface between them.
    EXPECT_EQ(std::memcmp(strip.vertices.data(), strip.vertices.data() + 24, 24), 0);
    // The tolerance leaves room for the vertex to lie to the side of the particle's centre, since
    // a trail has width.
    EXPECT_NEAR(head[1], 0.0f, 0.6f);

    FillNodes({&renderer});
    device.ClearLog();
    queue.GetNode(0).singleDraw(queue, 0, 0x1Fu, kParticleTrailMaterialIndex);
    ASSERT_EQ(device.GetChunks()[1].draws.size(), 1u);
    // The index count is 0 because the strip is drawn straight from its 14 vertices in order.
    ExpectRanges(device.GetChunks()[1].draws[0], {{24, 0, 14, 0, 0}});
    EXPECT_TRUE(device.GetChunks()[0].draws.empty()) << "the trail slot draws no particles";

    system.GetModules().trail.generateLightingData = true;
    // A new frame is needed here, since a repeated view in the same frame would reuse the geometry
    // already built. The trails are requested after the quads, so back() is the trail chunk.
    device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    Prepare({&renderer}, CameraView());
    EXPECT_EQ(device.GetChunks().back().stride, 52u) << "lighting data";
}

// Sprite mode takes each frame's rectangle from the module's sprites, for
// billboards and mesh particles alike: two sprites on a 64 x 32 texture at a
// frame value of 0.75 show the second, (16, 8) to (48, 16) in texels.
TEST_F(ParticleRenderingFrameTest, SpriteFramesMapBillboardsAndMeshesIntoTheSpritesRectangle)
{
    Texture2D* texture = NewTestObject<Texture2D>();
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, -1));
    const Rectf rects[2] = {Rectf(0.0f, 0.0f, 16.0f, 16.0f), Rectf(16.0f, 8.0f, 32.0f, 8.0f)};
    std::vector<Sprite*> sprites;
    for (const Rectf& rect : rects)
    {
        Sprite* sprite = NewTestObject<Sprite>();
        sprite->m_RD.texture = PPtr<Texture2D>(texture);
        sprite->m_RD.textureRect = rect;
        sprite->m_Pivot = Vector2f(0.5f, 0.5f);
        sprites.push_back(sprite);
    }
    // The second rectangle spans x 16 to 48 of 64 and y 8 to 16 of 32, which gives 0.25 to 0.75
    // and 0.25 to 0.5. These are exact in binary, so the billboard corners can be compared with
    // ==.
    const float u0 = 0.25f, v0 = 0.25f, u1 = 0.75f, v1 = 0.5f;

    Mesh* quad = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    const float uvs[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    // The mesh has UVs that run from 0 to 1 over the quad, so its corners must land exactly on the
    // corners of the sprite's rectangle.
    quad->SetVertices(corners, 4);
    quad->SetUv(0, uvs, 2, 4);
    quad->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true);

    for (const bool mesh : {false, true})
    {
        SCOPED_TRACE(mesh ? "mesh particles" : "billboards");
        ParticleSystemRenderer& renderer = MakeEmitter(1, 0.0f, mesh ? "meshes" : "billboards");
        UVModule& uv = SystemOf(renderer).GetModules().uv;
        uv.enabled = true;
        uv.mode = UVModule::kModeSprites;
        // With two sprites, 0.75 * 2 = 1.5 falls in frame 1, so the order of the identifiers
        // assigned below decides which rectangle is used.
        uv.frameOverTime.Reset(kMinMaxCurveConstant, 0.75f);
        const InstanceID ids[2] = {sprites[0]->GetInstanceID(), sprites[1]->GetInstanceID()};
        uv.sprites.assign(ids, ids + 2);
        if (mesh)
        {
            renderer.SetRenderMode(kParticleRenderModeMesh);
            renderer.SetMesh(0, quad->GetInstanceID());
            renderer.UpdateCachedMeshes();
        }
        // Each pass starts with no chunks and in a new frame, so chunk 0 belongs to the renderer
        // made in this pass.
        device.ClearChunks();
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        Prepare({&renderer}, CameraView());
        ASSERT_EQ(device.GetChunks().size(), 1u);
        const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
        float got[4][2];
        if (!mesh)
        {
            // Corners 0 to 3: (u-min, v-max), (u-max, v-max), (u-max, v-min), (u-min, v-min).
            for (int c = 0; c < 4; ++c)
            {
                const ParticleVertex vertex = VertexAt(chunk, static_cast<size_t>(c) * sizeof(ParticleVertex));
                got[c][0] = vertex.u, got[c][1] = vertex.v;
            }
            const float want[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(got[c][0] == want[c][0] && got[c][1] == want[c][1]) << "corner " << c << ": " << got[c][0] << ", " << got[c][1];
        }
        else
        {
            // Position and colour, then UV set 0: (u, v) goes to (u0 + (u1 - u0) u, v0 + (v1 - v0) v).
            ASSERT_EQ(chunk.stride, 24u);
            for (int c = 0; c < 4; ++c)
            {
                // The UV pair follows 12 bytes of position and 4 of colour, so it sits at byte 16
                // of each 24-byte vertex. Vertex 2 with UV (1, 1) must come out as (0.75, 0.5).
                std::memcpy(got[c], chunk.vertices.data() + static_cast<size_t>(c) * 24 + 16, 8);
                EXPECT_FLOAT_EQ(got[c][0], u0 + (u1 - u0) * uvs[2 * c]) << "vertex " << c;
                EXPECT_FLOAT_EQ(got[c][1], v0 + (v1 - v0) * uvs[2 * c + 1]) << "vertex " << c;
            }
        }
        EXPECT_NE(renderer.GetCustomProperties(), nullptr) << "the sprites' texture is lent to the renderer";
    }
    // Destroyed only after both passes, as the second renderer uses the mesh; the sprites go
    // before the texture that they refer to.
    Object::DestroyObjectImmediately(quad);
    for (Sprite* sprite : sprites)
        Object::DestroyObjectImmediately(sprite);
    Object::DestroyObjectImmediately(texture);
}

TEST(ParticleDrawRows, MeshesTakeTheFirstThreeRowsTheOtherModesTheLastThree)
{
    struct Case
    {
        int32_t renderMode, interaction, row;
    };
    // The row is the mask interaction, plus 3 for modes other than mesh: stretch with 1 gives 4.
    // An interaction of 5 is outside the three rows of a group and falls back to the plain one, 3,
    // instead of running past the table.
    const Case cases[] = {{kParticleRenderModeMesh, 0, 0},      {kParticleRenderModeMesh, 2, 2}, {kParticleRenderModeBillboard, 0, 3},
                          {kParticleRenderModeBillboard, 2, 5}, {kParticleRenderModeStretch, 1, 4}, {kParticleRenderModeNone, 0, 3},
                          {kParticleRenderModeBillboard, 5, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(GetParticleDrawRow(c.renderMode, c.interaction), c.row) << c.renderMode << " " << c.interaction;
}
} // namespace particle_rendering_frame_tests
