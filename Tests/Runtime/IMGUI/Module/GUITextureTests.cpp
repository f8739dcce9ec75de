/*
 * Draws GUI rectangles into a recording device and checks what reaches it: vertices, indices,
 * draws per call, and the material's rect properties. The fixture loads its shader before any draw
 * and clears the recorded chunks last, so a test's first draw is chunk 0. The later tests follow
 * clipping instead: the mask texture, the matrix that maps a visible rect onto it, and the
 * viewport and projection that a pushed clip sets during a repaint.
 */
#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/IMGUI/Module/GUIDrawingTest.h"

namespace
{
// GUI rectangles with a two-pass stand-in for the GUI texture shader.
class GUITextureTest : public GUIDrawingTest
{
protected:
    void SetUp() override
    {
        GUIDrawingTest::SetUp();
        LoadGUIShader("Hidden/Internal-GUITexture", 2);
        // At 8 x 8 one texel is 1/8 in UV, the step the nine-slice test's expected coordinates are
        // worked out from.
        texture = MakeTexture(8, 8);
        // Cleared last, so nothing recorded during setup can shift the chunk indices the tests
        // read.
        m_Device.ClearChunks();
    }
    // Reads chunk 0 only, so a test that draws again must clear the chunks first or it sees the
    // earlier quad.
    std::vector<GUIVertex> Vertices() const { return GUIDrawingTest::Vertices(0); }

    Texture2D* texture = nullptr;
};

TEST_F(GUITextureTest, APlainQuadTakesTheSourceRectsLowerVAtItsBottomEdge)
{
    // With all four borders zero the call writes a single quad of four vertices instead of the
    // sixteen of a nine-slice. The source rect spans u 0.25 to 0.75 and v 0.5 to 0.75.
    DrawGUITexture(Rectf(2, 4, 6, 8), texture, Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0, ColorRGBA32(10, 20, 30, 40), 1.0f, 0.0f, 0.0f,
                   nullptr, -1);
    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    const auto& chunk = m_Device.GetChunks()[0];
    // Three position floats (12 bytes), a packed colour (4) and two UV floats (8).
    EXPECT_EQ(chunk.stride, 24u);
    // The vertices run bottom left, bottom right, top left, top right, and the two triangles share
    // the edge from 1 to 2.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    const std::vector<GUIVertex> v = Vertices();
    ASSERT_EQ(v.size(), 4u);
    // GUI y grows downwards while v grows upwards: the bottom edge, y 4 + 8 = 12, takes v 0.5, and
    // the top edge, y 4, takes 0.5 + 0.25 = 0.75.
    const float expected[4][4] = {{2, 12, 0.25f, 0.5f}, {8, 12, 0.75f, 0.5f}, {2, 4, 0.25f, 0.75f}, {8, 4, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0.0f) << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].color, ColorRGBA32(10, 20, 30, 40)) << i;
    }
}

TEST_F(GUITextureTest, RectanglesRoundTheirEdgesNotTheirSize)
{
    // The right edge is rounded from x + width: 10.5 + 10 = 20.5 gives 21, and 10.4 + 10 = 20.4
    // gives 20. Neighbours that share an edge therefore round to the same pixel and leave no gap.
    for (auto [x, left, right] : {std::tuple{10.5f, 11.0f, 21.0f}, {10.4f, 10.0f, 20.0f}})
    {
        m_Device.ClearChunks();
        DrawGUITexture(Rectf(x, 0, 10, 10), texture, ColorRGBA32(255, 255, 255, 255), nullptr);
        const std::vector<GUIVertex> v = Vertices();
        EXPECT_EQ(v[0].x, left) << x;
        EXPECT_EQ(v[1].x, right) << x;
    }
    // The size can change: y runs from 2.4 to 5.6, which rounds to 2 and 6, a height of 4 although
    // 3.2 alone would round to 3.
    EXPECT_EQ(PixelRoundRect(Rectf(10.5f, 2.4f, 10, 3.2f)), Rectf(11, 2, 10, 4));
    // Halves go up, not away from zero: -0.5 becomes 0, where rounding away from zero would give
    // -1.
    EXPECT_EQ(PixelRoundPoint(Vector2f(-0.5f, 1.49f)), Vector2f(0, 1));
}

