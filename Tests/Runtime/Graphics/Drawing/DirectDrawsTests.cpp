/*
 * Calls the immediate draw functions on a recording device and checks the logged device calls, the
 * draw counters and the error log. The fixture's tests build small meshes, draw, and pick lines
 * from the log by call name, clearing it between draws. Draws are recognised by the start of their
 * range: topology, byte offset into the indices, index count. The last test sets up its own Metal
 * device, because text meshes take another path there.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"

namespace
{
class DirectDrawsTest : public DrawingTest
{
protected:
    void TearDown() override
    {
        // The meshes go while the device and the rest of the fixture still stand.
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObjectImmediately(mesh);
        DrawingTest::TearDown();
    }

    // Four positions and the sub-meshes' triangles.
    Mesh& MakeMesh(std::initializer_list<std::initializer_list<int32_t>> subMeshes)
    {
        Mesh* mesh = NewTestObject<Mesh>();
        m_Meshes.push_back(mesh);
        SetPositions(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        int32_t index = 0;
        for (std::initializer_list<int32_t> indices : subMeshes)
            SetIndices(*mesh, index++, kPrimitiveTriangles, indices);
        // An empty list gives the loop nothing to do, so the count is set to zero explicitly.
        if (subMeshes.size() == 0)
            mesh->SetSubMeshCount(0, false);
        mesh->UpdateMeshBuffers();
        return *mesh;
    }
    const GfxDeviceStats::DrawCounters& Counters() { return m_Device.GetFrameStats().GetDrawStats().draws; }

    std::vector<Mesh*> m_Meshes;
};

TEST_F(DirectDrawsTest, AProceduralDrawOfSeveralInstancesNeedsInstancing)
{
    struct Case
    {
        int32_t instances;
        bool instancing;
        bool drawn;
    };
    for (const Case& c : {Case{1, false, true}, Case{1, true, true}, Case{2, false, false}, Case{2, true, true}})
    {
        // The two masks differ in 0x800 alone, so that bit decides whether two instances are
        // drawn; one instance passes either way.
        GetGraphicsCaps().shaderCaps = c.instancing ? 0x801u : 0x1u;
        m_Device.ClearLog();
        m_Device.GetFrameStats().ResetFrameStats();
        CapturedLog log;
        DrawProcedural(kPrimitiveTriangles, 6, c.instances);
        const std::string what = std::to_string(c.instances) + (c.instancing ? " with instancing" : " without");
        if (!c.drawn)
        {
            EXPECT_EQ(Of({"DrawNullGeometry"}), Lines{}) << what;
            EXPECT_EQ(log.CountContaining("Can't do instanced Graphics.DrawProcedural"), 1u) << what;
            EXPECT_EQ(Counters().calls, 0) << what;
            continue;
        }
        EXPECT_EQ(Of({"DrawNullGeometry"}), (Lines{"DrawNullGeometry(0, 6, " + std::to_string(c.instances) + ")"})) << what;
        EXPECT_EQ(log.Entries().size(), 0u) << what;
        EXPECT_EQ(Counters().batches, 1) << what;
        EXPECT_EQ(Counters().calls, 1) << what;
        // Triangles and vertices are both expected as vertex count times instances: 6 for one
        // instance, 12 for two.
        EXPECT_EQ(Counters().tris, 6 * c.instances) << what;
        EXPECT_EQ(Counters().trisSent, 6 * c.instances) << what;
        EXPECT_EQ(Counters().verts, 6 * c.instances) << what;
    }
}

TEST_F(DirectDrawsTest, AnIndirectProceduralDrawNeedsTheCapabilitiesAndABuffer)
{
    struct Case
    {
        uint32_t caps;
        ComputeBufferID buffer;
        const char* error;
    };
    // Bits 0x800 and 0x4000 are both needed, and each is tried without the other. The row with
    // buffer 0 has both set, so its message can only come from the buffer.
    const Case cases[] = {
        {0x1, 7, "Can't do indirect Graphics.DrawProcedural"},
        {0x801, 7, "Can't do indirect Graphics.DrawProcedural"},
        {0x4001, 7, "Can't do indirect Graphics.DrawProcedural"},
        {0x4801, 0, "Graphics.DrawProceduralIndirect with invalid buffer"},
        {0x4801, 7, nullptr},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().shaderCaps = c.caps;
        m_Device.ClearLog();
        m_Device.GetFrameStats().ResetFrameStats();
        CapturedLog log;
        DrawProceduralIndirect(kPrimitiveLines, c.buffer, 16);
        if (c.error != nullptr)
        {
            EXPECT_EQ(Of({"DrawNullGeometryIndirect"}), Lines{}) << c.caps;
            EXPECT_EQ(log.CountContaining(c.error), 1u) << c.caps;
            continue;
        }
        EXPECT_EQ(Of({"DrawNullGeometryIndirect"}), (Lines{"DrawNullGeometryIndirect(3, 7, 16)"}));
        // The real counts lie in the indirect buffer, so each counter is expected to rise by one
        // for the call.
        for (int32_t counter : {Counters().batches, Counters().calls, Counters().tris, Counters().trisSent, Counters().verts})
            EXPECT_EQ(counter, 1);
    }
}

TEST_F(DirectDrawsTest, ASubMeshIndexPastTheEndDrawsTheLastSubMesh)
{
    Mesh& mesh = MakeMesh({{0, 1, 2}, {0, 2, 3}, {1, 2, 3}});
    DrawMeshSubMeshNow(kShaderChannelMaskVertex, mesh, 2);
    const Lines last = Of({"DrawBuffers"});
    ASSERT_EQ(last.size(), 1u);
    // Two sub-meshes of three 16-bit indices come before the last one, so it starts at byte 2 * 3
    // * 2 = 12.
    EXPECT_NE(last[0].find("{0 12 3 "), std::string::npos) << last[0];
    // 3 is the first index past the end and 40 lies far beyond; the whole line must match that of
    // sub-mesh 2.
    for (int32_t index : {3, 40})
    {
        m_Device.ClearLog();
        DrawMeshSubMeshNow(kShaderChannelMaskVertex, mesh, index);
        EXPECT_EQ(Of({"DrawBuffers"}), last) << index;
    }
}

TEST_F(DirectDrawsTest, AMeshWithoutSubMeshesDrawsNothing)
{
    Mesh& mesh = MakeMesh({});
    ASSERT_EQ(mesh.GetSubMeshCount(), 0);
    // With no sub-meshes, falling back to the last one would give index -1, so neither index may
    // reach a draw.
    DrawMeshSubMeshNow(kShaderChannelMaskVertex, mesh, 0);
    DrawMeshSubMeshNow(kShaderChannelMaskVertex, mesh, 5);
    EXPECT_EQ(Of({"DrawBuffers"}), Lines{});
}

TEST_F(DirectDrawsTest, DrawingEverySubMeshUnderAMatrixLeavesTheWorldMatrixAsItWas)
{
    Mesh& mesh = MakeMesh({{0, 1, 2}, {0, 2, 3}, {1, 2, 3}});
    Matrix4x4f before;
    before.SetTranslate(Vector3f(0, 5, 0));
    m_Device.SetWorldMatrix(before);
    Matrix4x4f object;
    object.SetTranslate(Vector3f(3, 0, 0));
    m_Device.ClearLog();
    // Sub-mesh -1 means all of them. The four lines are then one matrix and three draws: the
    // matrix is set once, not per sub-mesh.
    DrawMeshNow(kShaderChannelMaskVertex, mesh, -1, object, kNonUniformScaleTransform);
    const Lines lines = Of({"SetWorldMatrixAndType", "DrawBuffers"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "SetWorldMatrixAndType(" + m_Device.Describe(object) + ", 2)");
    EXPECT_NE(lines[1].find("{0 0 3 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("{0 6 3 "), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("{0 12 3 "), std::string::npos) << lines[3];
    EXPECT_EQ(Of({"SetWorldMatrix"}).back(), "SetWorldMatrix(" + m_Device.Describe(before) + ")") << "put back last";
    EXPECT_EQ(m_Device.Describe(m_Device.GetWorldMatrix()), m_Device.Describe(before));

    m_Device.ClearLog();
    // The uniform variant logs transform type 1 where the call above logged 2, and a given index
    // draws that sub-mesh alone, at byte 1 * 3 * 2 = 6.
    DrawMeshNowUniform(kShaderChannelMaskVertex, mesh, 1, object);
    const Lines one = Of({"SetWorldMatrixAndType", "DrawBuffers"});
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0], "SetWorldMatrixAndType(" + m_Device.Describe(object) + ", 1)");
    EXPECT_NE(one[1].find("{0 6 3 "), std::string::npos);
}

TEST_F(DirectDrawsTest, ATextMeshIsDrawnWithItsOwnBuffersOffTheStreamedDevices)
{
    Mesh& mesh = MakeMesh({{0, 1, 2}});
    // Taken from the buffers of the first mesh, which lives until TearDown, so the reference can
    // serve the empty mesh below as well.
    MeshVertexFormat& format = *mesh.GetMeshBuffers().m_VertexFormat;
    DrawTextMeshNow(kShaderChannelMaskVertex, mesh, format);
    const Lines lines = Of({"DrawBuffers"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("{0 0 3 "), std::string::npos);

    m_Device.ClearLog();
    Mesh& empty = MakeMesh({});
    DrawTextMeshNow(kShaderChannelMaskVertex, empty, format);
    EXPECT_EQ(Of({"DrawBuffers"}), Lines{}) << "no indices, nothing drawn";
}

// A text mesh on a Metal device comes from the streaming buffer.
TEST(StreamedTextMesh, IsCopiedIntoTheStreamingBufferOnMetal)
{
    RecordingGfxDevice metal(kGfxRendererMetal);
    // The device is a local behind a global pointer: the mesh is destroyed while it is still set,
    // and the pointer is cleared before the function ends.
    SetGfxDevice(&metal);
    StaticMeshVertexFormat::InitializeAll();
    Mesh* mesh = NewTestObject<Mesh>();
    SetPositions(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    SetIndices(*mesh, 0, kPrimitiveTriangles, {2, 1, 0});
    mesh->UpdateMeshBuffers();
    MeshVertexFormat& format = *mesh->GetMeshBuffers().m_VertexFormat;
    metal.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    metal.ClearLog();
    DrawTextMeshNow(kShaderChannelMaskVertex, *mesh, format);
    const Lines draws = metal.LogOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 1u);
    // A stride of 12 bytes for bare positions, then triangles from byte 0 with 3 indices and,
    // last, 3 vertices.
    EXPECT_NE(draws[0].find("/12], [{0 0 3 0 0 3}]"), std::string::npos) << draws[0];
    Object::DestroyObjectImmediately(mesh);
    SetGfxDevice(nullptr);
}
} // namespace
