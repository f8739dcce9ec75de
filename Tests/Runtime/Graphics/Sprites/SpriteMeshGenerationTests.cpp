/*
 * Checks the sprite mesh generator at two levels. The first tests call the layout and counting
 * functions directly on plain inputs, so patch positions and vertex counts can be compared with no
 * mesh or job involved. The later ones run the whole generation on a sprite of one by one unit,
 * wait for its fence, and read positions, UVs and indices back out of the shared mesh. They cover
 * sliced, continuous and adaptive tiling, and the single quad the generator falls back to when the
 * size gives no patch, too much geometry or a corner that is not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"

namespace
{
using SpriteMeshGenerationTest = SpriteTest;

// Builds a layout input with the pivot at the lower left and the sliced mode unless told
// otherwise. A draw mode of 1 slices and 2 tiles. In the borders, x and z are the left and right
// widths, in the same units as the rectangle.
SpriteMeshLayoutInput Input(Vector2f rect, Vector4f borders, Vector2f size, int32_t drawMode = 1, bool adaptive = false, float threshold = 0.5f,
                            Vector2f pivot = Vector2f(0, 0))
{
    return SpriteMeshLayoutInput{rect, borders, pivot, size, drawMode, adaptive, threshold};
}

// One layout input with the patch count and the geometry totals it must give. The name goes into
// the failure trace, as the counts alone would not tell which row failed.
struct CountCase
{
    const char* name;
    SpriteMeshLayoutInput input;
    int32_t patches;
    uint32_t vertices, indices;
};

TEST_F(SpriteMeshGenerationTest, PatchesAndGeometryFollowTheBordersSizeAndTiling)
{
    // A quad costs 4 vertices and 6 indices, so the totals follow from the number of tiles.
    // Continuous tiling of 2.5 needs three quads, the last one cut: 12 and 18. Adaptive tiling of
    // 2.3 compares the remainder 0.3 with the threshold: below 0.5 it keeps two tiles, above 0.2
    // it adds a third. A ratio of 0.4 still gives one tile, and tiles do not add patches.
    const CountCase cases[] = {
        {"sliced without borders", Input({1, 1}, {0, 0, 0, 0}, {2, 1}), 1, 4, 6},
        {"sliced nine patches", Input({1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}, {2, 2}), 9, 36, 54},
        {"borders wider than the size drop the centre", Input({3, 1}, {1, 0, 1, 0}, {1, 1}), 2, 8, 12},
        {"tiled continuous 2.5 across", Input({1, 1}, {0, 0, 0, 0}, {2.5f, 1}, 2), 1, 12, 18},
        {"tiled adaptive 2.3 threshold 0.5", Input({1, 1}, {0, 0, 0, 0}, {2.3f, 1}, 2, true, 0.5f), 1, 8, 12},
        {"tiled adaptive 2.3 threshold 0.2", Input({1, 1}, {0, 0, 0, 0}, {2.3f, 1}, 2, true, 0.2f), 1, 12, 18},
        {"tiled adaptive ratio 0.4", Input({1, 1}, {0, 0, 0, 0}, {0.4f, 1}, 2, true, 0.5f), 1, 4, 6},
        {"zero width", Input({1, 1}, {0, 0, 0, 0}, {0, 1}), 0, 0, 0},
        {"negative width", Input({1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}, {-2, 2}), 9, 36, 54},
    };
    for (const CountCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three columns by three rows is the largest layout, so nine entries are enough for any
        // input.
        SpriteMeshPatch patches[9];
        const int32_t count = LayOutSpriteMeshPatches(c.input, patches);
        EXPECT_EQ(count, c.patches);
        uint32_t vertices = 0, indices = 0;
        // Counting reads the patches the layout has just filled, so it has to come second and with
        // the same input.
        CountSpriteMeshGeometry(c.input, patches, count, vertices, indices);
        EXPECT_EQ(vertices, c.vertices);
        EXPECT_EQ(indices, c.indices);
    }
}

TEST_F(SpriteMeshGenerationTest, NinePatchesKeepTheirCornersAndStretchTheRest)
{
    SpriteMeshPatch patches[9];
    ASSERT_EQ(LayOutSpriteMeshPatches(Input({1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}, {2, 2}), patches), 9);
    EXPECT_EQ(patches[0].destinationSize, Vector2f(0.25f, 0.25f));
    // The middle column takes what the two borders leave: 2 - 0.25 - 0.25 = 1.5 in the mesh,
    // against 1 - 0.25 - 0.25 = 0.5 in the source.
    EXPECT_EQ(patches[1].destinationSize, Vector2f(1.5f, 0.25f));
    EXPECT_EQ(patches[4].destinationSize, Vector2f(1.5f, 1.5f));
    EXPECT_EQ(patches[4].sourceSize, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(patches[8].destinationPosition, Vector2f(1.75f, 1.75f));
    EXPECT_EQ(patches[8].sourcePosition, Vector2f(0.75f, 0.75f));
    EXPECT_EQ(patches[8].index, 8);

    // Scaled borders: the right column starts at 0.5.
    ASSERT_EQ(LayOutSpriteMeshPatches(Input({3, 1}, {1, 0, 1, 0}, {1, 1}), patches), 2);
    // The borders ask for 1 + 1 across a width of 1, so both are halved and nothing is left for
    // the centre. The source is not scaled: the right column still starts at 3 - 1 = 2. The index
    // is row times 3 plus column, which is why the two surviving patches carry 3 and 5 while
    // sitting at 0 and 1 in the array.
    EXPECT_EQ(patches[0].destinationSize.x, 0.5f);
    EXPECT_EQ(patches[0].index, 3) << "the middle row";
    EXPECT_EQ(patches[1].index, 5);
    EXPECT_EQ(patches[1].destinationPosition.x, 0.5f);
    EXPECT_EQ(patches[1].sourcePosition.x, 2.0f);

    // A negative width: the same patches in the same order over [o + s, o].
    SpriteMeshPatch negative[9];
    // The origin is minus pivot times size, so 0.5 and -2 put it at 1 and the range is -1 to 1.
    // The right column then starts at 1 - 0.25 = 0.75 and keeps its positive width.
    ASSERT_EQ(LayOutSpriteMeshPatches(Input({1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}, {-2, 2}, 1, false, 0.5f, {0.5f, 0}), negative), 9);
    EXPECT_EQ(negative[0].destinationPosition, Vector2f(-1, 0));
    EXPECT_EQ(negative[2].destinationPosition, Vector2f(0.75f, 0));
    EXPECT_EQ(negative[2].sourcePosition, Vector2f(0.75f, 0));
    EXPECT_EQ(negative[2].destinationSize, Vector2f(0.25f, 0.25f));
}

// The generation on a sprite of a 100 x 100 pixel rectangle of a 100 x 100
// texture, UVs over the whole texture.
class SpriteMeshJobTest : public SpriteTest
{
protected:
    SpriteMeshJobTest()
    {
        sprite.m_Rect = Rectf(0, 0, 100, 100);
        sprite.GetRenderData().texture = NewTexture(100, 100);
        sprite.GetRenderData().textureRect = Rectf(0, 0, 100, 100);
        sprite.GetRenderData().uvTransform = Vector4f(100, 0, 100, 0);
    }
    // Drops the reference that came with creating the mesh, the last one once a job has given back
    // its own.
    ~SpriteMeshJobTest() override { mesh->Release(); }

    // Runs one generation to its end. The result tells whether a job was scheduled; on false the
    // mesh holds the fallback quad instead.
    bool Generate(const Vector2f& size, int32_t drawMode, bool adaptive = false, float threshold = 0.5f)
    {
        // The job gives up one reference when it is done, so one is added for it here. Without it
        // the fixture's own reference would go and the mesh would be gone before the checks.
        mesh->AddRef();
        const bool scheduled = GenerateNineSliceSpriteMesh(fence, mesh, size, drawMode, adaptive, sprite, threshold);
        // The mesh may still be being written until the fence is reached, so nothing may read it
        // earlier.
        SyncFence(fence);
        return scheduled;
    }
    Vector2f Position(uint32_t vertex) const
    {
        Vector3f p;
        // Vertex channels are raw bytes inside a stream, so the value is copied out instead of
        // being read through a cast pointer. All three floats are copied, and z is then dropped.
        std::memcpy(&p, mesh->m_VertexData.GetChannelData(kShaderChannelVertex, vertex).pointer, sizeof(p));
        return Vector2f(p.x, p.y);
    }
    Vector2f UV(uint32_t vertex) const
    {
        Vector2f uv;
        std::memcpy(&uv, mesh->m_VertexData.GetChannelData(kShaderChannelTexCoord0, vertex).pointer, sizeof(uv));
        return uv;
    }
    std::vector<uint16_t> Indices() const { return std::vector<uint16_t>(mesh->GetIndices(), mesh->GetIndices() + mesh->GetIndexCount()); }

    Sprite& sprite = NewSprite();
    SharedMeshData* mesh = SharedMeshData::Create(kMemVertexData);
    JobFence fence;
};

// Compares with a tolerance, since sizes such as 2.3 have no exact float value and the corners
// come from arithmetic on them.
void ExpectNear(const Vector2f& actual, const Vector2f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST_F(SpriteMeshJobTest, ASlicedMeshWithoutBordersIsOneQuadOverTheSize)
{
    sprite.m_Pivot = Vector2f(0.5f, 0.5f);
    // The offsets of 50 pixels match the centred pivot: the source runs from -0.5 to 0.5, and -0.5
    // * 100 + 50 = 0 while 0.5 * 100 + 50 = 100, so the UVs go from 0 to 1 however far the quad is
    // stretched.
    sprite.GetRenderData().uvTransform = Vector4f(100, 50, 100, 50);
    ASSERT_TRUE(Generate(Vector2f(2, 1), 1));
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    ASSERT_EQ(mesh->m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh->m_SubMeshes[0].vertexCount, 4u);
    ExpectNear(Position(0), Vector2f(-1, -0.5f));
    ExpectNear(Position(2), Vector2f(1, 0.5f));
    ExpectNear(UV(0), Vector2f(0, 0));
    ExpectNear(UV(2), Vector2f(1, 1));
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(mesh->GetRefCount(), 1) << "the job released its reference";
}

TEST_F(SpriteMeshJobTest, TheLastContinuousTileIsCutNotSqueezed)
{
    ASSERT_TRUE(Generate(Vector2f(2.5f, 1), 2));
    ASSERT_EQ(mesh->GetVertexCount(), 12u);
    // The third tile owns vertices 8 to 11. It starts at 2 and has half a unit left, so its right
    // edge, vertices 9 and 10, stops at 2.5 with u at 0.5.
    ExpectNear(Position(8), Vector2f(2, 0));
    ExpectNear(Position(9), Vector2f(2.5f, 0));
    ExpectNear(UV(9), Vector2f(0.5f, 0));
    ExpectNear(UV(10), Vector2f(0.5f, 1));
}

TEST_F(SpriteMeshJobTest, AdaptiveTilesAreWholeAndStretched)
{
    ASSERT_TRUE(Generate(Vector2f(2.3f, 1), 2, true, 0.5f));
    ASSERT_EQ(mesh->GetVertexCount(), 8u);
    // The remainder 0.3 is below the threshold, so two tiles share the width: 2.3 / 2 = 1.15.
    // Vertex 1 ends the first tile and vertex 5 the second, and u reaches 1 because no tile is
    // cut.
    ExpectNear(Position(1), Vector2f(1.15f, 0));
    ExpectNear(UV(1), Vector2f(1, 0));
    ExpectNear(Position(5), Vector2f(2.3f, 0));
}

TEST_F(SpriteMeshJobTest, TooMuchGeometryFallsBackToOneQuad)
{
    // 4 vertices per tile of the 1 x 1 unit sprite: 16383 tiles need 65532
    // vertices, 16384 need 65536.
    sprite.m_Pivot = Vector2f(0, 0);
    struct Case
    {
        float width;
        bool scheduled;
        uint32_t vertices;
    };
    // The order matters: the checks after the loop read the mesh left by the last case, the one
    // that falls back.
    for (const Case& c : {Case{16383.0f, true, 65532}, Case{16384.0f, false, 4}})
    {
        log.Clear();
        EXPECT_EQ(Generate(Vector2f(c.width, 1), 2), c.scheduled) << c.width;
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(log.CountContaining("Cannot generate 9 slice most likely because the size is too big. Requires 65536 vertices and 98304 indices"),
                  c.scheduled ? 0u : 1u);
    }
    // The fallback spans the whole size.
    ExpectNear(Position(2), Vector2f(16384, 1));
    ExpectNear(UV(2), Vector2f(1, 1));
    // The fallback lists its triangles in another order than a generated quad, which is 0 2 1 0 3
    // 2, so this also shows which path wrote the mesh.
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 1, 3, 1, 2, 3}));
}

TEST(SpriteMeshLimits, IndicesStayWithinSixteenBitsWithTheLastValueFree)
{
    // Both limits are checked from either side: 65534 vertices pass and 65535 do not, 196604
    // indices pass and 3 * 65535 = 196605 do not. A count of zero on either side is refused, but
    // the counts need not form whole triangles, as one and one shows.
    EXPECT_TRUE(SpriteMeshFitsLimits(65534, 196604));
    EXPECT_FALSE(SpriteMeshFitsLimits(65535, 6));
    EXPECT_FALSE(SpriteMeshFitsLimits(4, 196605));
    EXPECT_FALSE(SpriteMeshFitsLimits(0, 6));
    EXPECT_FALSE(SpriteMeshFitsLimits(4, 0));
    EXPECT_TRUE(SpriteMeshFitsLimits(1, 1));
}

TEST_F(SpriteMeshJobTest, NoPatchGivesASilentCollapsedQuad)
{
    sprite.m_Pivot = Vector2f(0.5f, 0.5f);
    log.Clear();
    // A zero width gives no patches at all, so no job runs. Unlike a size that is too big, this is
    // an ordinary state and must not log. The quad has no width but keeps its height around the
    // pivot.
    EXPECT_FALSE(Generate(Vector2f(0, 1), 1));
    EXPECT_EQ(log.Entries().size(), 0u);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    ExpectNear(Position(0), Vector2f(0, -0.5f));
    ExpectNear(Position(2), Vector2f(0, 0.5f));
}

TEST_F(SpriteMeshJobTest, AZeroSizeRectangleFallsBackAtItsPivot)
{
    sprite.m_Rect = Rectf(0, 0, 0, 0);
    sprite.m_Pivot = Vector2f(0.5f, 0.5f);
    EXPECT_FALSE(Generate(Vector2f(2, 2), 1));
    // The corners come from the requested size and the pivot alone: -0.5 * 2 = -1 up to 1. The
    // empty rectangle must not be divided by.
    ExpectNear(Position(0), Vector2f(-1, -1));
    ExpectNear(Position(2), Vector2f(1, 1));
}

TEST_F(SpriteMeshJobTest, NonFiniteSizesCollapseThatSideInsteadOfGivingNonFiniteCorners)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    sprite.m_Pivot = Vector2f(0.5f, 0.5f);
    struct Case
    {
        const char* name;
        Vector2f size;
        int32_t drawMode;
        Vector2f lowCorner, highCorner;  // vertices 0 and 2
    };
    const Case cases[] = {
        {"NaN width, sliced", Vector2f(nan, 2), 1, Vector2f(0, -1), Vector2f(0, 1)},
        {"NaN height, tiled", Vector2f(2, nan), 2, Vector2f(-1, 0), Vector2f(1, 0)},
        {"infinite width, tiled", Vector2f(inf, 2), 2, Vector2f(0, -1), Vector2f(0, 1)},
        {"minus infinite height, sliced", Vector2f(2, -inf), 1, Vector2f(-1, 0), Vector2f(1, 0)},
        {"both NaN", Vector2f(nan, nan), 1, Vector2f(0, 0), Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Generate(c.size, c.drawMode);
        // The reads below index four vertices, so a wrong count has to end the test here.
        ASSERT_EQ(mesh->GetVertexCount(), 4u) << c.name;
        for (uint32_t v = 0; v < 4; ++v)
        {
            EXPECT_TRUE(std::isfinite(Position(v).x) && std::isfinite(Position(v).y)) << c.name << ", vertex " << v;
            EXPECT_TRUE(std::isfinite(UV(v).x) && std::isfinite(UV(v).y)) << c.name << ", vertex " << v;
        }
        ExpectNear(Position(0), c.lowCorner);
        ExpectNear(Position(2), c.highCorner);
        EXPECT_EQ(log.Entries().size(), 0u) << c.name;
    }
}
} // namespace
