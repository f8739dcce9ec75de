/*
 * Follows sprite renderers from the scene to the draw calls. A test sets up renderers, prepares
 * their nodes in a queue, and hands batches of those nodes to the sprite draw functions on a
 * recording device. The recorded chunks and log lines then show how many draws were made and which
 * vertices, indices and stencil states went into them. Nodes hold references to the mesh and
 * buffers of their sprite, so the queue has to be cleaned up before the sprites go. The batches
 * cover merging, its limits, instancing and nodes drawn alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNodes.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteRendererTestSupport.h"

namespace
{
using Lines = std::vector<std::string>;
// These three channels make a vertex of 24 bytes: 12 for the position, 4 for the colour and 8 for
// the UV. The offsets used in the checks below depend on that.
constexpr uint32_t kSpritePassChannels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;

// Sprite renderers in the scene, their nodes prepared as a cull prepares
// them, and drawn through the batch callback on the recording device.
class SpriteRenderNodeTest : public SpriteRendererTest
{
protected:
    // Streamed geometry comes from the dynamic vertex buffer, which needs an open frame before
    // anything is drawn.
    SpriteRenderNodeTest() { device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame()); }
    // The nodes still refer to the sprites' meshes and buffers. This body runs before the base
    // fixture is torn down, so the references go back while the sprites exist.
    ~SpriteRenderNodeTest() override { queue.Cleanup(); }

    // Makes a renderer that shows the sprite at a position. The new position reaches the node when
    // the nodes are prepared, as that updates the scene's renderers first.
    SpriteRenderer& MakeShown(Sprite& sprite, const Vector3f& position = Vector3f(0, 0, 0), int32_t interaction = 0)
    {
        SpriteRenderer& renderer = MakeRenderer();
        renderer.SetMaskInteraction(interaction);
        renderer.SetSprite(sprite.GetInstanceID());
        TransformOf(renderer).SetLocalPosition(position);
        return renderer;
    }

    // A sprite whose own mesh has count vertices along x and six indices.
    Sprite& NewLineSprite(uint32_t count)
    {
        Sprite& sprite = NewQuadSprite();
        std::vector<Vector2f> positions;
        for (uint32_t i = 0; i < count; ++i)
            positions.push_back(Vector2f(static_cast<float>(i) / count, static_cast<float>(i % 2)));
        SetQuad(sprite.GetRenderData(), positions, {0, 1, 2, 1, 2, 3});
        // The sub mesh has to state the full number of vertices, as the size of a node is judged
        // by it.
        sprite.GetRenderData().GetSharedMeshData()->m_SubMeshes[0].vertexCount = count;
        sprite.MarkRenderDataDirty();
        return sprite;
    }

    void Prepare(const std::vector<const BaseRenderer*>& renderers)
    {
        // Drops the nodes of an earlier call, so node indices start from 0 again and old
        // references are released.
        queue.Cleanup();
        PrepareSpriteNodes(queue, renderers);
    }

    // Draws the first count nodes of the queue as one batch without instancing. The queue must
    // hold at least that many nodes.
    void DrawBatch(int32_t count, bool mayMerge = true, uint32_t channels = kSpritePassChannels)
    {
        std::vector<RenderNodeBatchEntry> entries;
        for (int32_t i = 0; i < count; ++i)
            entries.push_back(RenderNodeBatchEntry{i, 0});
        BatchRendererBatch descriptor;
        // The batch keeps a bare pointer to the entries, so the vector has to live until the draw
        // call has returned.
        descriptor.batch = RenderNodeBatch{entries.data(), count, true};
        descriptor.mayMerge = mayMerge;
        descriptor.instancing = nullptr;
        // Clearing both records here means that the checks after a draw see nothing from the
        // preparation or from an earlier draw.
        device.ClearLog();
        device.ClearChunks();
        DrawSpriteRenderNodeBatch(queue, &descriptor, channels);
    }

    // Vertices and indices of every chunk drawn.
    std::vector<std::pair<uint32_t, uint32_t>> Chunks() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> chunks;
        for (const RecordingGfxDevice::RecordedChunk& chunk : device.GetChunks())
            chunks.emplace_back(chunk.releasedVertices, chunk.releasedIndices);
        return chunks;
    }

    RenderNodeQueue queue{kMemTempJobAlloc};
};

TEST_F(SpriteRenderNodeTest, AVisibleRendererGetsANodeWithItsDrawData)
{
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& renderer = MakeShown(sprite, Vector3f(1, 2, 0), 2);
    renderer.SetColor(ColorRGBAf(1, 0, 0, 0.5f));
    renderer.SetFlip(true, false);
    Prepare({&renderer});
    ASSERT_EQ(queue.GetNodeCount(), 1);
    const RenderNode& node = queue.GetNode(0);
    // The key comes from the sprite, so renderers that show the same sprite get the same one.
    EXPECT_EQ(node.meshKey, static_cast<int32_t>(sprite.GetSpriteID()));
    EXPECT_EQ(node.batchingData[0] & 0xFFu, 3u) << "may batch dynamically and be instanced";
    EXPECT_EQ(node.reflectionProbeIndices[0], -1);
    EXPECT_EQ(node.reflectionProbeIndices[1], -1);
    const SpriteNodeDrawData& data = *static_cast<const SpriteNodeDrawData*>(node.customData);
    EXPECT_EQ(data.color.r, 1.0f);
    EXPECT_EQ(data.color.a, 0.5f);
    EXPECT_TRUE(data.flipX);
    EXPECT_FALSE(data.flipY);
    EXPECT_EQ(data.maskInteraction, 2);
    EXPECT_EQ(data.meshData, sprite.GetRenderData().GetSharedMeshData());
    // One reference belongs to the sprite's render data and one to the node. The cleanup below
    // must bring the count back to 1.
    EXPECT_EQ(data.meshData->GetRefCount(), 2) << "the node holds a reference";
    EXPECT_EQ(data.buffers->GetRefCount(), 2);
    EXPECT_TRUE(sprite.IsRenderDataReady()) << "the main-thread fill prepared the sprite";
    queue.Cleanup();
    EXPECT_EQ(sprite.GetRenderData().GetSharedMeshData()->GetRefCount(), 1) << "released with the queue";
}

TEST_F(SpriteRenderNodeTest, RenderDataWithTwoSubMeshesGivesNoNodeAndAWarning)
{
    Sprite& sprite = NewQuadSprite();
    // A node can draw one sub mesh, so a second one makes the data unusable. The renderer is left
    // out of the queue instead of being drawn in part.
    sprite.GetRenderData().GetSharedMeshData()->m_SubMeshes.push_back(SubMesh{});
    SpriteRenderer& renderer = MakeShown(sprite);
    log.Clear();
    Prepare({&renderer});
    EXPECT_EQ(queue.GetNodeCount(), 0);
    EXPECT_EQ(log.CountContaining("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite."), 1u);
}

TEST_F(SpriteRenderNodeTest, AJobWaitsForNothingAndHandsUnreadyRenderersToTheMainThread)
{
    // Sliced: the job variant sees buffers not made yet and defers it.
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& renderer = MakeShown(sprite);
    renderer.SetDrawMode(1);
    // In sliced mode a size of its own gives the renderer a generated mesh, so it no longer uses
    // the render data of the sprite.
    renderer.SetSize(Vector2f(3, 1));
    renderer.RefreshGeometry(false);
    // Passing true asks as a job would. Making buffers is left to the main thread, so the answer
    // is false and the renderer has to be filled there.
    EXPECT_FALSE(renderer.PrepareRenderBuffers(true));
    Prepare({&renderer});
    ASSERT_EQ(queue.GetNodeCount(), 1) << "the main thread filled it";
    EXPECT_FALSE(renderer.GetRenderData()->AreBuffersDirty());
    EXPECT_TRUE(renderer.GetRenderData()->IsGeometryDirty()) << "generated UVs never go through the sprite's UV pass";
    const SpriteNodeDrawData& data = *static_cast<const SpriteNodeDrawData*>(queue.GetNode(0).customData);
    EXPECT_EQ(data.meshData, renderer.GetRenderData()->GetSharedMeshData());
    EXPECT_NE(data.meshData, sprite.GetRenderData().GetSharedMeshData()) << "the generated mesh, not the sprite's";
}

TEST_F(SpriteRenderNodeTest, AdjacentSmallSpritesWithOneMaskInteractionDrawAsOneBatch)
{
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& a = MakeShown(sprite, Vector3f(10, 0, 0));
    SpriteRenderer& b = MakeShown(sprite, Vector3f(0, 20, 0));
    b.SetColor(ColorRGBAf(0, 0, 1, 1));
    b.SetFlip(true, false);
    Prepare({&a, &b});
    ASSERT_EQ(queue.GetNodeCount(), 2);
    DrawBatch(2);
    // Two quads in one chunk: 4 + 4 vertices and 6 + 6 indices.
    EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{8, 12}}));
    const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
    // The second quad repeats the pattern 0 2 1 2 3 1 with 4 added, as its vertices follow those
    // of the first.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
    // Position, colour, UV: 24 bytes; the second node mirrored on x, in world space, tinted blue.
    ASSERT_EQ(chunk.stride, 24u);
    float position[3];
    // Vertex 4 is the first of the second node, 96 bytes in. Its local corner (-0.5, -0.5) is
    // mirrored to x 0.5, and the node's y of 20 gives 19.5. The colour follows 12 bytes later.
    std::memcpy(position, chunk.vertices.data() + 4 * 24, sizeof(position));
    EXPECT_EQ(position[0], 0.5f);
    EXPECT_EQ(position[1], 19.5f);
    uint8_t color[4];
    std::memcpy(color, chunk.vertices.data() + 4 * 24 + 12, sizeof(color));
    EXPECT_EQ(color[2], 255);
    EXPECT_EQ(color[0], 0);
    std::memcpy(color, chunk.vertices.data() + 12, sizeof(color));
    EXPECT_EQ(color[0], 255) << "the first node white";
    EXPECT_EQ(device.LogOf({"SetStencilState"}).size(), 0u) << "no mask interaction";
}

TEST_F(SpriteRenderNodeTest, DifferentMaskInteractionsBreakTheBatch)
{
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& a = MakeShown(sprite, Vector3f(0, 0, 0), 0);
    SpriteRenderer& b = MakeShown(sprite, Vector3f(1, 0, 0), 1);
    SpriteRenderer& c = MakeShown(sprite, Vector3f(2, 0, 0), 1);
    Prepare({&a, &b, &c});
    DrawBatch(3);
    // The interactions are 0, 1, 1, so the first node is drawn alone and the other two share a
    // chunk. The stencil state is set per batch and not per vertex, so nodes that need different
    // states cannot be merged.
    EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 6}, {8, 12}}));
    EXPECT_EQ(device.LogOf({"SetStencilState"}).size(), 1u) << "the second batch sets the inside-mask state";
}

TEST_F(SpriteRenderNodeTest, NodeSizesDecideWhoMayOpenABatch)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t channels;
        bool batched;
    };
    const uint32_t withNormal = kSpritePassChannels | kShaderChannelMaskNormal;
    // What counts is vertices times channels, with 900 as the largest product allowed. Three
    // channels pass at 300 * 3 = 900 and fail at 301 * 3 = 903. With normals there are four: 300 *
    // 4 = 1200 is too much, while 225 * 4 = 900 just fits.
    for (const Case& c : {Case{300, kSpritePassChannels, true}, Case{301, kSpritePassChannels, false}, Case{300, withNormal, false},
                          Case{225, withNormal, true}})
    {
        Sprite& sprite = NewLineSprite(c.vertices);
        SpriteRenderer& a = MakeShown(sprite);
        SpriteRenderer& b = MakeShown(sprite);
        Prepare({&a, &b});
        ASSERT_EQ(queue.GetNodeCount(), 2);
        DrawBatch(2, true, c.channels);
        SCOPED_TRACE(c.vertices);
        if (c.batched)
            EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{2 * c.vertices, 12}}));
        else
            EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{c.vertices, 6}, {c.vertices, 6}}));
    }
}

TEST_F(SpriteRenderNodeTest, WithoutMayMergeEveryNodeIsDrawnAlone)
{
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& a = MakeShown(sprite);
    SpriteRenderer& b = MakeShown(sprite);
    Prepare({&a, &b});
    // The same pair of nodes would merge into one chunk, so the two chunks here come from the flag
    // alone.
    DrawBatch(2, false);
    EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 6}, {4, 6}}));
}

// The per-instance layout of a sprite pass: world matrices, colours and flips.
InstancingProps SpriteInstancingLayout(GpuProgramParameters& vertex)
{
    // The buffer has to exist before it can be named and marked for instancing, and the parameters
    // have to be made ready before the layout is built from them.
    vertex.ResizeConstantBuffers(1);
    vertex.GetConstantBuffer(0).name = FastPropertyName::FromName("KestuInstancing_Sprites").index;
    vertex.GetConstantBuffer(0).kind = kConstantBufferInstancing;
    // The arrays have 64 elements, and that is where the limit of 64 instances checked by the test
    // comes from.
    vertex.AddMatrixParam(FastPropertyName::FromName("kestu_ObjectToWorldArray").index, 0, 64, kGpuValueFloat, 4, 4, 0, GpuProgramParameters::kValueIsMatrix,
                          nullptr);
    vertex.AddVectorParam(FastPropertyName::FromName("kestu_SpriteRendererColorArray").index, 0, 64, kGpuValueFloat, 4, 0, nullptr);
    vertex.AddVectorParam(FastPropertyName::FromName("kestu_SpriteFlipArray").index, 0, 64, kGpuValueFloat, 4, 0, nullptr);
    vertex.MakeReady();
    // The layout is built from one entry per shader stage; here the vertex stage alone has
    // parameters and the others are null.
    const GpuProgramParameters* stages[kShaderTypeCount] = {&vertex, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingProps layout;
    layout.Build(stages);
    return layout;
}

TEST_F(SpriteRenderNodeTest, AnInstancedBatchDrawsTheSpritesGPUBuffersOnce)
{
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& a = MakeShown(sprite, Vector3f(0, 0, 0));
    SpriteRenderer& b = MakeShown(sprite, Vector3f(1, 0, 0));
    SpriteRenderer& c = MakeShown(sprite, Vector3f(2, 0, 0));
    Prepare({&a, &b, &c});
    GpuProgramParameters vertex;
    const InstancingProps layout = SpriteInstancingLayout(vertex);
    ASSERT_EQ(layout.GetMaxInstances(), 64);
    std::vector<RenderNodeBatchEntry> entries{{0, 0}, {1, 0}, {2, 0}};
    BatchRendererBatch descriptor;
    // The descriptor is filled by hand because the fixture's own helper always leaves the
    // instancing layout null.
    descriptor.batch = RenderNodeBatch{entries.data(), 3, true};
    descriptor.mayMerge = true;
    descriptor.instancing = &layout;
    device.ClearLog();
    device.ClearChunks();
    // Colour is not among the channels: it comes from the per-instance array, so the sprite's own
    // vertices of position and UV, 12 + 8 = 20 bytes, can be used as they are.
    DrawSpriteRenderNodeBatch(queue, &descriptor, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    const Lines draws = device.LogOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 1u) << "three instances, one draw";
    EXPECT_NE(draws[0].find("/20]"), std::string::npos) << draws[0] << ": the sprite's own 20-byte vertex buffer";
    // The range names 6 indices and 4 vertices, the geometry of one quad, even though three
    // sprites are drawn. The instance count does not multiply it.
    EXPECT_NE(draws[0].find("[{0 0 6 0 0 4}]"), std::string::npos) << draws[0];
    EXPECT_TRUE(device.GetChunks().empty()) << "nothing streamed";
}

TEST_F(SpriteRenderNodeTest, ANodeDrawnAloneStreamsItsMirroredTintedVertices)
{
    Sprite& sprite = NewQuadSprite();
    SpriteRenderer& renderer = MakeShown(sprite, Vector3f(5, 0, 0), 2);
    renderer.SetFlip(false, true);
    renderer.SetColor(ColorRGBAf(0, 1, 0, 1));
    Prepare({&renderer});
    device.ClearLog();
    device.ClearChunks();
    // A single node goes through its own function, which takes the index of the node in the queue
    // and no batch descriptor.
    DrawSpriteRenderNode(queue, 0, kSpritePassChannels, 0);
    ASSERT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 6}}));
    const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
    ASSERT_EQ(chunk.stride, 24u);
    float position[3];
    std::memcpy(position, chunk.vertices.data(), sizeof(position));
    // A merged batch has to write world positions, as its nodes have different matrices. A node
    // drawn alone does not, so the 5 in its position must not appear here: x stays -0.5, and y is
    // -0.5 mirrored to 0.5.
    EXPECT_EQ(position[0], -0.5f) << "local space: the world matrix is the device's";
    EXPECT_EQ(position[1], 0.5f) << "mirrored on y";
    uint8_t color[4];
    std::memcpy(color, chunk.vertices.data() + 12, sizeof(color));
    EXPECT_EQ(color[1], 255);
    EXPECT_EQ(color[0], 0);
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(device.LogOf({"SetStencilState"}).size(), 1u) << "outside-mask state";
}
} // namespace
