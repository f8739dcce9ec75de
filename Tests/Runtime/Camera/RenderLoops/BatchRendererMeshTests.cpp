// The batch renderer over mesh render nodes: what it groups reaches the mesh
// nodes' batch draw, which combines small meshes on the device.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRendererBatch.h"
#include "Tests/Runtime/Camera/RenderLoops/MeshNodeSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"

namespace
{
// Owns the meshes and the page allocator behind the mesh nodes, on top of the queue and recording
// device of the base fixture.
class BatchRendererMeshTest : public RenderLoopTest
{
protected:
    BatchRendererMeshTest() : m_Pages(queue.GetPagePool())
    {
        GetGraphicsCaps().hasNativeQuad = false;
        // Combined meshes are written into streaming chunks of the dynamic VBO, so a frame is
        // begun before any test draws.
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    }
    ~BatchRendererMeshTest() override
    {
        // The queued nodes were built from the meshes, so they are cleaned up before the meshes
        // are destroyed.
        queue.Cleanup();
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObjectImmediately(mesh);
    }

    // A triangle strip of count vertices along x, uploaded.
    Mesh& NewStrip(int count)
    {
        Mesh& mesh = *NewTestObject<Mesh>();
        m_Meshes.push_back(&mesh);
        FillTriangleStrip(mesh, count);
        mesh.UpdateMeshBuffers();
        return mesh;
    }

    // Returns the node's index in the queue, which is the first half of the pair given to Add.
    int32_t AddMeshNode(Mesh& mesh, const Vector3f& position) { return AppendMeshNode(queue, m_Pages, mesh, position); }

private:
    PageAllocator m_Pages;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(BatchRendererMeshTest, TwoSmallMeshesBecomeOneDynamicBatchAndALargeOneDrawsAlone)
{
    Mesh& small = NewStrip(4);
    // One vertex over the limit of 300, the smallest mesh that must stay out of a dynamic batch.
    Mesh& large = NewStrip(kDynamicBatchMaxMeshVertices + 1);
    const int32_t a = AddMeshNode(small, Vector3f(10, 0, 0));
    const int32_t b = AddMeshNode(small, Vector3f(0, 20, 0));
    const int32_t big = AddMeshNode(large, Vector3f(0, 0, 5));
    BatchRenderer batch(queue.GetNodes(), queue, true, false, false);
    Apply(batch, kNodeBatchingDynamic);
    device.ClearLog();
    for (int32_t node : {a, b})
        batch.Add({node, 0});
    // Draws the pending pairs but keeps the pass applied, so the pairs added further down need no
    // second Apply.
    batch.Flush(kBatchBreakOtherState);
    ASSERT_EQ(device.GetChunks().size(), 1u) << "both small meshes written into one streaming chunk";
    // Two strips of 4 vertices each.
    EXPECT_EQ(device.GetChunks()[0].requestedVertices, 8u);
    EXPECT_EQ(device.LogOf({"SetDrawBatchKind"}), (Lines{"SetDrawBatchKind(2)", "SetDrawBatchKind(0)"}));
    EXPECT_EQ(device.LogOf({"DrawBuffers"}).size(), 1u) << "one draw of the combined meshes";

    device.ClearLog();
    batch.Add({a, 0});
    batch.Add({big, 0});
    batch.End();
    // Clearing the log leaves the chunk records alone, so this is still the chunk of the first
    // batch and no new one was made.
    EXPECT_EQ(device.GetChunks().size(), 1u) << "a 301-vertex mesh is not combined";
    // The small mesh has no partner left to combine with, so each of the two gets its own draw.
    EXPECT_EQ(device.LogOf({"DrawBuffers"}).size(), 2u);
    EXPECT_EQ(device.LogOf({"SetDrawBatchKind"}), Lines{});
}
}  // namespace
