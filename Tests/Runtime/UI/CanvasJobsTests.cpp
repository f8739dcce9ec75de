/*
 * Checks the canvas rebuild from vertex layout to finished buffers, and that its jobs give the
 * same result whoever runs them. The stride cases test the layout alone; the CanvasJobs tests
 * build small scenes, update them, and read the instructions, the batches and the device's log or
 * buffer bytes. Tests that need workers create the job system themselves and destroy it once their
 * jobs have ended. HeldWorkers occupies the workers so that a job left pending shows up.
 */
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasLimits.h"
#include "Runtime/UI/CanvasVertexFormat.h"
#include "Tests/Runtime/UI/UITestSupport.h"

using namespace UI;

namespace
{
struct StrideCase
{
    int32_t flags;
    int32_t stride;
};

class CanvasVertexStride : public ::testing::TestWithParam<StrideCase>
{
};

TEST_P(CanvasVertexStride, FollowsTheChannelFlags)
{
    EXPECT_EQ(GetCanvasVertexStride(GetParam().flags), GetParam().stride);
    const VertexChannelsInfo layout = MakeCanvasVertexLayout(GetParam().flags);
    // Colour always follows position (and normal), as four bytes.
    EXPECT_EQ(layout[kShaderChannelColor].offset, (GetParam().flags & kCanvasChannelNormal) ? 24 : 12);
    EXPECT_EQ(layout[kShaderChannelColor].format, kVertexFormatColor);
}

// The bare layout takes 24 bytes. The cases with one flag show what a channel adds: normal 12,
// TexCoord1 8, tangent 16. The 60 equals 24 + 12 + 8 + 16.
INSTANTIATE_TEST_SUITE_P(Flags, CanvasVertexStride,
                         ::testing::Values(StrideCase{0, 24}, StrideCase{31, 76}, StrideCase{kCanvasChannelNormal, 36}, StrideCase{kCanvasChannelTexCoord1, 32},
                                           StrideCase{kCanvasChannelTangent, 40}, StrideCase{kCanvasChannelsOfOldData, 60}));

class CanvasJobs : public CanvasTest
{
};

// Keeps every worker of the job system busy until it is destroyed, as a
// loaded machine may: only the main thread runs what is scheduled meanwhile.
class HeldWorkers
{
public:
    // One fence for each worker. The vector gets its final size here, so the fences do not move
    // while jobs are scheduled on them. The jobs start in the body, when the atomics declared
    // after the vector are already initialised.
    HeldWorkers() : m_Fences(static_cast<size_t>(GetJobWorkerCount()))
    {
        for (JobFence& fence : m_Fences)
            ScheduleJob(fence, &Hold, this);
        // A held job does not return, so a worker can take only one; when the count reaches the
        // number of fences, no worker is free.
        while (m_Holding.load() < static_cast<int>(m_Fences.size()))
            std::this_thread::yield();
    }
    // The flag must be set before the fences are waited for, or Hold would spin forever and so
    // would the wait. Waiting also keeps the members alive until the last job has stopped reading
    // them.
    ~HeldWorkers()
    {
        m_Released.store(true);
        for (JobFence& fence : m_Fences)
            SyncFence(fence);
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

private:
    static void Hold(void* userData)
    {
        HeldWorkers& self = *static_cast<HeldWorkers*>(userData);
        self.m_Holding.fetch_add(1);
        while (!self.m_Released.load())
            std::this_thread::yield();
    }

    std::vector<JobFence> m_Fences;
    std::atomic<int> m_Holding{0};
    std::atomic<bool> m_Released{false};
};

constexpr const char* kStaleJobMemory = "Internal: JobTempAlloc has allocations that are more than 4 frames old";

// Frames that update canvases but draw none (batch mode): the geometry job of
// a rebuild is ended by the next update, not left to a worker, so its job
// memory is gone long before its frame slot comes round again.
TEST_F(CanvasJobs, AnUndrawnCanvasEndsItsGeometryJobAtItsNextUpdate)
{
    CreateJobSystem();
    MemoryManager& memory = GetMemoryManager();
    // Slots counted by earlier tests are cleared by one round of updates.
    for (int frame = 0; frame < 4; ++frame)
        memory.FrameMaintenance(false);
    Canvas& canvas = MakeCanvas("Canvas");
    MakeRenderer("Image", &canvas.GetGameObject(), Rectf(0, 0, 10, 10));
    {
        // Made after CreateJobSystem, since it asks for the worker count, and gone at the end of
        // this block, before DestroyJobSystem.
        const HeldWorkers held;
        log.Clear();
        device.ClearLog();
        for (int frame = 0; frame < 5; ++frame)
        {
            UpdateCanvas(canvas);
            // Frame 0 rebuilds and leaves the job pending. Frame 1 must end it on this thread, as
            // the workers are held, and the later frames must start no new one.
            if (frame == 0)
                EXPECT_NE(canvas.GetBatchData().geometryJob, 0u) << "the rebuild left its job to the draw";
            else
                EXPECT_EQ(canvas.GetBatchData().geometryJob, 0u) << "frame " << frame;
            memory.FrameMaintenance(false);
        }
        EXPECT_EQ(log.CountContaining(kStaleJobMemory), 0u);
        // Ending the job unmapped both buffers it wrote.
        EXPECT_EQ(device.LogOf({"EndBufferWrite"}).size(), 2u);
    }
    DestroyJobSystem();
}

TEST_F(CanvasJobs, TheSharedBuffersHoldTheCanvasSpaceGeometry)
{
    Canvas& canvas = MakeCanvas("Canvas");
    CanvasRenderer& image = MakeRenderer("Image", &canvas.GetGameObject(), Rectf(0, 0, 10, 10));
    RectOf(image).SetLocalPosition(Vector3f(5, 7, 0));
    UpdateAll();
    const CanvasBatchData& data = canvas.GetBatchData();
    ASSERT_NE(data.vertexBuffer, nullptr);
    EXPECT_EQ(data.vertexStride, 24);
    const float* vertices = static_cast<const float*>(device.BeginBufferWrite(data.vertexBuffer->GetBuffer(), 0, 0));
    const uint16_t* indices = static_cast<const uint16_t*>(device.BeginBufferWrite(data.indexBuffer->GetBuffer(), 0, 0));
    ASSERT_NE(vertices, nullptr);
    // Canvas space is the canvas's local space: the image's offset stays.
    EXPECT_FLOAT_EQ(vertices[0], 5.0f);
    EXPECT_FLOAT_EQ(vertices[1], 7.0f);
    // Six floats make up a vertex of 24 bytes, so vertex 2 starts at float 12. It is the corner
    // opposite vertex 0: 5 + 10 = 15 and 7 + 10 = 17.
    EXPECT_FLOAT_EQ(vertices[6 * 2 + 0], 15.0f);
    EXPECT_FLOAT_EQ(vertices[6 * 2 + 1], 17.0f);
    EXPECT_EQ(indices[4], 3);
    EXPECT_EQ(device.LogOf({"AddGeometryJobs"}).size(), 1u);
}

TEST_F(CanvasJobs, TwoRenderersOfANestedCanvasGiveOneMarkerAtTheFirst)
{
    Canvas& canvas = MakeCanvas("Canvas");
    MakeRenderer("Before", &canvas.GetGameObject(), Rectf(0, 0, 10, 10));
    Canvas& nested = MakeCanvas("Nested", &canvas.GetGameObject());
    MakeRenderer("One", &nested.GetGameObject(), Rectf(0, 0, 10, 10));
    MakeRenderer("Two", &nested.GetGameObject(), Rectf(20, 0, 10, 10));
    MakeRenderer("After", &canvas.GetGameObject(), Rectf(40, 0, 10, 10));
    UpdateAll();
    const CanvasRenderData& data = canvas.GetRenderData();
    // Before, the marker and After. One and Two are counted in the nested canvas's own render
    // data.
    ASSERT_EQ(data.instructions.size(), 3u);
    EXPECT_EQ(data.instructions[1].nestedCanvas, 1);
    EXPECT_EQ(nested.GetNestedOrderKey(), 0.0f);
    EXPECT_EQ(nested.GetRenderData().instructions.size(), 2u);
    // The marker is a barrier between the two images of one material.
    EXPECT_EQ(canvas.GetBatchData().batchCount, 3);
    EXPECT_EQ(canvas.GetBatchData().batches[1].nestedCanvas, 1);
}

TEST_F(CanvasJobs, InstructionsWithoutIndicesScheduleNothing)
{
    Canvas& canvas = MakeCanvas("Canvas");
    CanvasRenderer& image = MakeRenderer("Image", &canvas.GetGameObject(), Rectf(0, 0, 10, 10));
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 10, 10));
    // The sub-mesh count and the index buffer are both emptied so that they agree; the renderer
    // still gives an instruction, but one with nothing to batch.
    mesh->m_SubMeshes[0].indexCount = 0;
    mesh->m_IndexBuffer.clear();
    image.SetMeshData(mesh, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0)), "Empty");
    mesh->Release();
    device.ClearLog();
    UpdateAll();
    EXPECT_EQ(canvas.GetRenderData().instructions.size(), 1u);
    EXPECT_TRUE(device.LogOf({"AddGeometryJobs"}).empty());
    EXPECT_EQ(canvas.GetBatchData().batchCount, 0);
}

