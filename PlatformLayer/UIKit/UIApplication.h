#pragma once

// The application object: here only its idle timer, which decides whether
// the device may dim and sleep while the player runs. Headless: the state is
// kept and reported, nothing sleeps. Main thread.
class UIApplication
{
public:
    static UIApplication& sharedApplication();

    bool isIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

private:
    UIApplication() = default;
    bool m_IdleTimerDisabled = false;
};
