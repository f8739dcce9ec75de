#pragma once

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

private:
    UIApplication() = default;
    bool m_IdleTimerDisabled = false;
    UIViewController* m_RootViewController = nullptr;
};