TEST_F(GUITextureTest, ANineSliceWritesSixteenVerticesWhoseInnerColumnsCrossWhenTheBordersAreTooLarge)
{
    // Borders of 8 on each side need 16 pixels, but the rect has 10. They are neither scaled nor
    // limited.
    DrawGUITexture(Rectf(0, 0, 10, 10), texture, 8, 8, 8, 8, ColorRGBA32(255, 255, 255, 255), nullptr);
    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    const auto& chunk = m_Device.GetChunks()[0];
    // Nine cells of two triangles each: 9 * 6 = 54 indices.
    EXPECT_EQ(chunk.indices.size(), 54u);
    // Each row holds four vertices, so the one above vertex 0 is vertex 4. The last cell starts at
    // vertex 10 and ends at 15 by the same pattern.
    EXPECT_EQ(std::vector<uint16_t>(chunk.indices.begin(), chunk.indices.begin() + 6), (std::vector<uint16_t>{0, 4, 1, 1, 4, 5}));
    EXPECT_EQ(std::vector<uint16_t>(chunk.indices.end() - 6, chunk.indices.end()), (std::vector<uint16_t>{10, 14, 11, 11, 14, 15}));
    const std::vector<GUIVertex> v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    // The inner columns are 0 + 8 = 8 and 10 - 8 = 2, so the second lies right of the third. The
    // rows start at the bottom: 10, 10 - 8 = 2, 0 + 8 = 8, 0.
    const float columns[4] = {0, 8, 2, 10};
    const float rows[4] = {10, 2, 8, 0};
    // One texel is 1/8: the 8-texel borders reach the far side.
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {0, 1, 0, 1};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const GUIVertex& vertex = v[row * 4 + column];
            EXPECT_EQ(vertex.x, columns[column]) << row << "," << column;
            EXPECT_EQ(vertex.y, rows[row]) << row << "," << column;
            EXPECT_EQ(vertex.u, us[column]) << row << "," << column;
            EXPECT_EQ(vertex.v, vs[row]) << row << "," << column;
        }
    }
}

TEST_F(GUITextureTest, TheRectPropertiesLimitTheCornerRadiusAndKeepTheBorderWidthPositive)
{
    // A draw given a null material uses this one, which is why its properties can be read back
    // after the draw.
    Material* material = GetGUITextureMaterial();
    ASSERT_NE(material, nullptr);
    // The radius of 50 is cut to half the shorter side, 10 / 2 = 5, and the border width of -3 is
    // raised to 0.
    DrawGUITexture(Rectf(0, 0, 40, 10), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), 1.0f, -3.0f, 50.0f, nullptr, -1);
    EXPECT_EQ(material->GetFloat(FastPropertyName::FromName("_CornerRadius")), 5.0f);
    EXPECT_EQ(material->GetFloat(FastPropertyName::FromName("_BorderWidth")), 0.0f);
    EXPECT_EQ(material->GetVector(FastPropertyName::FromName("_Rect")), Vector4f(0, 0, 40, 10));
    EXPECT_EQ(material->GetFloat(FastPropertyName::FromName("_PixelScale")), 1.0f);
    // Half of 40 is 20, so the limit does not apply here, yet 7.9 still becomes 7: the radius
    // loses its fraction while the border width keeps its 2.5.
    SetGUIRectProperties(*material, Rectf(0, 0, 40, 40), 2.5f, 7.9f);
    EXPECT_EQ(material->GetFloat(FastPropertyName::FromName("_CornerRadius")), 7.0f);
    EXPECT_EQ(material->GetFloat(FastPropertyName::FromName("_BorderWidth")), 2.5f);
}

TEST_F(GUITextureTest, APassPastTheMaterialsPassesIsReportedAndDrawsNothingWhileMinusOneDrawsThemAll)
{
    // Passes count from 0, so with two passes 3 is out of range. The refused call still takes
    // index 0 with no draws, which makes the next two calls 1 and 2.
    DrawGUITexture(Rectf(0, 0, 4, 4), texture, ColorRGBA32(255, 255, 255, 255), nullptr, 3);
    EXPECT_EQ(log.CountContaining("Invalid pass number (3) for Graphics.DrawTexture. Material=Hidden/Internal-GUITexture, npasses=2"), 1u);
    EXPECT_EQ(Draws(0), 0u);
    DrawGUITexture(Rectf(0, 0, 4, 4), texture, ColorRGBA32(255, 255, 255, 255), nullptr, -1);
    EXPECT_EQ(Draws(1), 2u);
    DrawGUITexture(Rectf(0, 0, 4, 4), texture, ColorRGBA32(255, 255, 255, 255), nullptr, 1);
    EXPECT_EQ(Draws(2), 1u);
    // Still one message: neither -1 nor the last valid pass, 1, adds to the log.
    EXPECT_EQ(log.CountContaining("Invalid pass number"), 1u);
}

TEST_F(GUITextureTest, ANullTextureIsReportedAndNothingIsDrawn)
{
    DrawGUITexture(Rectf(0, 0, 4, 4), nullptr, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_EQ(log.CountContaining("DrawGUITexture: texture is null"), 1u);
    // Unlike a bad pass number, a null texture stops the call before any geometry is recorded.
    EXPECT_TRUE(m_Device.GetChunks().empty());
    EXPECT_NE(GetGUIRoundedRectMaterial(), nullptr) << "both materials are made on the first draw";
}
}

