/*
 * Checks the meshes, layout sizes and hit tests of the UI image in its plain, nine-slice, tiled
 * and filled modes. A typical case makes a sprite, adds an image of a known size, sets its
 * properties and compares the vertices from Populate with numbers worked out by hand. Quads come
 * as four vertices from the bottom left clockwise, so the first and third give a quad's extent.
 * Cases that depend on logging clear the log just before the call they measure, and the canvas
 * pass is run only where the rebuild itself is under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Scripts/Engine/Behaviour.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/Core/Image.h"
#include "Tests/Scripts/UI/Core/ImageTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// Adds image-specific helpers to the fixture. Unless a case changes the canvas, it has 100
// reference pixels per unit, so the default sprite of 100 pixels per unit shows one pixel as one
// unit and sizes in pixels can be read as sizes in units.
class ImageElement : public ImageTest
{
protected:
    // An image of the sprite, width by height units, centred on the canvas.
    Image_t* AddImage(Sprite* sprite, float width, float height, int32_t drawMode = kPlainDraw)
    {
        auto* image = static_cast<Image_t*>(AddGraphic(vurdel::ClassOf<Image_t>(), width, height));
        if (sprite != nullptr)
            Image_set_sprite(image, Managed(*sprite));
        Image_set_drawMode(image, drawMode);
        return image;
    }
    // A sprite over a whole texture of size x size pixels (a power of two:
    // the recording device pads other sizes), clamped.
    Sprite& WholeSprite(int size, const Vector4f& border = Vector4f(0, 0, 0, 0), float pixelsPerUnit = 100.0f)
    {
        Texture2D& texture = MakeTexture(size, size, 1);
        return MakeSprite(texture, Rectf(0, 0, static_cast<float>(size), static_cast<float>(size)), border, pixelsPerUnit);
    }
    size_t ErrorsContaining(const char* text) const { return log.CountContaining(text); }
    // The image's own layout getter of that name.
    template <typename Result = float>
    static Result Reported(Image_t* image, const char* getter)
    {
        // The method is looked up by name with no parameters and its body is called through a cast
        // pointer. Nothing checks that cast, so Result must be the getter's real return type, as
        // with int32_t for get_providerPriority, and the name must exist because the lookup's
        // result is dereferenced at once.
        return reinterpret_cast<Result (*)(Image_t*)>(vurdel::FindMethod(vurdel::ClassOf<Image_t>(), getter, 0)->body)(image);
    }

    // Tolerance for both positions in units and UVs. Values that involve no rounding are compared
    // exactly instead.
    static constexpr float kNear = 1e-4f;
};

TEST_F(ImageElement, TheFillSettersClampTheFractionAndANewShapeRestartsTheFill)
{
    Image_t* image = AddImage(nullptr, 10, 10);
    struct Case
    {
        float set;
        float stored;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}})
    {
        Image_set_fillFraction(image, c.set);
        EXPECT_EQ(image->m_FillFraction, c.stored) << c.set;
    }

    // A new image already has the kSweep360 shape, so setting it again is no change and start 2
    // survives. Going to kSweep90 is a real change and puts the start back to 0, since a start
    // only has meaning within its shape.
    Image_set_fillStart(image, 2);
    Image_set_fillShape(image, kSweep360);
    EXPECT_EQ(image->m_FillStart, 2) << "the same shape again keeps the start";
    Image_set_fillShape(image, kSweep90);
    EXPECT_EQ(image->m_FillStart, 0);
}

TEST_F(ImageElement, LoadedFillSettingsOutsideTheirShapesRangeAreRepaired)
{
    Image_t* image = AddImage(nullptr, 10, 10);
    struct Case
    {
        int32_t shape, start, repaired;
        float fraction, repairedFraction;
    };
    // Linear shapes have starts 0 and 1, sweeps have 0 to 3. A start outside its range becomes 0,
    // not the nearest valid one: kLinearX with 2 gives 0, not 1. The fraction is clamped on its
    // own, so kSweep360 with start 3 and fraction 7 keeps the start and stores 1.
    const Case cases[] = {
        {kLinearX, 2, 0, 0.5f, 0.5f},  {kLinearY, 1, 1, 0.5f, 0.5f},  {kSweep360, 2, 2, 0.5f, 0.5f},
        {kSweep90, 4, 0, 0.5f, 0.5f},  {kSweep180, -1, 0, 0.5f, 0.5f}, {kSweep360, 3, 3, 7.0f, 1.0f},
        {kLinearX, -1, 0, -2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The fields are written directly, as loading would fill them. The setters would clamp the
        // fraction and reset the start before the repair could be seen.
        image->m_FillShape = c.shape;
        image->m_FillStart = c.start;
        image->m_FillFraction = c.fraction;
        Image_OnAfterDeserialize(image);
        EXPECT_EQ(image->m_FillStart, c.repaired) << "shape " << c.shape << ", start " << c.start;
        EXPECT_EQ(image->m_FillFraction, c.repairedFraction) << "shape " << c.shape;
    }
}

TEST_F(ImageElement, AFillBelowATenthOfAPercentDrawsNothing)
{
    Sprite& sprite = WholeSprite(4);
    for (int32_t shape : {kLinearX, kLinearY, kSweep90, kSweep180, kSweep360})
    {
        Image_t* image = AddImage(&sprite, 100, 50, kFillDraw);
        Image_set_fillShape(image, shape);
        // 0.0005 is within the setter's range and is stored as it is; it is the mesh builder that
        // drops it. The full fill below shows that the same image does draw, as one quad.
        Image_set_fillFraction(image, 0.0005f);
        EXPECT_TRUE(Populate(image).empty()) << "shape " << shape;
        Image_set_fillFraction(image, 1.0f);
        EXPECT_EQ(Populate(image).size(), 4u) << "shape " << shape << " full";
    }
}

// 100 by 50 units centred: corners (-50, -25), (-50, 25), (50, 25), (50, -25).
TEST_F(ImageElement, AnAlmostFullQuarterSweepIsWholeOneWayAndCutTheOther)
{
    Sprite& sprite = WholeSprite(4);
    // The order of a quad's corners: bottom left, top left, top right, bottom right. Other cases
    // rely on it when they take vertex 0 and vertex 2 as opposite corners.
    const Vertex whole[4] = {{-50, -25, 0, 0}, {-50, 25, 0, 1}, {50, 25, 1, 1}, {50, -25, 1, 0}};
    // Clockwise about the bottom left corner, the bottom right corner rises
    // by tan(0.0005 x 90 degrees) of the height.
    const float sliver = std::tan(0.0005f * 1.5707964f);
    struct Case
    {
        bool clockwise;
        float lastY, lastV;
    };
    // The same fraction gives two results: counter-clockwise it counts as full and the quad stays
    // whole, clockwise the last corner is still moved, and its V moves by the same share as its
    // height.
    for (const Case& c : {Case{false, -25.0f, 0.0f}, Case{true, -25.0f + 50.0f * sliver, sliver}})
    {
        Image_t* image = AddImage(&sprite, 100, 50, kFillDraw);
        Image_set_fillShape(image, kSweep90);
        Image_set_sweepClockwise(image, c.clockwise);
        Image_set_fillFraction(image, 0.9995f);
        const std::vector<Vertex> vertices = Populate(image);
        ASSERT_EQ(vertices.size(), 4u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(vertices[i].x, whole[i].x) << i;
            EXPECT_EQ(vertices[i].y, whole[i].y) << i;
            EXPECT_EQ(vertices[i].u, whole[i].u) << i;
            EXPECT_EQ(vertices[i].v, whole[i].v) << i;
        }
        EXPECT_EQ(vertices[3].x, 50.0f);
        EXPECT_NEAR(vertices[3].y, c.lastY, kNear) << (c.clockwise ? "clockwise" : "counter-clockwise");
        EXPECT_NEAR(vertices[3].v, c.lastV, kNear);
        if (c.clockwise)
            EXPECT_GT(vertices[3].y, -25.0f) << "a sliver is cut";
    }
}

// A full sweep from the bottom over half a turn covers the left half going
// clockwise and the right half the other way, in whole quarters.
TEST_F(ImageElement, AFullSweepFillsWholeQuartersOnTheSideItTurnsTo)
{
    Sprite& sprite = WholeSprite(4);
    struct Case
    {
        bool clockwise;
        float fraction;
        size_t quarters;
        float xMin, xMax;
    };
    // Each filled quarter is a quad of its own and an empty one adds no vertices, so half a turn
    // gives 8 vertices. Three quarters counter-clockwise cover the right half and then one quarter
    // on the left, which is why that case spans the full width.
    const Case cases[] = {
        {true, 0.5f, 2, -50.0f, 0.0f},
        {false, 0.5f, 2, 0.0f, 50.0f},
        {true, 0.25f, 1, -50.0f, 0.0f},
        {false, 0.75f, 3, -50.0f, 50.0f},
    };
    for (const Case& c : cases)
    {
        // Neither shape nor start is set: the case relies on a new image being a kSweep360 that
        // starts at 0, the bottom.
        Image_t* image = AddImage(&sprite, 100, 50, kFillDraw);
        Image_set_sweepClockwise(image, c.clockwise);
        Image_set_fillFraction(image, c.fraction);
        const std::vector<Vertex> vertices = Populate(image);
        ASSERT_EQ(vertices.size(), c.quarters * 4) << (c.clockwise ? "clockwise " : "counter-clockwise ") << c.fraction;
        float xMin = 1e9f, xMax = -1e9f;
        for (const Vertex& v : vertices)
        {
            xMin = std::min(xMin, v.x);
            xMax = std::max(xMax, v.x);
        }
        EXPECT_EQ(xMin, c.xMin) << c.fraction;
        EXPECT_EQ(xMax, c.xMax) << c.fraction;
    }
}

// A start set through the property is not repaired (only loading repairs
// it): the sweep's corner index then fails the rebuild with the runtime's
// index error instead of reading past the corner arrays.
TEST_F(ImageElement, ASweepFromACornerThatIsNoneFailsWithAnIndexError)
{
    Sprite& sprite = WholeSprite(4);
    struct Case
    {
        int32_t shape, start;
    };
    for (const Case& c : {Case{kSweep90, 7}, Case{kSweep90, -1}, Case{kSweep180, -6}})
    {
        Image_t* image = AddImage(&sprite, 100, 50, kFillDraw);
        // The shape goes first, because changing it resets the start and would wipe out the bad
        // value set next.
        Image_set_fillShape(image, c.shape);
        Image_set_fillStart(image, c.start);
        // A partial fill, neither dropped as empty nor drawn as a whole quad, so the sweep has to
        // use its corner index.
        Image_set_fillFraction(image, 0.3f);
        try
        {
            Populate(image);
            // Reached only if Populate returns, so a missing exception is reported as a failure
            // and cannot pass unnoticed.
            ADD_FAILURE() << "shape " << c.shape << " start " << c.start << " built a mesh";
        }
        catch (const VurdelManagedException& failure)
        {
            EXPECT_STREQ(vurdel_class_get_name(vurdel_object_get_class(failure.GetException())), "IndexOutOfRangeException");
        }
        // Disabled so that a later canvas pass does not rebuild an image whose builder throws.
        Behaviour_set_enabled(image, false);
    }
}

// A 32-pixel sprite with 8-pixel borders, one pixel per unit.
TEST_F(ImageElement, NineSliceQuadsRunByColumnAndBordersWiderThanTheImageMeet)
{
    Sprite& sliced = WholeSprite(32, Vector4f(8, 8, 8, 8), 100.0f);
    struct Case
    {
        const char* what;
        float width;
        bool drawCenter;
        size_t quads;
        float columns[4];  // x edges, left to right
    };
    // At 10 units wide the two 8-unit borders need 16, so both shrink by 10/16 to 5 and meet at x
    // = 0. The middle column then has no width, yet its quads are still emitted and the count
    // stays 9.
    const Case cases[] = {
        {"wide", 64, true, 9, {-32, -24, 24, 32}},
        {"without its centre", 64, false, 8, {-32, -24, 24, 32}},
        {"narrower than both borders", 10, true, 9, {-5, 0, 0, 5}},
    };
    // 8/32 and 24/32 of the texture. Shrinking the borders on screen leaves these UVs alone, so
    // one table serves all the cases.
    const float uEdges[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Image_t* image = AddImage(&sliced, c.width, 40, kNineSliceDraw);
        Image_set_drawCenter(image, c.drawCenter);
        const std::vector<Vertex> vertices = Populate(image);
        ASSERT_EQ(vertices.size(), c.quads * 4);
        for (size_t q = 0; q < c.quads; ++q)
        {
            // Slots run up each column and then to the next, slot = column * 3 + row. Without the
            // centre, the quads from the fifth on move up one slot: q = 4 becomes slot 5, column 1
            // and row 2, the top of the middle column.
            const size_t slot = !c.drawCenter && q >= 4 ? q + 1 : q;  // the centre (slot 4) is left out
            const size_t column = slot / 3, row = slot % 3;
            EXPECT_NEAR(vertices[q * 4].x, c.columns[column], kNear) << "quad " << q;
            EXPECT_NEAR(vertices[q * 4 + 2].x, c.columns[column + 1], kNear) << "quad " << q;
            EXPECT_NEAR(vertices[q * 4].u, uEdges[column], kNear) << "quad " << q;
            EXPECT_NEAR(vertices[q * 4 + 2].u, uEdges[column + 1], kNear) << "quad " << q;
            const float rows[4] = {-20, -12, 12, 20};
            EXPECT_NEAR(vertices[q * 4].y, rows[row], kNear) << "quad " << q;
            EXPECT_NEAR(vertices[q * 4 + 1].y, rows[row + 1], kNear) << "quad " << q;
        }
    }
}

TEST_F(ImageElement, WithoutASpriteEveryModeDrawsTheRectsQuad)
{
    // Plain, nine-slice, tiled, filled, and no mode at all.
    for (int32_t drawMode : {0, 1, 2, 3, 9})
    {
        Image_t* image = AddImage(nullptr, 100, 50, drawMode);
        // A fill of 0 draws nothing when there is a sprite. Here the quad must still appear, in
        // the fill mode as well, because the missing sprite is handled before the mode counts.
        Image_set_fillFraction(image, 0.0f);
        const std::vector<Vertex> vertices = Populate(image);
        ASSERT_EQ(vertices.size(), 4u) << "mode " << drawMode;
        EXPECT_EQ(vertices[0].x, -50.0f);
        EXPECT_EQ(vertices[2].y, 25.0f);
        EXPECT_EQ(vertices[2].u, 1.0f);
    }
    Sprite& sprite = WholeSprite(4);
    EXPECT_TRUE(Populate(AddImage(&sprite, 100, 50, 9)).empty()) << "with a sprite, an unknown mode draws nothing";
}

TEST_F(ImageElement, ANineSliceSpriteWithoutBorderIsDrawnPlainIgnoringTheAspect)
{
    // A square sprite in a 100 by 50 image makes the aspect visible: stretched it spans x from -50
    // to 50, kept square it is held to the height of 50 and spans -25 to 25.
    Sprite& square = WholeSprite(4);
    Image_t* image = AddImage(&square, 100, 50, kNineSliceDraw);
    Image_set_keepAspect(image, true);
    const std::vector<Vertex> vertices = Populate(image);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].x, -50.0f);
    EXPECT_EQ(vertices[2].x, 50.0f);

    // The same image with the aspect flag still set, so the difference in width comes from the
    // draw mode alone.
    Image_set_drawMode(image, kPlainDraw);
    const std::vector<Vertex> kept = Populate(image);
    EXPECT_EQ(kept[0].x, -25.0f) << "a plain image keeps the square";
    EXPECT_EQ(kept[2].x, 25.0f);
}

// Tiles of 3 units (3 pixels at one pixel per unit) in a 16-pixel texture:
// the sprite's UVs span 3/16 of it.
TEST_F(ImageElement, TilesRepeatAcrossTheImageAndTheLastIsCutWithItsUV)
{
    constexpr float kSpriteU = 3.0f / 16.0f;
    struct Case
    {
        const char* what;
        int32_t wrapMode;
        bool drawCenter;
        size_t quads;
        float lastU;  // of the last quad's right edge
    };
    // 10 units hold three whole tiles and a third of one: -5 to -2, -2 to 1, 1 to 4, and 4 to 5.
    // The clamped texture needs a quad for each, the last ending at a third of the sprite's U,
    // 0.0625. The repeating one takes a single quad whose U runs on to 3/16 x 10/3 = 0.625. With
    // neither centre nor border there is nothing to draw.
    const Case cases[] = {
        {"a clamped texture, in quads", 1, true, 4, kSpriteU / 3.0f},
        {"a repeating texture, in one quad", 0, true, 1, kSpriteU * 10.0f / 3.0f},
        {"a repeating texture without its centre", 0, false, 0, 0.0f},
        {"a clamped texture without its centre or border", 1, false, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture2D& texture = MakeTexture(16, 16, c.wrapMode);
        Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 3, 3));
        Image_t* image = AddImage(&sprite, 10, 3, kTileDraw);
        Image_set_drawCenter(image, c.drawCenter);
        const std::vector<Vertex> vertices = Populate(image);
        ASSERT_EQ(vertices.size(), c.quads * 4);
        for (size_t q = 0; q < c.quads; ++q)
        {
            // The last quad ends at the image's edge and not at a full tile. With a single quad,
            // first and last are the same, so it must run from -5 to 5.
            const bool last = q + 1 == c.quads;
            EXPECT_NEAR(vertices[q * 4].x, -5.0f + 3.0f * static_cast<float>(q), kNear) << "quad " << q;
            EXPECT_NEAR(vertices[q * 4 + 2].x, last ? 5.0f : -2.0f + 3.0f * static_cast<float>(q), kNear) << "quad " << q;
            EXPECT_NEAR(vertices[q * 4 + 2].u, last ? c.lastU : kSpriteU, kNear) << "quad " << q;
            // The image is exactly one tile high, so V is never cut and ends at the sprite's own
            // edge in both wrap modes.
            EXPECT_NEAR(vertices[q * 4 + 2].v, kSpriteU, kNear) << "quad " << q;
        }
    }
}

// 200 by 200 one-unit tiles inside one-unit borders would take 202 x 202
// quads; the budget gives 125 by 125 tiles of 1.6 units.
TEST_F(ImageElement, TooManyTilesLogOneErrorAndGrowToFitOneMesh)
{
    Texture2D& texture = MakeTexture(4, 4, 1);
    // One-pixel borders leave a centre of 1 by 1, the tile that repeats over the 200 by 200 region
    // inside the border.
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 3, 3), Vector4f(1, 1, 1, 1));
    Image_t* image = AddImage(&sprite, 202, 202, kTileDraw);
    log.Clear();
    const std::vector<Vertex> vertices = Populate(image);
    EXPECT_EQ(ErrorsContaining("needs more tiles than one mesh holds"), 1u);
    // 15625 middle tiles, 125 border tiles along each of four sides, and 4 corners make 16129
    // quads, or 64516 vertices. Left at one unit, 202 x 202 quads would need 163216.
    const size_t quads = 125 * 125 + 4 * 125 + 4;
    ASSERT_EQ(vertices.size(), quads * 4);
    // Middle tiles are emitted before the border, row by row from the bottom left of the region,
    // so vertex 0 is at -100 and not at the image's own edge of -101. Quad 124 ends the first row
    // and quad 124 * 125 starts the last.
    EXPECT_NEAR(vertices[0].x, -100.0f, kNear);
    EXPECT_NEAR(vertices[2].x, -98.4f, 1e-3f);
    EXPECT_NEAR(vertices[124 * 4 + 2].x, 100.0f, 1e-3f) << "the first row's last tile ends at the region's right edge";
    EXPECT_NEAR(vertices[124 * 125 * 4 + 1].y, 100.0f, 1e-3f) << "the last row ends at its top";

    log.Clear();
    // Populate calls the builder on its own and leaves the image still waiting for its geometry,
    // so this pass rebuilds it and logs the error once more. That is why the log is cleared first.
    RunPass();
    EXPECT_EQ(ErrorsContaining("needs more tiles than one mesh holds"), 1u);
    EXPECT_EQ(WorkMeshVertexCount(), static_cast<int32_t>(quads * 4)) << "the canvas renderer gets it all";
}

// One-unit tiles over a region a hundred thousand units long and one high:
// both axes keep at least one tile and the mesh stays below the limit.
TEST_F(ImageElement, AnExtremeTiledAspectKeepsATileOnEachAxisAndAFiniteSize)
{
    struct Case
    {
        const char* what;
        Vector4f border;
        bool drawCenter;
        float width, height;
    };
    // With borders, the image is two units larger each way, so the region inside them is again
    // 100000 by 1. Even one row of one-unit tiles would take 400000 vertices, so the tiles must
    // grow in every case.
    const Case cases[] = {
        {"wide, the middle only", Vector4f(0, 0, 0, 0), true, 100000, 1},
        {"tall, the middle only", Vector4f(0, 0, 0, 0), true, 1, 100000},
        {"wide, middle and border", Vector4f(1, 1, 1, 1), true, 100002, 3},
        {"wide, the border only", Vector4f(1, 1, 1, 1), false, 100002, 3},
        {"tall, the border only", Vector4f(1, 1, 1, 1), false, 3, 100002},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A 3-pixel sprite less its two 1-pixel borders leaves a 1-pixel centre, and without
        // borders the whole sprite is 1 pixel, so the tile starts at one unit either way.
        const int size = c.border.x > 0 ? 3 : 1;
        Texture2D& texture = MakeTexture(4, 4, 1);
        Sprite& sprite = MakeSprite(texture, Rectf(0, 0, static_cast<float>(size), static_cast<float>(size)), c.border);
        Image_t* image = AddImage(&sprite, c.width, c.height, kTileDraw);
        Image_set_drawCenter(image, c.drawCenter);
        log.Clear();
        const std::vector<Vertex> vertices = Populate(image);
        EXPECT_EQ(ErrorsContaining("needs more tiles than one mesh holds"), 1u);
        ASSERT_FALSE(vertices.empty());
        EXPECT_LT(vertices.size(), 65000u);
        float right = -1e30f, top = -1e30f;
        for (const Vertex& v : vertices)
        {
            // Checked for each vertex because the comparisons below could miss it: std::max with a
            // NaN as its second argument keeps the old value.
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v));
            right = std::max(right, v.x);
            top = std::max(top, v.y);
        }
        // The tolerance is wider than kNear because floats near 50000 are about 0.004 apart.
        EXPECT_NEAR(right, c.width / 2, 1e-2f) << "the tiles reach the far edge";
        EXPECT_GE(vertices[2].x - vertices[0].x, 1.0f - 1e-3f) << "tiles only grow, keeping their proportions";
        EXPECT_GE(vertices[1].y - vertices[0].y, 1.0f - 1e-3f) << "tiles only grow, keeping their proportions";
        EXPECT_NEAR(top, c.height / 2, 1e-2f);
        // Disabled so that the next case starts without this huge image taking part in canvas
        // rebuilds.
        Behaviour_set_enabled(image, false);
    }
}

TEST_F(ImageElement, LayoutSizesAreTheSpritesNaturalSizeInCanvasUnits)
{
    Texture2D& texture = MakeTexture(64, 64, 1);
    struct Case
    {
        const char* what;
        int32_t drawMode;
        float pixelsPerUnit;
        float width, height;
    };
    // Plain and filled images report the whole 40 by 20 rect; the others report left + right = 3 +
    // 5 and bottom + top = 4 + 6. Each is scaled by 100 over the sprite's pixels per unit: at 200,
    // 40 becomes 20, and at 50 the borders' 8 and 10 become 16 and 20.
    const Case cases[] = {
        {"plain", kPlainDraw, 100, 40, 20},
        {"filled, two sprite pixels a unit", kFillDraw, 200, 20, 10},
        {"nine-slice: the borders' sums", kNineSliceDraw, 100, 8, 10},
        {"tiled: the borders' sums", kTileDraw, 50, 16, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 40, 20), Vector4f(3, 4, 5, 6), c.pixelsPerUnit);
        Image_t* image = AddImage(&sprite, 10, 10, c.drawMode);
        EXPECT_FLOAT_EQ(Reported(image, "get_widthPreferred"), c.width);
        EXPECT_FLOAT_EQ(Reported(image, "get_heightPreferred"), c.height);
        EXPECT_EQ(Reported(image, "get_widthMinimum"), 0.0f);
        EXPECT_EQ(Reported(image, "get_heightFlexible"), -1.0f);
        EXPECT_EQ(Reported<int32_t>(image, "get_providerPriority"), 0);
        // Called by name like the getters. The image starts at 10 by 10, so the size read next
        // must come from this call. Unlike the preferred size it ignores the draw mode: the tiled
        // case gets 80 by 40 although its preferred size is 16 by 20.
        reinterpret_cast<void (*)(Image_t*)>(vurdel::FindMethod(vurdel::ClassOf<Image_t>(), "MatchNativeSize", 0)->body)(image);
        const Vector2_t native = RectTransform_get_sizeDelta(RectOf(image));
        EXPECT_FLOAT_EQ(native.x, 40.0f * 100.0f / c.pixelsPerUnit) << "the native size is the sprite's whole rect";
        EXPECT_FLOAT_EQ(native.y, 20.0f * 100.0f / c.pixelsPerUnit);
    }
    Image_t* empty = AddImage(nullptr, 10, 10);
    EXPECT_EQ(Reported(empty, "get_widthPreferred"), 0.0f) << "no sprite, no size";
}

TEST_F(ImageElement, WithoutACanvasPixelsPerUnitIsTheSpritesOverAHundred)
{
    Sprite& sprite = WholeSprite(4, Vector4f(0, 0, 0, 0), 50.0f);
    // This object has no canvas above it. AddGraphic is used directly because AddImage puts its
    // image on the canvas.
    GameObject& loose = MakeUIObject("loose", nullptr);
    auto* image = static_cast<Image_t*>(AddGraphic(vurdel::ClassOf<Image_t>(), 10, 10, &loose));
    Image_set_sprite(image, Managed(sprite));
    EXPECT_FLOAT_EQ(Image_get_pixelsPerUnit(image), 0.5f);
    // The canvas value now replaces the hundred: 50 / 25 = 2, where the image without a canvas had
    // 50 / 100 = 0.5.
    canvas->SetReferencePixelsPerUnit(25.0f);
    Image_t* onCanvas = AddImage(&sprite, 10, 10);
    EXPECT_FLOAT_EQ(Image_get_pixelsPerUnit(onCanvas), 2.0f);
}

// A 4 by 4 texture transparent in its left half, shown over a 40 by 40 image.
TEST_F(ImageElement, TheAlphaHitTestSamplesTheSpriteAboveItsThreshold)
{
    struct Case
    {
        const char* what;
        float threshold;
        bool readable;
        float x;  // local point, y at the centre
        bool accepted;
        size_t errors;
    };
    // Over 40 units, x = -10 is a quarter of the way across and falls in the transparent half; x =
    // 10 is three quarters across, in the opaque one. The first case pairs threshold 0 with an
    // unreadable texture and expects no error, which shows that no pixel is read. The second
    // refuses even over an opaque pixel.
    const Case cases[] = {
        {"threshold 0 accepts without reading", 0.0f, false, -10, true, 0},
        {"above 1 refuses", 1.5f, true, 10, false, 0},
        {"a transparent pixel", 0.5f, true, -10, false, 0},
        {"an opaque pixel", 0.5f, true, 10, true, 0},
        {"an unreadable texture accepts and says why", 0.5f, false, -10, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture2D& texture = MakeTexture(
            4, 4, 1, [](int x, int) { return ColorRGBA32(255, 255, 255, x < 2 ? 0 : 255); }, c.readable);
        Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 4, 4));
        Image_t* image = AddImage(&sprite, 40, 40);
        image->m_AlphaHitThreshold = c.threshold;
        log.Clear();
        EXPECT_EQ(Image_AcceptsHit(image, ScreenPointOf(image, c.x, 0), nullptr), c.accepted);
        EXPECT_EQ(ErrorsContaining("its sprite's pixels cannot be read"), c.errors);
        // A failed read must leave both texts in the log: the image's own message and the
        // texture's reason. The hit is still accepted, so the log is the only sign of it.
        if (c.errors != 0)
            EXPECT_EQ(ErrorsContaining("is not readable"), 1u) << "the engine's reason is quoted";
        Behaviour_set_enabled(image, false);
    }
}

// The builders reuse the shared scratch arrays and append straight into the
// shared vertex helper: a warm pass over an image of every mode allocates
// nothing the collector tracks.
TEST_F(ImageElement, ASteadyRebuildOfEveryModeMakesNoCollectorAllocation)
{
    Sprite& sliced = WholeSprite(32, Vector4f(8, 8, 8, 8));
    std::vector<Image_t*> images;
    for (int32_t drawMode : {0, 1, 2, 3})
        images.push_back(AddImage(&sliced, 100, 60, drawMode));
    // The last image is the filled one. 0.6 of a turn is 2.4 quarters: two whole, one cut and one
    // empty, so the run covers each kind of quarter.
    Image_set_fillShape(images.back(), kSweep360);
    Image_set_fillFraction(images.back(), 0.6f);
    // A pass rebuilds only images marked dirty, so every pass, warm or measured, has to be
    // preceded by this.
    auto markAll = [&] {
        for (Image_t* image : images)
            Graphic_MarkGeometryDirty(image);
    };
    // The first passes may allocate while the shared arrays and lists grow to the size these
    // images need. Only what comes after them is measured.
    for (int warm = 0; warm < 2; ++warm)
    {
        markAll();
        RunPass();
    }
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    markAll();
    RunPass();
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
    // Without this check the case would also pass if the last pass had rebuilt nothing, since the
    // allocation count would not move then either.
    EXPECT_FALSE(images[2]->m_NeedsGeometry) << "the tiled image was rebuilt";
}
}
