#include "PlatformLayer/UIKit/Input/UITouch.h"

#include <algorithm>

namespace
{
CGPoint InView(const UIView* own, const CGPoint& point, const UIView* view)
{
    return own != nullptr ? own->convertPointToView(point, view) : point;
}
}

void UITouch::SetState(const State& state)
{
    m_Phase = state.phase;
    m_Timestamp = state.timestamp;
    m_Location = state.location;
    m_PreviousLocation = state.previousLocation;
    m_PreciseLocation = state.preciseLocation;
    m_PrecisePreviousLocation = state.precisePreviousLocation;
    m_TapCount = state.tapCount;
    m_Type = state.type;
    m_Force = state.force;
    m_MaximumPossibleForce = state.maximumPossibleForce;
    m_MajorRadius = state.majorRadius;
    m_MajorRadiusTolerance = state.majorRadiusTolerance;
    m_AltitudeAngle = state.altitudeAngle;
    m_AzimuthAngle = state.azimuthAngle;
}

// Views are not rotated against each other, so the angle is the same in all.
double UITouch::azimuthAngleInView(const UIView*) const { return m_AzimuthAngle; }

CGPoint UITouch::locationInView(const UIView* view) const { return InView(m_View.get(), m_Location, view); }
CGPoint UITouch::previousLocationInView(const UIView* view) const { return InView(m_View.get(), m_PreviousLocation, view); }
CGPoint UITouch::preciseLocationInView(const UIView* view) const { return InView(m_View.get(), m_PreciseLocation, view); }
CGPoint UITouch::precisePreviousLocationInView(const UIView* view) const { return InView(m_View.get(), m_PrecisePreviousLocation, view); }

void UITouchSet::add(UITouch* touch)
{
    if (!containsObject(touch))
        m_Touches.push_back(touch);
}

bool UITouchSet::containsObject(const UITouch* touch) const
{
    return std::find(m_Touches.begin(), m_Touches.end(), touch) != m_Touches.end();
}
