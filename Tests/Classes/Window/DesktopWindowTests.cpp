#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <signal.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "Tests/Classes/Window/OtherWindows.h"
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
    // The screen's pixels: 568 x 320 points at two pixels a point.
    EXPECT_EQ(desktop->width(), 1136);
    EXPECT_EQ(desktop->height(), 640);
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
    EXPECT_EQ(shownWidth, 1136);
    EXPECT_EQ(shownHeight, 640);
    const KestuDisplaySurfaceBase* surface = controller.mainDisplay()->surface();
    EXPECT_EQ(surface->renderWidth, 1136u) << "the frames are drawn at the window's pixels";
    EXPECT_EQ(surface->renderHeight, 640u);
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

    // The left button is one finger, in the view's points (half the window's pixels).
    desktop->PushMouseButton(true, 568, 320);
    ASSERT_TRUE(TurnUntil([&] { return touches.IsDown(0); }));
    const CGPoint down = touches.GetTouch(0)->locationInView(controller.kestuView());
    EXPECT_DOUBLE_EQ(down.x, 284.0);
    EXPECT_DOUBLE_EQ(down.y, 160.0);
    ASSERT_TRUE(TurnUntil([&] { return GetTouchCount() == 1; })) << "the finger reaches the engine";
    desktop->PushMouseMotion(600, 340);
    desktop->PushMouseButton(false, 600, 340);
    ASSERT_TRUE(TurnUntil([&] { return !touches.IsDown(0); }));
    const CGPoint up = touches.GetTouch(0)->locationInView(controller.kestuView());
    EXPECT_DOUBLE_EQ(up.x, 300.0);
    EXPECT_DOUBLE_EQ(up.y, 170.0);

    // Losing the focus resigns the application: no frames until it comes back.
    desktop->PushFocus(false);
    ASSERT_TRUE(TurnUntil([&] { return !desktop->isFocused(); }));
    EXPECT_TRUE(GetShellFlags().didResignActive.load());
    const int32_t framesResigned = GetTimeManager().GetFrameCount();
    const double timeResigned = GetTimeManager().GetCurTime();
    for (int i = 0; i < 3; ++i)
    {
        loop.runOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(GetTimeManager().GetFrameCount(), framesResigned);
    desktop->PushFocus(true);
    ASSERT_TRUE(TurnUntil([&] { return desktop->isFocused(); }));
    EXPECT_FALSE(GetShellFlags().didResignActive.load());
    ASSERT_TRUE(TurnUntil([&] { return GetTimeManager().GetFrameCount() > framesResigned; }));
    // The game's clock goes on from where it stopped: the time spent without
    // focus is not a step of the first frame back.
    EXPECT_LT(GetTimeManager().GetCurTime() - timeResigned, 0.1) << "the pause's 0.3 s reached the game";

    // A new size lays the views out again and the surface is made anew for
    // it, at the window's pixels: the view's points are a pixel times its scale.
    const uint32_t scale = static_cast<uint32_t>(controller.kestuView()->contentScaleFactor());
    ASSERT_EQ(scale, 2u);
    desktop->Resize(800, 600);
    ASSERT_TRUE(TurnUntil([&] { return desktop->width() == 800 && desktop->height() == 600; }));
    ASSERT_TRUE(TurnUntil([&] { return surface->renderWidth == 800; }));
    EXPECT_EQ(surface->renderHeight, 600u);
    EXPECT_EQ(controller.kestuView()->bounds().size.width, 400.0);
    EXPECT_EQ(controller.kestuView()->bounds().size.height, 300.0);
    ASSERT_TRUE(TurnUntil([&] {
        desktop->surface()->GetSize(shownWidth, shownHeight);
        return shownWidth == 800 && shownHeight == 600;
    }));
    // The finger still lands where the mouse is, in the new view's points.
    desktop->PushMouseButton(true, 200, 100);
    ASSERT_TRUE(TurnUntil([&] { return touches.IsDown(0); }));
    const CGPoint resizedDown = touches.GetTouch(0)->locationInView(controller.kestuView());
    EXPECT_DOUBLE_EQ(resizedDown.x, 100.0);
    EXPECT_DOUBLE_EQ(resizedDown.y, 50.0);
    desktop->PushMouseButton(false, 200, 100);
    ASSERT_TRUE(TurnUntil([&] { return !touches.IsDown(0); }));

    // A size past the device's largest surface: the view keeps the window's
    // shape within the limit, with a warning, and the window shows it scaled.
    // The device's limit is taken down for it, so the window stays a few
    // megabytes (the real one is 16384 pixels a side).
    {
        CapturedLog log;
        const int32_t deviceLimit = GetGraphicsCaps().maxRenderTextureSize;
        ASSERT_GT(deviceLimit, 1024);
        GetGraphicsCaps().maxRenderTextureSize = 1024;
        struct RestoreLimit
        {
            int32_t limit;
            ~RestoreLimit() { GetGraphicsCaps().maxRenderTextureSize = limit; }
        } restoreLimit{deviceLimit};
        desktop->Resize(1800, 1400);
        ASSERT_TRUE(TurnUntil([&] { return desktop->width() == 1800 && desktop->height() == 1400; }));
        const uint32_t limit = 1024;
        ASSERT_TRUE(TurnUntil([&] { return surface->renderWidth != 800; }));
        EXPECT_LE(surface->renderWidth, limit);
        EXPECT_LE(surface->renderHeight, limit);
        EXPECT_NEAR(static_cast<double>(surface->renderWidth) / surface->renderHeight, 1800.0 / 1400.0, 0.01);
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

// The game's play scene as the first level, and a replay that flies and
// fires once the level has started (a frame of the replay is a sixtieth of a
// second; the runs step the clock by a tenth, so frame 30 is 3 s in).
struct GameBundle
{
    TemporaryFolder bundle;
    TemporaryFolder output;
    std::string replay;
};

void WriteGameBundle(GameBundle& game)
{
    const ChildProcessResult content =
        RunChildProcess({KESTU_CONTENT_BINARY, "--out", game.bundle.Path(), "--first-level", "game"}, game.output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    game.replay = game.output.Join("replay.txt");
    std::ofstream replay(game.replay);
    replay << "20 key down X\n40 key up X\n"
              "30 touch began 1 700 200\n32 touch ended 1\n"
              "44 touch began 1 400 260\n46 touch ended 1\n";
}

std::vector<std::string> GameRunArguments(const GameBundle& game, const std::string& output, bool window, int frames)
{
    std::vector<std::string> arguments = {KESTU_PLAYER_BINARY, "--bundle", game.bundle.Path(), "--input", game.replay,
                                          "--frame-step", "0.1", "--seed", "7", "--game-service", "missing", "--output", output};
    if (frames >= 0)
    {
        arguments.push_back("--frames");
        arguments.push_back(std::to_string(frames));
    }
    if (window)
        arguments.push_back("--window");
    return arguments;
}

// Ends the process if the test's waiting goes wrong, so the suite fails
// instead of hanging.
class ChildWatchdog
{
public:
    ChildWatchdog(int pid, int seconds) : m_Thread([this, pid, seconds] {
        for (int i = 0; i < seconds * 10 && !m_Done.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!m_Done.load())
            kill(pid, SIGKILL);
    })
    {
    }
    ~ChildWatchdog()
    {
        m_Done.store(true);
        m_Thread.join();
    }

private:
    std::atomic<bool> m_Done{false};
    std::thread m_Thread;
};

// Waits until the log a child process writes holds a line with the text, or
// the seconds pass; true when it does. A loaded machine can take many seconds
// to reach a point of the game, so tests wait for the game to say it is there.
bool WaitForLogLine(const std::string& path, const std::string& text, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (TemporaryFolder::ReadFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The median frame time the run's summary gives, in milliseconds; -1 without one.
double SummaryMedianFrame(const std::string& output)
{
    const size_t at = output.find("median frame ");
    return at == std::string::npos ? -1.0 : std::strtod(output.c_str() + at + std::strlen("median frame "), nullptr);
}

// The windowed game played from a replay with a fixed seed on a stepped
// clock, once as it is and once losing the focus mid-level for a while.
TEST(DesktopWindowPlayer, TheWindowedGamePlaysTheHeadlessRunAndStandsStillWithoutFocus)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no X server (the suite runs under xvfb-run)";
    GameBundle game;
    WriteGameBundle(game);
    constexpr int kFrames = 50;
    const std::string headlessFolder = game.output.Join("headless") + "/";
    const ChildProcessResult headless = RunChildProcess(GameRunArguments(game, headlessFolder, false, kFrames), game.output.Join("headless.log"));
    ASSERT_EQ(headless.status, 0) << headless.output;
    const std::vector<std::string> shots = OutputLinesWith(headless.output, "Shots fired");
    ASSERT_EQ(shots.size(), 2u) << headless.output;

    // In a window: the same frames, paced by the display link at 60 a second.
    const std::string windowFolder = game.output.Join("window") + "/";
    const ChildProcessResult windowed = RunChildProcess(GameRunArguments(game, windowFolder, true, kFrames), game.output.Join("window.log"));
    ASSERT_EQ(windowed.status, 0) << windowed.output;
    EXPECT_EQ(OutputLinesWith(windowed.output, "Shots fired"), shots);
    uint32_t width = 0, height = 0, otherWidth = 0, otherHeight = 0;
    std::vector<uint8_t> headlessPixels, windowPixels;
    ASSERT_TRUE(ReadTestPNGFile(headlessFolder + "last-frame.png", width, height, headlessPixels));
    ASSERT_TRUE(ReadTestPNGFile(windowFolder + "last-frame.png", otherWidth, otherHeight, windowPixels));
    EXPECT_EQ(otherWidth, width);
    EXPECT_EQ(otherHeight, height);
    EXPECT_TRUE(windowPixels == headlessPixels) << "the windowed run's last frame differs from the headless run's";
    EXPECT_GE(SummaryMedianFrame(windowed.output), 16.0) << windowed.output;

    // Losing the focus mid-level: no frames pass for the game and none of the
    // replay's input is spent until the focus comes back; then it plays on.
    // (The first frame back takes the engine's nominal step after a pause,
    // so from there the game is not the headless run's frame for frame.)
    const std::string pausedFolder = game.output.Join("paused") + "/";
    const std::string pausedLog = game.output.Join("paused.log");
    const int pid = StartChildProcess(GameRunArguments(game, pausedFolder, true, kFrames), pausedLog);
    ASSERT_GT(pid, 0);
    ChildWatchdog watchdog(pid, 300);
    OtherWindows desktop;
    ASSERT_TRUE(desktop.valid());
    const uint64_t window = desktop.WaitForWindowTitled("kestu-player", 60.0);
    EXPECT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    desktop.TakeFocus();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    desktop.GiveFocus(window);
    const ChildProcessResult paused = WaitForChildProcess(pid, pausedLog);
    ASSERT_EQ(paused.status, 0) << paused.output;
    EXPECT_EQ(OutputLinesWith(paused.output, "applicationWillResignActive").size(), 1u) << paused.output;
    EXPECT_FALSE(OutputLinesWith(paused.output, "Shots fired").empty()) << "the replay's taps after the pause reached the game\n" << paused.output;
    ASSERT_EQ(OutputLinesWith(paused.output, "kestu-player: ").size(), 1u) << paused.output;
    EXPECT_EQ(OutputLinesWith(paused.output, "kestu-player: ").front().rfind("kestu-player: 50 frames in ", 0), 0u) << paused.output;
}

TEST(DesktopWindowPlayer, ClosingTheWindowMidLevelShutsTheGameDownWithZero)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no X server (the suite runs under xvfb-run)";
    GameBundle game;
    WriteGameBundle(game);
    const std::string folder = game.output.Join("run") + "/";
    const std::string log = game.output.Join("player.log");
    const int pid = StartChildProcess(GameRunArguments(game, folder, true, -1), log);
    ASSERT_GT(pid, 0);
    ChildWatchdog watchdog(pid, 300);
    OtherWindows desktop;
    ASSERT_TRUE(desktop.valid());
    const uint64_t window = desktop.WaitForWindowTitled("kestu-player", 60.0);
    ASSERT_NE(window, 0u);
    // Mid-level: the replay's first shot is in the level, some frames in.
    ASSERT_TRUE(WaitForLogLine(log, "Shots fired", 240.0)) << TemporaryFolder::ReadFile(log);
    desktop.AskToClose(window);
    const ChildProcessResult run = WaitForChildProcess(pid, log);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(OutputLinesWith(run.output, "applicationWillTerminate").size(), 1u) << run.output;
    ASSERT_EQ(OutputLinesWith(run.output, "kestu-player: ").size(), 1u) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder + "last-frame.png"));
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
