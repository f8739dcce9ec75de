/*
 * Writes canvas vertices and indices through each vertex writer and compares the resulting bytes.
 * The first suite works out the expected values by hand and runs them on the baseline, AVX2 and
 * AVX-512 paths. The second suite uses the baseline as its reference and asks the wider paths for
 * identical bytes over many layouts, buffer sizes and ways to split the records. Both select the
 * path in SetUp and return to the widest in TearDown, as the choice is shared state that outlives
 * a test. Output buffers are mostly filled with 0xEE first, so places that were not written can be
 * recognised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasVertexFormat.h"
#include "Tests/Runtime/UI/CanvasQuadMesh.h"

using namespace UI;

namespace
{
// Each case runs on every vertex writer the processor has; one it lacks is skipped.
class CanvasGeometry : public ::testing::TestWithParam<CanvasGeometryPath>
{
protected:
    void SetUp() override
    {
        // A false return means that the path was not selected. Skipping here keeps the test body
        // from running on another writer and passing under the wrong name.
        if (!SetCanvasGeometryPath(GetParam()))
            GTEST_SKIP() << "this processor cannot run the path";
    }
    // GoogleTest calls this after a skipped SetUp as well, so the next test starts from the widest
    // path either way.
    void TearDown() override { SetCanvasGeometryPath(CanvasGeometryPath::kWidest); }
};

// Gives the last part of each test's name, which may hold only letters, digits and underscores and
// must differ within a suite.
std::string PathName(const ::testing::TestParamInfo<CanvasGeometryPath>& info)
{
    switch (info.param)
    {
    case CanvasGeometryPath::kBaseline:
        return "Baseline";
    case CanvasGeometryPath::kAvx2:
        return "Avx2";
    case CanvasGeometryPath::kAvx512:
        return "Avx512";
    default:
        return "Widest";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CanvasGeometry,
                         ::testing::Values(CanvasGeometryPath::kBaseline, CanvasGeometryPath::kAvx2, CanvasGeometryPath::kAvx512), PathName);

// The sRGB curve, computed in double as a reference for the writers. Bytes up to 10 fall on the
// straight part, as 10 / 255 = 0.039 and 11 / 255 = 0.043. Byte 128 gives about 0.2159 and byte 64
// about 0.0513.
float ExpectedLinear(uint8_t byte)
{
    const double c = byte / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// Every channel of the 76-byte vertex written by hand from the mesh, the
// matrix and the tint, read back field by field.
TEST_P(CanvasGeometry, GeneratedBytesAreTheTransformedMeshWithLinearColours)
{
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    uint8_t* colors = mesh->m_VertexData.GetChannelData(kShaderChannelColor, 0).pointer;
    const uint32_t colorStride = mesh->m_VertexData.GetChannelData(kShaderChannelColor, 0).stride;
    for (int v = 0; v < 4; ++v)
    {
        // Four different values, so channels written in the wrong order show up.
        const uint8_t c[4] = {128, 64, 255, 200};
        std::memcpy(colors + v * colorStride, c, 4);
    }
    // Value-initialised: the first vertex and the first index byte stay 0, so the record covers
    // the whole quad.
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
    // The flags 31 select the widest layout of 76 bytes a vertex, and `true` asks for linear
    // colours. Both sizes are in bytes, hence the doubled index count.
    WriteCanvasGeometry(&record, 1, 31, true, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);

    const float positions[4][2] = {{1, 2}, {1, 6}, {4, 6}, {4, 2}};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int v = 0; v < 4; ++v)
    {
        const uint8_t* out = vertices.data() + 76 * v;
        float f[19];
        // The colour is four bytes at offset 24, between the normal and the first coordinates.
        // Copying around it puts the position in f[0..2], the normal in f[3..5], the coordinates
        // in f[6..13] and the tangent in f[14..17].
        std::memcpy(f, out, 24);                 // position, normal
        std::memcpy(f + 6, out + 28, 48);        // uv0..3, tangent
        // Scale comes before the move: the corner (4, 6) lands on (10 + 8, 20 + 12) = (18, 32).
        EXPECT_FLOAT_EQ(f[0], 10 + 2 * positions[v][0]);
        EXPECT_FLOAT_EQ(f[1], 20 + 2 * positions[v][1]);
        EXPECT_FLOAT_EQ(f[2], 0.0f);
        // The normal is not brought back to unit length, so the scale of 2 stays in it.
        EXPECT_FLOAT_EQ(f[5], -2.0f);            // the missing normal (0, 0, -1) through the matrix
        // Colour bytes are made linear first, then tinted, then rounded by adding a half: 128
        // gives 55, and 64 under the 0.5 tint gives 6.54 and so 7. Alpha is tinted but not made
        // linear, 200 * 0.5 = 100.
        const uint8_t expected[4] = {static_cast<uint8_t>(ExpectedLinear(128) * 255.0f + 0.5f),
                                     static_cast<uint8_t>(ExpectedLinear(64) * 0.5f * 255.0f + 0.5f), 255,
                                     static_cast<uint8_t>(200 / 255.0f * 0.5f * 255.0f + 0.5f)};
        EXPECT_EQ(std::memcmp(out + 24, expected, 4), 0) << "vertex " << v;
        EXPECT_FLOAT_EQ(f[6], uvs[v][0]);
        EXPECT_FLOAT_EQ(f[7], uvs[v][1]);
        for (int i = 8; i < 14; ++i)
            EXPECT_EQ(f[i], 0.0f);               // missing coordinates 1 to 3
        // Only the direction goes through the matrix and doubles; the fourth component is a sign
        // and stays -1.
        EXPECT_FLOAT_EQ(f[14], 2.0f);            // the missing tangent (1, 0, 0, -1)
        EXPECT_FLOAT_EQ(f[17], -1.0f);
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    mesh->Release();
}

// The 24-byte vertex written by hand for records of two meshes: one mesh
// twice under two tints and matrices, then another starting a draw call.
TEST_P(CanvasGeometry, SmallLayoutRecordsOfSeveralMeshesAndTints)
{
    // The two meshes show that nothing of one record's colours or positions is carried into the
    // next. The first two records share a mesh and differ in tint and matrix, the third changes
    // the mesh as well.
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
    // In the first case three different channels all come to 64: 128 * 0.5, 64 * 1 and 255 * 0.25
    // = 63.75 rounded up. Its corner (1, 2) moves to (10 + 2, 20 + 4) = (12, 24). The third record
    // is white, so its bytes are the tint itself, 0.2 * 255 = 51 and so on.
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
    // Flags 0 select the smallest layout: a 12-byte position, a 4-byte colour and one 8-byte
    // coordinate pair, 24 bytes in all. Colours stay as they are apart from the tint, as linear is
    // off.
    WriteCanvasGeometry(records, 3, 0, false, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);

    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int r = 0; r < 3; ++r)
    {
        for (int v = 0; v < 4; ++v)
        {
            const uint8_t* out = vertices.data() + 24 * (4 * r + v);
            float f[5];
            std::memcpy(f, out, 12);
            // Starts at byte 16 to step over the colour, which is compared on its own below.
            std::memcpy(f + 3, out + 16, 8);
            EXPECT_EQ(f[0], cases[r].corners[v][0]) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[1], cases[r].corners[v][1]) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[2], cases[r].move.z);
            EXPECT_EQ(std::memcmp(out + 12, cases[r].color, 4), 0) << "record " << r << " vertex " << v;
            EXPECT_EQ(f[3], uvs[v][0]);
            EXPECT_EQ(f[4], uvs[v][1]);
        }
    }
    // An index is the vertex's place in the buffer less the draw call's first vertex. The second
    // record starts at 4 - 0 = 4, while the third starts at 8 - 8 = 0 because it opens a new draw
    // call.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 0, 1, 2, 2, 3, 0}));
    tinted->Release();
    white->Release();
}

// The widest layout from a mesh with its own normals and tangents, then
// from one without (their defaults), in one call.
TEST_P(CanvasGeometry, WideLayoutTakesTheMeshNormalsAndTangentsOrTheirDefaults)
{
    SharedMeshData* full = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    VertexData& data = full->m_VertexData;
    const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 |
                              kShaderChannelMaskTangent;
    // The new layout adds normals and tangents. The loop below fills all five channels again,
    // positions and coordinates included, since nothing of the quad's old vertices is relied on.
    MakeLayout(data, 4, channels);
    const float positions[4][3] = {{1, 2, 0}, {1, 6, 0}, {4, 6, 0}, {4, 2, 0}};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float normal[3] = {0, 1, 0};
    // The fourth component is 1 where the default tangent has -1, so a writer that used the
    // default for this mesh would be caught.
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
        // The mesh with all the channels comes first, so the second record must switch to the
        // defaults instead of keeping the first one's normal and tangent.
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
    // The directions are doubled by the matrix and the signs are kept. Both records give (2, 0,
    // 0), so only the last component tells the mesh's own tangent from the default.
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

TEST_P(CanvasGeometry, IndicesAreRelativeToTheDrawCallAndStayInsideTheirSubmesh)
{
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 1, 1));
    // The quad has vertices 0 to 3, so 9 points past its end. The writer must put 0 in its place
    // instead of an index that reaches other vertices.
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
    // In the second record the good indices move up by 4 but the replaced one stays 0, so the
    // replacement is the draw call's first vertex and not the record's.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 0, 2, 2, 3, 0, 4, 0, 6, 6, 7, 4}));
    // A record that does not fit is not written.
    std::vector<uint16_t> short_(8, 0xEEEE);
    // Eight indices hold the first record's six but not twelve, so the second record is left out
    // whole and slot 6 keeps its fill.
    WriteCanvasGeometry(records, 2, 0, false, vertices.data(), vertices.size(), short_.data(), short_.size() * 2);
    EXPECT_EQ(short_[6], 0xEEEE);
    mesh->Release();
}

// A record with a negative count would wrap the fit check: writing stops at it.
TEST_P(CanvasGeometry, ARecordWithANegativeCountEndsTheWriting)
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
    // Each bad record has one negative count and is otherwise like the good one, so the loop tests
    // the vertex count and the index count separately.
    records[1].vertexCount = -1;
    records[2].indexCount = -1;
    for (int bad = 1; bad < 3; ++bad)
    {
        std::vector<uint8_t> vertices(24 * 12, 0xEE);
        std::vector<uint16_t> indices(18, 0xEEEE);
        // The good record goes first, to show that what comes before the bad one is still written.
        const CanvasDrawRecord pair[2] = {records[0], records[bad]};
        WriteCanvasGeometry(pair, 2, 0, false, vertices.data(), vertices.size(), indices.data(), indices.size() * 2);
        // The quad's sixth index is 0, which differs from the fill and so proves that the first
        // record was written. The next two checks find the second record's index and vertex places
        // untouched.
        EXPECT_EQ(indices[5], 0) << "record " << bad;
        EXPECT_EQ(indices[6], 0xEEEE) << "record " << bad;
        EXPECT_EQ(vertices[24 * 4], 0xEE) << "record " << bad;
    }
    mesh->Release();
}
// A mesh of every channel the widest layout takes, each vertex its own values.
SharedMeshData* MakeFullMesh(uint32_t vertexCount)
{
    // The quad supplies the six indices; its vertices are replaced by the new layout. With more
    // than four vertices, the ones past the fourth are in the buffer but no index names them.
    SharedMeshData* mesh = MakeQuadMeshData(Rectf(0, 0, 1, 1));
    VertexData& data = mesh->m_VertexData;
    MakeLayout(data, vertexCount, kShaderChannelMaskAll);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const float f = static_cast<float>(v);
        SetChannel<float>(data, kShaderChannelVertex, v, {1.5f * f - 2.0f, 0.25f * f * f, -0.75f * f});
        SetChannel<float>(data, kShaderChannelNormal, v, {0.6f, -0.8f * f, 0.0f});
        // The products must stay within a byte: 40 * v does up to v = 6, and 255 - 30 * v up to v
        // = 8. The mesh made below has five vertices.
        SetChannel<uint8_t>(data, kShaderChannelColor, v, {static_cast<uint8_t>(40 * v), 200, static_cast<uint8_t>(255 - 30 * v), 128});
        for (int i = 0; i < 4; ++i)
            SetChannel<float>(data, kShaderChannelTexCoord0 + i, v, {f + 0.1f * static_cast<float>(i), -f});
        // The sign alternates from vertex to vertex, so a writer that takes one tangent sign for a
        // whole group of vertices is found out.
        SetChannel<float>(data, kShaderChannelTangent, v, {0.0f, 1.0f, -f, v % 2 == 0 ? 1.0f : -1.0f});
    }
    return mesh;
}

// Meshes of the plain quad (runs of it under one tint and one turn,
// broken by an invalid record, other turns, another vertex colour and
// another tint), of every
// channel (odd vertex ranges of it) and without colour, under turned,
// mirrored and scaled matrices (signed zeros in them, some records sharing
// one), in every layout and both colour spaces, into whole and cut
// buffers: each wider writer leaves the baseline's bytes.
class CanvasGeometryWide : public ::testing::TestWithParam<CanvasGeometryPath>
{
protected:
    void SetUp() override
    {
        // Only asks whether the path exists on this processor; the test body switches between it
        // and the baseline itself.
        if (!SetCanvasGeometryPath(GetParam()))
            GTEST_SKIP() << "this processor cannot run the path";
    }
    void TearDown() override { SetCanvasGeometryPath(CanvasGeometryPath::kWidest); }
};

// The baseline is missing from the list because it is what the others are compared with.
INSTANTIATE_TEST_SUITE_P(Paths, CanvasGeometryWide, ::testing::Values(CanvasGeometryPath::kAvx2, CanvasGeometryPath::kAvx512), PathName);

TEST_P(CanvasGeometryWide, WritesTheBaselineBytes)
{
    SharedMeshData* quad = MakeQuadMeshData(Rectf(1, 2, 3, 4));
    SharedMeshData* other = MakeQuadMeshData(Rectf(0, 0, 5, 5));
    // Only vertex 2 gets another colour, so a writer that looks at the first vertex and takes the
    // quad to be of one colour would differ here.
    SetChannel<uint8_t>(other->m_VertexData, kShaderChannelColor, 2, {10, 20, 30, 40});
    // Two submeshes of other indices: records switching between them in a run.
    SharedMeshData* halves = MakeQuadMeshData(Rectf(2, 2, 1, 1), 2);
    // The same quad starting at another corner. Written at index 6, which is byte 12, it is
    // reached by the pieces whose firstByte is 12.
    const uint16_t turned[6] = {1, 2, 3, 3, 0, 1};
    std::memcpy(halves->GetIndices() + 6, turned, sizeof(turned));
    SharedMeshData* full = MakeFullMesh(5);
    SharedMeshData* bare = MakeQuadMeshData(Rectf(-1, 0, 2, 2));
    MakeLayout(bare->m_VertexData, 4, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    // One record in short form; `matrix` and `tint` are positions in the arrays below.
    struct Piece
    {
        SharedMeshData* mesh;
        int32_t firstVertex;
        int32_t vertexCount;
        int matrix;
        int tint;
        // An invalid piece still becomes a record but takes no room in the output, so the next one
        // follows the last valid one directly.
        bool valid;
        int32_t firstByte = 0;
    };
    // The order matters as much as the entries, since neighbours decide how long a run of like
    // quads gets and what breaks it. The valid pieces add up to 93 vertices in 26 records. Ranges
    // of 1, 2, 3 and 5 vertices leave remainders for writers that handle several vertices at a
    // time.
    const Piece pieces[] = {
        {quad, 0, 4, 0, 0, true},  {quad, 0, 4, 4, 0, true}, {quad, 0, 4, 0, 0, true},  {quad, 0, 4, 4, 0, false}, {quad, 0, 4, 4, 0, true},
        {quad, 0, 4, 1, 0, true},  {quad, 0, 4, 2, 0, true}, {quad, 0, 4, 3, 0, true},  {quad, 0, 4, 0, 0, true},
        {halves, 0, 4, 0, 0, true, 0}, {halves, 0, 4, 4, 0, true, 12}, {halves, 0, 4, 0, 0, true, 12}, {halves, 0, 4, 4, 0, true, 0},
        {other, 0, 4, 0, 0, true}, {quad, 0, 4, 1, 0, true}, {quad, 0, 4, 1, 1, true},  {quad, 0, 4, 2, 1, true},  {full, 0, 5, 1, 2, true},
        {full, 1, 3, 2, 3, true},  {full, 2, 2, 2, 3, true}, {bare, 0, 4, 3, 4, true},  {bare, 1, 3, 0, 4, true},  {quad, 0, 4, 3, 5, true},
        {quad, 0, 4, 0, 5, true},  {full, 0, 1, 0, 6, true}, {quad, 1, 3, 0, 6, true},
    };
    // The sixth tint lies outside 0 to 1 with its 2 and -1, so all writers have to bring such
    // values into a byte in the same way. The first and third are equal under different numbers.
    const ColorRGBAf tints[] = {ColorRGBAf(1, 1, 1, 1),          ColorRGBAf(0.5f, 0.25f, 1, 0.75f), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.9f, 0.1f, 0.3f, 1),
                                ColorRGBAf(1, 0.5f, 1, 1),       ColorRGBAf(2, -1, 0.5f, 1),        ColorRGBAf(1, 1, 1, 0.5f)};
    Matrix4x4f matrices[5];
    matrices[0].SetTRS(Vector3f(10, 20, 0), Quaternionf::identity, Vector3f(1, 1, 1));
    // The quaternion is normalised because only one of unit length is a pure rotation. The
    // negative scale mirrors the mesh.
    matrices[1].SetTRS(Vector3f(-3, 4, 5), Normalize(Quaternionf{0.1f, 0.3f, -0.2f, 0.9f}), Vector3f(2, -1, 0.5f));
    matrices[2].SetTRS(Vector3f(0.5f, 0, -7), Normalize(Quaternionf{0.0f, 0.0f, 0.7f, 0.7f}), Vector3f(-1, 1, 1));
    // Compares equal to matrix 0 as floats, since -0 == 0, yet differs in its bits. A writer that
    // reuses a turned normal after such a comparison could leave the wrong sign of zero.
    matrices[3] = matrices[0];
    matrices[3].m_Data[1] = -0.0f;  // a default normal of -0 * -1 is +0, of 0 * -1 -0
    matrices[3].m_Data[8] = -0.0f;
    matrices[4].SetTRS(Vector3f(-6, 2.5f, 3), Quaternionf::identity, Vector3f(1, 1, 1));  // turns as matrix 0 does
    std::vector<CanvasDrawRecord> records;
    int32_t drawVertex = 0;
    for (const Piece& piece : pieces)
    {
        CanvasDrawRecord record{};
        record.meshData = piece.mesh;
        record.firstVertex = piece.firstVertex;
        record.vertexCount = piece.vertexCount;
        record.firstByte = piece.firstByte;
        // Each record keeps six indices even if it covers fewer vertices, so replacing indices
        // outside the range is compared too.
        record.indexCount = 6;
        record.matrix = matrices[piece.matrix];
        record.finalColor = tints[piece.tint];
        // Gives the records varying draw call starts that do not exceed their own first vertex: a
        // record at vertex 20 gets 4, and its indices begin at 16. No index becomes negative.
        record.drawCallFirstVertex = drawVertex % 8;
        record.valid = piece.valid ? 1 : 0;
        records.push_back(record);
        drawVertex += piece.valid ? piece.vertexCount : 0;
    }
    // Leaving out different channels moves the later ones to other offsets and changes the stride,
    // so writers cannot depend on one fixed arrangement.
    const int32_t layouts[] = {0,
                               kCanvasChannelTexCoord1,
                               kCanvasChannelNormal,
                               kCanvasChannelTangent,
                               kCanvasChannelNormal | kCanvasChannelTexCoord1,
                               kCanvasChannelNormal | kCanvasChannelTangent,
                               kCanvasChannelTexCoord2 | kCanvasChannelTangent,
                               kCanvasChannelsOfOldData,
                               31};
    // Whole buffers, then ones that stop the writing inside the first run of quads.
    const int32_t vertexRooms[] = {drawVertex, 10, 13};
    for (const int32_t flags : layouts)
    {
        for (const bool linear : {false, true})
        {
            for (const int32_t room : vertexRooms)
            {
                const size_t stride = static_cast<size_t>(GetCanvasVertexStride(flags));
                std::vector<uint8_t> vertices[2];
                std::vector<uint16_t> indices[2];
                for (int path = 0; path < 2; ++path)
                {
                    ASSERT_TRUE(SetCanvasGeometryPath(path == 0 ? CanvasGeometryPath::kBaseline : GetParam()));
                    // The buffer keeps its full length and 16 spare bytes even when the writer is
                    // told of less room. A wide store that spills past what the baseline writes
                    // then appears as a difference and not as an overrun.
                    vertices[path].assign(stride * static_cast<size_t>(drawVertex) + 16, 0xEE);
                    indices[path].assign(6 * records.size(), 0xEEEE);
                    WriteCanvasGeometry(records.data(), static_cast<int32_t>(records.size()), flags, linear, vertices[path].data(),
                                        stride * static_cast<size_t>(room), indices[path].data(), indices[path].size() * 2);
                }
                size_t differ = 0;
                // Finds the first byte that differs, so the message below can name its vertex and
                // its offset within the vertex.
                while (differ < vertices[0].size() && vertices[0][differ] == vertices[1][differ])
                    ++differ;
                EXPECT_EQ(differ, vertices[0].size()) << "flags " << flags << (linear ? " linear" : " gamma") << " room " << room << ": vertex "
                                                     << differ / stride << " byte " << differ % stride;
                EXPECT_EQ(indices[0], indices[1]) << "flags " << flags << " room " << room;
                // Every record that fits was written: the fill is gone up to the last vertex.
                const size_t last = room == drawVertex ? static_cast<size_t>(drawVertex - 1) : 7;
                EXPECT_NE(std::memcmp(vertices[0].data() + stride * last, std::vector<uint8_t>(stride, 0xEE).data(), stride), 0);
                if (room != drawVertex)
                    continue;
                // Written in two pieces split before any record, each piece
                // from the counts before it: the bytes of the one call.
                for (int path = 0; path < 2; ++path)
                {
                    ASSERT_TRUE(SetCanvasGeometryPath(path == 0 ? CanvasGeometryPath::kBaseline : GetParam()));
                    // Counts the vertices and indices that come before the split. The second call
                    // needs both to go on where the first stopped and to keep its indices relative
                    // to the draw call.
                    size_t firstVertex = 0;
                    size_t firstIndex = 0;
                    // Includes both ends: at 0 the first call gets no records, and at
                    // records.size() the second gets none, so a call with zero records is covered
                    // too.
                    for (size_t split = 0; split <= records.size(); ++split)
                    {
                        std::vector<uint8_t> pieceVertices(vertices[0].size(), 0xEE);
                        std::vector<uint16_t> pieceIndices(indices[0].size(), 0xEEEE);
                        const int32_t head = static_cast<int32_t>(split);
                        const int32_t tail = static_cast<int32_t>(records.size() - split);
                        WriteCanvasGeometryFrom(records.data(), head, flags, linear, pieceVertices.data(), stride * static_cast<size_t>(room),
                                                pieceIndices.data(), pieceIndices.size() * 2, 0, 0);
                        WriteCanvasGeometryFrom(records.data() + split, tail, flags, linear, pieceVertices.data(), stride * static_cast<size_t>(room),
                                                pieceIndices.data(), pieceIndices.size() * 2, firstVertex, firstIndex);
                        // Compared with the baseline's single call for both paths. EXPECT_TRUE
                        // keeps a failure message to flags, path and split instead of the vertex
                        // bytes.
                        EXPECT_TRUE(pieceVertices == vertices[0]) << "flags " << flags << " path " << path << " split " << split;
                        EXPECT_EQ(pieceIndices, indices[0]) << "flags " << flags << " path " << path << " split " << split;
                        // The last split lies after the final record, so there is no record to
                        // read there. An invalid record adds nothing, just as it takes no room in
                        // the output.
                        if (split < records.size() && records[split].valid != 0)
                        {
                            firstVertex += static_cast<size_t>(records[split].vertexCount);
                            firstIndex += static_cast<size_t>(records[split].indexCount);
                        }
                    }
                }
            }
        }
    }
    // The records hold plain pointers to these meshes, so the meshes are released only after the
    // last write.
    quad->Release();
    other->Release();
    halves->Release();
    full->Release();
    bare->Release();
}
} // namespace
