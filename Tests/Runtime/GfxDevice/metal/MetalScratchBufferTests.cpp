/*
 * Tests the pool that hands out short-lived upload memory from shared Metal buffers, and the list
 * that holds buffers back until the GPU is done with them. Regions of one frame are cut from a
 * current buffer; when the frame number moves on, that entry goes back to the pool and another is
 * taken. Whether an entry can be used again depends on its frame and the last completed one, so
 * the tests move both numbers by hand through GetMetalFrames. Other cases cover trimming of idle
 * entries, allocation from several threads and failure to get a buffer.
 */
#include <algorithm>
#include <thread>
#include <vector>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"

namespace
{
class MetalScratchTest : public MetalStateTest
{
protected:
    // A pool like the device's with small buffers.
    std::unique_ptr<MetalScratchBuffer> SmallPool(uint32_t maximum = 16, uint32_t kept = 4)
    {
        // The 9 is the pool's number and shows up in buffer labels such as ScratchBuffer9_0; 1024
        // is the smallest buffer size.
        return std::make_unique<MetalScratchBuffer>(metalDevice.get(), &state->delayedRelease, 9, 1024, maximum, kept);
    }
    // One frame of the pool: one region, then the next frame number.
    void FrameWithOneRegion(MetalScratchBuffer& pool)
    {
        // The region record is optional. Nothing is submitted here, so the completed frame stays
        // put until a test publishes one.
        ASSERT_NE(nullptr, pool.Allocate(64, nullptr, 0));
        GetMetalFrames().Advance();
    }
};

TEST_F(MetalScratchTest, ALargeRequestGetsTheNextPowerOfTwo)
{
    MetalBufferAllocation region;
    // 5 MiB is rounded up to 8 MiB, the next power of two.
    ASSERT_NE(nullptr, state->scratch->Allocate(5u << 20, &region, 0));
    ASSERT_TRUE(region.buffer);
    EXPECT_EQ(8u << 20, region.buffer->length());
    EXPECT_EQ("ScratchBuffer0_0", region.buffer->label());
    MetalBufferAllocation small;
    ASSERT_NE(nullptr, state->scratch->Allocate(100, &small, 0));
    EXPECT_EQ(region.buffer.get(), small.buffer.get()) << "the rest of the 8 MiB buffer serves the frame";
}

TEST_F(MetalScratchTest, AlignedRegionsOfOneFrameShareABuffer)
{
    MetalBufferAllocation first, second;
    uint8_t* a = static_cast<uint8_t*>(state->scratch->Allocate(100, &first, 64));
    uint8_t* b = static_cast<uint8_t*>(state->scratch->Allocate(100, &second, 64));
    EXPECT_EQ(0u, first.offset);
    // The first region ends at 100, and rounding up to a multiple of 64 gives 128.
    EXPECT_EQ(128u, second.offset);
    EXPECT_EQ(first.buffer.get(), second.buffer.get());
    EXPECT_EQ(a + 128, b);
    // The contents field is the start of the whole buffer, not of the region; a writer has to add
    // offset.
    EXPECT_EQ(static_cast<uint8_t*>(first.buffer->contents()), first.contents);
    EXPECT_EQ(GetMetalFrames().Current(), second.frame);
    EXPECT_EQ(kMetalDeviceScratchMinimumSize, first.buffer->length());
}

TEST_F(MetalScratchTest, TheFirstRegionOfANewFrameComesFromAnotherBuffer)
{
    MetalBufferAllocation first, next;
    state->scratch->Allocate(100, &first, 0);
    GetMetalFrames().Advance();
    state->scratch->Allocate(100, &next, 0);
    EXPECT_NE(first.buffer.get(), next.buffer.get());
    EXPECT_EQ(0u, next.offset);
}

TEST_F(MetalScratchTest, WhileNothingIsReusableThePoolGrowsToItsMaximumThenRenewsTheOldest)
{
    std::unique_ptr<MetalScratchBuffer> pool = SmallPool();
    const uint64_t before = metalDevice->buffersMade();
    FrameWithOneRegion(*pool);
    const MetalScratchEntry* oldest = pool->GetCurrent();
    EXPECT_EQ("ScratchBuffer9_0", oldest->buffer->label());
    for (int i = 1; i < 16; ++i)
        FrameWithOneRegion(*pool);
    // Sixteen frames made sixteen buffers, but the pool size leaves out the current entry and so
    // reads 15.
    EXPECT_EQ(16u, metalDevice->buffersMade() - before);
    EXPECT_EQ(15u, pool->GetPoolSize());
    // The seventeenth frame finds the maximum reached and no entry completed. The oldest entry is
    // reused, but its buffer may still be read by the GPU, so it gets a new one, numbered 16.
    FrameWithOneRegion(*pool);
    EXPECT_EQ(17u, metalDevice->buffersMade() - before);
    EXPECT_EQ(15u, pool->GetPoolSize()) << "no entry beyond sixteen";
    EXPECT_EQ(oldest, pool->GetCurrent()) << "the oldest entry was taken";
    EXPECT_EQ("ScratchBuffer9_16", pool->GetCurrent()->buffer->label()) << "with a fresh buffer";
}

TEST_F(MetalScratchTest, AReusableEntryIsTakenFromTheFront)
{
    std::unique_ptr<MetalScratchBuffer> pool = SmallPool();
    FrameWithOneRegion(*pool);
    const MetalScratchEntry* first = pool->GetCurrent();
    MTLBuffer* firstBuffer = first->buffer.get();
    FrameWithOneRegion(*pool);
    // Frames 1 and 2 used one entry each and the current number is 3. Publishing 3 as completed
    // makes both reusable, and the one at the front, from frame 1, is taken with its buffer.
    GetMetalFrames().PublishCompleted(GetMetalFrames().Current());
    const uint64_t before = metalDevice->buffersMade();
    FrameWithOneRegion(*pool);
    EXPECT_EQ(first, pool->GetCurrent());
    EXPECT_EQ(firstBuffer, pool->GetCurrent()->buffer.get());
    EXPECT_EQ(before, metalDevice->buffersMade());
}

TEST_F(MetalScratchTest, SixtyFramesTrimAThirdOfTheIdleSurplus)
{
    std::unique_ptr<MetalScratchBuffer> pool = SmallPool(16, 4);
    // Eleven frames leave one current entry and ten in the pool.
    for (int i = 0; i < 11; ++i)
        FrameWithOneRegion(*pool);
    ASSERT_EQ(10u, pool->GetPoolSize());
    // Forgets the use measured while filling the pool, so the target falls to 0 and does not hold
    // entries back.
    pool->ResetMeasuredUse();
    // Entries must also be completed before they count as idle.
    GetMetalFrames().PublishCompleted(GetMetalFrames().Current());
    for (int frame = 1; frame < 60; ++frame)
    {
        pool->UpdateFrame();
        GetMetalFrames().Advance();
    }
    EXPECT_EQ(10u, pool->GetPoolSize()) << "59 frames do not trim";
    pool->UpdateFrame();
    EXPECT_EQ(0u, pool->GetTargetCount());
    EXPECT_EQ(7u, pool->GetPoolSize()) << "max(1, (10 - 1) / 3) = 3 freed";
}

TEST_F(MetalScratchTest, TrimmingKeepsTheMinimumAndTheTarget)
{
    // With nine kept, a pool of ten may lose one entry; a full third would have taken it down to
    // seven.
    std::unique_ptr<MetalScratchBuffer> pool = SmallPool(16, 9);
    for (int i = 0; i < 11; ++i)
        FrameWithOneRegion(*pool);
    pool->ResetMeasuredUse();
    GetMetalFrames().PublishCompleted(GetMetalFrames().Current());
    for (int frame = 0; frame < 60; ++frame)
    {
        pool->UpdateFrame();
        GetMetalFrames().Advance();
    }
    EXPECT_EQ(9u, pool->GetPoolSize()) << "never down to the minimum kept";
}

TEST_F(MetalScratchTest, ASteadyFrameMakesNoNewBuffer)
{
    uint64_t warm = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        MetalBeginFrame(*state);
        // Eight regions of 4096 bytes are 32 KiB a frame.
        for (int draw = 0; draw < 8; ++draw)
            ASSERT_NE(nullptr, state->scratch->Allocate(4096, nullptr, 64));
        NextFrame();
        // Each frame completes before the next starts, so its buffers can come round again.
        MTLSimulatedGPU::WaitUntilIdle();
        // By the tenth frame the pool has settled; the nineteen frames after it must not add a
        // buffer.
        if (frame == 10)
            warm = metalDevice->buffersMade();
    }
    EXPECT_EQ(warm, metalDevice->buffersMade());
    EXPECT_LE(warm, 5u) << "the pool stops at three times the buffers a frame takes";
}

