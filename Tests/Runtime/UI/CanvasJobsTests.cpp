#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasGeometry.h"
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

INSTANTIATE_TEST_SUITE_P(Flags, CanvasVertexStride,
                         ::testing::Values(StrideCase{0, 24}, StrideCase{31, 76}, StrideCase{kCanvasChannelNormal, 36}, StrideCase{kCanvasChannelTexCoord1, 32},
                                           StrideCase{kCanvasChannelTangent, 40}, StrideCase{kCanvasChannelsOfOldData, 60}));

float ExpectedLinear(uint8_t byte)
{
    const double c = byte / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// Every channel of the 76-byte vertex written by hand from the mesh, the
// matrix and the tint, read back field by field.
TEST(CanvasGeometry, GeneratedBytesAreTheTransformedMeshWithLinearColours)
{
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    uint8_t* colors = mesh->m_VertexData.GetChannelData(kShaderChannelColor, 0).pointer;
    const uint32_t colorStride = mesh->m_VertexData.GetChannelData(kShaderChannelColor, 0).stride;
    for (int v = 0; v < 4; ++v)
    {
        const uint8_t c[4] = {128, 64, 255, 200};
        std::memcpy(colors + v * colorStride, c, 4);
    }
    CanvasDrawRecord record{};
    record.meshData = mesh;
    record.vertexCount = 4;
    record.indexCount = 6;
    record.matrix.SetTRS(Vector3f(10, 20, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    record.finalColor = ColorRGBAf(1.0f, 0.5f, 1.0f, 0.5f);
    record.drawCallFirstVertex = 0;
    record.valid = 1;
    std::vector<uint8_t> vertices(76 * 4, 0xEE);
    std::vector<uint16_t> indices(6, 0xEEEE);
    WriteCanvasGeometry(&record, 1, 31, true, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);

    const float positions[4][2] = {{1, 2}, {1, 6}, {4, 6}, {4, 2}};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int v = 0; v < 4; ++v)
    {
        const uint8_t* out = vertices.data() + 76 * v;
        float f[19];
        std::memcpy(f, out, 24);                 // position, normal
        std::memcpy(f + 6, out + 28, 48);        // uv0..3, tangent
        EXPECT_FLOAT_EQ(f[0], 10 + 2 * positions[v][0]);
        EXPECT_FLOAT_EQ(f[1], 20 + 2 * positions[v][1]);
        EXPECT_FLOAT_EQ(f[2], 0.0f);
        EXPECT_FLOAT_EQ(f[5], -2.0f);            // the missing normal (0, 0, -1) through the matrix
        const uint8_t expected[4] = {static_cast<uint8_t>(ExpectedLinear(128) * 255.0f + 0.5f),
                                     static_cast<uint8_t>(ExpectedLinear(64) * 0.5f * 255.0f + 0.5f), 255,
                                     static_cast<uint8_t>(200 / 255.0f * 0.5f * 255.0f + 0.5f)};
        EXPECT_EQ(std::memcmp(out + 24, expected, 4), 0) << "vertex " << v;
        EXPECT_FLOAT_EQ(f[6], uvs[v][0]);
        EXPECT_FLOAT_EQ(f[7], uvs[v][1]);
        for (int i = 8; i < 14; ++i)
            EXPECT_EQ(f[i], 0.0f);               // missing coordinates 1 to 3
        EXPECT_FLOAT_EQ(f[14], 2.0f);            // the missing tangent (1, 0, 0, -1)
        EXPECT_FLOAT_EQ(f[17], -1.0f);
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    mesh->Release();
}

// The 24-byte vertex written by hand for records of two meshes: one mesh
// twice under two tints and matrices, then another starting a draw call.
TEST(CanvasGeometry, SmallLayoutRecordsOfSeveralMeshesAndTints)
{
    SharedMeshData* tinted = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    SharedMeshData* white = MakeQuadMeshData(Rectf(0, 0, 10, 10));
    const uint8_t source[4] = {128, 64, 255, 200};
    for (int v = 0; v < 4; ++v)
        std::memcpy(tinted->m_VertexData.GetChannelData(kShaderChannelColor, v).pointer, source, 4);
    struct Case
    {
        SharedMeshData* mesh;
        Vector3f move;
        float scale;
        ColorRGBAf tint;
        int32_t drawCallFirstVertex;
        uint8_t color[4];
        float corners[4][2];
    };
    const Case cases[3] = {
        {tinted, Vector3f(10, 20, 0), 2.0f, ColorRGBAf(0.5f, 1.0f, 0.25f, 0.5f), 0, {64, 64, 64, 100}, {{12, 24}, {12, 32}, {18, 32}, {18, 24}}},
        {tinted, Vector3f(-5, 0, 3), 1.0f, ColorRGBAf(1, 1, 1, 1), 0, {128, 64, 255, 200}, {{-4, 2}, {-4, 6}, {-1, 6}, {-1, 2}}},
        {white, Vector3f(0, 0, 0), 1.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 8, {51, 102, 153, 255}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
    };
    CanvasDrawRecord records[3]{};
    for (int r = 0; r < 3; ++r)
    {
        records[r].meshData = cases[r].mesh;
        records[r].vertexCount = 4;
        records[r].indexCount = 6;
        records[r].matrix.SetTRS(cases[r].move, Quaternionf::identity, Vector3f(cases[r].scale, cases[r].scale, cases[r].scale));
        records[r].finalColor = cases[r].tint;
        records[r].drawCallFirstVertex = cases[r].drawCallFirstVertex;
        records[r].valid = 1;
    }
    std::vector<uint8_t> vertices(24 * 12, 0xEE);
    std::vector<uint16_t> indices(18, 0xEEEE);
    WriteCanvasGeometry(records, 3, 0, false, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);

    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int r = 0; r < 3; ++r)
    {
        for (int v = 0; v < 4; ++v)
        {
            const uint8_t* out = vertices.data() + 24 * (4 * r + v);
            float f[5];
            std::memcpy(f, out, 12);
            std::memcpy(f + 3, out + 16, 8);
            EXPECT_EQ(f[0], cases[r].corners[v][0]) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[1], cases[r].corners[v][1]) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[2], cases[r].move.z);
            EXPECT_EQ(std::memcmp(out + 12, cases[r].color, 4), 0) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[3], uvs[v][0]);
            EXPECT_EQ(f[4], uvs[v][1]);
        }
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 0, 1, 2, 2, 3, 0}));
    tinted->Release();
    white->Release();
}

