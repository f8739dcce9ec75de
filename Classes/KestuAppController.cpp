#include "Classes/KestuAppController.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/Kestu/DeviceGlue.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/UI/KestuRenderingView.h"
#include "PlatformLayer/Foundation/NSDataAsset.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
bool s_EngineShutDown = false;
bool s_TouchesStarted = false;
// Serves "res:" paths from launch to shut-down.
AssetCatalogFileSystemHandler* s_AssetCatalogHandler = nullptr;

[[noreturn]] void FailStartup(const char* what)
{
    PrintConsoleMessage("   %s\n", what);
    // The runtime's threads end before the process does: one still running
    // would race the exit's destructors.
    StopScriptingRuntime();
    std::exit(1);
}

// The shell's life-cycle lines go to standard output directly.
void PrintLifeCycle(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
}

void InitializeRuntimeFromCommandLine(int argc, const char* const* argv)
{
    ParseCommandLine(argc, argv);
    ParseGfxThreadingOptions();
    RuntimeInitialize();
}

void StartEngineWithoutGraphics(const char* bundlePath)
{
    const core::string dataFolder = AppendPathName(bundlePath, kDataFolderName);
    const core::string managedFolder = AppendPathName(dataFolder, kManagedFolderName);
    const char* const arguments[] = {""};
    if (!StartScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), 1, arguments))
        FailStartup("VURDEL intialization failed");
    // The bundle's asset catalog is the folder AssetCatalog beside Data.
    SetAssetCatalogFolder(AppendPathName(bundlePath, "AssetCatalog").c_str());
    s_AssetCatalogHandler = KESTU_NEW(AssetCatalogFileSystemHandler, kMemPermanent)("res:");
    GetFileSystem().MountHandler(s_AssetCatalogHandler);
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), bundlePath))
        FailStartup("engine intialization failed");

    ScreenManager& screen = GetScreenManager();
    screen.EnableOrientationsFromPlayerSettings();
    const int defaultOrientation = GetPlayerSettings().defaultScreenOrientation;
    if (defaultOrientation == kPlayerOrientationAutoRotation)
        screen.SetRequestedOrientation(kAutoRotation);
    else
        screen.RequestDefaultOrientation(defaultOrientation);
}

void SelectRenderingAPI()
{
    // OpenGL ES 3 once its back end is linked in; without one the engine runs
    // headless, with no device at all.
    SetSelectedRenderingAPI(GetGfxDeviceFactory(kGfxRendererOpenGLES3x) != nullptr ? kRenderingAPIOpenGLES3 : kRenderingAPINone);
    // Views made from here on have the layer the API draws with.
    KestuRenderingView::InitializeForAPI(GetSelectedRenderingAPI());
}

void StartEngineGraphics(bool forceDirect)
{
    if (GetSelectedRenderingAPI() != kRenderingAPINone)
    {
        if (forceDirect)
            SetRequestedGfxThreadingMode(kGfxThreadingDirect);
        if (InitializeGfxDevice(0) == nullptr)
            FailStartup("gfx device intialization failed");
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->GetLowerResBlitTexture();
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    StartMotionSensors();
    ResetTouchInput();
}

void LoadFirstSceneFromShell()
{
    // No splash screen here: the first scene loads before the first frame.
    PlayerLoadFirstScene(false);
}

void DeliverPendingShellUIEvents()
{
    ShowPendingKeyboard();
}

void BeginShellFrame()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    if (!s_TouchesStarted)
    {
        ResetTouchInput();
        s_TouchesStarted = true;
    }
    UpdateMotionSamples();
    UpdateTouchesForFrame();
}

EngineFrameOutcome RunEngineFrameWithMode(bool batchMode)
{
    SetBatchMode(batchMode);
    SetRenderingThisFrame(!batchMode);
    PlayerLoop();

    // Read only after a whole frame; a quit wins over a stop.
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return EngineFrameOutcome::Continue;
    if (input->GetQuitRequested())
    {
        ShutdownEngine();
        return EngineFrameOutcome::Quit;
    }
    if (input->GetStopRequested())
    {
        ShutdownEngine();
        return EngineFrameOutcome::Stop;
    }
    return EngineFrameOutcome::Continue;
}

