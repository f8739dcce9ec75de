/*
 * Runs geometry jobs against a recording device in two forms. Chunk jobs share one piece of the
 * streaming buffer: scheduling sets each item's pointers, runs the jobs and the release callback,
 * and leaves the chunk pending until it is finished or another chunk is requested. Buffer jobs
 * write into mapped ranges of ordinary buffers, which stay mapped until the job's handle is ended.
 * The device's log and chunk records show which calls were made and which bytes were written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using Lines = std::vector<std::string>;

// The recording device with its streaming buffer in a frame of the main
// thread's counters. No job queue exists here, so jobs run where they are
// scheduled and the call order is the log's.
class GeometryJobsTest : public ::testing::Test
{
protected:
    // The capabilities are copied before the body changes them. Log and chunks are cleared last,
    // so that the tests see only their own calls.
    GeometryJobsTest() : m_SavedCaps(GetGraphicsCaps())
    {
        Thread::RecordMainThread();
        GetGraphicsCaps().hasNativeQuad = true;
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        device.ClearLog();
        device.ClearChunks();
    }
    // Capabilities are process-wide, so without this the quad setting would carry over into later
    // tests.
    ~GeometryJobsTest() override { GetGraphicsCaps() = m_SavedCaps; }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

// A chunk item that fills its vertices with its own byte and its indices with
// its own number, so that overlapping ranges show.
struct FillItem
{
    // This must stay the first member: the scheduler is handed pointers to the head, and FillJob
    // casts them back to the whole item.
    GeometryJobChunkItem head;
    uint8_t fill;
};

// The job data is the array of item pointers passed to the scheduler, and index picks the one this
// run handles. Items without vertices or indices have a null pointer for that part and skip it.
void FillJob(void* jobData, unsigned index)
{
    FillItem& item = *reinterpret_cast<FillItem*>(static_cast<GeometryJobChunkItem**>(jobData)[index]);
    if (item.head.vertexPointer != nullptr)
        std::memset(item.head.vertexPointer, item.fill, static_cast<size_t>(item.head.vertexCount) * static_cast<size_t>(item.head.vertexStride));
    for (int32_t i = 0; item.head.indexPointer != nullptr && i < item.head.indexCount; ++i)
        item.head.indexPointer[i] = item.fill;
}

// The counter outlives a test, so it has to be zeroed before each use.
int s_Releases = 0;
void CountRelease(void*) { ++s_Releases; }

// The vectors run in parallel, with one entry per item. Vertex offsets are in bytes from the start
// of the chunk, index offsets in 16-bit elements.
struct LayoutCase
{
    const char* name;
    std::vector<int32_t> strides;
    std::vector<int32_t> vertexCounts;
    std::vector<int32_t> indexCounts;
    // This is the least common multiple of the items' strides, for example 48 for 12 and 16.
    uint32_t commonStride;
    // The total bytes are rounded up to whole vertices of the common stride.
    uint32_t chunkVertices;
    std::vector<ptrdiff_t> vertexOffsets; // -1: null
    std::vector<ptrdiff_t> indexOffsets;  // -1: null
};

class ChunkLayout : public GeometryJobsTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(ChunkLayout, ItemsShareOneChunkAtAlignedOffsets)
{
    const LayoutCase& c = GetParam();
    std::vector<FillItem> storage(c.strides.size());
    std::vector<GeometryJobChunkItem*> items;
    for (size_t i = 0; i < storage.size(); ++i)
    {
        // The pointers start null, so any value found in them later was set by the scheduler.
        storage[i].head = GeometryJobChunkItem{nullptr, nullptr, c.vertexCounts[i], c.indexCounts[i], c.strides[i]};
        // Marks start at 1, and the byte check at the end expects item i to carry i + 1.
        storage[i].fill = static_cast<uint8_t>(i + 1);
        items.push_back(&storage[i].head);
    }
    s_Releases = 0;
    DynamicVBOChunkHandle chunk;
    // Jobs run inside this call, so pointers and the release count can be checked as soon as it
    // returns.
    device.ScheduleGeometryJobs(nullptr, &FillJob, &CountRelease, items.data(), static_cast<uint32_t>(items.size()), kPrimitiveTriangles, chunk);
    EXPECT_EQ(s_Releases, 1) << "the release runs once after all jobs";

    ASSERT_EQ(device.GetChunks().size(), 1u);
    const RecordingGfxDevice::RecordedChunk& recorded = device.GetChunks()[0];
    EXPECT_EQ(recorded.stride, c.commonStride);
    EXPECT_EQ(recorded.requestedVertices, c.chunkVertices);
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Offsets are measured from the chunk's own pointers; -1 stands for an item that got no
        // range.
        const ptrdiff_t vertexOffset = items[i]->vertexPointer != nullptr ? static_cast<uint8_t*>(items[i]->vertexPointer) - static_cast<uint8_t*>(chunk.vertexPointer) : -1;
        const ptrdiff_t indexOffset = items[i]->indexPointer != nullptr ? items[i]->indexPointer - static_cast<uint16_t*>(chunk.indexPointer) : -1;
        EXPECT_EQ(vertexOffset, c.vertexOffsets[i]) << "item " << i;
        EXPECT_EQ(indexOffset, c.indexOffsets[i]) << "item " << i;
    }
    EXPECT_FALSE(recorded.released) << "pending until the next use of the streaming buffer";
    // Finishing hands the chunk back with its vertex count, and the bytes are compared after that.
    device.FinishPendingGeometryChunk();
    ASSERT_TRUE(device.GetChunks()[0].released);
    EXPECT_EQ(device.GetChunks()[0].releasedVertices, c.chunkVertices);
    // Every item's bytes carry its own mark: no two ranges overlap.
    for (size_t i = 0; i < items.size(); ++i)
    {
        // An item without vertices has no bytes to compare, and its offset of -1 must not be used
        // as an index.
        if (c.vertexOffsets[i] < 0)
            continue;
        const size_t bytes = static_cast<size_t>(c.strides[i]) * static_cast<size_t>(c.vertexCounts[i]);
        for (size_t b = 0; b < bytes; ++b)
            ASSERT_EQ(device.GetChunks()[0].vertices[static_cast<size_t>(c.vertexOffsets[i]) + b], i + 1) << "item " << i << " byte " << b;
    }
}

// Each item starts at a multiple of its own stride. With strides 4 and 6 the first item ends at 3
// x 4 = 12, already a multiple of 6, so there is no gap and 24 bytes make 2 vertices of 12. In the
// middle case the empty item takes no space, and the third follows the first at byte 16.
INSTANTIATE_TEST_SUITE_P(GeometryJobs, ChunkLayout,
                         ::testing::Values(
                             // 5 x 12 = 60 bytes, the 16-byte item starts at 64; 112 bytes are 3 vertices of 48.
                             LayoutCase{"Strides12And16", {12, 16}, {5, 3}, {0, 6}, 48, 3, {0, 64}, {-1, 0}},
                             LayoutCase{"IndicesFollowEachOther", {8, 8, 8}, {2, 0, 1}, {3, 4, 0}, 8, 3, {0, -1, 16}, {0, 3, -1}},
                             LayoutCase{"Strides4And6", {4, 6}, {3, 2}, {1, 1}, 12, 2, {0, 12}, {0, 1}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(GeometryJobsTest, AFailedChunkLeavesTheItemsNullAndNothingPending)
{
    // Makes the buffer refuse writes, so the chunk request fails.
    device.failBufferWrites = true;
    FillItem item{{nullptr, nullptr, 4, 6, 16}, 1};
    GeometryJobChunkItem* items[] = {&item.head};
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(nullptr, &FillJob, nullptr, items, 1, kPrimitiveTriangles, chunk);
    EXPECT_EQ(item.head.vertexPointer, nullptr);
    EXPECT_EQ(item.head.indexPointer, nullptr);
    device.ClearLog();
    // With nothing pending this must do nothing. The failed request is still recorded, but as
    // neither obtained nor released.
    device.FinishPendingGeometryChunk();
    EXPECT_EQ(device.GetChunks().size(), 1u);
    EXPECT_FALSE(device.GetChunks()[0].obtained);
    EXPECT_FALSE(device.GetChunks()[0].released);
}

TEST_F(GeometryJobsTest, TheNextChunkRequestFinishesThePendingChunk)
{
    FillItem item{{nullptr, nullptr, 2, 0, 4}, 7};
    GeometryJobChunkItem* items[] = {&item.head};
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(nullptr, &FillJob, nullptr, items, 1, kPrimitiveTriangles, chunk);
    DynamicVBOChunkHandle other;
    // No explicit finish is called here: asking for another chunk has to release the pending one
    // first.
    ASSERT_TRUE(device.GetDynamicVBO()->GetChunk(4, 1, 0, kPrimitivePoints, other));
    ASSERT_EQ(device.GetChunks().size(), 2u);
    EXPECT_TRUE(device.GetChunks()[0].released);
    // Two vertices of 4 bytes make 8 bytes, all filled with the item's mark.
    EXPECT_EQ(device.GetChunks()[0].vertices, (std::vector<uint8_t>(8, 7)));
}

// ---- buffer jobs ------------------------------------------------------------------

struct BufferJobSeen
{
    void* vertexPointer;
    void* indexPointer;
    int32_t vertexBytes;
};
// Shared by all tests, so the fixture empties it before each one.
std::vector<BufferJobSeen> s_Seen;
void RecordBufferJob(void* jobData)
{
    const GeometryJobOutput& output = *static_cast<GeometryJobOutput*>(jobData);
    s_Seen.push_back(BufferJobSeen{output.vertexPointer, output.indexPointer, output.vertexBytes});
}

class BufferJobsTest : public GeometryJobsTest
{
protected:
    BufferJobsTest()
    {
        // The expected log lines name this buffer #2 and the index buffer #3, so the order of
        // creation matters.
        vertices = device.CreateBuffer(GfxBufferDesc{256, kGfxBufferTargetVertex, 0, 0}, nullptr, 0);
        indices = device.CreateBuffer(GfxBufferDesc{64, kGfxBufferTargetIndex, 0, 0}, nullptr, 0);
        s_Seen.clear();
        device.ClearLog();
    }
    ~BufferJobsTest() override
    {
        // Ends jobs a test left open before their buffers are deleted, so that no range is still
        // mapped then.
        device.EndAllGeometryJobs();
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
    }
    Lines Writes() const { return device.LogOf({"BeginBufferWrite", "EndBufferWrite"}); }

    GfxBuffer* vertices;
    GfxBuffer* indices;
    // Jobs receive a pointer to this, so it has to live as long as they do.
    GeometryJobOutput output = {};
};

TEST_F(BufferJobsTest, AJobWritesItsRangesUntilItsHandleEnds)
{
    const uint32_t handle = device.GetGeometryJobPool().Allocate();
    // After each buffer come the offset and the size in bytes: 64 from byte 32 for vertices and 16
    // from byte 8 for indices.
    const GeometryJobBufferItem item{handle, &output, vertices, 32, 64, indices, 8, 16};
    device.AddGeometryJobs(&RecordBufferJob, &item, 1);
    ASSERT_EQ(s_Seen.size(), 1u);
    EXPECT_NE(s_Seen[0].vertexPointer, nullptr);
    EXPECT_NE(s_Seen[0].indexPointer, nullptr);
    EXPECT_EQ(s_Seen[0].vertexBytes, 64);
    EXPECT_EQ(Writes(), (Lines{"BeginBufferWrite(#2, 32, 64)", "BeginBufferWrite(#3, 8, 16)"}));
    device.ClearLog();
    device.EndGeometryJob(handle);
    // Ending the handle unmaps both ranges with the byte counts they were mapped with, and gives
    // the handle back to the pool.
    EXPECT_EQ(Writes(), (Lines{"EndBufferWrite(#2, 64)", "EndBufferWrite(#3, 16)"}));
    EXPECT_FALSE(device.GetGeometryJobPool().IsValid(handle));
}

TEST_F(BufferJobsTest, AHandleEndedByEndAllIsStaleAfterwards)
{
    const uint32_t handle = device.GetGeometryJobPool().Allocate();
    // Without an index buffer there is only the vertex range to map, hence the single end call
    // below.
    const GeometryJobBufferItem item{handle, &output, vertices, 0, 16, nullptr, 0, 0};
    device.AddGeometryJobs(&RecordBufferJob, &item, 1);
    device.EndAllGeometryJobs();
    EXPECT_EQ(device.LogOf({"EndBufferWrite"}).size(), 1u);
    device.ClearLog();
    // The handle was already ended with all the others, so this must not unmap the range a second
    // time.
    device.EndGeometryJob(handle);
    EXPECT_EQ(Writes(), Lines{}) << "a stale handle is ignored";
}

TEST_F(BufferJobsTest, AFailedMapLeavesTheJobANullPointerAndIsNeverUnmapped)
{
    device.failBufferWrites = true;
    const uint32_t handle = device.GetGeometryJobPool().Allocate();
    const GeometryJobBufferItem item{handle, &output, vertices, 0, 16, indices, 0, 8};
    device.AddGeometryJobs(&RecordBufferJob, &item, 1);
    ASSERT_EQ(s_Seen.size(), 1u) << "the job still runs";
    EXPECT_EQ(s_Seen[0].vertexPointer, nullptr);
    EXPECT_EQ(s_Seen[0].indexPointer, nullptr);
    // Neither range was mapped, so ending the handle must not issue an end call for either.
    device.EndGeometryJob(handle);
    EXPECT_EQ(device.LogOf({"EndBufferWrite"}), Lines{});
}
} // namespace
