#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/KestuAppController.h"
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
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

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
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterEngineStartNoGraphics.Register(&Record_afterEngineStartNoGraphics);
    callbacks.afterEngineGraphicsInit.Register(&Record_afterEngineGraphicsInit);
    callbacks.afterPlayerGraphicsInit.Register(&Record_afterPlayerGraphicsInit);
    callbacks.beforeFirstSceneLoad.Register(&Record_beforeFirstSceneLoad);
    callbacks.beforePlayerCleanup.Register(&Record_beforePlayerCleanup);
    callbacks.beforeDestroyAllObjects.Register(&Record_beforeDestroyAllObjects);
    callbacks.afterDestroyAllObjects.Register(&Record_afterDestroyAllObjects);
}

std::vector<std::string> GameObjectNames()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, objects);
    std::vector<std::string> names;
    for (Object* object : objects)
        names.emplace_back(object->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// From launch to a quit request after a frame, then the termination that
// follows: every phase once, in order, and the second shut-down does nothing.
TEST(EngineLifecycle, LaunchFramesPauseQuitAndTermination)
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path()}, logs.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;

    const char* const arguments[] = {"kestu-player", "-batchmode"};
    InitializeRuntimeFromCommandLine(2, arguments);
    ASSERT_TRUE(IsRuntimeInitialized());
    RegisterRecorders();

    int quitHandlerCalls = 0;
    KestuAppController controller;
    controller.quitHandler = [&quitHandlerCalls] { ++quitHandlerCalls; };

    TemporaryFolder::MakeFolder(bundle.Join("AssetCatalog"));
    TemporaryFolder::WriteFile(bundle.Join("AssetCatalog/greeting"), "hello from the catalog");
    controller.applicationDidFinishLaunching(bundle.Path().c_str());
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
    NSRunLoop::mainRunLoop().runPendingBlocks();
    ASSERT_TRUE(controller.isEngineStarted());
    ASSERT_TRUE(controller.hasDisplayLink());
    // The scene's objects and the renderers' hidden identity transform.
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"InternalIdentityTransform", "Main Camera", "Player", "Score", "Spawner", "World"}));

    TimeManager& time = GetTimeManager();
    const int32_t framesBefore = time.GetFrameCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesBefore + 3);

    // Resigning runs one more frame for the pause message, then no frames
    // run until the application is active again.
    controller.applicationWillResignActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication);
    const int32_t framesWhenPaused = time.GetFrameCount();
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesWhenPaused);
    controller.applicationDidBecomeActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(time.GetFrameCount(), framesWhenPaused + 1);

    // Paused by the game before resigning: the activation leaves it paused.
    KestuPause(1);
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication);
    KestuPause(0);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

    // A player that keeps running in the background loses focus only.
    PlayerSettings& settings = GetPlayerSettings();
    const int32_t backgroundBehavior = settings.iosAppInBackgroundBehavior;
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

    controller.applicationWillTerminate();
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(quitHandlerCalls, 1);
}
}
