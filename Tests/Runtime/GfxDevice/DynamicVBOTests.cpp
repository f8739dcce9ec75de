/*
 * Checks how the streaming buffer hands out chunks of vertex and index memory and turns them into
 * draw calls. A chunk is requested with GetChunk, filled, given back with ReleaseChunk and its
 * written counts, then drawn with DrawChunk, all within one frame. The recording device logs
 * buffer creation, writes and draws as text, and the tests compare that log. Buffers are numbered
 * in order of creation, so #1 is normally the first vertex buffer. The fixture changes the global
 * graphics caps and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using Lines = std::vector<std::string>;

constexpr uint32_t kMiB = 1048576;

// A streaming buffer of the mode on a recording device, in a frame of the
// main thread's counters.
class GenericDynamicVBOTest : public ::testing::Test
{
protected:
    explicit GenericDynamicVBOTest(DynamicVBOBufferMode mode = kDynamicVBOSubAllocate, uint32_t minimumVertexBytes = kMiB, uint32_t minimumIndexBytes = 65536)
        : m_SavedCaps(GetGraphicsCaps()), m_Main((Thread::RecordMainThread(), 0)), vbo(device, mode, minimumVertexBytes, minimumIndexBytes)
    {
        // Without native quads, quad chunks have to go through the conversion to triangles that
        // two tests below check.
        GetGraphicsCaps().hasNativeQuad = false;
        GetGraphicsCaps().defaultStreamChannels = kDefaultVertexStreamChannels;
        NextFrame();
        // Drops whatever was logged during set-up, so that each test sees only its own calls.
        device.ClearLog();
    }
    ~GenericDynamicVBOTest() override { GetGraphicsCaps() = m_SavedCaps; }

    void NextFrame() { vbo.BeginFrame(DynamicVBO::NextMainThreadFrame()); }

    // A chunk of the size, released with everything written.
    DynamicVBOChunkHandle Chunk(uint32_t stride, uint32_t vertices, uint32_t indices = 0, GfxPrimitiveType topology = kPrimitiveTriangles)
    {
        DynamicVBOChunkHandle handle;
        EXPECT_TRUE(vbo.GetChunk(stride, vertices, indices, topology, handle));
        vbo.ReleaseChunk(handle, vertices, indices);
        return handle;
    }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
    // Exists for its initialiser, which records the main thread and then yields 0. Members are
    // initialised in declaration order, so keeping it ahead of vbo makes the recording happen
    // before the streaming buffer is built.
    int m_Main;

protected:
    // Declared after device, so it is built later and destroyed earlier; its destructor deletes
    // buffers through the device, which must still exist then.
    GenericDynamicVBO vbo;
};

TEST_F(GenericDynamicVBOTest, AnEmptyChunkTakesNoMemoryAndDrawsNothing)
{
    DynamicVBOChunkHandle handle;
    EXPECT_TRUE(vbo.GetChunk(24, 0, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.vertexPointer, nullptr);
    vbo.ReleaseChunk(handle, 0, 0);
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.LogOf({"CreateBuffer", "BeginBufferWrite", "DrawBuffers"}), Lines{});
}

TEST_F(GenericDynamicVBOTest, HandlesLiveForOneFrame)
{
    // Takes chunk index 0, so that the handle under test has a non-zero index and the restart in
    // the next frame is visible.
    Chunk(12, 4);
    DynamicVBOChunkHandle handle = Chunk(12, 4);
    EXPECT_EQ(handle.chunkIndex, 1);
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    const uint32_t frame = handle.frameID;

    NextFrame();
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.LogOf({"DrawBuffers"}), Lines{}) << "a stale handle draws nothing";
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.chunkIndex, 0) << "the counter starts again each frame";
    EXPECT_EQ(handle.frameID, frame + 1);
    EXPECT_TRUE(vbo.IsHandleValid(handle));
}

TEST_F(GenericDynamicVBOTest, ChunksFillOneBufferAndAnExactFitMovesOn)
{
    Chunk(16, 64);                  // 1 KiB at 0
    // The size is 65472 vertices of 16 bytes, or 1047552 bytes, which is exactly what is left
    // after the first 1024. It still goes to a second buffer, so a chunk must end before the
    // buffer's end, not at it.
    Chunk(16, (kMiB - 1024) / 16);  // ends exactly at the buffer's end
    EXPECT_EQ(device.LogOf({"CreateBuffer", "BeginBufferWrite"}),
              (Lines{"CreateBuffer({size 1048576 target 1 usage 2}, null, 0)", "BeginBufferWrite(#1, 0, 1024)",
                     "CreateBuffer({size 1048576 target 1 usage 2}, null, 0)", "BeginBufferWrite(#2, 0, 1047552)"}));
    EXPECT_EQ(vbo.GetVertexBuffers().size(), 2u);

    // The next frame starts again at the first buffer.
    NextFrame();
    device.ClearLog();
    Chunk(16, 64);
    // Draws address a chunk by vertex number, so its start must be a multiple of its stride: 1032
    // / 24 = vertex 43.
    Chunk(24, 1); // 1024 raised to a multiple of 24
    EXPECT_EQ(device.LogOf({"CreateBuffer", "BeginBufferWrite", "EndBufferWrite"}),
              (Lines{"BeginBufferWrite(#1, 0, 1024)", "EndBufferWrite(#1, 1024)", "BeginBufferWrite(#1, 1032, 24)", "EndBufferWrite(#1, 24)"}));
}

TEST_F(GenericDynamicVBOTest, SharedBuffersGrowInPowersOfTwo)
{
    // The chunk needs 1572864 bytes, more than the 1 MiB minimum, and the buffer is rounded up to
    // the next power of two, 2097152.
    Chunk(16, kMiB * 3 / 2 / 16);
    EXPECT_EQ(device.LogOf({"CreateBuffer"}), (Lines{"CreateBuffer({size 2097152 target 1 usage 2}, null, 0)"}));
}

class PerChunkDynamicVBOTest : public GenericDynamicVBOTest
{
protected:
    // Zero minimum sizes, together with this mode, leave the requested bytes as the buffer size.
    PerChunkDynamicVBOTest() : GenericDynamicVBOTest(kDynamicVBOBufferPerChunk, 0, 0) {}
};

TEST_F(PerChunkDynamicVBOTest, EachAllocationHasItsOwnExactBuffer)
{
    Chunk(16, kMiB * 3 / 2 / 16);
    Chunk(16, 4);
    EXPECT_EQ(device.LogOf({"CreateBuffer"}),
              (Lines{"CreateBuffer({size 1572864 target 1 usage 1}, null, 0)", "CreateBuffer({size 64 target 1 usage 1}, null, 0)"}));
    NextFrame();
    device.ClearLog();
    // Needs 8 x 16 = 128 bytes, while buffer #2 holds 64, so it is deleted and created anew. The
    // larger buffer #1 is left alone.
    Chunk(16, 8);
    EXPECT_EQ(device.LogOf({"CreateBuffer", "DeleteBuffer"}), (Lines{"DeleteBuffer(#2)", "CreateBuffer({size 128 target 1 usage 1}, null, 0)"}))
        << "slot 1 again, its buffer of another size replaced";
}

TEST_F(GenericDynamicVBOTest, QuadsBecomeTrianglesWhenTheDeviceCannotDrawThem)
{
    DynamicVBOChunkHandle handle;
    // Ten indices hold two whole quads and two left over. Each quad a, b, c, d becomes a, b, c and
    // a, c, d, giving 12 indices.
    ASSERT_TRUE(vbo.GetChunk(12, 8, 10, kPrimitiveQuads, handle));
    const uint16_t quads[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::memcpy(handle.indexPointer, quads, sizeof(quads));
    EXPECT_EQ(device.LogOf({"BeginBufferWrite"}).size(), 1u) << "no index memory until the release";
    vbo.ReleaseChunk(handle, 8, 10);
    std::vector<uint16_t> triangles(12);
    // After the release the handle's index pointer leads to the converted list: 12 indices of 2
    // bytes, 24 in all.
    std::memcpy(triangles.data(), handle.indexPointer, 24);
    EXPECT_EQ(triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7})) << "the last two indices are dropped";
    device.ClearLog();
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.LogOf({"DrawBuffers"}), (Lines{"DrawBuffers(#2, [#1/12], [{0 0 12 0 0 8}], null, 1)"}));
}

TEST_F(GenericDynamicVBOTest, QuadsWithoutIndicesAreTheConsecutiveVertices)
{
    DynamicVBOChunkHandle handle;
    // With no indices requested, the release generates them from the vertex count: 8 vertices make
    // two quads and so 12 indices.
    ASSERT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, handle));
    vbo.ReleaseChunk(handle, 8, 0);
    std::vector<uint16_t> triangles(12);
    std::memcpy(triangles.data(), handle.indexPointer, 24);
    EXPECT_EQ(triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST_F(GenericDynamicVBOTest, RangesDrawFromWholeVerticesOfTheChunk)
{
    Chunk(24, 10); // 240 bytes: the next chunk starts there
    DynamicVBOChunkHandle handle = Chunk(24, 8, 6);
    device.ClearLog();
    // A stride of 24, vertices starting 48 bytes into the chunk, 4 vertices, an index offset of 6
    // and 3 indices. The last three reappear unchanged in the logged range, while the byte offset
    // becomes part of the base vertex.
    const DynamicVBODrawRange range = {24, 48, 4, 6, 3};
    vbo.DrawChunk(handle, kShaderChannelMaskVertex | kShaderChannelMaskNormal, kShaderChannelMaskVertex, nullptr, &range, 1);
    // Base vertex (240 + 48 + 23) / 24 = 12; the missing normal gets a default stream.
    const Lines draws = device.LogOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].substr(0, draws[0].find('[')), "DrawBuffers(#2, ") << "the index buffer";
    EXPECT_NE(draws[0].find("[{0 6 3 12 0 4}]"), std::string::npos) << draws[0];
    EXPECT_NE(draws[0].find("/24 #"), std::string::npos) << "two streams: " << draws[0];
    EXPECT_NE(draws[0].find("/8], "), std::string::npos) << draws[0];

    // Without ranges, the whole chunk; without indices, first vertex instead of base vertex.
    DynamicVBOChunkHandle plain = Chunk(24, 3);
    device.ClearLog();
    // The chunks before this one take 240 and 8 x 24 = 192 bytes, so it starts at byte 432, which
    // is vertex 18.
    vbo.DrawChunk(plain, kShaderChannelMaskVertex, kShaderChannelMaskVertex, nullptr, nullptr, 0);
    const Lines plainDraws = device.LogOf({"DrawBuffers"});
    ASSERT_EQ(plainDraws.size(), 1u);
    EXPECT_NE(plainDraws[0].find("null, [#1/24], [{0 0 0 0 18 3}]"), std::string::npos) << plainDraws[0] << " (432 bytes in: vertex 18)";
}

TEST_F(GenericDynamicVBOTest, AChunkWithIndicesButNoneWrittenDrawsNothing)
{
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, handle));
    // Zero written indices must not turn the chunk into an unindexed draw of its 4 vertices.
    vbo.ReleaseChunk(handle, 4, 0);
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.LogOf({"DrawBuffers"}), Lines{});
}

TEST_F(GenericDynamicVBOTest, AChunkThatCouldNotBeHadDrawsNothing)
{
    device.failBufferWrites = true;
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, handle));
    // The handle goes straight to the draw without a release, as after a caller that ignored the
    // failed request.
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.LogOf({"DrawBuffers"}), Lines{}) << "the request's counts are not drawn from memory never mapped";
}

TEST_F(GenericDynamicVBOTest, DestroyingDeletesEveryBuffer)
{
    Chunk(16, 4, 6);
    {
        GenericDynamicVBO other(device, kDynamicVBOSubAllocate, 256, 256);
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(other.GetChunk(16, 4, 6, kPrimitiveTriangles, handle));
        other.ReleaseChunk(handle, 4, 6);
        // Cleared inside the scope so that the log then holds only what the destructor does. The
        // two deletions are the vertex and the index buffer of other; those of the fixture's own
        // vbo stay alive.
        device.ClearLog();
    }
    EXPECT_EQ(device.LogOf({"DeleteBuffer"}).size(), 2u);
}
} // namespace
