#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "PlatformLayer/Foundation/NSObject.h"

class CADisplayLink;
class DisplayConnection;
class KestuView;
class RenderPluginDelegate;
class UIView;
class UIViewController;
class UIWindow;
class EAGLContext;
struct RenderSurfaceBase;

// The engine entry operations the shell calls, in the order it calls them,
// and the application controller that drives them from the platform's
// life-cycle events. Everything here is main thread.

void InitializeRuntimeFromCommandLine(int argc, const char* const* argv);
// Both end the process with status 1 when the engine does not come up.
void StartEngineWithoutGraphics(const char* bundlePath);
// Makes the graphics device for the selected API (direct, without a render
// thread, when forceDirect), tells the controller graphics are ready, then
// starts the engine's graphics. Without an API the engine runs without a device.
void StartEngineGraphics(bool forceDirect);
void LoadFirstSceneFromShell();

// What a frame asked for once it finished.
enum class EngineFrameOutcome
{
    Continue,
    Quit,  // the engine is shut down; the quit handler runs
    Stop,  // the engine is shut down; the display link goes
};
void DeliverPendingShellUIEvents();
void BeginShellFrame();
EngineFrameOutcome RunEngineFrame();
EngineFrameOutcome RunEngineFrameWithMode(bool batchMode);

// Safe to call again: a quit request after a frame and the termination that
// follows both end here, and only the first does the work.
void ShutdownEngine();
bool IsEngineShutDown();

// The OS version the shell's version checks compare against, taken at
// process entry from the device's interface version; tests set their own.
struct ShellOSVersion
{
    bool atLeast7 = true;
    bool atLeast8 = true;
    bool atLeast9 = true;
    bool atLeast91 = true;
};
// Compares the version text numerically with "7.0", "8.0", "9.0" and "9.1".
ShellOSVersion DetectShellOSVersion(const char* version);
const ShellOSVersion& GetShellOSVersion();
void SetShellOSVersion(const ShellOSVersion& version);

// The shell's process-wide flags. The present callback reads skipPresent
// and didResignActive on the thread that executes the graphics device while
// the main thread writes them, so those two are atomic.
struct ShellFlags
{
    bool graphicsReady = false;       // surfaces may be (re)made
    bool engineStarted = false;       // the game view is shown
    std::atomic<bool> skipPresent{false};
    std::atomic<bool> didResignActive{false};
    bool extraInputPumping = false;   // pump input after each frame
};
ShellFlags& GetShellFlags();
// Back to the flags of process start (tests).
void ResetShellFlags();

// The record the graphics device hands the present callback: nine 64-bit
// values, two int32, one 64-bit value, three int32, one 64-bit value and
// eight int32. The controller does not read it.
struct KestuFrameStats
{
    uint64_t counters[9];
    int32_t first[2];
    uint64_t middle;
    int32_t second[3];
    uint64_t last;
    int32_t third[8];
};
static_assert(sizeof(KestuFrameStats) == 144, "the present callback's record is 144 bytes");

// What the Metal candidate of the API selection asks of the platform: the
// framework bundle, the system's default device looked up by name, and the
// bundle's unloading. There is no Metal here: the default finds no device,
// and tests that select Metal put their own operations in.
struct MetalFrameworkOperations
{
    // The loaded bundle at the path, null when it cannot be made.
    void* (*loadBundle)(const char* path);
    // Null when the lookup or the call yields nothing.
    void* (*createSystemDefaultDevice)(void* bundle);
    // Also given a null bundle.
    void (*unloadBundle)(void* bundle);
};
// Null puts the default back.
void SetMetalFrameworkOperations(const MetalFrameworkOperations* operations);

// The controller's part of the platform's application delegate: the life
// cycle, the rendering loop (KestuAppController+Rendering) and the views
// (UI/KestuAppController+ViewHandling). The one controller of the process
// is the application delegate from its construction on.
class KestuAppController
{
public:
    KestuAppController();
    virtual ~KestuAppController();
    KestuAppController(const KestuAppController&) = delete;
    KestuAppController& operator=(const KestuAppController&) = delete;

