/*
 * Drives Metal buffers through creation, writing, reading back, copying and deletion, and checks
 * where their bytes end up. The tests pass a description to the fixture, write through the begin
 * and end pair or through the compute-buffer calls by identifier, then inspect the allocation's
 * memory, the upload counters or the recorded commands. Which storage a write lands in depends on
 * the buffer's usage and on the frame numbers, so the order of writes and frame changes matters.
 * The last test does the same for chunks of a streaming vertex buffer.
 */
#include <cstring>
#include <vector>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
GfxBufferDesc Desc(uint64_t size, uint32_t target, uint32_t usage = kGfxBufferUsageStatic, ComputeBufferID id = 0)
{
    GfxBufferDesc desc = {};
    desc.size = size;
    desc.target = target;
    desc.usage = usage;
    desc.bufferID = id;
    return desc;
}

class BufferMetalTest : public MetalStateTest
{
protected:
    ~BufferMetalTest() override
    {
        for (BufferMetal* buffer : made)
            MetalDeleteBuffer(*state, buffer);
    }
    // The fixture owns the result, so a test that deletes a buffer itself has to create it
    // directly; otherwise it would be deleted twice.
    BufferMetal* Make(const GfxBufferDesc& desc, const void* data = nullptr)
    {
        made.push_back(MetalCreateBuffer(*state, desc, data));
        return made.back();
    }
    // Starts at the allocation's offset, because the storage can be a region of a larger Metal
    // buffer. For a compute buffer with a counter, the counter's bytes come first.
    std::vector<uint8_t> StorageBytes(const BufferMetal& buffer, size_t count) const
    {
        const uint8_t* bytes = buffer.GetAllocation().contents + buffer.GetAllocation().offset;
        return std::vector<uint8_t>(bytes, bytes + count);
    }
    std::vector<BufferMetal*> made;
};