EngineFrameOutcome RunEngineFrame()
{
    // The command line's batch mode stays in force for every frame.
    return RunEngineFrameWithMode(IsBatchMode());
}

bool IsEngineShutDown()
{
    return s_EngineShutDown;
}

void ShutdownEngine()
{
    if (s_EngineShutDown)
        return;
    s_EngineShutDown = true;
    if (s_AssetCatalogHandler != nullptr)
    {
        GetFileSystem().UnmountHandler(s_AssetCatalogHandler);
        KESTU_DELETE(s_AssetCatalogHandler, kMemPermanent);
        s_AssetCatalogHandler = nullptr;
    }
    PlayerCleanup(true);
    // The device's records of the display surfaces go with the device; the
    // connections (and their GL objects) after it.
    ShellReleaseDisplayBuffers();
    DestroyGfxDevice();
    DisplayManager::Destroy();
    UIScreen::releaseScreens();
    // The sensors' queue, the keyboard and the kept folder paths live in
    // engine memory: they go before it does, whichever way the shut-down came.
    StopMotionSensors();
    KeyboardDelegate::Destroy();
    ResetPlatformFolders();
    RuntimeCleanup();
}

// ---------------------------------------------------------------------------

void KestuAppController::applicationDidFinishLaunching(const char* bundlePath)
{
    PrintLifeCycle("-> applicationDidFinishLaunching()");
    UIDevice& device = UIDevice::currentDevice();
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();
    StartEngineWithoutGraphics(bundlePath);
    SelectRenderingAPI();
}

void KestuAppController::applicationDidBecomeActive()
{
    PrintLifeCycle("-> applicationDidBecomeActive()");
    if (m_EngineStarted)
    {
        if (GetPlayerPause() == kPlayerPausedByApplication && !m_PausedBeforeResign)
        {
            QueueResumeMessage();
            KestuPause(0);
        }
        ShellSetFocus(true);
    }
    else if (!m_StartScheduled)
    {
        // Platforms run this after a delay of 0; the headless loop has no
        // other event to let through first.
        m_StartScheduled = true;
        startKestu();
    }
    m_DidResignActive = false;
}

void KestuAppController::applicationWillResignActive()
{
    PrintLifeCycle("-> applicationWillResignActive()");
    if (m_EngineStarted)
    {
        ShellSetFocus(false);
        m_PausedBeforeResign = GetPlayerPause() == kPlayerPausedByApplication;
        const int32_t background = GetPlayerSettingsPtr() != nullptr ? GetAppInBackgroundBehavior() : -1;
        if (!m_PausedBeforeResign && (background == 0 || background == 1))
        {
            // One more frame, so that the queued message reaches the scripts.
            QueuePauseMessage();
            repaint();
            KestuPause(1);
        }
    }
    m_DidResignActive = true;
}

void KestuAppController::applicationDidReceiveMemoryWarning()
{
    PrintLifeCycle("WARNING -> applicationDidReceiveMemoryWarning()");
    ShellLowMemory();
}

void KestuAppController::applicationWillTerminate()
{
    PrintLifeCycle("-> applicationWillTerminate()");
    // The shut-down stops the motion sensors too, whichever way it came.
    ShutdownEngine();
}

void KestuAppController::startKestu()
{
    if (m_EngineStarted)
    {
        ErrorString("[KestuAppController startKestu:] called after Kestu has been initialized");
        std::abort();
    }
    StartEngineGraphics(false);
    LoadFirstSceneFromShell();
    showGameUI();
    createDisplayLink();
    ShellSetFocus(true);
}

bool KestuAppController::repaint()
{
    if (!m_DisplayLink)
        return false;
    DeliverPendingShellUIEvents();
    if (GetPlayerPause() == kPlayerRunning)
    {
        BeginShellFrame();
        switch (RunEngineFrame())
        {
        case EngineFrameOutcome::Quit:
            runQuitHandler();
            break;
        case EngineFrameOutcome::Stop:
            destroyDisplayLink();
            break;
        case EngineFrameOutcome::Continue:
            break;
        }
    }
    return m_DisplayLink;
}

void KestuAppController::runQuitHandler()
{
    m_DidResignActive = true;
    destroyDisplayLink();
    if (quitHandler)
        quitHandler();
    else
        std::exit(0);
}