// The widest layout from a mesh with its own normals and tangents, then
// from one without (their defaults), in one call.
TEST(CanvasGeometry, WideLayoutTakesTheMeshNormalsAndTangentsOrTheirDefaults)
{
    SharedMeshData* full = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    VertexData& data = full->m_VertexData;
    const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 |
                              kShaderChannelMaskTangent;
    MakeLayout(data, 4, channels);
    const float positions[4][3] = {{1, 2, 0}, {1, 6, 0}, {4, 6, 0}, {4, 2, 0}};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float normal[3] = {0, 1, 0};
    const float tangent[4] = {1, 0, 0, 1};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (uint32_t v = 0; v < 4; ++v)
    {
        std::memcpy(data.GetChannelData(kShaderChannelVertex, v).pointer, positions[v], 12);
        std::memcpy(data.GetChannelData(kShaderChannelNormal, v).pointer, normal, 12);
        std::memcpy(data.GetChannelData(kShaderChannelColor, v).pointer, white, 4);
        std::memcpy(data.GetChannelData(kShaderChannelTexCoord0, v).pointer, uvs[v], 8);
        std::memcpy(data.GetChannelData(kShaderChannelTangent, v).pointer, tangent, 16);
    }
    SharedMeshData* bare = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    CanvasDrawRecord records[2]{};
    for (int r = 0; r < 2; ++r)
    {
        records[r].meshData = r == 0 ? full : bare;
        records[r].vertexCount = 4;
        records[r].indexCount = 6;
        records[r].matrix.SetTRS(Vector3f(10, 20, 0), Quaternionf::identity, Vector3f(2, 2, 2));
        records[r].finalColor = ColorRGBAf(1, 1, 1, 1);
        records[r].valid = 1;
    }
    std::vector<uint8_t> vertices(76 * 8, 0xEE);
    std::vector<uint16_t> indices(12, 0xEEEE);
    WriteCanvasGeometry(records, 2, 31, false, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);

    // Per record: the normal and the tangent through the matrix.
    const float normals[2][3] = {{0, 2, 0}, {0, 0, -2}};
    const float tangents[2][4] = {{2, 0, 0, 1}, {2, 0, 0, -1}};
    for (int r = 0; r < 2; ++r)
    {
        for (int v = 0; v < 4; ++v)
        {
            const uint8_t* out = vertices.data() + 76 * (4 * r + v);
            float f[19];
            std::memcpy(f, out, 24);
            std::memcpy(f + 6, out + 28, 48);
            EXPECT_EQ(f[0], 10 + 2 * positions[v][0]) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[1], 20 + 2 * positions[v][1]) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[2], 0.0f);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(f[3 + i], normals[r][i]) << "record " << r << " vertex " << v << " normal " << i;
            EXPECT_EQ(std::memcmp(out + 24, white, 4), 0);
            EXPECT_EQ(f[6], uvs[v][0]);
            EXPECT_EQ(f[7], uvs[v][1]);
            for (int i = 8; i < 14; ++i)
                EXPECT_EQ(f[i], 0.0f);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(f[14 + i], tangents[r][i]) << "record " << r << " vertex " << v << " tangent " << i;
        }
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    full->Release();
    bare->Release();
}

