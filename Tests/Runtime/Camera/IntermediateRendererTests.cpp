/*
 * Checks canvas batch renderers from creation to drawing: who holds the buffers and property
 * sheets, and when they let go. Make puts a renderer in a camera's list, or in the scene's list
 * when the camera is null; AddSubBatch gives it ranges; Prepare turns the camera's list into
 * render nodes, which draw through singleDraw. Renderers and nodes take references of their own,
 * so a queue needs its Cleanup before the buffers can go. Reference counts, DeleteBuffer log lines
 * and reused block addresses make the ownership visible.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// A canvas's side of its batches: the user list and the two buffers, each
// holder with the canvas's own reference.
class CanvasBatches : public CameraTest
{
protected:
    CanvasBatches()
    {
        vertexBuffer = MakeBuffer(kGfxBufferTargetVertex);
        indexBuffer = MakeBuffer(kGfxBufferTargetIndex);
        device.ClearLog();
    }
    ~CanvasBatches() override
    {
        // The scene's list outlives this fixture, while the renderers made here are tied to the
        // canvas member, so they are removed before the canvas is destroyed.
        GetRendererScene().ClearIntermediateRenderers();
        ReleaseCanvasBuffers();
    }

    SharedGfxBuffer* MakeBuffer(uint32_t target)
    {
        GfxBufferDesc desc = {};
        desc.size = 256;
        desc.target = target;
        desc.stride = target == kGfxBufferTargetIndex ? 2u : 16u;
        return KESTU_NEW(SharedGfxBuffer, kMemGfxDevice)(kMemGfxDevice, device.CreateBuffer(desc, nullptr, 0));
    }
    void ReleaseCanvasBuffers()
    {
        // Loops over the addresses of the two fields so that both can be set to null; the
        // destructor can then call this again after a case already has.
        for (SharedGfxBuffer** buffer : {&vertexBuffer, &indexBuffer})
        {
            if (*buffer != nullptr)
                (*buffer)->Release();
            *buffer = nullptr;
        }
    }
    // The 16 passed on matches the vertex stride in MakeBuffer, and the 7 comes back as the node's
    // sortTieBreak. The list that takes the renderer also deletes it, so cases do not.
    CanvasBatchIntermediateRenderer* Make(Camera* camera, int32_t layer = 5)
    {
        Matrix4x4f world;
        world.SetTranslate(Vector3f(0.0f, 0.0f, 10.0f));
        return CanvasBatchIntermediateRenderer::Create(&canvas, vertexBuffer, nullptr, 16, indexBuffer, world, 7, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
                                                       kInstanceIDNone, layer, kShadowCastingOff, false, camera);
    }
    static DrawBuffersRange Range(uint32_t firstIndex, uint32_t count)
    {
        DrawBuffersRange range = {};
        range.topology = 0;
        // Indices are two bytes wide, as in MakeBuffer, so Range(9, 12) starts at byte 18.
        range.firstIndexByte = firstIndex * 2;
        range.indexCount = count;
        range.vertexCount = 4;
        return range;
    }
    // The caller gets one reference and has to release it, even after AddSubBatch, which takes its
    // own.
    static ShaderPropertySheet* NewSheet() { return KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader); }
    // The nodes of the camera's own list, as a camera's node preparation fills them.
    void Prepare(RenderNodeQueue& queue, Camera& camera)
    {
        const IntermediateRenderers& list = camera.GetIntermediateRenderers();
        std::vector<int32_t> indices;
        // Takes the camera's whole list without culling. The indices and the scene nodes must sit
        // in the same slot, 3, and the job is finished within this function because its source
        // list points into the local vector.
        for (int32_t i = 0; i < list.GetCount(); ++i)
            indices.push_back(i);
        RenderNodeSourceList lists[kCullingSourceCount];
        const SceneNode* listNodes[kCullingSourceCount] = {};
        lists[3] = RenderNodeSourceList{indices.data(), static_cast<int32_t>(indices.size()), 0};
        listNodes[3] = list.GetNodes();
        RenderNodePrepareJob::Finish(RenderNodePrepareJob::Schedule(queue, lists, listNodes, nullptr, 0));
    }
    size_t Deletes() const { return device.LogOf({"DeleteBuffer"}).size(); }

    AssetUserList canvas;
    SharedGfxBuffer* vertexBuffer = nullptr;
    SharedGfxBuffer* indexBuffer = nullptr;
};

// Three sub-batches share one node, whose draw logs five calls: sheet, draw, draw, sheet, draw.
TEST_F(CanvasBatches, ThreeSubBatchesDrawThreeTimesAndHandOnTheTwoSheets)
{
    Camera& camera = MakeCamera();
    CanvasBatchIntermediateRenderer* renderer = Make(&camera);
    ASSERT_NE(renderer, nullptr);
    ShaderPropertySheet* first = NewSheet();
    ShaderPropertySheet* third = NewSheet();
    renderer->AddSubBatch(Range(0, 6), first);
    renderer->AddSubBatch(Range(6, 3), nullptr);
    renderer->AddSubBatch(Range(9, 12), third);
    first->Release();
    third->Release();
    EXPECT_EQ(first->GetRefCount(), 1) << "the renderer holds its own";

    RenderNodeQueue queue(kMemTempJobAlloc);
    Prepare(queue, camera);
    ASSERT_EQ(queue.GetPreparedCount(), 1);
    RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.rendererInstanceID, kInstanceIDNone);
    EXPECT_EQ(node.sortTieBreak, 7);
    ASSERT_NE(node.singleDraw, nullptr);
    device.ClearLog();
    node.singleDraw(queue, 0, 0x1, 0);
    const std::vector<std::string> calls = device.LogOf({"DrawBuffers", "SetShaderPropertiesCopied"});
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].rfind("SetShaderPropertiesCopied", 0), 0u);
    EXPECT_EQ(calls[1].rfind("DrawBuffers", 0), 0u);
    EXPECT_EQ(calls[2].rfind("DrawBuffers", 0), 0u) << "the sheetless sub-batch draws with what is set";
    EXPECT_EQ(calls[3].rfind("SetShaderPropertiesCopied", 0), 0u);
    EXPECT_EQ(calls[4].rfind("DrawBuffers", 0), 0u);
    queue.Cleanup();
}

TEST_F(CanvasBatches, ANodeKeepsTheBuffersAfterItsRendererGoesAndItsCleanupFreesThem)
{
    Camera& camera = MakeCamera();
    CanvasBatchIntermediateRenderer* renderer = Make(&camera);
    ASSERT_NE(renderer, nullptr);
    renderer->AddSubBatch(Range(0, 6), nullptr);
    RenderNodeQueue queue(kMemTempJobAlloc);
    Prepare(queue, camera);
    ASSERT_EQ(queue.GetPreparedCount(), 1);

    // After this call and the next, the renderer's and the canvas's references are gone and the
    // node is the last holder. Drawing still works, and Cleanup then deletes one vertex and one
    // index buffer.
    camera.ClearIntermediateRenderers(0);
    ReleaseCanvasBuffers();
    EXPECT_EQ(Deletes(), 0u) << "the node still holds both";
    queue.GetNode(0).singleDraw(queue, 0, 0x1, 0);
    EXPECT_EQ(device.LogOf({"DrawBuffers"}).size(), 1u);
    queue.Cleanup();
    EXPECT_EQ(Deletes(), 2u);
}

// Valid layers are 0 to 31, one for each bit of the mask. Both 32 and -1 become 0 with mask 1,
// while 31 is kept and gives 1u << 31 = 0x80000000.
TEST_F(CanvasBatches, ALayerOutsideTheRangeIsStoredAsZero)
{
    Camera& camera = MakeCamera();
    CanvasBatchIntermediateRenderer* high = Make(&camera, 32);
    CanvasBatchIntermediateRenderer* negative = Make(&camera, -1);
    CanvasBatchIntermediateRenderer* kept = Make(&camera, 31);
    ASSERT_TRUE(high != nullptr && negative != nullptr && kept != nullptr);
    for (CanvasBatchIntermediateRenderer* renderer : {high, negative})
    {
        EXPECT_EQ(renderer->GetLayer(), 0);
        EXPECT_EQ(renderer->GetLayerMask(), 1u);
    }
    EXPECT_EQ(kept->GetLayer(), 31);
    EXPECT_EQ(kept->GetLayerMask(), 0x80000000u);
    const IntermediateRenderers& list = camera.GetIntermediateRenderers();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNodes()[0].layer, 0u);
    EXPECT_EQ(list.GetNodes()[2].layer, 31u);
    EXPECT_EQ(list.GetNodes()[0].sceneMask, kDefaultSceneCullingMask);
}

// Clear(n) deletes from index n to the end, so 3 and 7 do nothing on a list of three. The vertex
// buffer's count goes from 1 + 3 = 4 back to 1 when the renderers go.
TEST_F(CanvasBatches, ClearingFromTheLengthDeletesNothingAndFromZeroEverythingBackToThePool)
{
    Camera& camera = MakeCamera();
    // A set keeps distinct addresses, so a size of 3 proves separate blocks, and comparing two
    // sets ignores the order in which the pool reuses them.
    std::set<void*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.insert(Make(&camera));
    ASSERT_EQ(blocks.size(), 3u);
    IntermediateRenderers& list = camera.GetIntermediateRenderers();
    list.Clear(3);
    list.Clear(7);
    ASSERT_EQ(list.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(blocks.contains(list.GetNodes()[i].renderer)) << "still there";
    EXPECT_EQ(vertexBuffer->GetRefCount(), 4) << "the canvas's and three renderers'";

    list.Clear(0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(vertexBuffer->GetRefCount(), 1);
    // The freed blocks are the next ones given out, each once.
    std::set<void*> again;
    for (int i = 0; i < 3; ++i)
        again.insert(Make(&camera));
    EXPECT_EQ(again, blocks);
}

TEST_F(CanvasBatches, ARendererOfADestroyedCanvasFillsNoNodeAndIsDeletedOnce)
{
    Camera& camera = MakeCamera();
    CanvasBatchIntermediateRenderer* renderer = Make(&camera);
    ASSERT_NE(renderer, nullptr);
    ShaderPropertySheet* sheet = NewSheet();
    renderer->AddSubBatch(Range(0, 6), sheet);
    EXPECT_EQ(sheet->GetRefCount(), 2);

    // Deleting the canvas strips the renderer of its sub-batches, sheet and buffer references but
    // leaves it in the camera's list. The later clear deletes the renderer itself.
    canvas.NotifyAssetDeleted(0);
    EXPECT_TRUE(canvas.IsEmpty());
    EXPECT_EQ(renderer->GetSubBatchCount(), 0);
    EXPECT_EQ(sheet->GetRefCount(), 1) << "the batch data went with the canvas";
    EXPECT_EQ(vertexBuffer->GetRefCount(), 1);
    sheet->Release();
    RenderNodeQueue queue(kMemTempJobAlloc);
    Prepare(queue, camera);
    EXPECT_EQ(queue.GetPreparedCount(), 0);
    queue.Cleanup();

    camera.ClearIntermediateRenderers(0);
    // Deleted twice, its block would be given out twice.
    void* first = Make(&camera);
    void* second = Make(&camera);
    // The renderer is gone by now; its pointer serves just as an address to compare.
    EXPECT_EQ(first, static_cast<void*>(renderer));
    EXPECT_NE(first, second);
}

TEST_F(CanvasBatches, ACameraGetsItsOwnRendererAndNoCameraTheScenesList)
{
    Camera& camera = MakeCamera();
    IntermediateRenderers& global = GetRendererScene().GetIntermediateRenderers();
    // The scene's list is shared and may not be empty, so its growth is measured from here, and
    // the old count is the index of the new renderer.
    const int32_t globalBefore = global.GetCount();
    CanvasBatchIntermediateRenderer* own = Make(&camera);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1);
    EXPECT_EQ(global.GetCount(), globalBefore);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetNodes()[0].renderer, own);

    CanvasBatchIntermediateRenderer* shared = Make(nullptr);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1);
    ASSERT_EQ(global.GetCount(), globalBefore + 1);
    EXPECT_EQ(global.GetNodes()[globalBefore].renderer, shared);
    EXPECT_TRUE(shared->IsVisibleInAnyCamera()) << "visible from its initialisation";
}

// A renderer with no sub-batch stays in the list but has nothing to draw, so preparing it yields
// no node.
TEST_F(CanvasBatches, TheRendererIsTypeTenWithoutInstanceIDAndWithoutSubBatchesFillsNoNode)
{
    Camera& camera = MakeCamera();
    CanvasBatchIntermediateRenderer* renderer = Make(&camera);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetRendererType(), 10u);
    EXPECT_EQ(renderer->GetRendererInstanceID(), kInstanceIDNone);
    RenderNodeQueue queue(kMemTempJobAlloc);
    Prepare(queue, camera);
    EXPECT_EQ(queue.GetPreparedCount(), 0);
    queue.Cleanup();
}
} // namespace
