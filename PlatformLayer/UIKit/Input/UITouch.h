#pragma once
#include <cstdint>
#include <vector>

#include "PlatformLayer/UIKit/Input/UIView.h"

enum UITouchPhase : int32_t
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

enum UITouchType : int32_t
{
    UITouchTypeDirect = 0,
    UITouchTypeIndirect = 1,
    UITouchTypeStylus = 2,
};

// What a touch reports besides its place; the defaults are a plain finger.
struct UITouchTraits
{
    int32_t tapCount = 1;
    UITouchType type = UITouchTypeDirect;
    double force = 0.0;
    double maximumPossibleForce = 0.0;
    double majorRadius = 0.0;
    double majorRadiusTolerance = 0.0;
    double altitudeAngle = 0.0;
    double azimuthAngle = 0.0;
};

// One finger or stylus on the screen, as the touch screen last reported it.
// Locations are kept in the touch's own view; the queries convert. The same
// object follows a touch from beginning to end and may be reused for a later
// touch. Main thread.
class UITouch : public NSObject
{
public:
    UIView* view() const { return m_View.get(); }
    UITouchPhase phase() const { return m_State.phase; }
    double timestamp() const { return m_State.timestamp; }
    int32_t tapCount() const { return m_State.traits.tapCount; }
    UITouchType type() const { return m_State.traits.type; }
    double force() const { return m_State.traits.force; }
    double maximumPossibleForce() const { return m_State.traits.maximumPossibleForce; }
    double majorRadius() const { return m_State.traits.majorRadius; }
    double majorRadiusTolerance() const { return m_State.traits.majorRadiusTolerance; }
    double altitudeAngle() const { return m_State.traits.altitudeAngle; }
    double azimuthAngleInView(const UIView* view) const;

    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
    // A stylus reports finer positions; other touches answer their plain ones.
    CGPoint preciseLocationInView(const UIView* view) const;
    CGPoint precisePreviousLocationInView(const UIView* view) const;

    // What the touch screen writes.
    struct State
    {
        UITouchPhase phase = UITouchPhaseBegan;
        double timestamp = 0.0;
        CGPoint location;
        CGPoint previousLocation;
        CGPoint preciseLocation;
        CGPoint precisePreviousLocation;
        UITouchTraits traits;
    };
    void SetView(UIView* view) { m_View = StrongRef<UIView>(view); }
    void SetState(const State& state) { m_State = state; }

private:
    StrongRef<UIView> m_View;
    State m_State;
};

// A set of touches, not owning them: valid during the callback it is passed to.
class UITouchSet
{
public:
    void add(UITouch* touch);
    bool containsObject(const UITouch* touch) const;
    size_t count() const { return m_Touches.size(); }
    auto begin() const { return m_Touches.begin(); }
    auto end() const { return m_Touches.end(); }

private:
    std::vector<UITouch*> m_Touches;
};

// One touch event: every touch on the screen at that moment.
class UIEvent
{
public:
    explicit UIEvent(UITouchSet touches) : m_AllTouches(std::move(touches)) {}
    const UITouchSet& allTouches() const { return m_AllTouches; }

private:
    UITouchSet m_AllTouches;
};
