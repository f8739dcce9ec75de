/*
 * Runs geometry jobs on three worker threads and checks that their output joins into one gapless
 * chunk. Each item carries a start value and a count, the job writes that run through the pointers
 * it was given, and the recorded chunk must then read 0, 1, 2 and so on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
struct CountingItem
{
    // Must stay the first member: the job gets a pointer to the head and casts it back to the
    // whole item.
    GeometryJobChunkItem head;
    uint16_t first;
};

// Each item writes its own run of index values and one vertex word per index.
void WriteRun(void* jobData, unsigned index)
{
    CountingItem& item = *reinterpret_cast<CountingItem*>(static_cast<GeometryJobChunkItem**>(jobData)[index]);
    uint32_t* words = static_cast<uint32_t*>(item.head.vertexPointer);
    for (int32_t i = 0; i < item.head.indexCount; ++i)
    {
        item.head.indexPointer[i] = static_cast<uint16_t>(item.first + i);
        words[i] = item.first + static_cast<uint32_t>(i);
    }
}

TEST(GeometryJobThreads, ChunkJobsOnWorkersFillTheirOwnRanges)
{
    Thread::RecordMainThread();
    CreateJobSystemWithWorkers(3);
    {
        // The inner scope destroys the device before the job system is torn down.
        RecordingGfxDevice device;
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        constexpr int kItems = 40;
        // Sized once, because items keeps pointers into it.
        std::vector<CountingItem> storage(kItems);
        std::vector<GeometryJobChunkItem*> items;
        uint16_t first = 0;
        for (int i = 0; i < kItems; ++i)
        {
            // Counts cycle from 1 to 7, so 40 items hold 5 * 28 + 15 = 155 indices in all.
            const int32_t count = 1 + i % 7;
            storage[i].head = GeometryJobChunkItem{nullptr, nullptr, count, count, 4};
            storage[i].first = first;
            first = static_cast<uint16_t>(first + count);
            items.push_back(&storage[i].head);
        }
        DynamicVBOChunkHandle chunk;
        device.ScheduleGeometryJobs(nullptr, &WriteRun, nullptr, items.data(), kItems, kPrimitivePoints, chunk);
        // Drawing waits for the jobs and releases the chunk first.
        device.GetDynamicVBO()->DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
        ASSERT_EQ(device.GetChunks().size(), 1u);
        const RecordingGfxDevice::RecordedChunk& recorded = device.GetChunks()[0];
        ASSERT_EQ(recorded.indices.size(), first);
        for (uint16_t i = 0; i < first; ++i)
            ASSERT_EQ(recorded.indices[i], i);
        // One 4-byte word per vertex, so 155 vertices take 620 bytes.
        ASSERT_EQ(recorded.vertices.size(), first * 4u);
        EXPECT_EQ(recorded.draws.size(), 1u);
    }
    DestroyJobSystem();
}
} // namespace