namespace
{
TEST_F(GUITextureTest, TheClipMaskIsSixteenTexelsSquareClearOnItsBorderAndBoundGlobally)
{
    Texture2D* mask = GetGUIClipMaskTexture();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask, GetGUIClipMaskTexture()) << "made once";
    EXPECT_EQ(mask->GetDataWidth(), 16);
    EXPECT_EQ(mask->GetDataHeight(), 16);
    EXPECT_EQ(mask->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(mask->GetSettings().m_FilterMode, kTexFilterPoint);
    EXPECT_EQ(mask->GetSettings().m_WrapU, kTexWrapClamp);
    std::vector<ColorRGBA32> texels(256);
    ASSERT_TRUE(mask->GetPixels32(0, 0, 16, 16, 0, texels.data(), 0));
    // The opaque part is the inner 14 x 14 texels. With clamped, point-sampled lookups, a
    // coordinate beyond the mask reads a border texel and so gets alpha 0.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(texels[y * 16 + x].a, (x == 0 || y == 0 || x == 15 || y == 15) ? 0 : 255) << x << "," << y;
    // Zero is a valid answer for a texture that is found, so only a negative one fails.
    EXPECT_GE(GetGlobalPassContext().properties->FindTexture(FastPropertyName::FromName("_GUIClipTexture")), 0);
}
}

namespace
{
TEST_F(GUITextureTest, TheClipTextureMatrixMapsTheVisibleRectOntoTheMasksOpaqueTexels)
{
    GfxDevice& device = GetGfxDevice();
    // Cleared first, so the flag checked below can only come from setting the matrix.
    device.GetBuiltinParamValues().dirty = false;
    SetGUIClipTextureMatrix(Rectf(10, 20, 100, 50));
    // A reference, not a copy: the checks after the second call read the new matrix through it.
    const Matrix4x4f& m = device.GetBuiltinParamValues().Matrix(kShaderMatGUIClipTextureMatrix);
    EXPECT_TRUE(device.GetBuiltinParamValues().dirty);
    // The rect's 100 points cover 14 of the mask's 16 texels: 0.875 / 100. The height of 50 gives
    // 0.875 / 50 = 0.0175.
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.00875f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 0.0175f);
    // The rect's left edge, x 10, must land at 1/16, just past the clear border texel, so 10
    // scaled points are taken off 0.0625.
    EXPECT_FLOAT_EQ(m.Get(0, 3), 0.0625f - 10 * 0.00875f);
    EXPECT_FLOAT_EQ(m.Get(1, 3), 0.0625f - 20 * 0.0175f);
    // A zero scale and an offset of 1 give every point the same z, whatever its own.
    EXPECT_EQ(m.Get(2, 2), 0.0f);
    EXPECT_EQ(m.Get(2, 3), 1.0f);
    EXPECT_EQ(m.Get(3, 3), 1.0f);
    // The rect's far corner lands on texel 15's edge, 15/16.
    EXPECT_FLOAT_EQ(m.MultiplyPoint3(Vector3f(110, 70, 0)).x, 0.9375f);
    EXPECT_FLOAT_EQ(m.MultiplyPoint3(Vector3f(110, 70, 0)).y, 0.9375f);
    // An empty rect makes the scale infinite. The height of -1 gives positive infinity too, so it
    // counts as zero and does not flip the sign, while the stored rect keeps the -1.
    SetGUIClipTextureMatrix(Rectf(0, 0, 0, -1));
    EXPECT_EQ(m.Get(0, 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(m.Get(1, 1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(GetGUIClipTextureRect(), Rectf(0, 0, 0, -1));
}
}

namespace
{
TEST_F(GUITextureTest, ARepaintClipSetsTheViewportToTheScreenAndProjectsGUIPointsOntoItsPixels)
{
    // The screen manager outlives a single test, so it is made only when none exists yet.
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    SetScreenSize(64, 32);
    CreateGUIStates();
    GUIClipState clip;
    InputEvent event(0);
    event.type = kEventRepaint;
    // Opens the clip stack for this event, and has to come before the group is pushed onto it.
    BeginGUIClips(clip, event);
    Vector2f scroll(0, 0);
    PushGUIClip(clip, event, Rectf(8, 4, 32, 16), scroll, Vector2f(0, 0), false);
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(device.GetViewport().width, 64);
    EXPECT_EQ(device.GetViewport().height, 32);
    // The group's local origin is the screen's pixel (8, 4), y downwards.
    const Vector4f origin = device.GetProjectionMatrix().MultiplyVector4(Vector4f(0, 0, 0, 1));
    // Pixel 8 of 64 maps to 8 / 32 - 1 = -0.75, and pixel 4 of 32, counted from the top, to 1 - 4
    // / 16 = 0.75. The group's offset is thus already part of the projection.
    EXPECT_NEAR(origin.x / origin.w, 8.0f / 32.0f - 1.0f, 1e-5f);
    EXPECT_NEAR(origin.y / origin.w, 1.0f - 4.0f / 16.0f, 1e-5f);
    // The local corner (32, 16) is screen pixel (40, 20), which projects to 0.25 and -0.25.
    const Vector4f corner = device.GetProjectionMatrix().MultiplyVector4(Vector4f(32, 16, 0, 1));
    EXPECT_NEAR(corner.x / corner.w, 40.0f / 32.0f - 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y / corner.w, 1.0f - 20.0f / 16.0f, 1e-5f);
    // The rect is in the group's own coordinates, hence the origin 0, 0 and not 8, 4.
    EXPECT_EQ(GetGUIClipTextureRect(), Rectf(0, 0, 32, 16)) << "the group's visible rect";
    DestroyGUIStates();
}
}
