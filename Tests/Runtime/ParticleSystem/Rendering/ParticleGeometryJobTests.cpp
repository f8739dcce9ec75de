/*
 * Runs the particle geometry job through a recording device and checks the bytes that arrive, then
 * checks when geometry already built may be used again. The first test plans requests for two
 * billboard renderers, wraps each in a job item, lets the device place and run them, and compares
 * the recorded chunk with a direct call of the generator. The second calls the job by hand on
 * items without memory. The third records a camera beside a chunk, then varies camera, mask and
 * frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryOutput.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPlan.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"
#include "Tests/Runtime/ParticleSystem/Rendering/ParticleRenderingTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace particle_geometry_job_tests
{
// The recording device's streaming buffer in a main-thread frame; without a
// job queue the jobs run inline where they are scheduled.
class ParticleGeometryJobTest : public ::testing::Test
{
protected:
    ParticleGeometryJobTest() : m_SavedCaps(GetGraphicsCaps())
    {
        Thread::RecordMainThread();
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        // Drops whatever was recorded up to here, so GetChunks()[0] in a test is that test's own
        // chunk.
        device.ClearChunks();
    }
    ~ParticleGeometryJobTest() override { GetGraphicsCaps() = m_SavedCaps; }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

void FillRow(ParticleBuffer& buffer, size_t count, float x)
{
    // Leaves room past the last particle: billboard output is padded to groups of four, and count
    // + 4 covers that, as 5 particles pad to 8 while 9 are reserved.
    buffer.Reserve(count + 4);
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        buffer.position[0][i] = x + static_cast<float>(i);
        buffer.position[1][i] = 0.0f;
        buffer.position[2][i] = -5.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            buffer.velocity[axis][i] = 0.0f;
            buffer.animatedVelocity[axis][i] = 0.0f;
        }
        // Sizes differ from particle to particle, 1, 1.5, 2 and so on, so a quad built from the
        // wrong particle changes the bytes.
        buffer.size[0][i] = 1.0f + 0.5f * static_cast<float>(i);
        buffer.rotation[2][i] = 0.0f;
        buffer.age[i] = 1.0f;
        buffer.randomSeed[i] = static_cast<uint32_t>(i);
    }
}

ParticleGeometryJobData MakeJob() { return MakeParticleTestJob(); }

TEST_F(ParticleGeometryJobTest, TwoRenderersWriteTheirQuadsAndTheSharedListIntoOneChunk)
{
    ParticleBuffer first, second;
    FillRow(first, 5, 0.0f);
    FillRow(second, 9, 10.0f);
    const ParticleGeometryJobData job = MakeJob();

    ParticleGeometryNeed needs[2];
    needs[0].particleCount = 5;
    needs[1].particleCount = 9;
    needs[0].stride = needs[1].stride = sizeof(ParticleVertex);
    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs, 2, plan);
    ASSERT_EQ(plan.requests.size(), 3u);

    const ParticleBuffer* buffers[] = {&first, &second};
    // Sized once and not resized afterwards, because heads keeps pointers into these elements.
    std::vector<ParticleGeometryJobItem> storage(plan.requests.size());
    std::vector<GeometryJobChunkItem*> heads;
    for (size_t i = 0; i < storage.size(); ++i)
    {
        const ParticleGeometryRequestSize& request = plan.requests[i];
        storage[i].head = GeometryJobChunkItem{nullptr, nullptr, static_cast<int32_t>(request.vertexCount), static_cast<int32_t>(request.indexCount),
                                               static_cast<int32_t>(request.stride)};
        // The shared quad list has owner -1; its item keeps the default job and particles and asks
        // for indices instead of vertices.
        if (request.owner >= 0)
        {
            storage[i].job = &job;
            storage[i].particles = buffers[request.owner];
        }
        heads.push_back(&storage[i].head);
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(nullptr, &ParticleGeometryJob, nullptr, heads.data(), static_cast<uint32_t>(heads.size()), kPrimitiveTriangles, chunk);
    // Closes the chunk, which then shows up in GetChunks() as released; the checks further down
    // depend on that.
    device.FinishPendingGeometryChunk();

    // The device put each request where the plan said.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(static_cast<uint8_t*>(storage[r].head.vertexPointer) - static_cast<uint8_t*>(chunk.vertexPointer),
                  static_cast<ptrdiff_t>(plan.placements[r].vertexByteOffset));
    // indexPointer counts in 16-bit units, so the plan's byte offset is halved before comparing.
    EXPECT_EQ(storage[2].head.indexPointer - static_cast<uint16_t*>(chunk.indexPointer), static_cast<ptrdiff_t>(plan.placements[0].indexByteOffset / 2));

    ASSERT_EQ(device.GetChunks().size(), 1u);
    const RecordingGfxDevice::RecordedChunk& recorded = device.GetChunks()[0];
    ASSERT_TRUE(recorded.released);
    // 5 particles pad to 8 quads or 32 vertices, 9 pad to 12 quads or 48. The size is asserted
    // because the memcmp below reads that far.
    ASSERT_EQ(recorded.vertices.size(), (32u + 48u) * sizeof(ParticleVertex));
    for (int r = 0; r < 2; ++r)
    {
        // Sized with the padded count, so the padding quads after the last particle must match
        // byte for byte as well.
        std::vector<ParticleVertex> expected(plan.requests[r].vertexCount);
        GenerateBillboardVertices(expected.data(), expected.size() * sizeof(ParticleVertex), job, ParticleSheetState{}, *buffers[r], ParticleGeometryScratch{});
        EXPECT_EQ(std::memcmp(recorded.vertices.data() + plan.placements[r].vertexByteOffset, expected.data(), expected.size() * sizeof(ParticleVertex)), 0)
            << "renderer " << r;
    }
    // Six indices for each of the 12 quads of the larger renderer; the smaller one uses the front
    // of the same list.
    std::vector<uint16_t> quads(72);
    WriteParticleQuadIndices(quads.data(), 12);
    EXPECT_EQ(recorded.indices, quads);
}

TEST_F(ParticleGeometryJobTest, ARequestWithoutMemoryWritesNothing)
{
    ParticleBuffer buffer;
    FillRow(buffer, 3, 0.0f);
    const ParticleGeometryJobData job = MakeJob();
    ParticleGeometryJobItem items[2];
    items[0].job = &job;
    items[0].particles = &buffer;
    items[0].head.vertexCount = 16;
    items[0].head.vertexStride = 36;
    items[1].head.indexCount = 24;
    GeometryJobChunkItem* heads[] = {&items[0].head, &items[1].head};
    // Called directly, without the device that would fill in the pointers, so both stay null and
    // any write would go through a null pointer.
    ParticleGeometryJob(heads, 0);
    ParticleGeometryJob(heads, 1);
    EXPECT_EQ(items[0].head.vertexPointer, nullptr);
    EXPECT_EQ(items[1].head.indexPointer, nullptr);
}
TEST_F(ParticleGeometryJobTest, GeometryIsReusedOnlyForTheSameCameraInTheSameFrame)
{
    ParticleGeometryJobItem quadList;
    quadList.head.indexCount = 6;
    GeometryJobChunkItem* heads[] = {&quadList.head};
    ParticleGeometryOutput output;
    Matrix4x4f view, viewProjection;
    view.SetIdentity();
    viewProjection.SetIdentity();
    viewProjection.Get(0, 0) = 2.0f;
    const uint32_t mask = 0x11u;
    EXPECT_FALSE(CanReuseParticleGeometry(output, *device.GetDynamicVBO(), mask, view, viewProjection)) << "nothing built yet";

    // The camera is stored with the output and the schedule call fills output.chunk; the reuse
    // check passes once both are done.
    RecordParticleGeometryCamera(output, mask, view, viewProjection);
    device.ScheduleGeometryJobs(nullptr, &ParticleGeometryJob, nullptr, heads, 1, kPrimitiveTriangles, output.chunk);
    const DynamicVBO& vbo = *device.GetDynamicVBO();
    EXPECT_TRUE(CanReuseParticleGeometry(output, vbo, mask, view, viewProjection));

    Matrix4x4f moved = view;
    moved.Get(0, 3) = 1.0f;
    // -0.0f equals 0.0f as a number but has a different sign bit, so this matrix tells a bitwise
    // comparison from a float one.
    Matrix4x4f negativeZero = viewProjection;
    negativeZero.Get(1, 0) = -0.0f;
    EXPECT_FALSE(CanReuseParticleGeometry(output, vbo, mask, moved, viewProjection)) << "moved camera";
    EXPECT_FALSE(CanReuseParticleGeometry(output, vbo, mask, view, negativeZero)) << "compared as bit patterns";
    EXPECT_FALSE(CanReuseParticleGeometry(output, vbo, 0x1u, view, viewProjection)) << "other culling mask";

    device.FinishPendingGeometryChunk();
    device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    EXPECT_FALSE(CanReuseParticleGeometry(output, vbo, mask, view, viewProjection)) << "a new frame";
}
} // namespace particle_geometry_job_tests
