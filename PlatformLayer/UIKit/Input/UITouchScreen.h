#pragma once
#include <cstdint>
#include <vector>

#include "PlatformLayer/UIKit/Input/UITouch.h"

// The simulated touch screen that tests and the input replay drive. Fingers
// are named by the caller; each update is delivered at once to the touch's
// view as one callback with that touch, together with an event of all
// touches on the screen. A finger keeps its touch object after it lifts and
// touches again with the same object, as the platform reuses them. Main
// thread.
class UITouchScreen
{
public:
    UITouchScreen() = default;
    UITouchScreen(const UITouchScreen&) = delete;
    UITouchScreen& operator=(const UITouchScreen&) = delete;

    // Points are in the view's own coordinates. Each answers false (and
    // delivers nothing) when the finger is in the wrong state: Begin for a
    // finger that is down, the others for one that is not.
    bool Begin(int32_t finger, UIView* view, const CGPoint& point, double timestamp, const UITouchTraits& traits = {});
    bool Move(int32_t finger, const CGPoint& point, double timestamp);
    // The touch stays where it was last reported.
    bool End(int32_t finger, double timestamp);
    bool Cancel(int32_t finger, double timestamp);
    // The screen loses the finger without reporting an end: it drops out of
    // every later event and may begin again.
    bool Forget(int32_t finger);

    bool IsDown(int32_t finger) const;
    int32_t GetDownCount() const;
    UITouch* GetTouch(int32_t finger) const;
    // Releases every finger's touch without telling anyone.
    void Reset() { m_Fingers.clear(); }

private:
    struct Finger
    {
        int32_t id = 0;
        StrongRef<UITouch> touch;
        UITouchTraits traits;
        bool down = false;
        bool reported = false;  // still in the screen's events
    };

    Finger* Find(int32_t finger);
    const Finger* Find(int32_t finger) const;
    void Update(Finger& finger, UITouchPhase phase, const CGPoint& point, double timestamp);
    bool Finish(int32_t finger, UITouchPhase phase, double timestamp);
    void Deliver(Finger& finger);

    std::vector<Finger> m_Fingers;
};