    // ---- life cycle ----
    void applicationDidFinishLaunching(const char* bundlePath);
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();
    // Called instead of ending the process after a quit request.
    std::function<void()> quitHandler;
    // After a frame asked to quit: the quit handler, or the end of the process.
    void runQuitHandler();
    // Every platform object the controller holds goes (at engine shut-down:
    // they live in engine memory).
    void releaseViews();

    // ---- rendering ----
    void selectRenderingAPI();
    int32_t renderingAPI() const;
    void createDisplayLink();
    void destroyDisplayLink();
    // The display link's action.
    void repaintDisplayLink();
    void repaint();
    void processTouchEvents();
    void callbackGfxInited();
    // On the thread that executes the graphics device.
    void callbackPresent(const KestuFrameStats* stats);
    void callbackFramerateChange(int32_t framesPerSecond);
    bool paused() const;
    void setPaused(bool paused);
    // A hook for subclasses that attach a render delegate; the base attaches none.
    virtual void shouldAttachRenderDelegate() {}

    CADisplayLink* kestuDisplayLink() const { return m_DisplayLink.get(); }
    bool hasDisplayLink() const { return static_cast<bool>(m_DisplayLink); }
    RenderPluginDelegate* renderDelegate() const { return m_RenderDelegate.get(); }
    void setRenderDelegate(RenderPluginDelegate* delegate);

    // ---- views ----
    virtual KestuView* createKestuView();
    virtual UIViewController* createAutorotatingKestuViewController();
    virtual UIViewController* createKestuViewControllerForOrientation(int32_t orientation);
    UIViewController* createRootViewControllerForOrientation(int32_t orientation);
    UIViewController* createRootViewController();
    UIViewController* topMostController() const;
    virtual void willStartWithViewController(UIViewController* controller);
    virtual void willTransitionToViewController(UIViewController*, UIViewController*) {}
    void interfaceWillChangeOrientationTo(int32_t orientation);
    void interfaceDidChangeOrientationFrom(int32_t orientation);
    void updateAppOrientation(int32_t orientation);
    // A hook for subclasses: the view shown while the application resigns.
    virtual UIView* createSnapshotView() { return nullptr; }
    // Window, view, display manager and main display.
    void createWindowAndViews();
    // The root view controller and its view, then the splash and the indicator.
    void createUI();
    void showGameUI();
    void transitionToViewController(UIViewController* controller);
    void orientInterface(int32_t orientation);
    void orientKestu(int32_t orientation) { orientInterface(orientation); }
    void checkOrientationRequest();

    UIWindow* window() const { return m_Window.get(); }
    KestuView* kestuView() const { return m_KestuView.get(); }
    UIView* rootView() const { return m_RootView.get(); }
    UIViewController* rootViewController() const { return m_RootController.get(); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    int32_t interfaceOrientation() const { return m_CurOrientation; }
    // The controller of the slot (0 autorotating, 1 to 4 fixed), null until made.
    UIViewController* viewControllerForOrientation(int32_t slot) const;
    bool isEngineStarted() const;

private:
    void startKestu();

    StrongRef<CADisplayLink> m_DisplayLink;
    StrongRef<RenderPluginDelegate> m_RenderDelegate;
    StrongRef<UIWindow> m_Window;
    StrongRef<KestuView> m_KestuView;
    StrongRef<UIView> m_RootView;
    StrongRef<UIViewController> m_RootController;
    StrongRef<UIViewController> m_ViewControllerForOrientation[5];
    DisplayConnection* m_MainDisplay = nullptr;
    int32_t m_CurOrientation = 0;
    bool m_PausedBeforeResign = false;
    bool m_StartScheduled = false;
};

// The application delegate: the controller alive now, or null.
KestuAppController* GetAppController();

// ---- the rendering functions the engine calls ----
void ShellOnGraphicsReady();
void ShellOnFramePresented(const KestuFrameStats* stats);
int32_t KestuSelectedRenderingAPI();
EAGLContext* ShellSelectionContext();
void* ShellMetalBundle();
void* ShellMetalDevice();
void* ShellMetalCommandQueue();
RenderSurfaceBase* ShellMainColorBuffer();
RenderSurfaceBase* ShellMainDepthBuffer();
void ShellBindMainBuffers();
// One engine frame with the main display's context current.
void ShellRenderFrame();
