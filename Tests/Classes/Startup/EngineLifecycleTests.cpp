/*
 * Drives one KestuAppController through a whole application life in batch mode: launch,
 * activation, frames, pauses, a quit request and termination. Recorder functions on the global
 * callbacks append their names to one shared list, which proves the order of the phases, while a
 * counting render delegate shows what the display tells a plug-in. Display-link ticks and run-loop
 * turns are made by hand, so nothing advances between two checks by itself. The steps build on one
 * another, each starting from the pause state and counts the last one left, so they cannot be
 * reordered freely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "Classes/KestuAppController.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/ScreenManager.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::vector<std::string>& Events()
{
    // Held inside the function so that the list exists from the first recorder's call on, whenever
    // that comes.
    static std::vector<std::string> events;
    return events;
}

// The argument serves as both the function's suffix and the recorded text, so an event's name
// always matches the callback list it is registered on.
#define RECORDER(list) \
    void Record_##list() { Events().push_back(#list); }
RECORDER(afterEngineStartNoGraphics)
RECORDER(afterEngineGraphicsInit)
RECORDER(afterPlayerGraphicsInit)
RECORDER(beforeFirstSceneLoad)
RECORDER(beforePlayerCleanup)
RECORDER(beforeDestroyAllObjects)
RECORDER(afterDestroyAllObjects)
#undef RECORDER

void RegisterRecorders()
{
    // Has to run before the launch, because the launch itself already fires
    // afterEngineStartNoGraphics.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterEngineStartNoGraphics.Register(&Record_afterEngineStartNoGraphics);
    callbacks.afterEngineGraphicsInit.Register(&Record_afterEngineGraphicsInit);
    callbacks.afterPlayerGraphicsInit.Register(&Record_afterPlayerGraphicsInit);
    callbacks.beforeFirstSceneLoad.Register(&Record_beforeFirstSceneLoad);
    callbacks.beforePlayerCleanup.Register(&Record_beforePlayerCleanup);
    callbacks.beforeDestroyAllObjects.Register(&Record_beforeDestroyAllObjects);
    callbacks.afterDestroyAllObjects.Register(&Record_afterDestroyAllObjects);
}

// A render plug-in's delegate that counts what it is told.
class CountingRenderDelegate : public RenderPluginDelegate
{
public:
    // Names the optional messages this delegate wants. mainDisplayInited is not among them, yet
    // the test expects it to arrive once.
    bool respondsTo(ListenerMethod method) const override
    {
        return method == ListenerMethod::onBeforeMainDisplaySurfaceRecreate || method == ListenerMethod::onAfterMainDisplaySurfaceRecreate ||
               method == ListenerMethod::onFrameResolved || method == ListenerMethod::didBecomeActive;
    }
    void mainDisplayInited(KestuDisplaySurfaceBase* surface) override
    {
        ++inits;
        // The call is passed on to the base class: the test later expects mainDisplaySurface to be
        // set, and nothing in this class sets it.
        RenderPluginDelegate::mainDisplayInited(surface);
    }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { ++beforeRecreate; }
    void onAfterMainDisplaySurfaceRecreate() override { ++afterRecreate; }
    void onFrameResolved() override { ++framesResolved; }
    void didBecomeActive(const NSNotification&) override { ++activations; }

    int inits = 0;
    int beforeRecreate = 0;
    int afterRecreate = 0;
    // Atomic, unlike the other counters, so it can be raised on one thread while the test reads it
    // on another.
    std::atomic<int> framesResolved{0};
    int activations = 0;
};

std::vector<std::string> GameObjectNames()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, objects);
    std::vector<std::string> names;
    for (Object* object : objects)
        names.emplace_back(object->GetName());
    // Sorting makes the comparison independent of the order in which the objects are found.
    std::sort(names.begin(), names.end());
    return names;
}

// From launch to a quit request after a frame, then the termination that
// follows: every phase once, in order, and the second shut-down does nothing.
TEST(EngineLifecycle, LaunchFramesPauseQuitAndTermination)
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "placeholder"}, bundle.Path(), logs.Join("content.log"));
    // The data comes from a separate program. Without it there is no scene to start, so a failure
    // stops the test here and prints that program's output.
    ASSERT_EQ(content.status, 0) << content.output;

    const char* const arguments[] = {"kestu-player", "-batchmode"};
    InitializeRuntimeFromCommandLine(2, arguments);
    ASSERT_TRUE(IsRuntimeInitialized());
    RegisterRecorders();

    int quitHandlerCalls = 0;
    // The counter is declared before the controller, so it outlives the quit handler that captures
    // it by reference.
    KestuAppController controller;
    controller.quitHandler = [&quitHandlerCalls] { ++quitHandlerCalls; };
    StrongRef<CountingRenderDelegate> delegate = MakeObject<CountingRenderDelegate>();
    controller.setRenderDelegate(delegate.get());

    // The folder must exist before the launch, since that is when it is mounted.
    TemporaryFolder::MakeFolder(bundle.Join("AssetCatalog"));
    TemporaryFolder::WriteFile(bundle.Join("AssetCatalog/greeting"), "hello from the catalog");
    controller.applicationDidFinishLaunching(bundle.Path().c_str());
    // Only the phase without graphics has run at launch; the graphics phases wait for the first
    // activation.
    EXPECT_EQ(Events(), std::vector<std::string>{"afterEngineStartNoGraphics"});
    // The launch mounted the asset catalog under "res:".
    EXPECT_STREQ(GetFileSystem().FindHandler("res:greeting")->Name(), "AssetCatalog");
    {
        core::string greeting;
        EXPECT_TRUE(ReadWholeFile(greeting, "res://greeting"));
        EXPECT_EQ(std::string(greeting.c_str()), "hello from the catalog");
    }
    EXPECT_FALSE(controller.isEngineStarted());

    // The start waits for the run loop's next turn.
    controller.applicationDidBecomeActive();
    EXPECT_FALSE(controller.isEngineStarted());
    // Runs the start that the activation queued. The two checks after it are fatal because the
    // ticks below use the display link directly.
    NSRunLoop::mainRunLoop().runPendingBlocks();
    ASSERT_TRUE(controller.isEngineStarted());
    ASSERT_TRUE(controller.hasDisplayLink());
    // The scene's objects and the renderers' hidden identity transform.
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Directional Light", "InternalIdentityTransform", "Main Camera", "Player", "Score", "Spawner", "World"}));

    // The render delegate was given the main surface once graphics were
    // ready, and was told of the surface's making.
    EXPECT_EQ(delegate->inits, 1);
    ASSERT_NE(delegate->mainDisplaySurface, nullptr);
    EXPECT_EQ(delegate->mainDisplaySurface, controller.mainDisplay()->surface());
    EXPECT_GE(delegate->beforeRecreate, 1);
    // Equal counts show that every announced re-creation was also finished.
    EXPECT_EQ(delegate->afterRecreate, delegate->beforeRecreate);

    TimeManager& time = GetTimeManager();
    // Frames are compared with a starting count because the engine's start may already have run
    // some.
    const int32_t framesBefore = time.GetFrameCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesBefore + 3);
    EXPECT_EQ(delegate->framesResolved.load(), 0) << "batch-mode frames present nothing";

    // Resigning runs one more frame for the pause message, then no frames
    // run until the application is active again.
    controller.applicationWillResignActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication);
    // Read after resigning, so that the extra frame for the pause message is already included.
    const int32_t framesWhenPaused = time.GetFrameCount();
    // The tick succeeds although the player is paused; it is the frame count that shows no frame
    // ran.
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesWhenPaused);
    const int activationsBefore = delegate->activations;
    controller.applicationDidBecomeActive();
    EXPECT_EQ(delegate->activations, activationsBefore + 1) << "the delegate listens to the life cycle";
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesWhenPaused + 1);

    // Paused by the game before resigning: the activation leaves it paused.
    KestuPause(1);
    // A plain resign also leaves kPlayerPausedByApplication, and the activation above cleared it.
    // What keeps the value this time is that the pause was made before the resign.
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication);

    // While the game is paused a tick still applies a requested orientation
    // and re-creates the surface for a requested size, without a frame.
    const int32_t framesPausedByGame = time.GetFrameCount();
    const int recreatedBefore = delegate->afterRecreate;
    // Both calls only store a request; the next tick carries them out.
    GetScreenManager().SetRequestedOrientation(kPortrait);
    GetScreenManager().RequestResolution(320, 480, true, 0);
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesPausedByGame);
    EXPECT_EQ(controller.interfaceOrientation(), 1);
    // Checked as "more than before", because the orientation and the size may each cause a
    // re-creation.
    EXPECT_GT(delegate->afterRecreate, recreatedBefore);
    EXPECT_EQ(controller.mainDisplay()->surface()->renderWidth, 320u);
    EXPECT_EQ(controller.mainDisplay()->surface()->renderHeight, 480u);
    const int recreatedOnce = delegate->afterRecreate;
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    // The requests are used up by the first tick, so a second one must not build the surface
    // again.
    EXPECT_EQ(delegate->afterRecreate, recreatedOnce) << "nothing changed since";

    // The later steps need a running player: the background case below checks that resigning
    // leaves it so.
    KestuPause(0);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

    // A player that keeps running in the background loses focus only.
    PlayerSettings& settings = GetPlayerSettings();
    const int32_t backgroundBehavior = settings.iosAppInBackgroundBehavior;
    // With the value 2, resigning clears the focus but does not pause. The old value is put back
    // afterwards so that the remaining steps run with the content's own setting.
    settings.iosAppInBackgroundBehavior = 2;
    controller.applicationWillResignActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_FALSE(GetPlayerFocus());
    controller.applicationDidBecomeActive();
    EXPECT_TRUE(GetPlayerFocus());
    settings.iosAppInBackgroundBehavior = backgroundBehavior;

    // A second activation does not start the engine again.
    controller.applicationDidBecomeActive();
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "afterPlayerGraphicsInit"), 1);

    // The request is only a flag, and the next tick acts on it: the display link goes, the quit
    // handler runs once and the engine shuts down. References taken from the engine earlier, such
    // as time and settings, are not used after this.
    GetInputManager().SetQuitRequested(true);
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_FALSE(controller.hasDisplayLink());
    EXPECT_EQ(quitHandlerCalls, 1);
    EXPECT_TRUE(IsEngineShutDown());
    EXPECT_FALSE(IsRuntimeInitialized());

    const std::vector<std::string> expected = {
        "afterEngineStartNoGraphics", "afterEngineGraphicsInit", "afterPlayerGraphicsInit", "beforeFirstSceneLoad",
        "beforePlayerCleanup",        "beforeDestroyAllObjects", "afterDestroyAllObjects",
    };
    EXPECT_EQ(Events(), expected);

    // The system's termination message arrives after the quit has cleaned up, and must add neither
    // a second set of clean-up events nor another quit call.
    controller.applicationWillTerminate();
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(quitHandlerCalls, 1);
}
}
