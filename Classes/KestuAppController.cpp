#include "Classes/Kestu/CVTextureCache.h"
#include "Classes/KestuAppController.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/Kestu/BundleInformation.h"
#include "Classes/Kestu/DeviceGlue.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/UI/KestuRenderingView.h"
#include "Classes/UI/KestuView.h"
#include "Classes/UI/MoviePlayerGlue.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSBundle.h"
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
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalFactory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Input/InputFrame.h"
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
KestuAppController* s_AppController = nullptr;
ShellFlags s_ShellFlags;
ShellOSVersion s_OSVersion;
bool s_TouchesStarted = false;
// Serves "res:" paths from launch to shut-down.
AssetCatalogFileSystemHandler* s_AssetCatalogHandler = nullptr;
// The first scene's load while the splash shows (one reference held).
AsyncOperation* s_FirstSceneOperation = nullptr;

void ReleaseFirstSceneOperation()
{
    if (s_FirstSceneOperation != nullptr)
        s_FirstSceneOperation->Release();
    s_FirstSceneOperation = nullptr;
}

// Once the splash fades: the held scene may activate, and the splash holds
// on its background until it has; then the splash's clock goes on.
void FollowFirstSceneUnderSplash()
{
    if (s_FirstSceneOperation == nullptr || !IsSplashScreenEnabled() || !IsSplashScreenFading())
        return;
    if (!s_FirstSceneOperation->IsDone() && !s_FirstSceneOperation->GetAllowSceneActivation())
    {
        s_FirstSceneOperation->SetAllowSceneActivation(true);
        BeginSplashScreenFade();
        SetSplashScreenPaused(true);
    }
    else if (s_FirstSceneOperation->IsDone())
    {
        ReleaseFirstSceneOperation();
        SetSplashScreenPaused(false);
    }
}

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

void StartEngineGraphics(bool forceDirect)
{
    if (GetSelectedRenderingAPI() != kRenderingAPINone)
    {
        // The selected API's back end; a factory put in before (tests) stays.
        const GfxDeviceRenderer renderer = GetRendererForRenderingAPI(GetSelectedRenderingAPI());
        if (GetGfxDeviceFactory(renderer) == nullptr)
        {
            if (renderer == kGfxRendererMetal)
                RegisterGfxDeviceMetal();
            else
                RegisterGfxDeviceGLES();
        }
        // Without a client to run behind, a device that could runs direct.
        if (forceDirect || GetGfxDeviceClientFactory() == nullptr)
            SetRequestedGfxThreadingMode(kGfxThreadingDirect);
        if (InitializeGfxDevice(0) == nullptr)
            FailStartup("gfx device intialization failed");
        ShellOnGraphicsReady();
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->GetLowerResBlitTexture();
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    StartMotionSensors();
    ResetTouchInput();
    // Keys of an attached keyboard (the desktop window's, a replay's) reach the input manager.
    ConnectHardwareKeyboard();
    if (IsSplashScreenEnabled())
        BeginSplashScreen();
}

void LoadFirstSceneFromShell()
{
    if (!IsSplashScreenEnabled())
    {
        // The first scene loads before the first frame.
        PlayerLoadFirstScene(false);
        return;
    }
    // Loaded behind the splash; it activates once the splash fades.
    ReleaseFirstSceneOperation();
    s_FirstSceneOperation = PlayerLoadFirstScene(true);
    if (s_FirstSceneOperation != nullptr)
        s_FirstSceneOperation->SetAllowSceneActivation(false);
}

void DeliverPendingShellUIEvents()
{
    ShowPendingKeyboard();
}

void BeginShellFrame()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // Touches wait for the splash to end.
    if (!IsSplashScreenFinished())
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
    FollowFirstSceneUnderSplash();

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
    ReleaseFirstSceneOperation();
    if (s_AssetCatalogHandler != nullptr)
    {
        GetFileSystem().UnmountHandler(s_AssetCatalogHandler);
        KESTU_DELETE(s_AssetCatalogHandler, kMemPermanent);
        s_AssetCatalogHandler = nullptr;
    }
    PlayerCleanup(true);
    // The controller's platform objects live in engine memory: they go
    // while the engine does, before the display connections they share.
    if (s_AppController != nullptr)
        s_AppController->releaseViews();
    // The device's records of the display surfaces go with the device; the
    // connections (and their GL objects) after it.
    ShellReleaseDisplayBuffers();
    DestroyGfxDevice();
    DisplayManager::Destroy();
    UIScreen::releaseScreens();
    // The sensors' queue, the keyboard, the kept folder paths and the
    // bundle's property list live in engine memory: they go before it does,
    // whichever way the shut-down came.
    StopMotionSensors();
    // The scripts are gone, so nothing asks the game service for more: its
    // last completions run and its thread ends before the runtime does.
    ShutdownGameService();
    DisconnectHardwareKeyboard();
    KeyboardDelegate::Destroy();
    ResetPlatformFolders();
    GetMainBundle().releaseInfoDictionary();
    RuntimeCleanup();
}

