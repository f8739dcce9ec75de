#pragma once
#include <cstdint>
#include <functional>

// The engine entry operations the shell calls, in the order it calls them,
// and the application controller that drives them from the platform's
// life-cycle events. Everything here is main thread.

void InitializeRuntimeFromCommandLine(int argc, const char* const* argv);
// Both end the process with status 1 when the engine does not come up.
void StartEngineWithoutGraphics(const char* bundlePath);
// The rendering API for the device: OpenGL ES 3 when its back end is
// present, none otherwise (the engine then runs without a device).
void SelectRenderingAPI();
// Makes the graphics device for the selected API (direct, without a render
// thread, when forceDirect), then the engine's graphics.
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

// The controller's part of the platform's application delegate.
class KestuAppController
{
public:
    void applicationDidFinishLaunching(const char* bundlePath);
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();

    // One display-link tick. False once the display link is gone.
    bool repaint();

    bool isEngineStarted() const { return m_EngineStarted; }
    bool hasDisplayLink() const { return m_DisplayLink; }
    // Called instead of ending the process after a quit request.
    std::function<void()> quitHandler;

private:
    void startKestu();
    void showGameUI() { m_EngineStarted = true; }
    void createDisplayLink() { m_DisplayLink = true; }
    void destroyDisplayLink() { m_DisplayLink = false; }
    void runQuitHandler();

    bool m_EngineStarted = false;
    bool m_PausedBeforeResign = false;
    bool m_DidResignActive = false;
    bool m_StartScheduled = false;
    bool m_DisplayLink = false;
};
