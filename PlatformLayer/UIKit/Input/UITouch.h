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

// One finger or stylus on the screen, as the touch screen last reported it.
// Locations are kept in the touch's own view; the queries convert. The same
// object follows a touch from beginning to end and may be reused for a later
// touch. Main thread.
class UITouch : public NSObject
{
public:
    UIView* view() const { return m_View.get(); }
    UITouchPhase phase() const { return m_Phase; }
    double timestamp() const { return m_Timestamp; }
    int32_t tapCount() const { return m_TapCount; }
    UITouchType type() const { return m_Type; }
    double force() const { return m_Force; }
    double maximumPossibleForce() const { return m_MaximumPossibleForce; }
    double majorRadius() const { return m_MajorRadius; }
    double majorRadiusTolerance() const { return m_MajorRadiusTolerance; }
    double altitudeAngle() const { return m_AltitudeAngle; }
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
        int32_t tapCount = 1;
        UITouchType type = UITouchTypeDirect;
        double force = 0.0;
        double maximumPossibleForce = 0.0;
        double majorRadius = 0.0;
        double majorRadiusTolerance = 0.0;
        double altitudeAngle = 0.0;
        double azimuthAngle = 0.0;
    };
    void SetView(UIView* view) { m_View = StrongRef<UIView>(view); }
    void SetState(const State& state);

private:
    StrongRef<UIView> m_View;
    UITouchPhase m_Phase = UITouchPhaseBegan;
    double m_Timestamp = 0.0;
    CGPoint m_Location;
    CGPoint m_PreviousLocation;
    CGPoint m_PreciseLocation;
    CGPoint m_PrecisePreviousLocation;
    int32_t m_TapCount = 1;
    UITouchType m_Type = UITouchTypeDirect;
    double m_Force = 0.0;
    double m_MaximumPossibleForce = 0.0;
    double m_MajorRadius = 0.0;
    double m_MajorRadiusTolerance = 0.0;
    double m_AltitudeAngle = 0.0;
    double m_AzimuthAngle = 0.0;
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