// ---- OS version and flags -------------------------------------------------------------------

namespace
{
// Compares dotted version texts number by number ("10.0" is above "9.1").
int CompareVersions(const char* left, const char* right)
{
    while (*left != '\0' || *right != '\0')
    {
        long a = 0;
        long b = 0;
        while (*left >= '0' && *left <= '9')
            a = a * 10 + (*left++ - '0');
        while (*right >= '0' && *right <= '9')
            b = b * 10 + (*right++ - '0');
        if (a != b)
            return a < b ? -1 : 1;
        if (*left == '.')
            ++left;
        else if (*left != '\0')
            return 0;
        if (*right == '.')
            ++right;
        else if (*right != '\0')
            return 0;
    }
    return 0;
}
} // namespace

ShellOSVersion DetectShellOSVersion(const char* version)
{
    const char* text = version != nullptr ? version : "";
    ShellOSVersion flags;
    flags.atLeast7 = CompareVersions(text, "7.0") >= 0;
    flags.atLeast8 = CompareVersions(text, "8.0") >= 0;
    flags.atLeast9 = CompareVersions(text, "9.0") >= 0;
    flags.atLeast91 = CompareVersions(text, "9.1") >= 0;
    return flags;
}

const ShellOSVersion& GetShellOSVersion()
{
    return s_OSVersion;
}

void SetShellOSVersion(const ShellOSVersion& version)
{
    s_OSVersion = version;
}

ShellFlags& GetShellFlags()
{
    return s_ShellFlags;
}

void ResetShellFlags()
{
    s_ShellFlags.graphicsReady = false;
    s_ShellFlags.engineStarted = false;
    s_ShellFlags.skipPresent.store(false);
    s_ShellFlags.didResignActive.store(false);
    s_ShellFlags.extraInputPumping = false;
}

KestuAppController* GetAppController()
{
    return s_AppController;
}

// ---- life cycle ------------------------------------------------------------------------------

KestuAppController::KestuAppController()
{
    s_AppController = this;
    InstallShellMoviePlayerHooks();
    InstallVideoTextureCacheFunctions();
}

KestuAppController::~KestuAppController()
{
    releaseViews();
    if (s_AppController == this)
    {
        s_AppController = nullptr;
        RemoveShellMoviePlayerHooks();
        RemoveVideoTextureCacheFunctions();
    }
}

bool KestuAppController::isEngineStarted() const
{
    return s_ShellFlags.engineStarted;
}

void KestuAppController::applicationDidFinishLaunching(const char* bundlePath)
{
    PrintLifeCycle("-> applicationDidFinishLaunching()");
    UIDevice& device = UIDevice::currentDevice();
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();
    StartEngineWithoutGraphics(bundlePath);
    selectRenderingAPI();
    KestuRenderingView::InitializeForAPI(renderingAPI());
    createWindowAndViews();
    createUI();
    KeyboardDelegate::Initialize();
    PostAppNotification(UIApplicationDidFinishLaunchingNotification);
}

