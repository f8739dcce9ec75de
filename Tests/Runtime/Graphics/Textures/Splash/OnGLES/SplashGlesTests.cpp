/*
 * Draws one splash frame with a fixed clock and checks it twice, against a golden picture and by
 * sampling pixels. SetUp prepares the managers, the settings and the built-in logo sprite, the
 * test moves the clock and draws, and AfterFrame and TearDown take the pieces down. The logo's
 * instance ID comes from the built-in table, so the table is initialised before the sprite is
 * made, and the sprite is in place before the splash begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/Content/BuiltinSplashWriter.h"

// One splash frame on Mesa's OpenGL ES through the GUI texture shader: the
// default dark background and the builder's engine logo alone, a second
// into its two, in white.
namespace
{
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 96;

// The splash reads this through FakeClock, so time stands still between assignments and the
// picture does not depend on how fast the machine runs.
double s_Now = 0.0;
double FakeClock() { return s_Now; }

class SplashGles : public GlesContentTest
{
protected:
    SplashGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kWidth, kHeight) {}

    void SetUp() override
    {
        // With the built-in table set up the clear and error shaders are
        // looked for there, and not found.
        log.SetSuppressConsole(true);
        GlesContentTest::SetUp();
        // GoogleTest still runs TearDown after a skip or a fatal failure. Returning here leaves
        // both ownership flags false, so TearDown destroys no manager that was not created.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(kWidth, kHeight);
        MapContentShader("Internal-GUITexture.json");
        // The flag is set only when the file system is made here; one that was already running is
        // left alone at the end.
        if (!FileSystemExists())
        {
            CreateFileSystem();
            m_OwnsFileSystem = true;
        }
        if (GetPersistentManagerPtr() == nullptr)
        {
            CreatePersistentManager();
            m_OwnsPersistentManager = true;
        }
        m_Player = Keep(NewTestObject<PlayerSettings>());
        m_Player->Reset();
        // Mode 0 applies no zoom, so the logo's size depends on the screen alone and not on the
        // moment drawn.
        m_Player->splashScreenSettings.m_SplashScreenAnimation = 0;
        SetGameManager(kManagerSlotPlayerSettings, m_Player);
        GetBuiltinResourceManager().InitializeResources();
        MakeEngineLogo();
        SetSplashScreenClock(&FakeClock);
        ResetSplashScreen();
    }
    void AfterFrame() override
    {
        ResetSplashScreen();
        ReleaseGUITextureMaterials();
        SetSplashScreenClock(nullptr);
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        // Looked up by ID and not through a kept pointer, so a sprite that is already gone is
        // passed over.
        if (Object* sprite = Object::IDToPointer(m_EngineLogo))
            Object::DestroyObjectImmediately(sprite);
    }
    void TearDown() override
    {
        GlesContentTest::TearDown();
        // A default-constructed manager replaces the filled table, so later tests do not inherit
        // it. The managers then go in the reverse order of their creation.
        GetBuiltinResourceManager() = BuiltinResourceManager();
        if (m_OwnsPersistentManager)
            DestroyPersistentManager();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
    }

    // The builder's picture as the built-in sprite and its texture.
    void MakeEngineLogo()
    {
        const GameImage image = MakeBuiltinSplashImages()[0];
        Texture2D* texture = Keep(NewTestObject<Texture2D>());
        texture->Reset();
        // A failed ASSERT leaves this helper only; SetUp runs on, but GoogleTest then skips the
        // test body.
        ASSERT_TRUE(texture->InitTexture(image.width, image.height, kTexFormatRGBA32, 0, 1, -1));
        texture->SetPixels32(0, image.pixels.data(), static_cast<int32_t>(image.pixels.size()));
        texture->SetFilterMode(kTexFilterBilinear);
        texture->Apply();
        // The sprite is created under the very ID the table gives for the logo's name, which is
        // how the splash comes to find it. It does not go through Keep, so its ID is stored for
        // AfterFrame.
        const InstanceID id = GetBuiltinResourceManager().GetResourceInstanceID(&NativeType::Sprite, kSplashEngineLogoName);
        Sprite* sprite = static_cast<Sprite*>(Object::CreateFromType(Sprite::GetTypeRecordStatic(), id));
        m_EngineLogo = sprite->GetInstanceID();
        const Rectf whole(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
        sprite->m_Rect = whole;
        sprite->GetRenderData().texture = PPtr<Texture2D>(texture->GetInstanceID());
        sprite->GetRenderData().textureRect = whole;
    }

    CapturedLog log;

private:
    PlayerSettings* m_Player = nullptr;
    InstanceID m_EngineLogo = kInstanceIDNone;
    bool m_OwnsFileSystem = false;
    bool m_OwnsPersistentManager = false;
};

TEST_F(SplashGles, TheEngineLogoShowsAloneOnTheDarkBackground)
{
    s_Now = 50.0;
    BeginSplashScreen();
    s_Now = 51.0;
    device->SetViewport({0, 0, kWidth, kHeight});
    DrawSplashAndWatermark();
    ASSERT_EQ(GetEngineSplashState().phase, kSplashShowingLogos);

    const std::vector<uint8_t> frame = ReadTarget(kWidth, kHeight);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Graphics/Textures/Splash/OnGLES/Golden/EngineLogoAlone.png",
                                   "SplashEngineLogoAlone", kWidth, kHeight, frame));
    // Bottom row first. The corner is the default background (35, 31, 32).
    const auto pixel = [&frame](int32_t x, int32_t y) { return &frame[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4]; };
    // Pixel (2, 2) starts at byte (2 x 160 + 2) x 4 = 1288, which is its red; green follows.
    EXPECT_EQ(pixel(2, 2)[0], 35);
    EXPECT_EQ(pixel(2, 2)[1], 31);
    // The band is 0.21 x 96 = 20 pixels high in the middle: white inside it
    // (the cube's top face), nothing of the logo above or below it.
    int32_t bright = 0, outside = 0;
    // The band is centred on row 48 and reaches 10 rows each way, hence rows 38 to 57.
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const bool white = pixel(x, y)[0] > 200;
            (y >= 38 && y < 58 ? bright : outside) += white ? 1 : 0;
        }
    }
    // The inside count needs only a floor, since filtered edges may fall under the threshold of
    // 200; outside the band not one such pixel is allowed.
    EXPECT_GT(bright, 40);
    EXPECT_EQ(outside, 0);
}
} // namespace
