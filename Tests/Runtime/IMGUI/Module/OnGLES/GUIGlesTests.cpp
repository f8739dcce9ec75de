#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Tests/Runtime/TextRendering/TextTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A GUI repaint on Mesa's OpenGL ES through the game's clip shaders: a group
// clip, a nine-slice box inside it, a rectangle that reaches past the
// group's edges, cut there by the clip mask, a disc of the rounded-rect
// shader and a label in DejaVu Sans clipped to its own rect.
namespace
{
constexpr int32_t kSize = 64;

class GUIGles : public GlesContentTest
{
protected:
    GUIGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void SetUp() override
    {
        GlesContentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(kSize, kSize);
        CreateGUIStates();
        for (const char* file : {"Internal-GUITextureClip.json", "Internal-GUITextureClipText.json", "Internal-GUIRoundedRect.json"})
        {
            Shader* shader = ReadContentShader(file);
            ASSERT_TRUE(shader->IsSupported()) << file;
            GetScriptMapper()->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(shader->GetName()));
        }
        GetScriptMapper()->m_Shaders.RebuildNameIndex();
        InitializeTextRenderingModule();
    }
    void AfterFrame() override
    {
        CleanupTextRenderingModule();
        ReleaseGUIClipMaterials();
        ReleaseGUITextureMaterials();
        DestroyGUIStates();
    }

    // 8 x 8: a two-texel dark frame round a light centre.
    Texture2D* FramedTexture()
    {
        Texture2D* texture = Keep(NewTestObject<Texture2D>());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1));
        std::vector<ColorRGBA32> pixels(64);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                pixels[y * 8 + x] = (x < 2 || y < 2 || x > 5 || y > 5) ? ColorRGBA32(20, 40, 160, 255) : ColorRGBA32(230, 230, 200, 255);
        texture->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
        texture->SetFilterMode(0);
        texture->Apply();
        return texture;
    }
};

TEST_F(GUIGles, ARepaintDrawsANineSliceBoxAndARectangleCutAtItsGroupsEdges)
{
    Texture2D* framed = FramedTexture();
    Texture2D* white = FlatTexture(ColorRGBA32(255, 255, 255, 255));
    TextRendering::Font* font = Keep(NewTestObject<TextRendering::Font>());
    font->Reset();
    SetUpDejaVu(*font, *Keep(NewTestObject<Texture2D>()), 11, false);
    GUIStyle label;
    label.m_Font = PPtr<TextRendering::Font>(font->GetInstanceID());
    label.m_Normal.m_TextColor = ColorRGBAf(1.0f, 0.9f, 0.2f, 1.0f);
    label.m_TextClipping = 1;
    GUIContent text;
    text.text = UTF16String("Clipped label");
    device->SetViewport({0, 0, kSize, kSize});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    GUIState& state = GetGUIStateForDisplay(0);
    InputEvent& event = *state.currentEvent;
    event.type = kEventRepaint;
    BeginGUIClips(state.clip, event);
    Vector2f scroll(0, 0);
    PushGUIClip(state.clip, event, Rectf(8, 8, 48, 40), scroll, Vector2f(0, 0), false);
    // The box's 2-texel frame stays 2 pixels wide while its centre stretches.
    DrawGUITexture(Rectf(4, 4, 30, 20), framed, 2, 2, 2, 2, ColorRGBA32(255, 255, 255, 255), GetGUITextureClipMaterial());
    // Reaches 12 pixels past the group's right edge and 8 below its bottom.
    DrawGUITexture(Rectf(36, 28, 24, 20), white, ColorRGBA32(200, 60, 60, 255), GetGUITextureClipMaterial());
    // A disc: the corner radius of half the side.
    DrawGUITexture(Rectf(40, 4, 8, 8), white, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(60, 200, 90, 255), 1.0f, 0.0f, 4.0f,
                   GetGUIRoundedRectMaterial(), -1);
    // Wider than its 30-point rect: cut at the rect's right edge.
    DrawGUIStyle(label, state, Rectf(2, 26, 30, 14), text, false, false, false, false);
    PopGUIClip(state.clip, event);
    EndGUIClips(state.clip, event);

    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/IMGUI/Module/OnGLES/Golden/ClippedGroup.png", "GUIClippedGroup",
                                   kSize, kSize, frame));
    // Bottom row first: GUI y runs down from the top.
    const auto pixel = [&frame](int32_t x, int32_t guiY) {
        return &frame[(static_cast<size_t>(kSize - 1 - guiY) * kSize + static_cast<size_t>(x)) * 4];
    };
    EXPECT_EQ(pixel(12, 12)[2], 160) << "the frame's corner";
    EXPECT_EQ(pixel(25, 22)[0], 230) << "the stretched centre";
    EXPECT_EQ(pixel(50, 40)[0], 200) << "the rectangle inside the group";
    EXPECT_EQ(pixel(58, 40)[0], 0) << "past the group's right edge";
    EXPECT_EQ(pixel(50, 50)[0], 0) << "below the group's bottom edge";
    EXPECT_EQ(pixel(52, 16)[1], 200) << "the disc's centre";
    EXPECT_LT(pixel(48, 12)[1], 60) << "outside the disc, in its rect's corner";
    // The label's glyphs: inside its rect (group x 10 to 40), none past it.
    int32_t inside = 0, past = 0;
    for (int32_t y = 34; y < 48; ++y)
    {
        for (int32_t x = 10; x < 44; ++x)
            (x < 40 ? inside : past) += pixel(x, y)[0] > 100 && pixel(x, y)[2] < 100 ? 1 : 0;
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(past, 0);
}
} // namespace