TEST_F(BufferMetalTest, AZeroSizeRequestIsReportedOnceAndServedWithOneByte)
{
    CapturedLog log;
    BufferMetal* buffer = Make(Desc(0, kGfxBufferTargetVertex));
    EXPECT_EQ("Metal: buffer with 0 size was requested\n", log.Console());
    EXPECT_EQ(1u, buffer->GetStorageSize());
    // A size of 0 at the start still gives a writable pointer; the end call states how many bytes
    // were written.
    uint8_t* bytes = static_cast<uint8_t*>(MetalBeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(nullptr, bytes);
    bytes[0] = 9;
    MetalEndBufferWrite(*state, buffer, 1);
    EXPECT_TRUE(buffer->IsInList());
}

TEST_F(BufferMetalTest, ADynamicBufferWrittenTwiceInAFrameMovesAndKeepsTheOtherBytes)
{
    uint8_t initial[16];
    for (uint8_t i = 0; i < 16; ++i)
        initial[i] = i;
    BufferMetal* buffer = Make(Desc(16, kGfxBufferTargetVertex, kGfxBufferUsageDynamic), initial);
    EXPECT_EQ(initial[5], StorageBytes(*buffer, 16)[5]);

    std::memset(MetalBeginBufferWrite(buffer, 0, 4), 0xAA, 4);
    EXPECT_TRUE(buffer->WasStorageReplaced());
    MetalEndBufferWrite(*state, buffer, 4);
    // Copied, because the second write changes the buffer's allocation and a reference would then
    // show the new storage twice.
    const MetalBufferAllocation first = buffer->GetAllocation();
    std::memset(MetalBeginBufferWrite(buffer, 8, 4), 0xBB, 4);
    MetalEndBufferWrite(*state, buffer, 4);
    const MetalBufferAllocation& second = buffer->GetAllocation();
    EXPECT_TRUE(first.buffer.get() != second.buffer.get() || first.offset != second.offset) << "two storages";
    // Bytes 0 to 3 come from the first write and 8 to 11 from the second; 4 to 7 and 12 to 15 are
    // initial contents that had to be carried into the new storage.
    const std::vector<uint8_t> expected = {0xAA, 0xAA, 0xAA, 0xAA, 4, 5, 6, 7, 0xBB, 0xBB, 0xBB, 0xBB, 12, 13, 14, 15};
    EXPECT_EQ(expected, StorageBytes(*buffer, 16));
}

TEST_F(BufferMetalTest, ADynamicBufferOutOfUseIsWrittenInPlace)
{
    BufferMetal* buffer = Make(Desc(16, kGfxBufferTargetVertex, kGfxBufferUsageDynamic));
    const MetalBufferAllocation before = buffer->GetAllocation();
    // Moves both frame numbers two past the buffer's last use, after which its storage counts as
    // free and the write needs no new one.
    GetMetalFrames().Reset(GetMetalFrames().Current() + 2, GetMetalFrames().Current() + 2);
    MetalBeginBufferWrite(buffer, 0, 0);
    EXPECT_FALSE(buffer->WasStorageReplaced());
    EXPECT_EQ(before.buffer.get(), buffer->GetAllocation().buffer.get());
    MetalEndBufferWrite(*state, buffer, 16);
}

TEST_F(BufferMetalTest, AStaticBufferIsWrittenInPlaceAndUploadsAreCounted)
{
    const uint16_t indices[3] = {0, 1, 2};
    BufferMetal* buffer = Make(Desc(6, kGfxBufferTargetIndex), indices);
    const MetalBufferAllocation before = buffer->GetAllocation();
    MetalUpdateBuffer(*state, buffer, indices);
    EXPECT_EQ(before.buffer.get(), buffer->GetAllocation().buffer.get());
    // Filling the buffer at creation counts as an upload just as the update does: 2 uploads of 3
    // indices of 2 bytes give 12 bytes.
    const GfxDeviceStats::BufferUploads& uploads = device.GetFrameStats().GetDrawStats().uploads;
    EXPECT_EQ(2, uploads.indexUploads);
    EXPECT_EQ(12u, uploads.indexUploadBytes);
    EXPECT_EQ(0, uploads.vertexUploads);
    MetalSetBufferName(buffer, "Indices");
    EXPECT_EQ("Indices", buffer->GetAllocation().buffer->label());
}

TEST_F(BufferMetalTest, AComputeBufferKeepsItsCounterBeforeItsData)
{
    const ComputeBufferID id = 71;
    BufferMetal* buffer = Make(Desc(16, 0x10, kGfxBufferUsageStatic, id));
    // 16 bytes of data plus a 4-byte counter. The counter takes word 0 and the data starts at byte
    // 4, which is the value GetCounterOffset gives.
    EXPECT_EQ(20u, buffer->GetStorageSize());
    EXPECT_EQ(4u, buffer->GetCounterOffset());
    EXPECT_EQ("Compute_71", buffer->GetAllocation().buffer->label());
    EXPECT_EQ(buffer, MetalFindComputeBuffer(*state, id));
    EXPECT_EQ(std::vector<uint8_t>(20, 0), StorageBytes(*buffer, 20));

    const uint32_t data[4] = {1, 2, 3, 4};
    MetalSetComputeBufferData(*state, id, data, sizeof(data), 0);
    MetalSetComputeBufferCounter(*state, id, 0xC0FFEE);
    uint32_t storage[5];
    std::memcpy(storage, buffer->GetAllocation().contents + buffer->GetAllocation().offset, sizeof(storage));
    EXPECT_EQ(0xC0FFEEu, storage[0]);
    EXPECT_EQ(1u, storage[1]);
    EXPECT_EQ(4u, storage[4]);
    uint32_t read[2] = {};
    // Size first, then an offset counted from the data and not from the storage: byte 8 of the
    // data is the third word, 3.
    MetalGetComputeBufferData(*state, id, read, 8, 8);
    EXPECT_EQ(3u, read[0]);
    EXPECT_EQ(4u, read[1]);
}

TEST_F(BufferMetalTest, ReadsPastTheDataCopyNothingAndReadsAcrossItsEndAreCut)
{
    const ComputeBufferID id = 72;
    Make(Desc(16, 0x4, kGfxBufferUsageStatic, id));
    const uint32_t data[4] = {5, 6, 7, 8};
    MetalSetComputeBufferData(*state, id, data, sizeof(data), 0);
    uint32_t read[2] = {0xEEEEEEEE, 0xEEEEEEEE};
    MetalGetComputeBufferData(*state, id, read, 8, 16);
    EXPECT_EQ(0xEEEEEEEEu, read[0]);
    // Of the 8 bytes asked for at offset 12, 4 lie within the 16, so the second word keeps its
    // marker.
    MetalGetComputeBufferData(*state, id, read, 8, 12);
    EXPECT_EQ(8u, read[0]);
    EXPECT_EQ(0xEEEEEEEEu, read[1]);
    // A write that would run past the data is cut at its end.
    const uint32_t tooLong[3] = {1, 2, 3};
    // From offset 8 there is room for 8 of the 12 bytes, so 1 and 2 are written and 3 is dropped.
    MetalSetComputeBufferData(*state, id, tooLong, sizeof(tooLong), 8);
    MetalGetComputeBufferData(*state, id, read, 8, 8);
    EXPECT_EQ(1u, read[0]);
    EXPECT_EQ(2u, read[1]);
    MetalSetComputeBufferCounter(*state, id, 5); // no counter: nothing
    MetalGetComputeBufferData(*state, 999, read, 8, 0);
    EXPECT_EQ(nullptr, MetalGetNativeBufferPointer(*state, 999));
}

TEST_F(BufferMetalTest, CopyingACounterMakesTheNextReadWaitForTheGPU)
{
    MetalBeginFrame(*state);
    Make(Desc(8, 0x10, kGfxBufferUsageStatic, 81));
    BufferMetal* destination = Make(Desc(8, 0x10, kGfxBufferUsageStatic, 82));
    MetalSetComputeBufferCounter(*state, 81, 42);
    MTLCommandBuffer* open = state->commands.GetCommandBuffer();
    // Writes the counter of buffer 81 to byte 4 of buffer 82's data, by a GPU blit that has not
    // run yet.
    MetalCopyComputeBufferCount(*state, 81, 82, 4);
    EXPECT_TRUE(destination->IsGPUWorkPending());
    ASSERT_FALSE(open->commandLog().empty());
    EXPECT_EQ("copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:", open->commandLog()[0].selector);
    uint32_t read = 0;
    MetalGetComputeBufferData(*state, 82, &read, 4, 4);
    EXPECT_EQ(42u, read) << "the blit ran before the read";
    EXPECT_FALSE(destination->IsGPUWorkPending());
    // The read had to submit the open command buffer to get the value, so another one is open now.
    EXPECT_NE(open, state->commands.GetCommandBuffer());
}

TEST_F(BufferMetalTest, DeletingAComputeBufferForgetsItsIdentifier)
{
    BufferMetal* buffer = MetalCreateBuffer(*state, Desc(4, 0x40, kGfxBufferUsageStatic, 90), nullptr);
    MetalDeleteBuffer(*state, buffer);
    EXPECT_EQ(nullptr, MetalFindComputeBuffer(*state, 90));
}

// The streaming buffer's draw, with its hook reachable.
class ExposedMetalDynamicVBO : public MetalDynamicVBO
{
public:
    using MetalDynamicVBO::DrawChunkInternal;
    using MetalDynamicVBO::MetalDynamicVBO;
};

TEST_F(BufferMetalTest, StreamedChunksDrawFromTheirRegionsInVertices)
{
    ExposedMetalDynamicVBO vbo(device, *state);
    vbo.BeginFrame(DynamicVBO::NextMainThreadFrame());
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(32, 8, 0, kPrimitiveTriangles, first));
    vbo.ReleaseChunk(first, 8, 0);
    ASSERT_TRUE(vbo.GetChunk(32, 4, 6, kPrimitiveTriangles, second));
    vbo.ReleaseChunk(second, 4, 6);
    EXPECT_EQ(2, device.GetFrameStats().GetDrawStats().traffic.vertexAllocations);
    // 8 vertices of 32 bytes and 4 of 32 bytes: 256 + 128 = 384.
    EXPECT_EQ(384u, device.GetFrameStats().GetDrawStats().traffic.vertexBytes);

    device.ClearLog();
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.indexCount = 6;
    range.baseVertex = 3;
    range.vertexCount = 4;
    vbo.DrawChunkInternal(second, 0, 0, nullptr, &range, 1, 32);
    const std::vector<std::string> draws = device.LogOf({"DrawBuffers"});
    ASSERT_EQ(1u, draws.size());
    // The vertex region lies at byte 256: 256 / 32 + 3; the index region follows at 384.
    EXPECT_NE(std::string::npos, draws[0].find("384 6 11 0 4}")) << draws[0];

    // Through DrawChunk, a range's first vertex is given in bytes.
    device.ClearLog();
    // Stride 32 and first vertex at byte 64, so the draw starts at vertex 64 / 32 = 2 and covers
    // 6.
    const DynamicVBODrawRange part = {32, 64, 6, 0, 0};
    vbo.DrawChunk(first, 0, 0, nullptr, &part, 1);
    const std::vector<std::string> plain = device.LogOf({"DrawBuffers"});
    ASSERT_EQ(1u, plain.size());
    EXPECT_NE(std::string::npos, plain[0].find(" 0 0 0 2 6}")) << plain[0];
    vbo.BeginFrame(DynamicVBO::NextMainThreadFrame());
}
}
