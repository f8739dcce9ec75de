/*
 * Converts a touch's stored points on request and keeps touch sets free of duplicates. The points
 * belong to the touch's own view, so the answer for another view depends on where both views are
 * at the time of the call.
 */
#include "PlatformLayer/UIKit/Input/UITouch.h"

#include <algorithm>

namespace
{
CGPoint InView(const UIView* own, const CGPoint& point, const UIView* view)
{
    // Without a view of its own, the touch answers the stored point unconverted.
    return own != nullptr ? own->convertPointToView(point, view) : point;
}
}

// Views are not rotated against each other, so the angle is the same in all.
double UITouch::azimuthAngleInView(const UIView*) const { return m_State.traits.azimuthAngle; }

CGPoint UITouch::locationInView(const UIView* view) const { return InView(m_View.get(), m_State.location, view); }
CGPoint UITouch::previousLocationInView(const UIView* view) const { return InView(m_View.get(), m_State.previousLocation, view); }
CGPoint UITouch::preciseLocationInView(const UIView* view) const { return InView(m_View.get(), m_State.preciseLocation, view); }
CGPoint UITouch::precisePreviousLocationInView(const UIView* view) const { return InView(m_View.get(), m_State.precisePreviousLocation, view); }

void UITouchSet::add(UITouch* touch)
{
    if (!containsObject(touch))
        m_Touches.push_back(touch);
}

bool UITouchSet::containsObject(const UITouch* touch) const
{
    // Compares addresses, so two touches with equal state remain separate members.
    return std::find(m_Touches.begin(), m_Touches.end(), touch) != m_Touches.end();
}
