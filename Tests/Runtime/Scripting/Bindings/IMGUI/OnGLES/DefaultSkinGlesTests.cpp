/*
 * Draws one GUI repaint on an OpenGL ES device and compares the pixels with a golden image and a
 * few direct colour checks. The fixture joins the scripted GUI world with a nested device fixture,
 * whose set-up and teardown it calls by hand because gtest only drives the outer one. FillSkin
 * gives the skin's box and label their looks, and DrawBoxAndLabel later finds the same styles
 * through the default skin. The skin must be filled before the repaint, and the styles may be
 * freed only after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingsTest.h"
#include "Tests/Runtime/TextRendering/TextTestSupport.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"

// A behaviour's OnGUI that draws a box and a label with the default skin's
// styles through the style internal calls, repainted on Mesa's OpenGL ES
// with the game's GUI shaders.
namespace
{
// Side in pixels of the render target, the screen and the golden image. The drawn rectangles fit
// inside it: the label reaches furthest, to x = 6 + 56 = 62 and y = 36 + 20 = 56.
constexpr int32_t kSize = 64;

// The OpenGL ES device of the case, set up and torn down by the scripted
// world's fixture around it.
class GlesFrame : public GlesContentTest
{
public:
    GlesFrame() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}
    // A gtest fixture can't be instantiated while TestBody is pure virtual. The empty body lets
    // DefaultSkinOnGles hold this one as a plain member.
    void TestBody() override {}
    using GlesContentTest::FlatTexture;
    using GlesContentTest::Keep;
    using GlesContentTest::ReadContentShader;
    using GlesContentTest::ReadTarget;
    using GlesContentTest::Ready;
    using GlesContentTest::SetUp;
    using GlesContentTest::TearDown;
    GfxDeviceGLES* Device() const { return device; }

protected:
    void AfterFrame() override
    {
        // The counterpart of InitializeTextRenderingModule in the fixture's SetUp, together with
        // the release of the materials used for GUI clipping and textures.
        CleanupTextRenderingModule();
        ReleaseGUIClipMaterials();
        ReleaseGUITextureMaterials();
    }
};

// Returns a reference to the field inside the managed object, found by adding the field's offset
// to the object's address, so assigning to the result changes the skin itself. The skin must not
// be null, and the name must be that of a field holding an object reference.
ScriptingObjectPtr& StyleField(ScriptingObjectPtr skin, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(ScriptingObjectGetClass(skin), name);
    return *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<uint8_t*>(skin) + ScriptingFieldGetOffset(field));
}

class DefaultSkinOnGles : public IMGUIBindingsTest
{
protected:
    void SetUp() override
    {
        IMGUIBindingsTest::SetUp();
        m_Gles.SetUp();
        // The skip and failure state belongs to the running test, so a skip or fatal failure
        // raised inside the nested SetUp shows up here too. Nothing below can work without a
        // device.
        if (IsSkipped() || HasFatalFailure() || !m_Gles.Ready())
            return;
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(kSize, kSize);
        for (const char* file : {"Internal-GUITextureClip.json", "Internal-GUITextureClipText.json"})
        {
            Shader* shader = m_Gles.ReadContentShader(file);
            ASSERT_TRUE(shader->IsSupported()) << file;
            // The entries go straight into the mapper's map, so its name index has to be rebuilt
            // after the loop before the shaders can be found by name.
            GetScriptMapper()->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(shader->GetName()));
        }
        GetScriptMapper()->m_Shaders.RebuildNameIndex();
        InitializeTextRenderingModule();
    }
    void TearDown() override
    {
        // The device goes down first, while the scripted world around it still exists: the reverse
        // of the order in SetUp.
        m_Gles.TearDown();
        IMGUIBindingsTest::TearDown();
    }

    // 8 x 8: a two-texel dark frame round a light centre.
    Texture2D* FramedTexture()
    {
        Texture2D* texture = m_Gles.Keep(NewTestObject<Texture2D>());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1));
        std::vector<ColorRGBA32> pixels(64);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                pixels[y * 8 + x] = (x < 2 || y < 2 || x > 5 || y > 5) ? ColorRGBA32(30, 120, 60, 255) : ColorRGBA32(210, 220, 230, 255);
        texture->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
        texture->SetFilterMode(0);
        texture->Apply();
        return texture;
    }

    // The skin's box and label: a framed background with a 2-pixel border,
    // and yellow DejaVu Sans text.
    void FillSkin(ScriptingObjectPtr skin)
    {
        ScriptingObjectPtr box = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
        ScriptingObjectPtr label = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
        GUIStyleBindings::Init(box);
        GUIStyleBindings::Init(label);
        // Made here and not by NewStyle, so TearDownStyles has to free them.
        m_Styles = {box, label};
        StyleField(skin, "box") = box;
        StyleField(skin, "label") = label;
        GUIStyleState background;
        background.m_Background = PPtr<Texture2D>(FramedTexture()->GetInstanceID());
        GUIStyleBindings::AssignStyleState(box, 0, &background);
        // Matches the texture's two-texel frame. In the 52 x 24 box the frame keeps its width, and
        // the 4 x 4 centre is stretched over the remaining 48 x 20 pixels.
        RectOffset border{2, 2, 2, 2};
        GUIStyleBindings::AssignRectOffset(box, 0, &border);

        TextRendering::Font* font = m_Gles.Keep(NewTestObject<TextRendering::Font>());
        font->Reset();
        SetUpDejaVu(*font, *m_Gles.Keep(NewTestObject<Texture2D>()), 11, false);
        GUIStyleBindings::SetDefaultFont(nullptr);
        static_cast<GUIStyle*>(ScriptingObjectGetCachedPtr(label))->m_Font = PPtr<TextRendering::Font>(font->GetInstanceID());
        const ColorRGBAf yellow(1.0f, 0.9f, 0.2f, 1.0f);
        void* normal = nullptr;
        // Hands out a pointer to the label's own state, so the colour written through it takes
        // effect in the style without another call.
        GUIStyleBindings::INTERNAL_CALL_GetStyleStatePtr(label, 0, &normal);
        static_cast<GUIStyleState*>(normal)->m_TextColor = yellow;
    }
    void TearDownStyles()
    {
        for (ScriptingObjectPtr style : m_Styles)
            GUIStyleBindings::Cleanup(style);
    }

    GlesFrame m_Gles;
    std::vector<ScriptingObjectPtr> m_Styles;
};

// What the panel's OnGUI does in the repaint: the default skin's box, then
// its label on top, each drawn by the style's own internal call.
void DrawBoxAndLabel(GUIState& state)
{
    // Other GUI events may reach this action too, and only a repaint may draw.
    if (state.currentEvent->type != kEventRepaint)
        return;
    ScriptingObjectPtr skin = GUIUtilityBindings::Internal_GetDefaultSkin(0);
    // A fatal assertion leaves only this function, which must return void for it. The test body
    // goes on after the repaint.
    ASSERT_NE(skin, nullptr);
    const GUIStyleDrawArguments box{ScriptingObjectGetCachedPtr(StyleField(skin, "box")), Rectf(6, 6, 52, 24), 0, 0, 0, 0};
    GUIStyleBindings::Internal_Draw(NewGUIContent(""), &box);
    const GUIStyleDrawArguments label{ScriptingObjectGetCachedPtr(StyleField(skin, "label")), Rectf(6, 36, 56, 20), 0, 0, 0, 0};
    GUIStyleBindings::Internal_Draw(NewGUIContent("Kestu"), &label);
}

TEST_F(DefaultSkinOnGles, AnOnGUIDrawsABoxAndALabelWithTheDefaultSkin)
{
    // Without a ready device SetUp returned early, so the shaders and the text module aren't there
    // either.
    if (!m_Gles.Ready())
        return;
    // The tests have no built-in resource file: once the built-in resources
    // are in place for the skin, looking up the error shader there reports.
    log.SetSuppressConsole(true);
    FillSkin(MakeBuiltinSkin());
    VurdelBehaviour& panel = AddPanel("P", false);
    SetAction(panel, &DrawBoxAndLabel);
    GfxDeviceGLES* device = m_Gles.Device();
    device->SetViewport({0, 0, kSize, kSize});
    // The opaque black clear gives the label a background that the yellow count below can't
    // mistake for text.
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    manager().RepaintDisplay(0);
    const std::vector<uint8_t> frame = m_Gles.ReadTarget(kSize, kSize);
    // The pixels have already been copied into frame, so the checks below no longer need the
    // styles.
    TearDownStyles();

    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Scripting/Bindings/IMGUI/OnGLES/Golden/DefaultSkin.png",
                                   "IMGUIBindingsDefaultSkin", kSize, kSize, frame));
    // GUI rows count from the top and the rows read back count from the bottom, so y is flipped.
    // For (7, 7) the row is 64 - 1 - 7 = 56 and the byte offset (56 * 64 + 7) * 4 = 14364.
    const auto pixel = [&frame](int32_t x, int32_t guiY) {
        return &frame[(static_cast<size_t>(kSize - 1 - guiY) * kSize + static_cast<size_t>(x)) * 4];
    };
    // The box starts at (6, 6), so (7, 7) lies within its 2-pixel border and shows the dark
    // frame's green, 120. The point (30, 18) lies well inside and shows the light centre's blue,
    // 230.
    EXPECT_EQ(pixel(7, 7)[1], 120) << "the box's frame";
    EXPECT_EQ(pixel(30, 18)[2], 230) << "the box's stretched centre";
    int32_t yellow = 0;
    for (int32_t y = 36; y < 56; ++y)
        for (int32_t x = 6; x < 62; ++x)
            yellow += pixel(x, y)[0] > 100 && pixel(x, y)[2] < 100 ? 1 : 0;
    EXPECT_GT(yellow, 20) << "the label's glyphs";
}
} // namespace
