#pragma once
#include <cstdint>
#include <functional>

#include "PlatformLayer/Foundation/NSObject.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"

// A timer that fires its action in step with the screen's refreshes: every
// frameInterval-th refresh of a 60 Hz screen while it is scheduled on a run
// loop, valid and not paused. On an unpaced run loop it fires at every turn
// whatever the interval (runs of a fixed frame count). Tests fire it by hand
// with tick(). Main thread.
class CADisplayLink : public NSObject, public NSRunLoopTimerSource
{
public:
    using Action = std::function<void()>;

    // Screen refreshes a second.
    static constexpr double kRefreshRate = 60.0;

    // The target and its selector, as one action.
    static StrongRef<CADisplayLink> displayLinkWithTarget(Action action);

    // The link fires from the loop's next turn on; the loop does not retain it
    // (the owner keeps it until invalidate).
    void addToRunLoop(NSRunLoop& loop, const char* mode);
    // Taken off its run loop for good; the action is dropped.
    void invalidate();
    bool isValid() const { return m_Valid; }
    bool isScheduled() const { return m_RunLoop != nullptr; }

    // Refreshes between firings; values below 1 are ignored, as the platform does.
    int32_t frameInterval() const { return m_FrameInterval; }
    void setFrameInterval(int32_t interval);
    bool isPaused() const { return m_Paused; }
    void setPaused(bool paused);
    // The loop time of the last firing (0 before the first).
    double timestamp() const { return m_Timestamp; }
    uint64_t fireCount() const { return m_FireCount; }

    // One firing as the run loop would do it now: the action runs when the
    // link is valid and not paused. Whether it ran.
    bool tick();

    // NSRunLoopTimerSource
    double nextFireTime() const override;
    void fire(double now) override;

protected:
    ~CADisplayLink() override;

private:
    explicit CADisplayLink(Action action) : m_Action(std::move(action)) {}

    Action m_Action;
    NSRunLoop* m_RunLoop = nullptr;
    double m_NextFire = 0.0;
    double m_Timestamp = 0.0;
    uint64_t m_FireCount = 0;
    int32_t m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Valid = true;
};