TEST_F(MetalScratchTest, RegionsFromManyThreadsNeverOverlap)
{
    std::vector<std::vector<std::pair<uintptr_t, uint32_t>>> regions(4);
    std::vector<std::thread> threads;
    // Each thread writes only to its own list, so the lists need no lock and the pool is the only
    // thing shared.
    for (size_t t = 0; t < regions.size(); ++t)
        threads.emplace_back([&, t] {
            for (uint32_t i = 0; i < 500; ++i)
            {
                MetalBufferAllocation region;
                const uint32_t size = 16 + (i % 7) * 8;
                // A failed allocation is not recorded; it shows up later as a total below 4 * 500
                // = 2000. Sizes run from 16 to 64 bytes in steps of 8.
                if (state->scratch->Allocate(size, &region, 16) != nullptr)
                    regions[t].push_back({reinterpret_cast<uintptr_t>(region.contents) + region.offset, size});
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::pair<uintptr_t, uint32_t>> all;
    for (const auto& list : regions)
        all.insert(all.end(), list.begin(), list.end());
    ASSERT_EQ(2000u, all.size());
    std::sort(all.begin(), all.end());
    // In address order, each region must end at or before the start of the next.
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_LE(all[i - 1].first + all[i - 1].second, all[i].first);
}

TEST_F(MetalScratchTest, WithoutABufferNothingIsHandedOut)
{
    MTLDeviceProfile profile;
    // The device refuses anything above 512 bytes while the pool asks for at least 1024, so buffer
    // creation fails.
    profile.maxAllocationBytes = 512;
    MTLRef<MTLDevice> small = MTLMake<MTLDevice>(profile);
    MetalScratchBuffer pool(small.get(), &state->delayedRelease, 3, 1024, 16, 4);
    MetalBufferAllocation region;
    // An arbitrary mark that shows whether a failed call writes to the record.
    region.offset = 77;
    EXPECT_EQ(nullptr, pool.Allocate(100, &region, 0));
    EXPECT_EQ(77u, region.offset) << "the record is left as it was";
    EXPECT_FALSE(region.buffer);
}

TEST_F(MetalScratchTest, DelayedReleaseActsOnFramesDivisibleByTen)
{
    // With frame 4 completed, the entry of frame 3 is already reusable. What holds it back through
    // frames 5 to 9 is only the purge interval, and it goes at frame 10.
    GetMetalFrames().Reset(5, 4);
    MetalScratchEntry* entry = KESTU_NEW(MetalScratchEntry, kMemGfxDevice)();
    entry->buffer = metalDevice->newBufferWithLength(64, 0);
    entry->frame = 3;
    state->delayedRelease.Push(entry);
    for (uint32_t frame = 5; frame < 10; ++frame)
    {
        state->delayedRelease.Purge(false);
        EXPECT_EQ(1u, state->delayedRelease.GetCount()) << frame;
        GetMetalFrames().Advance();
    }
    state->delayedRelease.Purge(false);
    EXPECT_EQ(0u, state->delayedRelease.GetCount());
}

TEST_F(MetalScratchTest, ReleasingAPoolInFlightHandsItsCurrentBufferToTheDelayedList)
{
    std::unique_ptr<MetalScratchBuffer> pool = SmallPool();
    MetalBufferAllocation region;
    pool->Allocate(64, &region, 0);
    MTLBuffer* inFlight = region.buffer.get();
    // Drops the test's own reference, so the pool's buffer is not kept alive from here.
    region = MetalBufferAllocation{};
    pool.reset();
    ASSERT_EQ(1u, state->delayedRelease.GetCount());
    state->delayedRelease.Purge(false);
    EXPECT_EQ(1u, state->delayedRelease.GetCount()) << "not yet completed";
    GetMetalFrames().PublishCompleted(GetMetalFrames().Current() + 1);
    // The current frame is still 1, which is not divisible by ten, so the true argument is what
    // makes the purge act now.
    state->delayedRelease.Purge(true);
    EXPECT_EQ(0u, state->delayedRelease.GetCount());
    (void)inFlight;
}
}
