#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Headless/DesktopWindow.h"
#include "Classes/Headless/HeadlessServices.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/KestuView.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/EAGLWindowSurface.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/Input/UITouchScreen.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "PlatformLayer/FMOD/FMODKestu.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KESTU_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTU_LEAK_CHECKED 1
#endif
#endif
#if defined(KESTU_LEAK_CHECKED)
// The desktop's bus library (which SDL's video opens) and Mesa's drivers
// keep allocations past the process's end, as in the player.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\nleak:swrast_dri.so\nleak:libdbus-1.so\n";
}
#endif

namespace
{
constexpr int32_t kSpaceKey = 32;
constexpr int32_t kLeftShiftKey = 304;

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Turns of the main run loop (each pumps the window's events and, once the
// engine runs, draws a frame) until the condition holds or a few seconds pass.
template <class Condition>
bool TurnUntil(Condition condition)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    for (int i = 0; i < 200 && !condition(); ++i)
    {
        loop.runOnce();
        if (!condition())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The audio kit's traced entries that start with the text.
int CountTraced(const char* start)
{
    int count = 0;
    for (int i = 0; i < FMOD::Kestu_GetTraceCount(); ++i)
    {
        const char* entry = FMOD::Kestu_GetTraceEntry(i);
        count += entry != nullptr && std::string(entry).rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

// The pixel at the centre of a kept window frame (rows bottom first).
std::vector<uint8_t> CentrePixel(const EAGLWindowSurface& surface)
{
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (!surface.lastShownFrame(pixels, width, height))
        return {};
    const size_t offset = (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

// The whole engine behind a real window: the splash first, then the game's
// frames; keys, the mouse, focus, a new size and closing, as the window
// system delivers them; the sound mixed through SDL2 in real time. One engine
// start-up per process.
TEST(DesktopWindow, TheWindowShowsTheFramesAndHandsItsEventsToTheApplication)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no X server (the suite runs under xvfb-run)";
    TemporaryFolder bundle;
    TemporaryFolder logs;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path(), "--first-level", "placeholder"}, logs.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    // A red launch image for the headless screen (568 x 320 points at two pixels a point).
    TemporaryFolder::WriteFile(bundle.Join("LaunchImage-700-568h@2x.png"), MakeTestPNG(4, 4, 0xFF0000FFu));
    // The player's services for a window, its stores in the test's folder;
    // SDL's dummy driver stands in for a sound card.
    setenv("XDG_DATA_HOME", logs.Path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const char* const arguments[] = {"kestu-player"};
    InitializeRuntimeFromCommandLine(1, arguments);
    SetBundlePath(bundle.Path().c_str());
    HeadlessOptions options;
    options.window = true;
    options.gameService = "missing";
    ConfigureHeadlessServices(options);
    FMOD::Kestu_SetTraceEnabled(true);
    std::string error;
    std::unique_ptr<DesktopWindow> desktop = DesktopWindow::Open(error);
    ASSERT_TRUE(desktop) << error;
    EXPECT_TRUE(EAGLHasWindowSystemDisplay());
    EXPECT_EQ(desktop->width(), 568);
    EXPECT_EQ(desktop->height(), 320);
    desktop->surface()->setKeepsShownFrames(true);

    KestuAppController controller;
    controller.applicationDidFinishLaunching(bundle.Path().c_str());
    UITouchScreen touches;
    desktop->Attach(controller, touches);
    ASSERT_TRUE(desktop->isAttached());
    // On a failure below the window still lets go of the controller first.
    struct DetachFirst
    {
        DesktopWindow* desktop;
        ~DetachFirst()
        {
            if (desktop != nullptr)
                desktop->Detach();
        }
    } detachFirst{desktop.get()};

    // Before the engine's first frame the window shows the splash picture.
    EXPECT_GE(desktop->splashPresentCount(), 1u);
    EXPECT_EQ(CentrePixel(*desktop->surface()), (std::vector<uint8_t>{255, 0, 0, 255}));
    auto* layer = dynamic_cast<CAEAGLLayer*>(controller.kestuView()->layer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->windowSurface(), desktop->surface());

    controller.applicationDidBecomeActive();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.runPendingBlocks();
    ASSERT_TRUE(controller.isEngineStarted());
    const uint64_t splashPresents = desktop->splashPresentCount();
    const uint64_t windowPresents = desktop->surface()->presentCount();
    ASSERT_TRUE(TurnUntil([&] { return desktop->surface()->presentCount() >= windowPresents + 3; })) << "the game's frames reach the window";
    // The sound is mixed as SDL2's device pulls it, while the frames go on.
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND;
    ASSERT_NE(GetAudioManager().GetFMODSystem(), nullptr);
    GetAudioManager().GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_SDL2);
    EXPECT_TRUE(TurnUntil([] { return CountTraced("Output::pull(") >= 4; })) << CountTraced("Output::pull(") << " blocks pulled";
    FMOD::Kestu_SetTraceEnabled(false);
    EXPECT_GT(GetAudioManager().GetDSPClock(), 0u);
    EXPECT_EQ(desktop->splashPresentCount(), splashPresents) << "no splash once the game's frames are shown";
    EXPECT_GT(layer->presentCount(), 0u);
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
    desktop->surface()->GetSize(shownWidth, shownHeight);
    EXPECT_EQ(shownWidth, 568);
    EXPECT_EQ(shownHeight, 320);
    // The scene's main camera clears to its default background (no skybox material).
    const std::vector<uint8_t> centre = CentrePixel(*desktop->surface());
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(centre.begin(), centre.begin() + 3), (std::vector<uint8_t>{49, 77, 121}));

    // Keys by the window system's names.
    InputManager& input = GetInputManager();
    desktop->PushKey("Space", true);
    desktop->PushKey("Left Shift", true);
    ASSERT_TRUE(TurnUntil([&] { return input.GetKey(kSpaceKey); }));
    EXPECT_TRUE(input.GetKey(kLeftShiftKey));
    desktop->PushKey("Space", false);
    desktop->PushKey("Left Shift", false);
    ASSERT_TRUE(TurnUntil([&] { return !input.GetKey(kSpaceKey); }));
    EXPECT_FALSE(input.GetKey(kLeftShiftKey));

    // The left button is one finger, in the view's points.
    desktop->PushMouseButton(true, 284, 160);
    ASSERT_TRUE(TurnUntil([&] { return touches.IsDown(0); }));
    const CGPoint down = touches.GetTouch(0)->locationInView(controller.kestuView());
    EXPECT_DOUBLE_EQ(down.x, 284.0);
    EXPECT_DOUBLE_EQ(down.y, 160.0);
    ASSERT_TRUE(TurnUntil([&] { return GetTouchCount() == 1; })) << "the finger reaches the engine";
    desktop->PushMouseMotion(300, 170);
    desktop->PushMouseButton(false, 300, 170);
    ASSERT_TRUE(TurnUntil([&] { return !touches.IsDown(0); }));
    const CGPoint up = touches.GetTouch(0)->locationInView(controller.kestuView());
    EXPECT_DOUBLE_EQ(up.x, 300.0);
    EXPECT_DOUBLE_EQ(up.y, 170.0);

    // Losing the focus resigns the application: no frames until it comes back.
    desktop->PushFocus(false);
    ASSERT_TRUE(TurnUntil([&] { return !desktop->isFocused(); }));
    EXPECT_TRUE(GetShellFlags().didResignActive.load());
    const int32_t framesResigned = GetTimeManager().GetFrameCount();
    for (int i = 0; i < 3; ++i)
        loop.runOnce();
    EXPECT_EQ(GetTimeManager().GetFrameCount(), framesResigned);
    desktop->PushFocus(true);
    ASSERT_TRUE(TurnUntil([&] { return desktop->isFocused(); }));
    EXPECT_FALSE(GetShellFlags().didResignActive.load());
    ASSERT_TRUE(TurnUntil([&] { return GetTimeManager().GetFrameCount() > framesResigned; }));

    // A new size lays the views out again and the surface is made anew for it.
    desktop->Resize(400, 300);
    ASSERT_TRUE(TurnUntil([&] { return desktop->width() == 400 && desktop->height() == 300; }));
    const KestuDisplaySurfaceBase* surface = controller.mainDisplay()->surface();
    const uint32_t scale = static_cast<uint32_t>(controller.kestuView()->contentScaleFactor());
    ASSERT_TRUE(TurnUntil([&] { return surface->renderWidth == 400 * scale; }));
    EXPECT_EQ(surface->renderHeight, 300 * scale);
    ASSERT_TRUE(TurnUntil([&] {
        desktop->surface()->GetSize(shownWidth, shownHeight);
        return shownWidth == 400 && shownHeight == 300;
    }));

    // A size past the device's largest surface: the view keeps the window's
    // shape within the limit, with a warning, and the window shows it scaled.
    {
        CapturedLog log;
        desktop->Resize(9000, 7000);
        ASSERT_TRUE(TurnUntil([&] { return desktop->width() == 9000 && desktop->height() == 7000; }));
        const uint32_t limit = static_cast<uint32_t>(GetGraphicsCaps().maxRenderTextureSize);
        ASSERT_GT(limit, 0u);
        ASSERT_TRUE(TurnUntil([&] { return surface->renderWidth != 400 * scale; }));
        EXPECT_LE(surface->renderWidth, limit);
        EXPECT_LE(surface->renderHeight, limit);
        EXPECT_NEAR(static_cast<double>(surface->renderWidth) / surface->renderHeight, 9000.0 / 7000.0, 0.01);
        EXPECT_EQ(log.CountContaining("needs a surface larger than the device's largest"), 1u);
        const uint64_t presents = layer->presentCount();
        ASSERT_TRUE(TurnUntil([&] { return layer->presentCount() > presents + 2; })) << "frames go on at the clamped size";
    }

    // Closing ends the run.
    bool closed = false;
    desktop->onClose = [&] {
        closed = true;
        loop.stop();
    };
    desktop->PushClose();
    ASSERT_TRUE(TurnUntil([&] { return closed; }));
    EXPECT_TRUE(desktop->closeRequested());

    // The window goes before the engine, as the player lets it.
    desktop->Detach();
    EXPECT_EQ(layer->windowSurface(), nullptr);
    detachFirst.desktop = nullptr;
    desktop.reset();
    controller.applicationWillTerminate();
    EXPECT_TRUE(IsEngineShutDown());
    loop.reset();
}

TEST(DesktopWindow, AViewPastTheDevicesLimitKeepsTheWindowsShapeWithinIt)
{
    struct Case
    {
        double width, height, scale;
        int32_t limit;
        bool clamped;
        double fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {9000, 7000, 2.0, 16384, true, 8192, 6371},
        {7000, 9000, 2.0, 16384, true, 6371, 8192},
        {8192, 100, 2.0, 16384, false, 8192, 100},
        {8193, 100, 2.0, 16384, true, 8192, 99},
        {9000, 7000, 1.0, 8192, true, 8192, 6371},
        {9000, 7000, 2.0, 0, false, 9000, 7000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        double width = c.width;
        double height = c.height;
        EXPECT_EQ(FitViewToDeviceLimit(width, height, c.scale, c.limit), c.clamped);
        EXPECT_EQ(width, c.fittedWidth);
        EXPECT_EQ(height, c.fittedHeight);
        if (c.limit > 0)
            EXPECT_LE(std::max(width, height) * c.scale, c.limit);
    }
}

TEST(DesktopWindowPlayer, AWindowedRunPlaysItsFramesAndWritesTheLastOne)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no X server (the suite runs under xvfb-run)";
    TemporaryFolder bundle;
    TemporaryFolder output;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path(), "--first-level", "placeholder"}, output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    const ChildProcessResult run = RunChildProcess(
        {KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--window", "--frames", "60", "--output", output.Path()}, output.Join("player.log"));
    EXPECT_EQ(run.status, 0) << run.output;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadTestPNGFile(output.Join("last-frame.png"), width, height, pixels)) << run.output;
    EXPECT_EQ(width, 1136u);
    EXPECT_EQ(height, 640u);
    // The display link paces a windowed run even with a frame count: 60
    // frames take at least the 59 intervals between them at 60 frames/s.
    const size_t timing = run.output.find(" frames in ");
    ASSERT_NE(timing, std::string::npos) << run.output;
    const double seconds = std::strtod(run.output.c_str() + timing + std::strlen(" frames in "), nullptr);
    EXPECT_GE(seconds, 59.0 / 60.0 - 0.01) << run.output;
}

TEST(DesktopWindowPlayer, WithoutAnXServerTheRunEndsWithOneAndSaysWhy)
{
    TemporaryFolder bundle;
    TemporaryFolder output;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path(), "--first-level", "placeholder"}, output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    const ChildProcessResult run =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--window", "--frames", "5"}, output.Join("player.log"));
    if (display != nullptr)
        setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("no desktop window"), std::string::npos) << run.output;
}
} // namespace