TEST(CanvasGeometry, IndicesAreRelativeToTheDrawCallAndStayInsideTheirSubmesh)
{
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 1, 1));
    mesh->GetIndices()[1] = 9;  // outside the submesh
    CanvasDrawRecord records[2]{};
    for (CanvasDrawRecord& record : records)
    {
        record.meshData = mesh;
        record.vertexCount = 4;
        record.indexCount = 6;
        record.matrix = Matrix4x4f::identity;
        record.finalColor = ColorRGBAf(1, 1, 1, 1);
        record.valid = 1;
    }
    std::vector<uint8_t> vertices(24 * 8);
    std::vector<uint16_t> indices(12);
    WriteCanvasGeometry(records, 2, 0, false, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 0, 2, 2, 3, 0, 4, 0, 6, 6, 7, 4}));
    // A record that does not fit is not written.
    std::vector<uint16_t> short_(8, 0xEEEE);
    WriteCanvasGeometry(records, 2, 0, false, vertices.data(), vertices.size(), short_.data(), short_.size() * 2);
    EXPECT_EQ(short_[6], 0xEEEE);
    mesh->Release();
}

// A record with a negative count would wrap the fit check: writing stops at it.
TEST(CanvasGeometry, ARecordWithANegativeCountEndsTheWriting)
{
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 1, 1));
    CanvasDrawRecord records[3]{};
    for (CanvasDrawRecord& record : records)
    {
        record.meshData = mesh;
        record.vertexCount = 4;
        record.indexCount = 6;
        record.matrix = Matrix4x4f::identity;
        record.finalColor = ColorRGBAf(1, 1, 1, 1);
        record.valid = 1;
    }
    records[1].vertexCount = -1;
    records[2].indexCount = -1;
    for (int bad = 1; bad < 3; ++bad)
    {
        std::vector<uint8_t> vertices(24 * 12, 0xEE);
        std::vector<uint16_t> indices(18, 0xEEEE);
        const CanvasDrawRecord pair[2] = {records[0], records[bad]};
        WriteCanvasGeometry(pair, 2, 0, false, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);
        EXPECT_EQ(indices[5], 0) << "record " << bad;
        EXPECT_EQ(indices[6], 0xEEEE) << "record " << bad;
        EXPECT_EQ(vertices[24 * 4], 0xEE) << "record " << bad;
    }
    mesh->Release();
}

class CanvasJobs : public CanvasTest
{
};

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

TEST_F(CanvasJobs, WorkerThreadsBatchAsOneThreadDoes)
{
    Canvas& canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 2500; ++i)
        MakeRenderer("Image", &canvas.GetGameObject(), Rectf(static_cast<float>((i % 50) * 12), static_cast<float>((i / 50) * 12), 10, 10),
                     i % 3 == 0 ? materialB : materialA);
    UpdateAll();
    std::vector<DrawBuffersRange> single;
    for (int32_t i = 0; i < canvas.GetBatchData().drawCallCount; ++i)
        single.push_back(canvas.GetBatchData().drawCalls[i].range);
    EXPECT_EQ(single.size(), 2u);

    CreateJobSystem();
    canvas.MarkDirty();
    UpdateAll();
    std::vector<DrawBuffersRange> threaded;
    for (int32_t i = 0; i < canvas.GetBatchData().drawCallCount; ++i)
        threaded.push_back(canvas.GetBatchData().drawCalls[i].range);
    DestroyJobSystem();
    ASSERT_EQ(threaded.size(), single.size());
    for (size_t i = 0; i < single.size(); ++i)
        EXPECT_EQ(std::memcmp(&threaded[i], &single[i], sizeof(DrawBuffersRange)), 0);
}
} // namespace
