/*
 * Runs canvas batching on short lists of quads and checks what is joined, what is dropped and what
 * splits a draw call. Batcher turns each quad into a render instruction, builds an element from it
 * if it can be drawn, sorts the elements and makes draw calls and batches from the sorted list.
 * The parameterised cases only count the results, and a separate test reads the properties of a
 * joined draw call. The remaining tests call the break-reason and bucket-size functions directly.
 */
#include <vector>

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasPropertyNames.h"
#include "Tests/Runtime/UI/UITestSupport.h"

using namespace UI;

namespace
{
// Only the difference between the two numbers matters here; whether a material still exists is
// told separately by Quad::live.
constexpr int32_t kA = 101;
constexpr int32_t kB = 102;

// The cases fill this by position, so the order of the fields matters: {kMiddle, 0, 1, 1, true,
// true} is a live marker with no material. A field inserted in the middle would shift the values
// after it.
struct Quad
{
    Rectf rect;
    int32_t material = kA;
    float alpha = 1.0f;
    float groupAlpha = 1.0f;
    bool live = true;
    bool marker = false;
    int32_t alphaTexture = 0;
    bool clipping = false;
    // Given as x, y, width and height; the property sheet receives it as two corners.
    Vector4f clip{0, 0, 0, 0};
};

struct BatchCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::vector<Quad> quads;
    bool screenSpace;
    int drawCalls;
    int batches;
};

// The three steps of the jobs, in order, on this thread.
class Batcher
{
public:
    explicit Batcher(const std::vector<Quad>& quads, bool screenSpace)
    {
        GetCanvasPropertyNames();
        for (size_t i = 0; i < quads.size(); ++i)
        {
            const Quad& q = quads[i];
            RenderInstruction instruction;
            instruction.Initialize(static_cast<int32_t>(i));
            instruction.localAABB = MinMaxAABB(Vector3f(q.rect.x, q.rect.y, 0), Vector3f(q.rect.x + q.rect.width, q.rect.y + q.rect.height, 0));
            instruction.UpdateCanvasBounds();
            instruction.color.a = q.alpha;
            instruction.groupAlpha = q.groupAlpha;
            instruction.nestedCanvas = q.marker ? 1 : 0;
            if (!q.marker)
            {
                instruction.meshData = MakeQuadMeshData(q.rect);
                instruction.materials[0] = q.material;
                instruction.subMeshCount = 1;
                instruction.subMeshes[0] = {AABB(instruction.localAABB), 0, 6, 0, 0, 4};
                instruction.liveMaterials = q.live ? 1 : 0;
                instruction.alphaTexture = q.alphaTexture;
                instruction.rectClipping = q.clipping ? 1 : 0;
                instruction.clipRect = q.clip;
            }
            CanvasElement element;
            if (BuildCanvasElement(instruction, 0, screenSpace, element))
            {
                // Counts only the elements that were kept, so it equals the position in
                // `elements`. When the first of two quads is dropped, the second gets index 0.
                element.index = static_cast<int32_t>(elements.size());
                elements.push_back(element);
            }
            // Runs for dropped quads too, so their meshes are not leaked. The records release
            // meshes of their own in the destructor.
            instruction.ReleaseMeshData();
        }
        // The steps below write through raw pointers, so each output array gets its full size
        // before its data pointer is passed.
        sorted.resize(elements.size());
        SortCanvasRenderersForBatching(elements.data(), static_cast<int32_t>(elements.size()), sorted.data(), 120);
        records.resize(sorted.size());
        BuildCanvasBatches(data, sorted.data(), records.data(), static_cast<int32_t>(sorted.size()), 1, 1, 1, 1, false);
    }
    ~Batcher()
    {
        // Only valid records have a mesh to give back; the others are skipped because their mesh
        // pointer need not be set.
        for (CanvasDrawRecord& record : records)
            if (record.valid != 0)
                record.meshData->Release();
        ReleaseCanvasBatchData(data);
    }

    std::vector<CanvasElement> elements;
    std::vector<CanvasElement> sorted;
    std::vector<CanvasDrawRecord> records;
    CanvasBatchData data;
};

class CanvasBatching : public ::testing::TestWithParam<BatchCase>
{
};

TEST_P(CanvasBatching, DrawCallsAndBatches)
{
    const BatchCase& c = GetParam();
    Batcher batcher(c.quads, c.screenSpace);
    EXPECT_EQ(batcher.data.drawCallCount, c.drawCalls);
    EXPECT_EQ(batcher.data.batchCount, c.batches);
}

// Ten units wide with gaps of ten, so none of the three overlaps another.
const Rectf kLeft(0, 0, 10, 10);
const Rectf kMiddle(20, 0, 10, 10);
const Rectf kRight(40, 0, 10, 10);

