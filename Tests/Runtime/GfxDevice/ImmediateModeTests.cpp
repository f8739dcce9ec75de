/*
 * Drives a recording device through begin, attribute, vertex and end calls, then checks the logged
 * device calls and the bytes left in the streaming buffer. Vertices gather in chunks of 768; a
 * full chunk is drawn and the batch goes on in a fresh one. The fixture opens a buffer frame and
 * marks a shader stage active first, because a batch ended without one logs an error instead of
 * drawing. The graphics capabilities are global, so the fixture saves and restores them around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeBuilder.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using Lines = std::vector<std::string>;
using ImmediateVertexRecord = ImmediateModeBuilder::Vertex;

// The recording device with a vertex program active, its streaming buffer
// in a frame of the main thread's counters; every chunk lies in one buffer.
class ImmediateModeTest : public ::testing::Test
{
protected:
    // The capabilities are copied in the initialiser list, before the body changes hasNativeQuad,
    // so the destructor can put the earlier state back.
    ImmediateModeTest() : m_SavedCaps(GetGraphicsCaps())
    {
        Thread::RecordMainThread();
        GetGraphicsCaps().hasNativeQuad = true;
        device.activeShaderStages = 1u << kShaderVertex;
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        // Drops whatever the set-up calls logged, so that expected logs start with the test's own
        // calls.
        device.ClearLog();
    }
    ~ImmediateModeTest() override { GetGraphicsCaps() = m_SavedCaps; }

    Lines Draws() const { return device.LogOf({"DrawBuffers"}); }
    // Vertex i of the streaming buffer's memory, counted from its start.
    ImmediateVertexRecord VertexAt(uint32_t index)
    {
        GfxBuffer* buffer = device.GetFirstBuffer();
        EXPECT_NE(buffer, nullptr);
        const uint8_t* memory = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 0, 0));
        ImmediateVertexRecord vertex;
        std::memcpy(&vertex, memory + index * sizeof(ImmediateVertexRecord), sizeof(vertex));
        return vertex;
    }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

// The first chunk takes 768 of the 1000 vertices. The other 232 and the 2 repeated ones make 234,
// drawn from vertex 768 on. Without the repeat, the triangles (766, 767, 768) and (767, 768, 769)
// that span the two chunks would be missing.
TEST_F(ImmediateModeTest, ALongStripGoesOnInANewChunkWithItsLastTwoVertices)
{
    device.ImmediateBegin(kPrimitiveTriangleStrip, kShaderChannelMaskVertex);
    for (int i = 0; i < 1000; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    device.ImmediateEnd();
    EXPECT_EQ(Draws(), (Lines{"DrawBuffers(null, [#1/88], [{1 0 0 0 0 768}], #2, 1)", "DrawBuffers(null, [#1/88], [{1 0 0 0 768 234}], #2, 1)"}));
    // 1000 vertices, two repeated: every triangle of the strip drawn once.
    EXPECT_EQ(VertexAt(768).position[0], 766.0f);
    EXPECT_EQ(VertexAt(769).position[0], 767.0f);
    EXPECT_EQ(VertexAt(770).position[0], 768.0f);
}

TEST_F(ImmediateModeTest, AFullListChunkIsDrawnAtItsLastVertex)
{
    device.ImmediateBegin(kPrimitiveTriangles, kShaderChannelMaskVertex);
    for (int i = 0; i < 768; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    // Checked before ImmediateEnd, so the draw can only come from the vertex calls. 768 is 256
    // whole triangles, so a list needs no repeated vertices.
    EXPECT_EQ(Draws().size(), 1u) << "drawn at the 768th vertex";
    device.ImmediateEnd();
    EXPECT_EQ(Draws().size(), 1u) << "the fresh chunk is empty";
}

TEST_F(ImmediateModeTest, TooFewVerticesReleaseTheChunkWithoutADraw)
{
    device.ImmediateBegin(kPrimitiveTriangles, kShaderChannelMaskVertex);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateEnd();
    EXPECT_EQ(Draws(), Lines{});
    // The chunk opened for writing must be closed even when nothing is drawn; two vertices of 88
    // bytes are 176.
    EXPECT_EQ(device.LogOf({"EndBufferWrite"}), (Lines{"EndBufferWrite(#1, 176)"}));
}

TEST_F(ImmediateModeTest, CurrentValuesLastAcrossVerticesAndUnitFourIsIgnored)
{
    device.ImmediateBegin(kPrimitiveQuads, 0xFFFFFFFFu);
    device.ImmediateColor(0.5f, 0.25f, 0.0f, 1.0f);
    device.ImmediateNormal(0, 0, -1);
    // This sets the units together, so it has to come before the call that overrides unit 2 alone.
    device.ImmediateTexCoordAll(0.1f, 0.2f, 0.3f);
    device.ImmediateTexCoord(2, 7, 8, 9);
    device.ImmediateTexCoord(4, 5, 5, 5);
    for (int i = 0; i < 4; ++i)
        device.ImmediateVertex(float(i), 1, 2);
    device.ImmediateEnd();
    // The last element starts at byte 76 and holds three floats, which gives the 88-byte stride
    // seen in the draws.
    EXPECT_EQ(device.LogOf({"GetVertexDeclaration"}),
              (Lines{"GetVertexDeclaration({0:0/0/0x3 1:0/12/0x3 2:0/24/0x4 3:0/40/0x3 4:0/52/0x3 5:0/64/0x3 6:0/76/0x3})"}))
        << "a mask of -1 is all seven channels";
    EXPECT_EQ(Draws(), (Lines{"DrawBuffers(null, [#1/88], [{2 0 0 0 0 4}], #2, 127)"}));
    const ImmediateVertexRecord last = VertexAt(3);
    EXPECT_EQ(std::vector<float>(last.position, last.position + 3), (std::vector<float>{3, 1, 2}));
    EXPECT_EQ(std::vector<float>(last.color, last.color + 4), (std::vector<float>{0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(last.normal[2], -1.0f);
    EXPECT_EQ(std::vector<float>(last.texCoords[1], last.texCoords[1] + 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(std::vector<float>(last.texCoords[2], last.texCoords[2] + 3), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(last.texCoords[3][0], 0.1f) << "unit 4 changed nothing";
}

// The second begin changes neither topology nor channels: two vertices make one line but no
// triangle, and the logged mask stays 1, without the colour channel.
TEST_F(ImmediateModeTest, ASecondBeginKeepsTheFirstBatch)
{
    device.ImmediateBegin(kPrimitiveLines, kShaderChannelMaskVertex);
    device.ImmediateBegin(kPrimitiveTriangles, kShaderChannelMaskVertex | kShaderChannelMaskColor);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateEnd();
    EXPECT_EQ(Draws(), (Lines{"DrawBuffers(null, [#1/88], [{3 0 0 0 0 2}], #2, 1)"}));
}

TEST_F(ImmediateModeTest, AnEndWithoutAnActivePassLogsAndDrawsNothing)
{
    device.activeShaderStages = 0;
    CapturedLog log;
    device.ImmediateBegin(kPrimitiveTriangles, kShaderChannelMaskVertex);
    // Three vertices would be enough for a triangle, so only the absent shader stage prevents the
    // draw.
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    EXPECT_EQ(Draws(), Lines{});
    EXPECT_EQ(log.CountContaining("GL.End requires material.SetPass before!"), 1u);
    device.ImmediateVertex(5, 0, 0);
    EXPECT_EQ(device.LogOf({"EndBufferWrite"}).size(), 1u) << "a vertex outside a batch is dropped";
}

TEST_F(ImmediateModeTest, InvalidatingTheStateResetsTheCurrentValues)
{
    // A colour other than the default comes first; otherwise reading back 1, 1, 1, 1 would not
    // prove a reset.
    device.ImmediateColor(0, 0, 0, 0);
    device.InvalidateState();
    device.ImmediateBegin(kPrimitivePoints, 0xFFFFFFFFu);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    const ImmediateVertexRecord vertex = VertexAt(0);
    EXPECT_EQ(std::vector<float>(vertex.color, vertex.color + 4), (std::vector<float>{1, 1, 1, 1}));
}
} // namespace
