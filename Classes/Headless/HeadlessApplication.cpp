#include "Classes/Headless/HeadlessApplication.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Headless/DesktopWindow.h"
#include "Classes/Headless/HeadlessFrameOutput.h"
#include "Classes/Headless/HeadlessQuitSignals.h"
#include "Classes/Headless/HeadlessRunFolders.h"
#include "Classes/Headless/HeadlessRunSummary.h"
#include "Classes/Headless/HeadlessSeed.h"
#include "Classes/Headless/HeadlessServices.h"
#include "Classes/Kestu/DeviceGlue.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/KestuView.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/UIKit/Input/InputReplay.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/Input/UITouchScreen.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
// The headless main screen's density.
constexpr float kScreenDPI = 326.0f;
// Replayed input is timed on a fixed frame rate, so a run repeats exactly.
constexpr double kReplayFrameSeconds = 1.0 / 60.0;
// Each display-link frame is a sixtieth of a second of audio (800 frames
// at 48 kHz), so a run's sound is as long as its frames, whatever the
// machine's speed.
constexpr double kAudioSecondsPerFrame = 1.0 / 60.0;

// What the headless platform keeps beside the controller's window: the
// simulated touch screen, the replay that drives it and the frame output.
struct HeadlessWindow
{
    UITouchScreen touchScreen;
    std::unique_ptr<InputReplayPlayer> replay;
    std::unique_ptr<HeadlessFrameOutput> frames;
    std::unique_ptr<DesktopWindow> desktop;  // with --window
};

// With a render thread the device presents after the main thread's frame:
// the frame output waits for what was sent, and reads the last frame back
// while this thread holds the device (its context is current on one thread
// at a time).
bool HasRenderThread()
{
    return GetGfxThreadingState() == kGfxClientWithRenderThread && GetGfxDevicePtr() != nullptr;
}

void WaitForPresents()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (HasRenderThread())
        device->WaitOnCPUFence(device->InsertCPUFence());
    else if (!device->IsImmediatePresent())
        device->FinishRendering(); // a Metal frame presents when its command buffer completes
}