// Sorting may bring equal materials together only if nothing overlapping lies between: apart, A B
// A becomes A A B with two draw calls, but in the overlapping case the last A covers x 12 to 22
// and B ends at 15, so all three stay separate. A nested canvas takes a batch of its own without a
// draw call, hence two calls and three batches. Clip rectangles 0.0000005 apart still share a
// call, while 0.00001 apart makes two calls inside one batch.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasBatching,
    ::testing::Values(BatchCase{"ABANotOverlapping", {{kLeft, kA}, {kMiddle, kB}, {kRight, kA}}, true, 2, 2},
                      BatchCase{"ABAEachOverlappingTheLast", {{Rectf(0, 0, 10, 10), kA}, {Rectf(5, 0, 10, 10), kB}, {Rectf(12, 0, 10, 10), kA}}, true, 3, 3},
                      BatchCase{"ANestedCanvasSplitsOneMaterial", {{kLeft, kA}, {kMiddle, 0, 1, 1, true, true}, {kRight, kA}}, true, 2, 3},
                      BatchCase{"AlphaZeroDrops", {{kLeft, kA, 0.0f}, {kMiddle, kA}}, true, 1, 1},
                      BatchCase{"GroupAlphaZeroDrops", {{kLeft, kA, 1.0f, 0.0f}}, true, 0, 0},
                      BatchCase{"ADestroyedMaterialDrops", {{kLeft, kA, 1.0f, 1.0f, false}}, true, 0, 0},
                      BatchCase{"ZeroWidthDropsInScreenSpace", {{Rectf(0, 0, 0, 10), kA}}, true, 0, 0},
                      BatchCase{"ZeroWidthDrawsInAWorldCanvas", {{Rectf(0, 0, 0, 10), kA}}, false, 1, 1},
                      BatchCase{"ClipRectsCloserThanTheToleranceShare",
                                {{kLeft, kA, 1, 1, true, false, 0, true, {0, 0, 1, 1}}, {kMiddle, kA, 1, 1, true, false, 0, true, {0.0000005f, 0, 1, 1}}},
                                true, 1, 1},
                      BatchCase{"ClipRectsFartherApartSplit",
                                {{kLeft, kA, 1, 1, true, false, 0, true, {0, 0, 1, 1}}, {kMiddle, kA, 1, 1, true, false, 0, true, {0.00001f, 0, 1, 1}}},
                                true, 2, 1},
                      BatchCase{"AlphaTexturesAloneShare", {{kLeft, kA, 1, 1, true, false, 5}, {kMiddle, kA, 1, 1, true, false, 6}}, true, 1, 1}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

TEST(CanvasBatchingSheets, TheFirstElementGivesTheDrawCallsProperties)
{
    // The quads differ only in their alpha texture, 5 and 6, which does not split them. The joined
    // call has 2 * 6 indices and 2 * 4 vertices and keeps texture 5.
    Batcher batcher({{kLeft, kA, 1, 1, true, false, 5, true, {1, 2, 3, 4}}, {kMiddle, kA, 1, 1, true, false, 6, true, {1, 2, 3, 4}}}, true);
    ASSERT_EQ(batcher.data.drawCallCount, 1);
    const CanvasDrawCall& call = batcher.data.drawCalls[0];
    EXPECT_EQ(call.range.firstIndexByte, 0u);
    EXPECT_EQ(call.range.indexCount, 12u);
    EXPECT_EQ(call.range.vertexCount, 8u);
    EXPECT_EQ(call.range.baseVertex, 0);
    const CanvasPropertyNames& names = GetCanvasPropertyNames();
    const ShaderPropertySheet& sheet = *call.properties;
    EXPECT_EQ(sheet.GetPropertyCount(), 6);
    const int32_t alpha = sheet.FindPropertyIndex(names.alphaTex, PropertyKind::Texture);
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(sheet.GetTextureValueAt(static_cast<int32_t>(sheet.GetValueOffset(alpha))).textureID, 5u);
    const int32_t clip = sheet.FindPropertyIndex(names.clipRect, PropertyKind::Vector);
    ASSERT_GE(clip, 0);
    const Vector4f rect = sheet.GetVector(clip);
    // The corners come from position plus size: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(rect, Vector4f(1, 2, 4, 6));
    // The records point their indices at the draw call's first vertex.
    EXPECT_EQ(batcher.records[1].drawCallFirstVertex, 0);
}

TEST(CanvasBatchingBreaks, ReasonsBetweenTwoElements)
{
    // Value-initialised, so the fields not set here are equal in both elements and add no reason.
    CanvasElement a{};
    a.flat = 1;
    a.material = kA;
    CanvasElement b = a;
    EXPECT_EQ(GetBreakReason(a, a), kBreakNone);
    EXPECT_EQ(GetBreakReason(a, b), kBreakNone);
    b.flat = 0;
    b.material = kB;
    b.mainTexture = 3;
    // The reasons are flags, and each difference is reported, not just the first one found.
    EXPECT_EQ(GetBreakReason(a, b), kBreakNotFlat | kBreakMaterial | kBreakMainTexture);
    a.flat = 0;
    EXPECT_EQ(GetBreakReason(a, a), kBreakNone);  // itself, even when not flat
}

TEST(CanvasBatchingBuckets, SizeFromTheBoundsAndTheCanvasRectangle)
{
    // 1000 * 0.1 gives 100. Without elements or with empty bounds the size falls back to 120, and
    // a larger minimum, 300 here, wins over the computed size.
    const MinMaxAABB bounds(Vector3f(0, 0, 0), Vector3f(1000, 500, 0));
    EXPECT_EQ(ComputeCanvasBucketSize(bounds, 3, 0.1f, 1), 100);
    EXPECT_EQ(ComputeCanvasBucketSize(bounds, 0, 0.1f, 1), 120);
    EXPECT_EQ(ComputeCanvasBucketSize(MinMaxAABB(), 3, 0.1f, 1), 120);
    EXPECT_EQ(ComputeCanvasBucketSize(bounds, 3, 0.1f, 300), 300);
    EXPECT_EQ(ComputeMinimumBucketSize(800, 600, 0.1f, true), 80);
    // An empty canvas rectangle still gives 1, so the minimum does not become zero.
    EXPECT_EQ(ComputeMinimumBucketSize(0, 0, 0.1f, true), 1);
    EXPECT_EQ(ComputeMinimumBucketSize(800, 600, 0.1f, false), 120);
}
} // namespace
