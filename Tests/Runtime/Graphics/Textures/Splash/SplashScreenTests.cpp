/*
 * Checks the splash at two levels. The fixture's tests move a fake clock and compare phases,
 * timings and recorded draws, while the SplashLayout tests call the colour, fade and placement
 * functions directly with chosen numbers. A splash shows its logos, fades out for half a second
 * and is then finished, and the frames drawn are what carry it along. Logged colours are half of
 * those intended, so 0.5 stands for full white or full opacity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Textures/Splash/SplashScreenLayout.h"
#include "Tests/Runtime/Graphics/Textures/Splash/SplashScreenTestSupport.h"

namespace splash_screen_tests
{
using Splash = SplashScreenTest;

TEST_F(Splash, WithoutLogosTheEngineLogoShowsAloneForTwoSecondsInABandOfTheSmallerSide)
{
    // Begins at 100, the clock value left by SetUp, so the logo's two seconds end at 102.
    BeginSplashScreen();
    const EngineSplashState& state = GetEngineSplashState();
    EXPECT_EQ(state.phase, kSplashShowingLogos);
    EXPECT_TRUE(state.current.isEngineLogo);
    EXPECT_FALSE(state.separateEngineLogo);
    EXPECT_EQ(state.current.duration, 2.0f);
    EXPECT_EQ(state.totalDuration, 2.0f);

    // 800 x 600: the logo area is (50, 0, 700, 600), the band 0.21 x 600 =
    // 126 high in its middle; the 4:1 logo at scale 1 is 504 wide.
    const std::vector<Quad> quads = DrawAt(101.0);
    ASSERT_EQ(quads.size(), 2u) << "the background, then the logo";
    const Quad& logo = quads[1];
    ASSERT_EQ(logo.corners.size(), 4u);
    // Centred in the logo area: x = 50 + (700 - 504) / 2 = 148 and y = (600 - 126) / 2 = 237.
    EXPECT_FLOAT_EQ(logo.x(), 148.0f);
    EXPECT_FLOAT_EQ(logo.y(), 237.0f);
    EXPECT_FLOAT_EQ(logo.width(), 504.0f);
    EXPECT_FLOAT_EQ(logo.height(), 126.0f);
    // White (logo style 1) at full alpha, halved for the doubling shader.
    EXPECT_EQ(std::vector<float>(logo.color, logo.color + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(logo.uvs[2], (std::array<float, 2>{1.0f, 1.0f}));

    // The end moments belong to the next phase: at 102.0 the fade has already begun, and at 102.5,
    // half a second later, the splash is finished.
    EXPECT_EQ(PhasesAt({101.99, 102.0, 102.49, 102.5}),
              (std::vector<int32_t>{kSplashShowingLogos, kSplashFadingOut, kSplashFadingOut, kSplashFinished}));
    EXPECT_TRUE(IsSplashScreenFinished());
    EXPECT_TRUE(DrawAt(103.0).empty()) << "a finished splash draws nothing";
}

TEST_F(Splash, WithTheEngineLogoOffOnlyTheBackgroundShowsAndTheFadeStartsOnTheNextUpdate)
{
    splash().m_ShowKestuSplashLogo = false;
    BeginSplashScreen();
    EXPECT_EQ(GetEngineSplashState().phase, kSplashShowingLogos);
    // With nothing to show, the state still starts in the logo phase but holds no texture; the
    // first drawn frame moves it on.
    EXPECT_EQ(GetEngineSplashState().current.texture, kInstanceIDNone);
    const std::vector<Quad> quads = DrawAt(100.0);
    EXPECT_EQ(GetEngineSplashState().phase, kSplashFadingOut);
    ASSERT_EQ(quads.size(), 1u) << "the background alone";
    EXPECT_FLOAT_EQ(quads[0].color[3], 0.5f) << "the fade has just begun";
    // Half-way the smooth step gives 3 x 0.25 - 2 x 0.125 = 0.5, so alpha is 0.5 and the logged
    // value 0.25.
    EXPECT_FLOAT_EQ(DrawAt(100.25)[0].color[3], 0.25f) << "half-way through the fade: alpha 0.5, halved";
}

TEST_F(Splash, ALogoShowsAtLeastTwoSecondsAndASeparateEngineLogoSitsBelowIt)
{
    Sprite* own = MakeSprite(100, 100);
    // The 0.5 seconds asked for lie below the minimum, so the duration checked below is 2.0.
    splash().m_SplashScreenLogos.push_back(SplashScreenLogo{PPtr<Sprite>(own->GetInstanceID()), 0.5f});
    BeginSplashScreen();
    const EngineSplashState& state = GetEngineSplashState();
    EXPECT_TRUE(state.separateEngineLogo);
    EXPECT_FALSE(state.current.isEngineLogo);
    EXPECT_EQ(state.current.duration, 2.0f);

    const std::vector<Quad> quads = DrawAt(101.0);
    ASSERT_EQ(quads.size(), 3u) << "the background, the logo, the engine logo";
    // In the upper half (50, 300, 700, 300) at scale 0.8, square, aligned to
    // the start of its rectangle: 240 x 240 within the first 240.
    EXPECT_FLOAT_EQ(quads[1].x(), 280.0f);
    EXPECT_FLOAT_EQ(quads[1].y(), 300.0f);
    // The square fills 0.8 of the 300 high half, so it is 240 wide, and centring gives x = 50 +
    // (700 - 240) / 2 = 280.
    EXPECT_FLOAT_EQ(quads[1].width(), 240.0f);
    // The engine logo's band: y = 0.275 x 600 - 0.105 x 600.
    EXPECT_FLOAT_EQ(quads[2].y(), 102.0f);
    // 0.105 is half of the band's 0.21, so the band is centred on 165 and spans 102 to 228, clear
    // of the upper half that starts at 300.
    EXPECT_FLOAT_EQ(quads[2].height(), 126.0f);

    // The separate engine logo adds no time of its own: both are shown during the same two
    // seconds.
    EXPECT_EQ(PhasesAt({101.99, 102.0}), (std::vector<int32_t>{kSplashShowingLogos, kSplashFadingOut}));
}

TEST_F(Splash, AnimationModeZeroZoomsNeitherTheBackgroundNorTheLogo)
{
    struct Case
    {
        int32_t animation;
        float logoWidth;  // at 1 s of 2
        float backgroundU;  // the rect's lower corner on the 4:3 screen
        float backgroundV;
    };
    // Mode 1: logo zoom 0.6 leaves 1 / 1.03 of the width a second before
    // the end; background zoom 0.2 scales the fitted rect by 1.01 / 1.02.
    const Case cases[] = {{0, 504.0f, 0.0f, 0.125f}, {1, 504.0f / 1.03f, 0.5f - 0.5f * 1.01f / 1.02f, 0.5f - 0.375f * 1.01f / 1.02f}};
    for (const Case& c : cases)
    {
        // Each case needs a splash that has not begun, and the mode and the clock are set before
        // it begins.
        ResetSplashScreen();
        splash().m_SplashScreenAnimation = c.animation;
        s_Now = 100.0;
        BeginSplashScreen();
        const std::vector<Quad> quads = DrawAt(101.0);
        ASSERT_EQ(quads.size(), 2u) << c.animation;
        // In mode 1 the expected width is 504 / 1.03, about 489.32, far enough from 504 for the
        // tolerance to tell the modes apart.
        EXPECT_NEAR(quads[1].width(), c.logoWidth, 1e-3f) << c.animation;
        // The screen is wider than the image's aspect: the fit cuts v only.
        EXPECT_NEAR(quads[0].uvs[0][0], c.backgroundU, 1e-5f) << c.animation;
        // Unzoomed, 0.75 of the image's height is shown, so v starts at 0.5 - 0.375 = 0.125; mode
        // 1 shrinks that half to about 0.3713 and starts at about 0.1287.
        EXPECT_NEAR(quads[0].uvs[0][1], c.backgroundV, 1e-5f) << c.animation;
    }
}

TEST_F(Splash, PausingForThreeSecondsLengthensTheCurrentLogoByThreeSeconds)
{
    splash().m_ShowKestuSplashLogo = false;
    splash().m_SplashScreenLogos.push_back(SplashScreenLogo{PPtr<Sprite>(MakeSprite(64, 64)->GetInstanceID()), 2.0f});
    BeginSplashScreen();
    // One second of the logo has passed when the pause begins, so one second must remain after it.
    s_Now = 101.0;
    SetSplashScreenPaused(true);
    // Both moments lie past the point where drawing would otherwise go on to the fade, 110.0 by a
    // wide margin, yet the phase holds.
    EXPECT_EQ(PhasesAt({103.5, 110.0}), (std::vector<int32_t>{kSplashShowingLogos, kSplashShowingLogos})) << "paused";
    // The clock goes back from 110 to 104 so that the pause measures 3 seconds. What counts is the
    // time at which the pause ends, not the last frame drawn during it.
    s_Now = 104.0;
    SetSplashScreenPaused(false);
    // The start moves from 100 to 103 by the length of the pause, which puts the end at 105.
    EXPECT_EQ(GetEngineSplashState().logoStart, 103.0);
    EXPECT_EQ(PhasesAt({104.99, 105.0}), (std::vector<int32_t>{kSplashShowingLogos, kSplashFadingOut}));
}

TEST_F(Splash, TheShellsFadeHoldsTheBackgroundWhilePausedThenFadesItOut)
{
    BeginSplashScreen();
    // The fade is asked for while the logo still has 1.5 seconds to run, and it takes over at
    // once.
    s_Now = 100.5;
    BeginSplashScreenFade();
    SetSplashScreenPaused(true);
    EXPECT_TRUE(IsSplashScreenFading());
    const std::vector<Quad> held = DrawAt(103.0);
    ASSERT_EQ(held.size(), 1u) << "no logos while fading";
    EXPECT_FLOAT_EQ(held[0].color[3], 0.5f) << "opaque while the scene loads";
    // The pause lasted from 100.5 to 103, the fade's whole life so far, so the full half second is
    // still to come and ends at 103.5.
    s_Now = 103.0;
    SetSplashScreenPaused(false);
    EXPECT_EQ(PhasesAt({103.49, 103.5}), (std::vector<int32_t>{kSplashFadingOut, kSplashFinished}));
}

TEST_F(Splash, ADisabledSplashIsFinishedBeforeItStartsAndAnEnabledOneIsNot)
{
    // The splash is never begun in this test: both answers follow from the setting alone, and
    // turning it off is enough to count as finished.
    EXPECT_TRUE(IsSplashScreenEnabled());
    EXPECT_FALSE(IsSplashScreenFinished());
    splash().m_ShowKestuSplashScreen = false;
    EXPECT_FALSE(IsSplashScreenEnabled());
    EXPECT_TRUE(IsSplashScreenFinished());
    EXPECT_TRUE(DrawAt(100.0).empty());
}

TEST_F(Splash, AFrameClearsToTheBackgroundColourThenDrawsInAPixelProjection)
{
    splash().m_SplashScreenBackgroundColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    BeginSplashScreen();
    s_Now = 101.0;
    // A device that keeps its clears inside the viewport clears for itself.
    const bool honours = GetGraphicsCaps().clearHonoursViewport;
    // The caps are shared state, so the earlier value is kept and this one is put in place only
    // for the single draw.
    GetGraphicsCaps().clearHonoursViewport = true;
    m_Device.ClearLog();
    DrawSplashAndWatermark();
    // Restored before the first assertion, because a failed ASSERT would leave the test at once
    // with the caps still changed.
    GetGraphicsCaps().clearHonoursViewport = honours;
    const Lines order = m_Device.LogOf({"Clear", "SetViewport", "ImmediateBegin", "ImmediateEnd"});
    ASSERT_EQ(order.size(), 6u) << ::testing::PrintToString(order);
    EXPECT_EQ(order[0], "Clear(7, (0.25 0.5 0.75 1), 1, 0)");
    EXPECT_EQ(order[1], "SetViewport((0 0 800 600))");
    EXPECT_EQ(order[2], "ImmediateBegin(2, 13)");
    EXPECT_EQ(order[3], "ImmediateEnd()");
    EXPECT_EQ(order[4], "ImmediateBegin(2, 13)");
    EXPECT_EQ(order[5], "ImmediateEnd()");
}

TEST_F(Splash, ADevelopmentBuildDrawsTheWatermarkFlippedAtTheTopRightOfItsRectangle)
{
    // With the splash off, the watermark is the only thing left to draw, which also shows that it
    // does not depend on the splash.
    splash().m_ShowKestuSplashScreen = false;
    build->isDebugBuild = true;
    const InstanceID id = GetBuiltinResourceManager().GetResourceInstanceID(&NativeType::Texture2D, kDevelopmentWatermarkName);
    // Created under the ID the built-in table gives for the watermark's name, as SetUp does for
    // the logo, and kept for destruction.
    Texture2D* watermark = Keep(static_cast<Texture2D*>(Object::CreateFromType(Texture2D::GetTypeRecordStatic(), id)));
    watermark->InitTexture(128, 16, kTexFormatRGBA32, 0, 1, -1);
    // The watermark arrives as a vertex chunk and not as immediate-mode lines, so Quads would miss
    // it.
    m_Device.ClearChunks();
    DrawAt(100.0);
    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    const auto& recorded = m_Device.GetChunks()[0].vertices;
    // The chunk holds raw vertex data, so its size is divided by that of one vertex and the
    // contents are copied into properly typed storage.
    std::vector<GUIVertex> v(recorded.size() / sizeof(GUIVertex));
    std::memcpy(v.data(), recorded.data(), v.size() * sizeof(GUIVertex));
    ASSERT_EQ(v.size(), 4u);
    // x = 800 - 128 - 1, y = 3 + 16, height -16: the lower v at y 3.
    EXPECT_EQ(v[0].x, 671.0f);
    EXPECT_EQ(v[0].y, 3.0f);
    EXPECT_EQ(v[0].v, 0.0f);
    EXPECT_EQ(v[3].x, 799.0f);
    EXPECT_EQ(v[3].y, 19.0f);
    EXPECT_EQ(v[3].v, 1.0f);
    // White at half strength: 128 is the byte form of the 0.5 seen in the quads.
    EXPECT_EQ(v[0].color, ColorRGBA32(128, 128, 128, 128));

    build->isDebugBuild = false;
    m_Device.ClearChunks();
    DrawAt(100.0);
    EXPECT_TRUE(m_Device.GetChunks().empty()) << "a release build draws no watermark";
}

TEST(SplashLayout, TheOverlayKeepsMidGreyAndDarkensLighterBackgroundsUnderLightLogos)
{
    struct Case
    {
        ColorRGBAf in;
        int32_t style;
        float opacity;
        ColorRGBAf out;
    };
    // Light logos scale the colour by 1 - k: 0.8 x 0.625 = 0.5, and alpha rises by k of what is
    // missing, 0.5 + 0.375 x 0.5 = 0.6875. Dark logos lift instead: 0.2 + 0.1875 x 0.8 = 0.35. An
    // opacity below zero changes nothing, and neither does a background already dark or light
    // enough for its style.
    const Case cases[] = {
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1, 1.0f, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f)},
        // k = (1 - 0.5 / 0.8) x 1 = 0.375.
        {ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f), 1, 1.0f, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f)},
        {ColorRGBAf(0.8f, 0.8f, 0.8f, 0.5f), 1, 1.0f, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.6875f)},
        {ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f), 1, -2.0f, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f)},
        // Dark logos: c = 0.2, k = (1 - 0.5 / 0.8) x 0.5 = 0.1875 lifts every channel.
        {ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f), 0, 0.5f, ColorRGBAf(0.35f, 0.35f, 0.35f, 0.1875f)},
        {ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f), 0, 1.0f, ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        const ColorRGBAf out = SplashOverlayColor(c.in, c.style, c.opacity);
        EXPECT_NEAR(out.r, c.out.r, 1e-6f) << c.in.r << " style " << c.style;
        EXPECT_NEAR(out.b, c.out.b, 1e-6f) << c.in.r << " style " << c.style;
        EXPECT_NEAR(out.a, c.out.a, 1e-6f) << c.in.r << " style " << c.style;
    }
}

TEST(SplashLayout, TheFadeOutIsASmoothStepOverHalfASecond)
{
    EXPECT_EQ(SplashFadeOutAlpha(0.0), 1.0f);
    // 0.125 of 0.5 seconds is t = 0.25, with t squared 0.0625 and t cubed 0.015625, so alpha is
    // 0.84375.
    EXPECT_FLOAT_EQ(SplashFadeOutAlpha(0.125), 1.0f - (3.0f * 0.0625f - 2.0f * 0.015625f));
    EXPECT_EQ(SplashFadeOutAlpha(0.5), 0.0f);
    // Times beyond the end stay at 0; without a limit the cubic would leave the range.
    EXPECT_EQ(SplashFadeOutAlpha(3.0), 0.0f);
}

TEST(SplashLayout, ALogoFadesInAndOutOverPointEightSecondsAndKeepsItsAspect)
{
    const Rectf rect(0, 0, 400, 100);
    EXPECT_EQ(PlaceSplashLogo(rect, false, false, 2.0f, 1.0f, 0.0f, 10.0, 12.0, 10.0).alpha, 0.0f);
    // The last three arguments are start, end and the present moment: 0.4 / 0.8 = 0.5 on the way
    // in, and (12 - 11.8) / 0.8 = 0.25 on the way out. Unlike the background's fade, this one is
    // linear.
    EXPECT_FLOAT_EQ(PlaceSplashLogo(rect, false, false, 2.0f, 1.0f, 0.0f, 10.0, 12.0, 10.4).alpha, 0.5f);
    EXPECT_FLOAT_EQ(PlaceSplashLogo(rect, false, false, 2.0f, 1.0f, 0.0f, 10.0, 12.0, 11.8).alpha, 0.25f);
    // Narrower than the rectangle: 200 x 100, centred.
    const SplashLogoPlacement wide = PlaceSplashLogo(rect, false, false, 2.0f, 1.0f, 0.0f, 10.0, 12.0, 11.0);
    // The height of 100 holds and the aspect of 2 gives 200, leaving (400 - 200) / 2 = 100 on
    // either side.
    EXPECT_EQ(wide.box, Rectf(100, 0, 200, 100));
    // Taller than it: the width holds, the height is width / aspect.
    const SplashLogoPlacement tall = PlaceSplashLogo(Rectf(0, 0, 100, 400), false, true, 0.5f, 0.5f, 0.0f, 10.0, 12.0, 11.0);
    // Scale 0.5 makes the width 50, and 50 / 0.5 = 100 the height. Within the first 200 of the 400
    // that leaves y = (200 - 100) / 2 = 50, where centring in the whole rectangle would give 150.
    EXPECT_EQ(tall.box, Rectf(25, 50, 50, 100)) << "centred within the first half of the rectangle";
}
} // namespace splash_screen_tests