void WithDeviceHeld(const std::function<void()>& readBack)
{
    if (!HasRenderThread())
    {
        readBack();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.AcquireThreadOwnership();
    readBack();
    device.ReleaseThreadOwnership();
}

// A Metal main display's frames are the drawables its own layer presents;
// null while the display has no Metal surface.
CAMetalLayer* MainDisplayMetalLayer(KestuAppController& controller)
{
    DisplayConnection* main = controller.mainDisplay();
    KestuDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    return surface != nullptr && surface->api == apiMetal ? static_cast<KestuDisplaySurfaceMTL*>(surface)->layer : nullptr;
}

// The last presented frame is written while the engine and its GL contexts still live.
void WriteLastFrame(const void* userData)
{
    auto& window = *static_cast<std::unique_ptr<HeadlessWindow>*>(const_cast<void*>(userData));
    if (window && window->frames)
        window->frames->WriteLastFrame();
}

// The headless platform's objects go before the engine, whichever shut-down
// comes first (a quit or stop request inside a frame, or the termination
// after the last frame): touches still down are cancelled while the engine
// can take them, and the objects go back to the allocators the engine's
// shut-down releases.
void ReleaseWindow(const void* userData)
{
    auto& window = *static_cast<std::unique_ptr<HeadlessWindow>*>(const_cast<void*>(userData));
    if (!window)
        return;
    // The desktop window lets go of the views first, then closes.
    if (window->desktop)
        window->desktop->Detach();
    window->replay.reset();
    window->touchScreen.Reset();
    window->frames.reset();
    window->desktop.reset();
    window.reset();
}

// Read from any thread; the main thread moves it on.
struct SteppedClock
{
    double start;
    double step;
    std::atomic<int64_t> frames;

    static double Now(void* self)
    {
        const SteppedClock& clock = *static_cast<const SteppedClock*>(self);
        return clock.start + clock.step * static_cast<double>(clock.frames.load(std::memory_order_relaxed));
    }
};

// A quit signal ends the frames after the one it reached, as the last of
// --frames would: the termination that follows runs the engine's quit (the
// scripts hear of it, the engine shuts down) outside the run loop, so
// nothing the loop holds outlives the engine's heaps.
bool QuitSignalEndsTheFrames()
{
    const int signal = ReceivedQuitSignal();
    if (signal == 0)
        return false;
    PlatformLog("kestu-player: %s: quitting\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    return true;
}

// What the run wrote, read after the shut-down: the audio writer reports
// nothing itself, so its file is checked for being whole.
HeadlessRunFiles WrittenFiles(const HeadlessOptions& options, HeadlessOutputRecord& record)
{
    HeadlessRunFiles files;
    files.folder = HeadlessFrameFolder(options.output);
    files.captures = record.captures.load();
    files.lastFrame = record.lastFrame.load();
    // Only the WAV writer writes the audio file (a windowed run may play it instead).
    if (options.output.empty() || GetAudioOutputOptions().output != FMOD_OUTPUTTYPE_WAVWRITER)
        return files;
    const std::string audio = HeadlessAudioPath(options.output);
    if (IsCompleteWavFile(audio))
        files.audio = audio;
    else
    {
        PlatformLog("kestu-player: the audio could not be written to '%s'\n", audio.c_str());
        record.failures.fetch_add(1);
    }
    return files;
}
} // namespace

namespace
{
// What must read before the engine starts: the game-service document, the
// replay and the window. False after the engine's runtime is cleaned up.
bool OpenRunInputs(const HeadlessOptions& options, std::unique_ptr<InputReplay>& replay, std::unique_ptr<DesktopWindow>& desktop)
{
    // A game-service document that cannot be read ends the run before the
    // engine starts. Its message lives in engine memory: given back first.
    bool serviceReadable = true;
    {
        std::string serviceError;
        serviceReadable = CheckGameServiceDocument(options, serviceError);
        if (!serviceReadable)
            ErrorString(serviceError.c_str());
    }
    if (!serviceReadable)
    {
        RuntimeCleanup();
        return false;
    }

    // A replay that cannot be read ends the run before the engine starts. It
    // lives in engine memory, so it goes before the runtime is cleaned up.
    if (!options.input.empty())
    {
        replay = std::make_unique<InputReplay>();
        if (!InputReplay::Load(options.input, *replay))
        {
            replay.reset();
            RuntimeCleanup();
            return false;
        }
    }

    // The window comes first: the rendering display is made on its window
    // system. Like the headless window it goes before the engine shuts down.
    if (options.window)
    {
        std::string error;
        desktop = DesktopWindow::Open(error);
        if (!desktop)
        {
            ErrorString(error.c_str());
            RuntimeCleanup();
            return false;
        }
    }
    return true;
}

// The headless window: frame output to the run folder, the replay on its
// touch screen and view.
std::unique_ptr<HeadlessWindow> MakeHeadlessWindow(const HeadlessOptions& options, KestuAppController& controller, HeadlessOutputRecord& record,
                                                   std::unique_ptr<InputReplay>& replay)
{
    auto window = std::make_unique<HeadlessWindow>();
    KestuView* view = controller.kestuView();
    window->frames = std::make_unique<HeadlessFrameOutput>(HeadlessFrameFolder(options.output), options.captureFrames, &record);
    window->frames->SetLayer(view != nullptr ? dynamic_cast<CAEAGLLayer*>(view->layer()) : nullptr);
    window->frames->SetPresentWait(&WaitForPresents);
    window->frames->SetReadBackScope(&WithDeviceHeld);
    GetInputPlatformFacts().screenDPI = kScreenDPI;
    if (replay)
    {
        window->replay = std::make_unique<InputReplayPlayer>(std::move(*replay), InputReplayTargets{&window->touchScreen, view});
        replay.reset();
    }
    return window;
}

// With a frame step the engine's clock stands still within a frame and
// moves by the step between frames, from where start-up left it.
void UseSteppedClock(SteppedClock* stepped)
{
    SetStartupClockSource(stepped != nullptr ? &SteppedClock::Now : nullptr, stepped);
    // Background loads end on the frame after their request, however fast
    // the loading thread is, so stepped runs repeat frame for frame.
    PreloadManager::SetCompletesEachFrame(stepped != nullptr);
    // The game service answers at the end of the frame of its request, the
    // main thread waiting, so its log lines keep their place.
    SetGameServiceHoldsCompletions(stepped != nullptr);
}

struct PlayedFrames
{
    int64_t count = 0;
    double seconds = 0.0;
    double medianFrame = 0.0;
};

// A frame is one turn of the loop in which the display link fires.
PlayedFrames PlayFrames(const HeadlessOptions& options, NSRunLoop& loop, std::unique_ptr<HeadlessWindow>& window, KestuAppController& controller,
                        SteppedClock& stepped)
{
    int64_t frame = 0;
    loop.setPaced(HeadlessFramesArePaced(options));
    // When each frame ended, for the median frame time of the summary.
    std::vector<double> frameEnds;
    frameEnds.reserve(options.frames > 0 ? static_cast<size_t>(options.frames) : 0);
    const auto started = std::chrono::steady_clock::now();
    // Turns while the application is resigned (a window without the focus)
    // or the shell is paused draw no frame: they count for nothing, and the
    // replay waits for the frames to go on.
    const auto drawsFrames = [] { return !GetShellFlags().didResignActive.load() && !IsShellPaused(); };
    const int32_t before = loop.addObserver(NSRunLoop::kBeforeTimers, [&] {
        if (!window || !drawsFrames())
            return;
        stepped.frames.store(frame + 1, std::memory_order_relaxed);
        AdvanceAudioOutputClock(kAudioSecondsPerFrame);
        if (window->replay)
            window->replay->ApplyFrame(frame, static_cast<double>(frame) * kReplayFrameSeconds);
        // The headless user finishes with the views shown since the last tick.
        UIViewController::finishHeadlessPresentations();
        // The platform's layout pass before the frame.
        if (UIWindow* key = UIWindow::keyWindow())
            key->layoutIfNeeded();
        if (window->frames)
        {
            if (CAMetalLayer* metal = MainDisplayMetalLayer(controller))
                window->frames->SetMetalLayer(metal);
            window->frames->BeforeFrame(frame);
        }
    });
    const int32_t after = loop.addObserver(NSRunLoop::kAfterTimers, [&] {
        // A shut-down inside the frame has released the window already.
        if (!window || IsEngineShutDown())
        {
            loop.stop();
            return;
        }
        if (!drawsFrames())
        {
            if (QuitSignalEndsTheFrames())
                loop.stop();
            return;
        }
        if (options.frameStep > 0.0)
            DrainGameServiceCompletions();
        if (window->frames)
            window->frames->AfterFrame();
        ++frame;
        frameEnds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if ((options.frames >= 0 && frame >= options.frames) || QuitSignalEndsTheFrames())
            loop.stop();
    });
    if (options.frames == 0)
        loop.runPendingBlocks();
    else
        loop.run();
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - started;
    loop.removeObserver(before);
    loop.removeObserver(after);
    // The list goes back to the engine's memory before the engine shuts down.
    const double medianFrame = MedianFrameSeconds(frameEnds);
    std::vector<double>().swap(frameEnds);
    return {frame, played.count(), medianFrame};
}
} // namespace

int RunHeadlessApplication(const HeadlessOptions& options)
{
    InstallQuitSignalHandlers();
    std::unique_ptr<InputReplay> replay;
    std::unique_ptr<DesktopWindow> desktop;
    if (!OpenRunInputs(options, replay, desktop))
        return 1;

    ResetLoadedDataErrorCount();
    // On the stack: it is read after the shut-down, when the engine's heaps are gone.
    HeadlessOutputRecord record;
    KestuAppController controller;
    // The bundle path was made absolute when the folders were checked.
    SetBundlePath(options.bundle.c_str());
    ConfigureHeadlessServices(options);
    ApplyHeadlessSeed(options);
    // Made before the engine starts, which then keeps it.
    if (options.jobWorkers > 0)
        CreateJobSystemWithWorkers(static_cast<int>(options.jobWorkers));
    controller.applicationDidFinishLaunching(options.bundle.c_str());
    std::unique_ptr<HeadlessWindow> window = MakeHeadlessWindow(options, controller, record, replay);

    GlobalCallbacks::Get().beforePlayerCleanup.Register(&WriteLastFrame, &window);
    GlobalCallbacks::Get().beforePlayerCleanup.Register(&ReleaseWindow, &window);
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (desktop)
    {
        // Closing the window ends the run as the last frame would.
        desktop->onClose = [&loop] { loop.stop(); };
        desktop->Attach(controller, window->touchScreen);
        window->desktop = std::move(desktop);
    }
    // The engine starts at the loop's first turn; the stand-in cameras join
    // the scene right after.
    controller.applicationDidBecomeActive();
    if (options.standInCameras)
        loop.performBlock([] { CreateStandInCameras(); });

    SteppedClock stepped{GetPlatformTimeSinceStartup(), options.frameStep, 0};
    if (options.frameStep > 0.0)
        UseSteppedClock(&stepped);
    const PlayedFrames played = PlayFrames(options, loop, window, controller, stepped);

    WriteLastFrame(&window);
    ReleaseWindow(&window);
    GlobalCallbacks::Get().beforePlayerCleanup.Unregister(&WriteLastFrame, &window);
    GlobalCallbacks::Get().beforePlayerCleanup.Unregister(&ReleaseWindow, &window);
    controller.applicationWillTerminate();
    if (options.frameStep > 0.0)
        UseSteppedClock(nullptr);

    // The engine is down, so the audio file is closed.
    const HeadlessRunFiles files = WrittenFiles(options, record);
    PlatformLog("%s\n", HeadlessRunSummary(played.count, played.seconds, played.medianFrame, files).c_str());
    // Damaged data was reported (and repaired or left out where it could be),
    // or a file the run was asked for is missing: the run played its frames,
    // but it did not succeed.
    return GetLoadedDataErrorCount() > 0 || record.failures.load() > 0 ? 1 : 0;
}
