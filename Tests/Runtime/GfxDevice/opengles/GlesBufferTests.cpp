/*
 * Exercises the GL buffer pool and the three things built on it: single data buffers, buffers with
 * a usage class, and the set of constant buffers. The fixture makes a new pool on a live context,
 * and a test takes buffers with Acquire, marks GPU use with RecordUse, hands them back with
 * Release and moves time on with EndFrame. Whether a released buffer can be reused depends on its
 * size, its class and its last use, judged by fences or by frame age. Tests that need exact frames
 * switch fences off first, while upload tests record the GL calls and count them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// Compares whole names, so counting glBufferData does not also count glBufferSubData.
size_t CountCalls(const std::vector<std::string>& names, const char* name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), std::string(name)));
}

class GlesBufferTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the context is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        layer.ResetState(contexts);
        pool.reset(new GlesBufferPool());
    }
    void TearDown() override
    {
        // The pool goes first, while the context its buffers were made on still exists. After a
        // skipped SetUp the pointer is null and the reset does nothing.
        pool.reset();
        GlesContextTest::TearDown();
    }
    // A buffer of the size left free in the pool.
    DataBufferGLES* FreeBuffer(uint64_t size, uint32_t usageClass = kGlesBufferVertexDynamic)
    {
        // No use is recorded between the two calls, so the buffer can be reused at once. The pool
        // still owns it; callers compare the returned pointer to see which buffer a later Acquire
        // picks.
        DataBufferGLES* buffer = pool->Acquire(size, usageClass, false);
        pool->Release(buffer);
        return buffer;
    }
    void RunFramesUntil(uint32_t frame)
    {
        // EndFrame moves the counter on by one. The loop can only go forward: a frame that is
        // already reached or passed leaves the pool as it is.
        while (pool->GetCurrentFrame() < frame)
            pool->EndFrame();
    }

    std::unique_ptr<GlesBufferPool> pool;
};

// For a request of 100 the limit is 150, so 150 and 140 both qualify and the smaller wins. The
// larger one is freed first, so taking the first match in order of release would fail.
TEST_F(GlesBufferTest, AcquireTakesTheSmallestFitAtMostHalfAgainAsLarge)
{
    FreeBuffer(150);
    DataBufferGLES* smaller = FreeBuffer(140);
    EXPECT_EQ(pool->Acquire(100, kGlesBufferVertexDynamic, false), smaller);
    pool->Release(smaller);

    // A second pool keeps the 140 and 150 byte buffers out of the choice. Its only free buffer has
    // 151 bytes, one more than the limit for 100, so a new buffer of exactly 100 bytes is made.
    GlesBufferPool other;
    DataBufferGLES* large = other.Acquire(151, kGlesBufferVertexDynamic, false);
    other.Release(large);
    DataBufferGLES* fresh = other.Acquire(100, kGlesBufferVertexDynamic, false);
    EXPECT_NE(fresh, large);
    EXPECT_EQ(fresh->GetSize(), 100u);
    other.Release(fresh);
}

TEST_F(GlesBufferTest, SmallBuffersAreRaisedToTheMinimumExceptComputeOnes)
{
    // The size is what a request for 10 bytes is expected to return in that class: 64 where the
    // minimum applies, 10 where it does not.
    const struct
    {
        uint32_t usageClass;
        uint64_t size;
    } cases[] = {{kGlesBufferVertexDynamic, 64}, {kGlesBufferCompute, 10}, {kGlesBufferConstant, 64}};
    for (const auto& c : cases)
    {
        DataBufferGLES* buffer = pool->Acquire(10, c.usageClass, false);
        EXPECT_EQ(buffer->GetSize(), c.size) << "class " << c.usageClass;
        pool->Release(buffer);
    }
    // In another class 12 bytes would serve a request for 11, being under one and a half times its
    // size. Here the free buffer is passed over and a new one is made.
    FreeBuffer(12, kGlesBufferCompute);
    DataBufferGLES* exact = pool->Acquire(11, kGlesBufferCompute, false);
    EXPECT_EQ(exact->GetSize(), 11u) << "compute buffers reuse only their exact size";
    pool->Release(exact);
}

TEST_F(GlesBufferTest, WithoutFencesABufferIsRecycledFourFramesAfterItsUse)
{
    // With fences off the age in frames alone decides, so the result does not depend on how fast
    // the GPU works.
    GetGraphicsCaps().gles.hasFenceSync = false;
    RunFramesUntil(20);
    DataBufferGLES* buffer = pool->Acquire(256, kGlesBufferVertexDynamic, false);
    buffer->RecordUse();
    pool->Release(buffer);
    // The use is recorded in frame 20. The loop visits frames 21 to 23, ages 1 to 3, where the
    // buffer has been released but is not yet free; the EndFrame after it gives frame 24 and age
    // 4.
    for (uint32_t frame = 21; frame < 24; ++frame)
    {
        pool->EndFrame();
        EXPECT_TRUE(buffer->IsInFlight()) << frame;
        EXPECT_FALSE(pool->IsFree(buffer)) << frame;
    }
    pool->EndFrame();
    EXPECT_EQ(pool->GetCurrentFrame(), 24u);
    EXPECT_TRUE(pool->IsFree(buffer));
    EXPECT_EQ(pool->Acquire(256, kGlesBufferVertexDynamic, false), buffer);
    pool->Release(buffer);
}

// A trim adds a bonus that grows with size to the age since the last use. The large buffer has 10
// + 50 = 60 in frame 110 and goes. The medium one has 50 + 1 = 51 in frame 150 and stays, then 60
// + 1 = 61 in frame 160 and goes.
TEST_F(GlesBufferTest, TrimDeletesLargeBuffersSoonerInSinglePrecision)
{
    GetGraphicsCaps().gles.hasFenceSync = false;
    RunFramesUntil(100);
    DataBufferGLES* large = pool->Acquire(600000, kGlesBufferVertexStatic, false);
    DataBufferGLES* medium = pool->Acquire(6000, kGlesBufferVertexDynamic, false);
    large->RecordUse();
    medium->RecordUse();
    pool->Release(large);
    pool->Release(medium);
    RunFramesUntil(109);
    EXPECT_TRUE(pool->IsFree(large));
    RunFramesUntil(110);
    // IsFree is also false for a buffer in flight, but that ends at age 4, so at age 10 a false
    // result means the buffer was deleted.
    EXPECT_FALSE(pool->IsFree(large)) << "age 10 with the largest bonus of 50";
    RunFramesUntil(150);
    EXPECT_TRUE(pool->IsFree(medium)) << "age 50 with a bonus of 1";
    RunFramesUntil(160);
    EXPECT_FALSE(pool->IsFree(medium));

    // Age 58 at the trim of frame 160: 6,000 bytes reach 59 exactly, 5,999 bytes fall short.
    GlesBufferPool other;
    // Use in frame 102 gives the age of 58 in frame 160, which puts the two sizes on either side
    // of the limit by a single byte.
    while (other.GetCurrentFrame() < 102)
        other.EndFrame();
    DataBufferGLES* exact = other.Acquire(6000, kGlesBufferVertexDynamic, false);
    DataBufferGLES* under = other.Acquire(5999, kGlesBufferVertexStream, false);
    exact->RecordUse();
    under->RecordUse();
    other.Release(exact);
    other.Release(under);
    while (other.GetCurrentFrame() < 160)
        other.EndFrame();
    EXPECT_FALSE(other.IsFree(exact));
    EXPECT_TRUE(other.IsFree(under));
}

TEST_F(GlesBufferTest, AFirstWholeUploadIsOneBufferDataAndAPartialOneAddsASubData)
{
    const std::vector<uint8_t> bytes(100, 9);
    DataBufferGLES* whole = pool->Acquire(100, kGlesBufferVertexStatic, false);
    DataBufferGLES* partial = pool->Acquire(100, kGlesBufferVertexStatic, false);
    // Recording starts after both Acquire calls, so finding glGenBuffers in the list shows that
    // the GL name is made by the first upload and not by Acquire.
    GlesCallTrace trace(layer);
    whole->Upload(0, 100, bytes.data());
    // Taking the calls empties the trace, so the counts further down belong to the partial upload
    // alone.
    std::vector<std::string> calls = TakeCalls(trace);
    ASSERT_EQ(calls.size(), 3u) << "glGenBuffers, glBindBuffer, glBufferData";
    EXPECT_EQ(calls[2].rfind("glBufferData(", 0), 0u);
    EXPECT_EQ(calls[2].find(", 0, "), std::string::npos) << "the data goes with the store: " << calls[2];

    // Bytes 16 to 47 of 100 are written: glBufferData creates the full store and glBufferSubData
    // then fills the 32 bytes.
    partial->Upload(16, 32, bytes.data());
    const std::vector<std::string> names = TakeCallNames(trace);
    EXPECT_EQ(CountCalls(names, "glBufferData"), 1u);
    EXPECT_EQ(CountCalls(names, "glBufferSubData"), 1u);
    EXPECT_TRUE(layer.CheckError("uploads", "", 0));
    pool->Release(whole);
    pool->Release(partial);
}

TEST_F(GlesBufferTest, ASteadyFrameCreatesNoBuffer)
{
    for (const bool fences : {true, false})
    {
        SCOPED_TRACE(fences ? "with fences" : "without fences");
        GetGraphicsCaps().gles.hasFenceSync = fences;
        // Each pass has its own pool, so the second cannot live on buffers left by the first.
        GlesBufferPool framePool;
        const std::vector<uint8_t> vertices(960, 3);
        GfxBufferDesc desc{};
        desc.size = vertices.size();
        desc.target = kGfxBufferTargetVertex;
        desc.usage = kGfxBufferUsageDynamic;
        {
            BufferGLES buffer(framePool, desc, nullptr);
            GlesConstantBufferSet constants(framePool);
            constants.AddOrUpdate(7, 64, nullptr);
            constants.SetBinding(7, 0, 64);
            // The constant takes a new value each frame because an unchanged one would stay clean
            // and give Commit nothing to upload.
            const auto frame = [&](int index) {
                buffer.Update(vertices.data());
                buffer.RecordUse();
                const float value = static_cast<float>(index);
                constants.SetData(0, 0, &value, 4);
                constants.Commit();
                constants.RecordUse();
                layer.GetEntryPoints().glFlush();
                framePool.EndFrame();
            };
            // Warm-up frames let the pool grow to the number of buffers it needs in rotation.
            // Without fences a buffer returns after four frames, so twelve cover several rounds.
            for (int i = 0; i < 12; ++i)
                frame(i);
            // With fences, reuse waits for the GPU. Finishing here completes the earlier work, so
            // a slow start cannot force a new buffer into the counted frames.
            if (fences)
                layer.GetEntryPoints().glFinish();
            GlesCallTrace trace(layer);
            for (int i = 12; i < 40; ++i)
                frame(i);
            EXPECT_EQ(CountCalls(TakeCallNames(trace), "glGenBuffers"), 0u);
        }
    }
}

TEST_F(GlesBufferTest, UnchangedConstantsStayClean)
{
    GlesConstantBufferSet constants(*pool);
    const int32_t index = constants.AddOrUpdate(3, 16, nullptr);
    // The lookup key is name and size together, so adding name 3 with 32 bytes leaves the 16 byte
    // entry where it was.
    EXPECT_EQ(constants.AddOrUpdate(3, 32, nullptr), index + 1) << "the same name at another size is another buffer";
    EXPECT_EQ(constants.Find(3, 16), index);
    const uint32_t word = 0x12345678;
    constants.SetData(index, 4, &word, 4);
    EXPECT_TRUE(constants.IsDirty(index));
    constants.Commit();
    EXPECT_FALSE(constants.IsDirty(index));
    constants.SetData(index, 4, &word, 4);
    EXPECT_FALSE(constants.IsDirty(index));
    // The same content as before, written as a wider range: four untouched zero bytes, then
    // 0x12345678 in little-endian order.
    const uint8_t bytes[8] = {0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
    constants.SetData(index, 0, bytes, 8);
    EXPECT_FALSE(constants.IsDirty(index)) << "compared byte by byte";
    // 12 + 8 = 20 exceeds the 16 bytes of the buffer, and the whole write is dropped, not cut to
    // the part that fits.
    constants.SetData(index, 12, bytes, 8);
    EXPECT_FALSE(constants.IsDirty(index)) << "a write past the end is refused";
}

TEST_F(GlesBufferTest, AComputeBufferWithoutComputeHasNoDataBuffer)
{
    // Clearing the compute bit in the caps is enough to make the device count as one without
    // compute, whatever the context supports.
    GetGraphicsCaps().shaderCaps &= ~0x4000u;
    GfxBufferDesc desc{};
    desc.size = 64;
    desc.target = 0x10;
    BufferGLES buffer(*pool, desc, nullptr);
    EXPECT_EQ(buffer.GetDataBuffer(), nullptr);
    EXPECT_EQ(buffer.GetCounterBuffer(), nullptr);
}

TEST_F(GlesBufferTest, UsageClassesFollowTargetAndMode)
{
    // The 0x10 row needs the compute bit, since without it such a buffer gets neither a data
    // buffer nor a counter.
    GetGraphicsCaps().shaderCaps |= 0x4000u;
    const struct
    {
        // The class is not simply a base plus the usage: usage 4 on a vertex buffer gives 1, and
        // on an index buffer usage 2 gives 6 while 3 gives 5. A target of 0 falls back to class 0.
        uint32_t target, usage, usageClass;
    } cases[] = {{kGfxBufferTargetVertex, 0, 0}, {kGfxBufferTargetVertex, 3, 3}, {kGfxBufferTargetVertex, 4, 1},
                 {kGfxBufferTargetIndex, 0, 4},  {kGfxBufferTargetIndex, 2, 6},  {kGfxBufferTargetIndex, 3, 5},
                 {0x10, 0, 9},                   {0, 0, 0}};
    for (const auto& c : cases)
    {
        GfxBufferDesc desc{};
        desc.size = 32;
        desc.target = c.target;
        desc.usage = c.usage;
        BufferGLES buffer(*pool, desc, nullptr);
        EXPECT_EQ(buffer.GetUsageClass(), c.usageClass) << c.target << " " << c.usage;
        // The counter keeps its 4 bytes, so the 64 byte minimum is not applied to it.
        if (c.target == 0x10)
            EXPECT_EQ(buffer.GetCounterBuffer()->GetSize(), 4u);
    }
}

TEST_F(GlesBufferTest, AnInvalidUsageClassReportsAndDrawsDynamically)
{
    CapturedLog log;
    // Built directly, not through Acquire. The constructor itself reports the class, so the log
    // capture has to exist before this line.
    DataBufferGLES buffer(*pool, 64, 12, false);
    EXPECT_EQ(log.Console(), "ERROR: Invalid DataBufferGLES usage: 12");
    EXPECT_EQ(buffer.GetTarget(), kGlesInvalidBufferTarget);
}
} // namespace
