/*
 * Tests the raw image element: the native size it takes from its texture, the quad it generates,
 * the texture it falls back to, and which changes mark it for rebuilding. Images are built by
 * AddRawImage on top of the image fixture, then inspected through their rect transform, their
 * generated vertices or their dirty flags. The dirty flags only mean something after a pass has
 * cleared them, so that case runs one before each change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/UI/Core/RawImage.h"
#include "Tests/Scripts/UI/Core/ImageTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class RawImageElement : public ImageTest
{
protected:
    // A null texture skips the setter, which leaves the image as created and lets a case see the
    // fallback.
    RawImage_t* AddRawImage(Texture2D* texture, float width = 100, float height = 50)
    {
        auto* image = static_cast<RawImage_t*>(AddGraphic(vurdel::ClassOf<RawImage_t>(), width, height));
        if (texture != nullptr)
            RawImage_set_texture(image, Managed(*texture));
        return image;
    }
};

TEST_F(RawImageElement, NativeSizeIsTheShownPartOfTheTextureInWholePixels)
{
    struct Case
    {
        int width, height;
        Rect_t texCoords;
        Vector2_t size;
    };
    // The size is the texture's size times the rectangle's width and height: 256 * 0.5 = 128 and
    // 128 * 0.5 = 64. The sign is kept, so a height of -1 on 64 pixels gives -64.
    const Case cases[] = {
        {256, 128, {0, 0, 0.5f, 0.5f}, {128, 64}},
        {256, 128, {0, 0, 1, 1}, {256, 128}},
        {5, 7, {0.5f, 0, 0.5f, 0.5f}, {2, 4}},  // 2.5 and 3.5: halves to even
        {64, 64, {0, 0, 2, -1}, {128, -64}},
    };
    for (const Case& c : cases)
    {
        RawImage_t* image = AddRawImage(&MakeTexture(c.width, c.height, 1));
        RectTransform_t* rect = RectOf(image);
        // The anchors start apart on purpose. The size delta equals the rect's size only when the
        // anchors coincide, so the call has to join them as well as set the size.
        RectTransform_set_anchorMin(rect, Vector2_t{0.25f, 0.5f});
        RectTransform_set_anchorMax(rect, Vector2_t{0.75f, 1.0f});
        RawImage_set_texCoordRect(image, c.texCoords);
        reinterpret_cast<void (*)(RawImage_t*)>(vurdel::FindMethod(vurdel::ClassOf<RawImage_t>(), "MatchNativeSize", 0)->body)(image);
        const Vector2_t size = RectTransform_get_sizeDelta(rect);
        EXPECT_EQ(size.x, c.size.x) << c.width << " x " << c.height;
        EXPECT_EQ(size.y, c.size.y) << c.width << " x " << c.height;
        const Vector2_t anchorMax = RectTransform_get_anchorMax(rect);
        EXPECT_EQ(anchorMax.x, 0.25f) << "the maximum anchor joins the minimum";
        EXPECT_EQ(anchorMax.y, 0.5f);
    }
}

// Corners (x0, y0), (x0, y1), (x1, y1), (x1, y0) of a 100 by 50 rect centred.
TEST_F(RawImageElement, TheQuadShowsTheTextureCoordinateRectangle)
{
    struct Case
    {
        const char* what;
        Rect_t texCoords;
        float u0, v0, u1, v1;
    };
    // The rectangle is x, y, width, height, and the far coordinates are sums: the quarter runs
    // from u 0.5 to 0.5 + 0.5 = 1 and from v 0.25 to 0.5. A width of -1 starting at 1 ends at 0,
    // which mirrors the image.
    const Case cases[] = {
        {"the whole texture", {0, 0, 1, 1}, 0, 0, 1, 1},
        {"twice in each direction", {0, 0, 2, 2}, 0, 0, 2, 2},
        {"mirrored horizontally", {1, 0, -1, 1}, 1, 0, 0, 1},
        {"a quarter", {0.5f, 0.25f, 0.5f, 0.25f}, 0.5f, 0.25f, 1, 0.5f},
    };
    Texture2D& texture = MakeTexture(16, 16, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RawImage_t* image = AddRawImage(&texture);
        RawImage_set_texCoordRect(image, c.texCoords);
        const std::vector<Vertex> vertices = Populate(image);
        ASSERT_EQ(vertices.size(), 4u);
        const Vertex expected[4] = {{-50, -25, c.u0, c.v0}, {-50, 25, c.u0, c.v1}, {50, 25, c.u1, c.v1}, {50, -25, c.u1, c.v0}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(vertices[i].x, expected[i].x) << i;
            EXPECT_EQ(vertices[i].y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(vertices[i].u, expected[i].u) << i;
            EXPECT_FLOAT_EQ(vertices[i].v, expected[i].v) << i;
        }
    }
}

TEST_F(RawImageElement, WithoutATextureTheWhiteTextureIsDrawn)
{
    // The built-in textures must exist before the fallback is asked for. The assertion below keeps
    // a missing white texture from being compared as if it were the expected result.
    CreateBuiltinTextures();
    RawImage_t* image = AddRawImage(nullptr);
    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_EQ(Graphic_get_drawTexture(image), GetOrCreateScriptingWrapper(GetWhiteTexture()));
    EXPECT_EQ(Populate(image).size(), 4u);

    Texture2D& texture = MakeTexture(16, 16, 0);
    RawImage_set_texture(image, Managed(texture));
    EXPECT_EQ(Graphic_get_drawTexture(image), Managed(texture));
}

TEST_F(RawImageElement, OnlyARealChangeMarksTheImageDirty)
{
    // Both textures have the same size, so the change in the last row is recognised by the
    // reference and not by the dimensions.
    Texture2D& first = MakeTexture(16, 16, 0);
    Texture2D& second = MakeTexture(16, 16, 0);
    RawImage_t* image = AddRawImage(&first);
    RawImage_set_texCoordRect(image, Rect_t{0, 0, 0.5f, 0.5f});
    struct Case
    {
        const char* what;
        void (*change)(RawImage_t*, Texture_t* other);
        bool geometry, material;
    };
    // The rows share one image and run in order. The first relies on the rectangle set above, and
    // the second leaves a new one behind. A new rectangle touches geometry alone, while a new
    // texture also needs the material.
    const Case cases[] = {
        {"the same rectangle", [](RawImage_t* i, Texture_t*) { RawImage_set_texCoordRect(i, Rect_t{0, 0, 0.5f, 0.5f}); }, false, false},
        {"another rectangle", [](RawImage_t* i, Texture_t*) { RawImage_set_texCoordRect(i, Rect_t{0, 0, 0.5f, 0.75f}); }, true, false},
        {"the same texture", [](RawImage_t* i, Texture_t*) { RawImage_set_texture(i, i->m_Texture); }, false, false},
        {"another texture", [](RawImage_t* i, Texture_t* other) { RawImage_set_texture(i, other); }, true, true},
    };
    for (const Case& c : cases)
    {
        // The pass clears the marks left by creation or by the previous row, so a flag seen
        // afterwards comes from this row's change.
        RunPass();
        ASSERT_FALSE(image->m_NeedsGeometry);
        c.change(image, Managed(second));
        EXPECT_EQ(image->m_NeedsGeometry, c.geometry) << c.what;
        EXPECT_EQ(image->m_NeedsMaterial, c.material) << c.what;
    }
}
}