// Past the size where the steps go to the workers, and with records enough
// for the vertices to be written in pieces: the same draws and the same bytes.
TEST_F(CanvasJobs, WorkerThreadsBatchAsOneThreadDoes)
{
    Canvas& canvas = MakeCanvas("Canvas");
    const int images = kCanvasMinInstructionsForWorkers + 2500;
    ASSERT_GE(images, 2 * kCanvasMinRecordsPerGeometryJob);
    // Fifty boxes to a row, 10 wide at steps of 12, so none overlap and the sort is free to gather
    // them by material into two draws. Image 51 lies at (12, 12).
    for (int i = 0; i < images; ++i)
        MakeRenderer("Image", &canvas.GetGameObject(), Rectf(static_cast<float>((i % 50) * 12), static_cast<float>((i / 50) * 12), 10, 10),
                     i % 3 == 0 ? materialB : materialA);
    struct Result
    {
        std::vector<DrawBuffersRange> draws;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
    };
    auto rebuild = [&]() {
        canvas.MarkDirty();
        UpdateAll();
        CanvasBatchData& data = canvas.GetBatchData();
        // The buffers may be read only once the job that writes them has ended.
        EndCanvasGeometryJob(data);
        Result result;
        for (int32_t i = 0; i < data.drawCallCount; ++i)
            result.draws.push_back(data.drawCalls[i].range);
        const size_t vertexBytes = static_cast<size_t>(images) * 4u * static_cast<size_t>(data.vertexStride);
        const size_t indexBytes = static_cast<size_t>(images) * 6u * 2u;
        const uint8_t* vertices = static_cast<const uint8_t*>(device.BeginBufferWrite(data.vertexBuffer->GetBuffer(), 0, 0));
        const uint8_t* indices = static_cast<const uint8_t*>(device.BeginBufferWrite(data.indexBuffer->GetBuffer(), 0, 0));
        if (vertices != nullptr && indices != nullptr)
        {
            result.vertices.assign(vertices, vertices + vertexBytes);
            result.indices.assign(indices, indices + indexBytes);
        }
        return result;
    };
    // Runs before CreateJobSystem, so it gives the one-thread result to compare with.
    const Result single = rebuild();
    EXPECT_EQ(single.draws.size(), 2u);
    // Empty bytes would mean that a buffer could not be mapped, and two empty results would
    // compare equal below.
    ASSERT_FALSE(single.vertices.empty());

    CreateJobSystem();
    const Result threaded = rebuild();
    DestroyJobSystem();
    ASSERT_EQ(threaded.draws.size(), single.draws.size());
    for (size_t i = 0; i < single.draws.size(); ++i)
        EXPECT_EQ(std::memcmp(&threaded.draws[i], &single.draws[i], sizeof(DrawBuffersRange)), 0);
    EXPECT_TRUE(threaded.vertices == single.vertices);
    EXPECT_TRUE(threaded.indices == single.indices);
}
} // namespace