void KestuAppController::createWindowAndViews()
{
    UIScreen& screen = *UIScreen::mainScreen();
    m_Window = MakeObject<UIWindow>(screen.bounds());
    m_Window->setScreen(&screen);
    m_KestuView = StrongRef<KestuView>::Adopt(createKestuView());
    if (!DisplayManager::Exists())
        DisplayManager::Initialize();
    m_MainDisplay = DisplayManager::Instance().mainDisplay();
    m_MainDisplay->createWithWindow(m_Window.get(), m_KestuView.get());

    // What the input code reads of the shell.
    InputPlatformFacts& facts = GetInputPlatformFacts();
    facts.mainView = m_KestuView.get();
    facts.deviceGeneration = GetDeviceGeneration();
    facts.endDeviceOrientationNotifications = &EndDeviceOrientationNotifications;
    facts.setKeyboardShowPending = &SetKeyboardShowPending;
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        facts.accelerometerFrequency = static_cast<float>(settings->accelerometerFrequency);
}

void KestuAppController::releaseViews()
{
    if (m_DisplayLink)
    {
        m_DisplayLink->invalidate();
        m_DisplayLink.reset();
    }
    HideActivityIndicator();
    HideSplashScreen();
    if (m_Window)
        m_Window->setRootViewController(nullptr);
    m_RootController.reset();
    for (StrongRef<UIViewController>& controller : m_ViewControllerForOrientation)
        controller.reset();
    m_RenderDelegate.reset();
    m_RootView.reset();
    if (GetInputPlatformFacts().mainView == m_KestuView.get())
        GetInputPlatformFacts().mainView = nullptr;
    m_KestuView.reset();
    m_Window.reset();
    m_MainDisplay = nullptr;
}

void KestuAppController::applicationDidBecomeActive()
{
    PrintLifeCycle("-> applicationDidBecomeActive()");
    if (s_ShellFlags.engineStarted)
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
        // After a delay of 0: the run loop's next turn.
        m_StartScheduled = true;
        NSRunLoop::mainRunLoop().performBlock([this] { startKestu(); });
    }
    s_ShellFlags.didResignActive.store(false);
    PostAppNotification(UIApplicationDidBecomeActiveNotification);
}

void KestuAppController::applicationWillResignActive()
{
    PrintLifeCycle("-> applicationWillResignActive()");
    if (s_ShellFlags.engineStarted)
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
    s_ShellFlags.didResignActive.store(true);
    PostAppNotification(UIApplicationWillResignActiveNotification);
}

void KestuAppController::applicationDidEnterBackground()
{
    PrintLifeCycle("-> applicationDidEnterBackground()");
    PostAppNotification(UIApplicationDidEnterBackgroundNotification);
}

void KestuAppController::applicationWillEnterForeground()
{
    PrintLifeCycle("-> applicationWillEnterForeground()");
    if (s_ShellFlags.engineStarted && m_KestuView)
        m_KestuView->recreateGLESSurfaceIfNeeded();
    PostAppNotification(UIApplicationWillEnterForegroundNotification);
}

void KestuAppController::applicationDidReceiveMemoryWarning()
{
    PrintLifeCycle("WARNING -> applicationDidReceiveMemoryWarning()");
    ShellLowMemory();
}

void KestuAppController::applicationWillTerminate()
{
    PrintLifeCycle("-> applicationWillTerminate()");
    // The listeners hear of it while the engine is still up.
    PostAppNotification(UIApplicationWillTerminateNotification);
    // The shut-down stops the motion sensors too, whichever way it came.
    ShutdownEngine();
}

void KestuAppController::startKestu()
{
    if (s_ShellFlags.engineStarted)
    {
        NSAssertionStop("-[KestuAppController startKestu:]", "Classes/KestuAppController", __LINE__,
                        "[KestuAppController startKestu:] called after Kestu has been initialized");
    }
    StartEngineGraphics(false);
    DisplayManager::Instance().updateDisplayListInKestu();
    LoadFirstSceneFromShell();
    showGameUI();
    createDisplayLink();
    ShellSetFocus(true);
}

void KestuAppController::runQuitHandler()
{
    s_ShellFlags.didResignActive.store(true);
    destroyDisplayLink();
    if (quitHandler)
        quitHandler();
    else
        std::exit(0);
}

void KestuAppController::setRenderDelegate(RenderPluginDelegate* delegate)
{
    m_RenderDelegate = StrongRef<RenderPluginDelegate>(delegate);
}
