/*
 * Checks dynamic batching at three levels: the CPU transform that writes mesh vertices into a
 * batch layout, the rules that decide which meshes qualify, and the device sequence of begin, add
 * and end that fills one chunk. Meshes are built with vertex i at (i, 0, 0), so a position read
 * back from a batch tells which source vertex it came from. The device tests run on a recording
 * device and look at the chunk, the log and the frame statistics only after the batch has ended.
 * Graphics capabilities are global state, so the device fixture saves them and puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/BatchVertexTransform.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Mesh data of count vertices at (i, 0, 0) in the channels' default formats.
struct MeshData
{
    // Only positions get values here. Other channels in the mask are laid out but not filled, so a
    // test that reads them must set them first.
    explicit MeshData(uint32_t count, uint32_t channels = kShaderChannelMaskVertex, const uint32_t* streams = kDefaultStreamChannels)
        : data(SharedMeshData::Create(kMemVertexData))
    {
        MakeLayout(data->m_VertexData, count, channels, streams);
        for (uint32_t i = 0; i < count; ++i)
            SetChannel<float>(data->m_VertexData, kShaderChannelVertex, i, {float(i), 0.0f, 0.0f});
    }
    // Gives back the reference that came from Create. A copied MeshData would share the pointer
    // and release it a second time, so meshes are passed by reference.
    ~MeshData() { data->Release(); }
    DynamicBatchVertexSource Source() const
    {
        DynamicBatchVertexSource source;
        MakeBatchVertexSource(*data, source, 0);
        return source;
    }
    SharedMeshData* data;
};

// Copies with memcpy because a byte offset inside a batch need not be aligned for T. Nothing is
// bounds-checked: the caller keeps offset + count * sizeof(T) within bytes.
template <class T>
std::vector<T> Read(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    std::vector<T> values(count);
    std::memcpy(values.data(), bytes.data() + offset, count * sizeof(T));
    return values;
}

// ---- the vertex transform ---------------------------------------------------------

class BatchVertexTransform : public ::testing::TestWithParam<const uint32_t*>
{
};

// Runs once per stream layout, as the result must not depend on how the source channels are spread
// over streams. Only vertex 1 is given values and transformed, so a transform that ignored the
// first-vertex argument would read the wrong data.
TEST_P(BatchVertexTransform, PositionsMoveDirectionsTurnAndTheRestIsCopiedOrDefaulted)
{
    constexpr uint32_t kChannels = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTangent;
    MeshData mesh(2, kChannels, GetParam());
    VertexData& vertices = mesh.data->m_VertexData;
    SetChannel<float>(vertices, kShaderChannelVertex, 1, {1, 2, 3});
    SetChannel<float>(vertices, kShaderChannelNormal, 1, {1, 0, 0});
    SetChannel<float>(vertices, kShaderChannelTexCoord0, 1, {0.25f, 0.75f});
    SetChannel<float>(vertices, kShaderChannelTangent, 1, {1, 0, 0, -1});
    // Axes turned a quarter about z and doubled, moved by 10 in x.
    Matrix4x4f matrix;
    // The x axis maps to (0, 2, 0), y to (-2, 0, 0) and z to (0, 0, 2). Position (1, 2, 3) becomes
    // (0, 2, 0) + (-4, 0, 0) + (0, 0, 6) + (10, 0, 0) = (6, 2, 6).
    matrix.SetBasis(Vector3f(0, 2, 0), Vector3f(-2, 0, 0), Vector3f(0, 0, 2), Vector3f(10, 0, 0));

    VertexChannelsInfo layout;
    // Colour is requested although the mesh has none, so the layout must reserve 4 bytes for it.
    // The sum below is position, normal, colour, texture coordinate and tangent: 52 bytes.
    const uint32_t stride = MakeBatchVertexLayout(vertices.GetChannels(), kChannels | kShaderChannelMaskColor, layout);
    ASSERT_EQ(stride, 12u + 12u + 4u + 8u + 16u);
    // A non-zero fill keeps a channel that was never written from passing as zeros.
    std::vector<uint8_t> out(stride, 0xCD);
    const DynamicBatchVertexSource source = mesh.Source();
    ASSERT_EQ(TransformBatchVertices(matrix, source, 1, 1, layout, stride, out.data(), 0), 1u);

    EXPECT_EQ(Read<float>(out, layout[kShaderChannelVertex].offset, 3), (std::vector<float>{6, 2, 6}));
    // Without the flag the normal goes through the plain basis and is not normalised: (1, 0, 0)
    // comes out with length 2.
    EXPECT_EQ(Read<float>(out, layout[kShaderChannelNormal].offset, 3), (std::vector<float>{0, 2, 0}));
    EXPECT_EQ(Read<uint8_t>(out, layout[kShaderChannelColor].offset, 4), (std::vector<uint8_t>{255, 255, 255, 255})) << "missing colour is white";
    EXPECT_EQ(Read<float>(out, layout[kShaderChannelTexCoord0].offset, 2), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(Read<float>(out, layout[kShaderChannelTangent].offset, 4), (std::vector<float>{0, 2, 0, -1})) << "turned, w kept";

    // For a rotation times 2 the inverse transpose is the same rotation times 1/2, so the same
    // normal now has length 0.5.
    ASSERT_EQ(TransformBatchVertices(matrix, source, 1, 1, layout, stride, out.data(), kBatchInverseTransposeNormals), 1u);
    EXPECT_EQ(Read<float>(out, layout[kShaderChannelNormal].offset, 3), (std::vector<float>{0, 0.5f, 0})) << "the inverse transpose under scale";
}

INSTANTIATE_TEST_SUITE_P(DynamicBatching, BatchVertexTransform, ::testing::Values(kDefaultStreamChannels, kSplitStreamChannels));

// The count returned is the number of vertices written, which may be less than asked for; callers
// must use it rather than their own request.
TEST(DynamicBatching, TheTransformStaysInsideTheSourceAndRefusesALayoutPastTheStride)
{
    MeshData mesh(4);
    VertexChannelsInfo layout;
    const uint32_t stride = MakeBatchVertexLayout(mesh.data->m_VertexData.GetChannels(), kShaderChannelMaskVertex, layout);
    std::vector<uint8_t> out(stride * 4);
    const DynamicBatchVertexSource source = mesh.Source();
    // Ten vertices are asked for from vertex 2 of 4, which leaves 4 - 2 = 2. Starting at 4, just
    // past the end, leaves none.
    EXPECT_EQ(TransformBatchVertices(Matrix4x4f::identity, source, 2, 10, layout, stride, out.data(), 0), 2u);
    EXPECT_EQ(TransformBatchVertices(Matrix4x4f::identity, source, 4, 1, layout, stride, out.data(), 0), 0u);
    // The position fills the whole stride, so one byte less cannot hold it and the call writes no
    // vertex at all.
    EXPECT_EQ(TransformBatchVertices(Matrix4x4f::identity, source, 0, 1, layout, stride - 1, out.data(), 0), 0u);
}

// ---- what may be batched ------------------------------------------------------------

struct EligibilityCase
{
    uint32_t vertices;
    uint32_t passChannels;
    bool batched;
};

class MeshEligibility : public ::testing::TestWithParam<EligibilityCase>
{
};

// The mesh holds positions only in each case, so the channel count that matters is that of the
// pass, not that of the mesh.
TEST_P(MeshEligibility, VerticesAndVerticesTimesChannelsAreBounded)
{
    const EligibilityCase& c = GetParam();
    MeshData mesh(c.vertices);
    EXPECT_EQ(CanDynamicBatchMesh(*mesh.data, c.passChannels, c.vertices), c.batched);
}

constexpr uint32_t kThree = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0;
constexpr uint32_t kFour = kThree | kShaderChannelMaskColor;
// Two limits apply together: 300 vertices, and 900 for vertices times pass channels. 300 x 3 and
// 225 x 4 are exactly 900 and pass; 226 x 4 = 904 fails; 301 fails on the vertex count although
// 301 x 1 is far below 900.
INSTANTIATE_TEST_SUITE_P(DynamicBatching, MeshEligibility,
                         ::testing::Values(EligibilityCase{301, kShaderChannelMaskVertex, false}, EligibilityCase{300, kThree, true},
                                           EligibilityCase{225, kFour, true}, EligibilityCase{226, kFour, false},
                                           EligibilityCase{1, kShaderChannelMaskAll, true}));

TEST(DynamicBatching, MeshesWithoutCpuDataOrWithPackedPositionsAreNotBatched)
{
    MeshData released(3);
    released.data->m_VertexData.ReleaseData();
    EXPECT_FALSE(CanDynamicBatchMesh(*released.data, kShaderChannelMaskVertex, 3));

    // Starts from the default formats and changes the position alone, so the refusal can only come
    // from its half-float format.
    MeshData packed(3);
    VertexChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[kShaderChannelVertex] = {kVertexFormatFloat16, 4};
    packed.data->m_VertexData.Resize(3, kShaderChannelMaskVertex, 0, kDefaultStreamChannels, formats);
    EXPECT_FALSE(CanDynamicBatchMesh(*packed.data, kShaderChannelMaskVertex, 3));
}

TEST(DynamicBatching, ChannelGapsAreFilledBetweenColourAndCoordinates)
{
    struct Case
    {
        uint32_t mask;
        uint32_t filled;
    };
    // Only bits 2 to 6 take part. 0x25 has bits 0, 2 and 5, so 3 and 4 are added, giving 0x3D. In
    // 0x90 the upper bit is 7, outside the range, so the gap between 4 and 7 stays open.
    for (const Case& c : {Case{0x01, 0x01}, Case{0x25, 0x3D}, Case{0x48, 0x78}, Case{0x90, 0x90}, Case{0x83, 0x83}})
        EXPECT_EQ(FillChannelGaps(c.mask), c.filled) << std::hex << c.mask;
}

// ---- the device's batch ---------------------------------------------------------------

class DeviceBatchTest : public ::testing::Test
{
protected:
    DeviceBatchTest() : m_SavedCaps(GetGraphicsCaps())
    {
        Thread::RecordMainThread();
        // Without native quads the device has to rewrite quad indices as triangles, which the quad
        // test relies on.
        GetGraphicsCaps().hasNativeQuad = false;
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        // Set-up may leave entries behind; clearing them makes the log and chunks hold the test's
        // own calls only.
        device.ClearLog();
        device.ClearChunks();
    }
    ~DeviceBatchTest() override { GetGraphicsCaps() = m_SavedCaps; }

    void Begin(GfxPrimitiveType topology, uint64_t maxVertices, uint64_t maxIndices)
    {
        // 12 is the stride of a batch vertex: three position floats.
        device.BeginDynamicBatching(kShaderChannelMaskVertex, kShaderChannelMaskVertex, 12, nullptr, maxVertices, maxIndices, topology);
    }
    void Add(const MeshData& mesh, std::vector<uint16_t> indices)
    {
        // Indices count from the mesh's own vertex 0; the device shifts them by the vertices
        // already in the batch.
        device.DynamicBatchMesh(Matrix4x4f::identity, mesh.Source(), 0, mesh.data->GetVertexCount(), indices.data(),
                                static_cast<uint32_t>(indices.size()), 0, 0);
    }
    // Needs at least one recorded chunk, so a test whose chunk request fails must not call it.
    const RecordingGfxDevice::RecordedChunk& Chunk() const { return device.GetChunks().back(); }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

// The join repeats the last index of the first strip (3) and the first of the next (4). The second
// strip then starts at position 6, an even one, so its triangles keep their winding. Its odd count
// of 3 is evened out by repeating 6, which does the same for any strip that would follow.
TEST_F(DeviceBatchTest, StripsAreJoinedByTwoDegenerateIndicesAndKeepTheirWinding)
{
    MeshData four(4), three(3);
    Begin(kPrimitiveTriangleStrip, 16, 16);
    Add(four, {0, 1, 2, 3});
    Add(three, {0, 1, 2});
    device.EndDynamicBatching(0);
    EXPECT_EQ(Chunk().indices, (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6})) << "4 + 2 + 3 + 1";
    EXPECT_EQ(Chunk().releasedVertices, 7u);
    EXPECT_EQ(Read<float>(Chunk().vertices, 5 * 12, 3), (std::vector<float>{1, 0, 0})) << "the second mesh's vertex 1";
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().batching.batchedCalls, 2);
}

// Each quad a, b, c, d becomes a, b, c and a, c, d, so 4 indices grow to 6 and a request for 16
// must reserve 16 / 4 x 6 = 24.
TEST_F(DeviceBatchTest, QuadsAreSentAsTrianglesAndCountTwoPrimitivesEach)
{
    MeshData quad(4);
    Begin(kPrimitiveQuads, 64, 16);
    Add(quad, {0, 1, 2, 3});
    Add(quad, {0, 1, 2, 3});
    device.EndDynamicBatching(0);
    EXPECT_EQ(Chunk().topology, kPrimitiveTriangles);
    EXPECT_EQ(Chunk().requestedIndices, 24u) << "16 quad indices make room for 24";
    EXPECT_EQ(Chunk().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const GfxDeviceStats::BatchCounters& batching = device.GetFrameStats().GetDrawStats().batching;
    EXPECT_EQ(batching.batches, 1);
    EXPECT_EQ(batching.batchedTris, 4) << "8 indices of quads: 8 / 4 x 2";
    EXPECT_EQ(batching.batchedVerts, 8);
}

struct OverflowCase
{
    const char* name;
    GfxPrimitiveType topology;
    uint64_t maxVertices;
    uint64_t maxIndices;
    std::vector<uint16_t> indices; // each mesh has 3 vertices
    int meshes;
    uint32_t meshesKept;
    // Counts the indices added for strip joins as well as the mesh's own.
    uint32_t indicesKept;
};

class BatchLimits : public DeviceBatchTest, public ::testing::WithParamInterface<OverflowCase>
{
};

// The chunk holds what Begin asked for; a mesh that would write past it is
// left out whole (AddressSanitizer watches the rest).
TEST_P(BatchLimits, AMeshThatWouldPassTheChunkIsNotAppended)
{
    const OverflowCase& c = GetParam();
    MeshData mesh(3);
    Begin(c.topology, c.maxVertices, c.maxIndices);
    for (int i = 0; i < c.meshes; ++i)
        Add(mesh, c.indices);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().batching.batchedCalls, static_cast<int32_t>(c.meshesKept));
    EXPECT_EQ(Chunk().releasedIndices, c.indicesKept);
    EXPECT_EQ(Chunk().releasedVertices, 3 * c.meshesKept);
}

// With room for 7 vertices two meshes take 6 and a third would need 9; with room for 8 indices the
// third fails the same way. For strips the second mesh brings the total to 4 + 6 = 10, so a limit
// of 9 keeps one mesh and a limit of 10 keeps two.
INSTANTIATE_TEST_SUITE_P(DynamicBatching, BatchLimits,
                         ::testing::Values(OverflowCase{"Vertices", kPrimitiveTriangles, 7, 100, {0, 1, 2}, 3, 2, 6},
                                           OverflowCase{"Indices", kPrimitiveTriangles, 100, 8, {0, 1, 2}, 3, 2, 6},
                                           // 3 + 1 repeat, then 2 + 3 + 1: the joins count against the limit.
                                           OverflowCase{"StripJoins", kPrimitiveTriangleStrip, 100, 9, {0, 1, 2}, 3, 1, 4},
                                           OverflowCase{"StripJoinsFit", kPrimitiveTriangleStrip, 100, 10, {0, 1, 2}, 3, 2, 10}),
                         [](const ::testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

// Add and end are still called after the failed begin, because they must do nothing harmful when
// no batch is active: no draw reaches the device and no batch is counted.
TEST_F(DeviceBatchTest, WithoutAChunkNothingIsWrittenOrDrawn)
{
    device.failBufferWrites = true;
    MeshData mesh(3);
    Begin(kPrimitiveTriangles, 3, 3);
    EXPECT_FALSE(device.IsDynamicBatchActive());
    Add(mesh, {0, 1, 2});
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.LogOf({"DrawBuffers"}), std::vector<std::string>{});
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().batching.batches, 0);
}
} // namespace
