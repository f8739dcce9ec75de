/*
 * Draws three skin styles into a 64 by 64 target, compares the frame with a stored image and then
 * probes single pixels and text areas. The case needs a scripted world and a graphics device, so
 * BuiltinSkinGles derives from one fixture and holds the other, SkinGlesDevice, as a member whose
 * SetUp and TearDown it calls by hand. The world comes up before the device and goes down after
 * it. Objects from the skin builder stay in made until TearDown. Within the frame the font is set
 * first, then the clips are begun, pushed, popped and ended around the draws, and the target is
 * read last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Runtime/TextRendering/TextTestSupport.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tools/Content/BuiltinSkinWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// The built-in GUI skin, made by the content builder's own code, drawn on
// Mesa's OpenGL ES: a box, a button and a label of its styles inside a GUI
// clip, the text in DejaVu Sans as the GUI's default font.
namespace
{
using namespace KestuEngine;

// Shared by the device, screen, viewport, clip and stored image. The style rectangles and probed
// pixels are written for 64, so a new size needs new ones and a new image.
constexpr int32_t kSize = 64;

ScriptingImagePtr SkinEngineImage()
{
    // Runs once per process: the internal calls are registered first, then the engine image is
    // opened and loaded.
    static ScriptingImagePtr image = [] {
        RegisterInternalCallList();
        ScriptingImagePtr engine = OpenEngineScriptImage();
        LoadTestScriptImages({engine});
        return engine;
    }();
    return image;
}

// The OpenGL ES device of the case, held by the scripted fixture, with the
// GUI's states, clip shaders and text module for its frame.
class SkinGlesDevice : public GlesContentTest
{
public:
    SkinGlesDevice() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}
    void SetUp() override
    {
        GlesContentTest::SetUp();
        // Without a device nothing of the GUI is set up and m_GUIReady stays false, so AfterFrame
        // has nothing to undo.
        if (!Ready())
            return;
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(kSize, kSize);
        CreateGUIStates();
        for (const char* file : {"Internal-GUITextureClip.json", "Internal-GUITextureClipText.json"})
        {
            Shader* shader = ReadContentShader(file);
            ASSERT_TRUE(shader->IsSupported()) << file;
            GetScriptMapper()->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(shader->GetName()));
        }
        // The shaders were put straight into the object-to-name map, so the index by name is
        // rebuilt once after both are in.
        GetScriptMapper()->m_Shaders.RebuildNameIndex();
        InitializeTextRenderingModule();
        // Set last, because AfterFrame takes it to mean that the GUI states and the text module
        // exist.
        m_GUIReady = true;
    }
    using GlesContentTest::Keep;
    using GlesContentTest::ReadTarget;
    using GlesContentTest::Ready;
    using GlesContentTest::TearDown;
    using GlesContentTest::device;
    // Googletest leaves TestBody pure virtual. An empty body makes the class concrete, so it can
    // be a plain member.
    void TestBody() override {}

private:
    void AfterFrame() override
    {
        if (!m_GUIReady)
            return;
        // The default font belongs to the case, so the GUI lets go of it before the text module is
        // cleaned up. The states, created first, are destroyed last.
        SetGUIDefaultFont(kInstanceIDNone);
        CleanupTextRenderingModule();
        ReleaseGUIClipMaterials();
        ReleaseGUITextureMaterials();
        DestroyGUIStates();
    }
    bool m_GUIReady = false;
};

class BuiltinSkinGles : public ScriptedWorldTest
{
protected:
    // The comma operator loads the engine image for its effect before the base class is
    // constructed with kImagesLoaded.
    BuiltinSkinGles() : ScriptedWorldTest((SkinEngineImage(), kImagesLoaded)) {}
    void SetUp() override
    {
        ScriptedWorldTest::SetUp();
        gles.SetUp();
    }
    void TearDown() override
    {
        // Destroyed from the last made to the first, while the device and the scripted world are
        // still up.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            Object::DestroyObjectImmediately(*it);
        made.clear();
        // Enabling the skin made the error style, which a static keeps for
        // the process: its record goes now rather than never.
        if (GUIStyle_t*& errorStyle = StaticsOf<GUISkin_t>().s_ErrorStyle)
        {
            vurdel::Invoke(LibraryMethod(vurdel::ClassOf<GUIStyle_t>(), "Cleanup", 0), errorStyle, nullptr);
            // errorStyle is a reference to the static itself, so this clears the static and leaves
            // no pointer to a cleaned-up style.
            errorStyle = nullptr;
        }
        // The device was set up after the world, so it goes before it.
        gles.TearDown();
        ScriptedWorldTest::TearDown();
    }

    // The skin the builder writes into the built-in resources.
    GUISkin_t* BuiltinSkin()
    {
        SerializedFileWriter writer;
        // The builder fills both the writer and the list. The writer's content is not used; the
        // case wants the live objects.
        AddBuiltinSkin(writer, made);
        GUISkin_t* skin = nullptr;
        // Uploads the textures and picks the skin out of the same list. The result stays null if
        // no behaviour is in it, which the case asserts on; if there were several, the last would
        // be returned.
        for (Object* object : made)
        {
            // Made for writing: the device gets the textures' pixels as a read file's would.
            if (object->GetTypeRecord() == &NativeType::Texture2D)
                static_cast<Texture2D*>(object)->Apply();
            else if (object->GetTypeRecord() == &NativeType::VurdelBehaviour)
                skin = static_cast<GUISkin_t*>(static_cast<VurdelBehaviour*>(object)->GetInstance());
        }
        return skin;
    }

    SkinGlesDevice gles;
    // In the order of making; this fixture destroys them in TearDown.
    std::vector<Object*> made;
};

// The native record behind a managed style. The reference is good for as long as that style keeps
// its record.
const GUIStyle& NativeStyle(GUIStyle_t* style) { return *static_cast<const GUIStyle*>(style->m_NativeStyle); }

TEST_F(BuiltinSkinGles, ABoxAButtonAndALabelOfTheBuiltinSkinMatchTheirKeptImage)
{
    // Without a device the case ends here with no checks made.
    if (!gles.Ready())
        return;
    GUISkin_t* skin = BuiltinSkin();
    ASSERT_NE(skin, nullptr) << "the builder made no skin";
    const GUIStyle& box = NativeStyle(skin->m_StyleSlot1);
    const GUIStyle& button = NativeStyle(skin->m_StyleSlot2);
    const GUIStyle& label = NativeStyle(skin->m_StyleSlot4);
    // Box and button get their faces from a background texture, so a missing one is reported here
    // and not as a puzzling pixel difference later. The label is checked for its text alone.
    ASSERT_NE(box.m_Normal.m_Background.Get(), nullptr);
    ASSERT_NE(button.m_Normal.m_Background.Get(), nullptr);
    TextRendering::Font* font = gles.Keep(NewTestObject<TextRendering::Font>());
    font->Reset();
    SetUpDejaVu(*font, *gles.Keep(NewTestObject<Texture2D>()), 11, false);
    SetGUIDefaultFont(font->GetInstanceID());
    GUIContent empty;
    GUIContent okay;
    okay.text = UTF16String("OK");
    GUIContent score;
    score.text = UTF16String("Score");

    gles.device->SetViewport({0, 0, kSize, kSize});
    gles.device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    GUIState& state = GetGUIStateForDisplay(0);
    InputEvent& event = *state.currentEvent;
    // Set before the clips begin, because the clip calls take the same event.
    event.type = kEventRepaint;
    BeginGUIClips(state.clip, event);
    Vector2f scroll(0, 0);
    // The clip covers the whole target without scroll or offset, so the rectangles below are
    // target pixels counted from the top left.
    PushGUIClip(state.clip, event, Rectf(0, 0, kSize, kSize), scroll, Vector2f(0, 0), false);
    // The box reaches from 2 to 62 and lies under the other two, so it has to be drawn first.
    DrawGUIStyle(box, state, Rectf(2, 2, 60, 60), empty, false, false, false, false);
    DrawGUIStyle(button, state, Rectf(8, 8, 48, 22), okay, false, false, false, false);
    DrawGUIStyle(label, state, Rectf(8, 36, 48, 20), score, false, false, false, false);
    PopGUIClip(state.clip, event);
    EndGUIClips(state.clip, event);

    const std::vector<uint8_t> frame = gles.ReadTarget(kSize, kSize);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Scripts/Engine/IMGUI/OnGLES/Golden/BuiltinSkin.png", "BuiltinSkin", kSize,
                                   kSize, frame));
    // Bottom row first: GUI y runs down from the top.
    const auto pixel = [&frame](int32_t x, int32_t guiY) {
        // For pixel(2, 30) the row is 64 - 1 - 30 = 33, so the byte offset is (33 * 64 + 2) * 4 =
        // 8456, the red channel of that pixel.
        return &frame[(static_cast<size_t>(kSize - 1 - guiY) * kSize + static_cast<size_t>(x)) * 4];
    };
    // The skin's faces are grey at 0.38 with a border at half that.
    EXPECT_NEAR(pixel(2, 30)[0], 48, 2) << "the box's border";
    // 0.38 of 255 is about 97 and half of it about 48, which the tolerance of 2 covers. x = 5 is
    // inside the box but left of the label at 8, so plain face shows here.
    EXPECT_NEAR(pixel(5, 48)[0], 96, 2) << "the box's face";
    // x = 8 is the button's leftmost column and 20 lies within its height from 8 to 30.
    EXPECT_NEAR(pixel(8, 20)[0], 48, 2) << "the button's border";
    EXPECT_NEAR(pixel(12, 12)[0], 96, 2) << "the button's face";
    // Light text on both: the button's label and the label's own.
    auto lightPixels = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t count = 0;
        // Counts pixels brighter than 160, far above the face's 96, so neither face nor border
        // adds to it.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                count += pixel(x, y)[0] > 160 ? 1 : 0;
        return count;
    };
    // The window is the button's rectangle, 8 to 56 by 8 to 30, drawn in by 2 pixels a side. The
    // count shows that there is text; its shape is left to the stored image.
    EXPECT_GT(lightPixels(10, 10, 54, 28), 10) << "the button's text";
    EXPECT_GT(lightPixels(10, 38, 54, 54), 10) << "the label's text";
}
} // namespace
