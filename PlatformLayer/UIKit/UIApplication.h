#pragma once
#include <cstdint>

class UIViewController;

// The application object: its idle timer, which decides whether the device
// may dim and sleep while the player runs (headless: the state is kept and
// reported, nothing sleeps), and the root view controller of its window, over
// which system views are shown. Main thread.
class UIApplication
{
public:
    static UIApplication& sharedApplication();

    bool isIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

    // Made on first use; lives as long as the process.
    UIViewController* rootViewController();

    // The orientation the status bar is drawn for (1 to 4).
    int32_t statusBarOrientation() const { return m_StatusBarOrientation; }
    void setStatusBarOrientation(int32_t orientation) { m_StatusBarOrientation = orientation; }
    // Headless there is no status bar to draw: the state is kept and reported.
    bool isStatusBarHidden() const { return m_StatusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_StatusBarHidden = hidden; }
    // While set, touches are not delivered.
    bool isIgnoringInteractionEvents() const { return m_IgnoringInteractionEvents; }
    void setIgnoringInteractionEvents(bool ignoring) { m_IgnoringInteractionEvents = ignoring; }

private:
    UIApplication() = default;
    bool m_IdleTimerDisabled = false;
    bool m_IgnoringInteractionEvents = false;
    bool m_StatusBarHidden = true;
    int32_t m_StatusBarOrientation = 1;
    UIViewController* m_RootViewController = nullptr;
};
