#pragma once
#include <cstdint>

#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.ScrollRect: moves a content rect inside a view rect. The
// content follows drags and the scroll wheel, is held to the view by a
// spring or a clamp, coasts with decaying momentum, drives and follows two
// optional scrollbars (hiding them, and giving their room to the view, when
// the content fits), and raises the normalised position on every change.
// Motion runs in LateUpdate on unscaled time. Boxes are in the view rect's
// local space. Main thread.
namespace KestuEngine::UI
{
struct Scrollbar_t;

enum ScrollBoundsMode : int32_t
{
    kUnbounded = 0,
    kSpringBack = 1,
    kClampToView = 2,
};

enum ScrollbarShowMode : int32_t
{
    kAlwaysShown = 0,
    kHideWhenFits = 1,
    kHideAndResizeView = 2,
};

// A KestuTypedEvent<Vector2>.
struct ScrollPositionEvent_t : KestuTypedEventOf_t<1>
{
};

struct ScrollRect_t : UIComponent_t
{
    vurdel::Ref<RectTransform_t> m_ContentRect;
    bool m_ScrollsHorizontally;
    bool m_ScrollsVertically;
    int32_t m_BoundsMode;  // ScrollBoundsMode
    float m_SpringTime;
    bool m_KeepsMomentum;
    float m_MomentumFalloff;  // fraction of the velocity kept per second
    float m_WheelFactor;
    vurdel::Ref<RectTransform_t> m_ViewportRect;
    vurdel::Ref<Scrollbar_t> m_HorizontalBar;
    vurdel::Ref<Scrollbar_t> m_VerticalBar;
    int32_t m_HorizontalBarMode;  // ScrollbarShowMode
    int32_t m_VerticalBarMode;
    float m_HorizontalBarGap;
    float m_VerticalBarGap;
    vurdel::Ref<ScrollPositionEvent_t> m_PositionChanged;
    Vector2_t m_DragStartCursor;
    Vector2_t m_DragStartPosition;
    vurdel::Ref<RectTransform_t> m_CachedViewRect;
    Bounds_t m_ContentBox;
    Bounds_t m_ViewBox;
    Vector2_t m_ScrollVelocity;
    bool m_IsDragging;
    Vector2_t m_LastPosition;
    Bounds_t m_LastContentBox;
    Bounds_t m_LastViewBox;
    bool m_LayoutBuiltOnce;
    bool m_ExpandsForHorizontalBar;
    bool m_ExpandsForVerticalBar;
    float m_HorizontalBarHeight;
    float m_VerticalBarWidth;
    vurdel::Ref<RectTransform_t> m_HorizontalBarRect;
    vurdel::Ref<RectTransform_t> m_VerticalBarRect;
    vurdel::Ref<RectTransform_t> m_CachedOwnRect;
    DrivenPropertiesTracker_t m_DrivenTracker;
    vurdel::Ref<VurdelArray> m_CornerScratch;  // Vector3[4]
};

VurdelClass* ScrollRectClass();
RectTransform_t* ScrollRect_get_effectiveViewRect(ScrollRect_t* self);
RectTransform_t* ScrollRect_get_ownRectTransform(ScrollRect_t* self);
// Live as a component and with content.
bool ScrollRect_IsLive(ScrollRect_t* self);
void ScrollRect_set_horizontalBar(ScrollRect_t* self, Scrollbar_t* value);
void ScrollRect_set_verticalBar(ScrollRect_t* self, Scrollbar_t* value);
void ScrollRect_set_viewportRect(ScrollRect_t* self, RectTransform_t* value);
void ScrollRect_set_horizontalBarMode(ScrollRect_t* self, int32_t value);
void ScrollRect_set_verticalBarMode(ScrollRect_t* self, int32_t value);

// ---- boxes, fractions, bars and layout (ScrollRectBounds.cpp) ----
void ScrollRect_RefreshBoxes(ScrollRect_t* self);
// The correction that would bring the content, moved by delta, back into
// the view; zero when unbounded.
Vector2_t ScrollRect_OutOfViewOffset(ScrollRect_t* self, Vector2_t delta);
float ScrollRect_StretchResistance(float overStretch, float viewSize);
float ScrollRect_GetFraction(ScrollRect_t* self, int32_t axis);
void ScrollRect_SetFraction(ScrollRect_t* self, float value, int32_t axis);  // virtual
// Its base body: moves the content's local position so the fraction holds,
// ignoring moves of 0.01 or less.
void ScrollRectBounds_SetFraction(ScrollRect_t* self, float value, int32_t axis);
bool ScrollRect_Overflows(ScrollRect_t* self, int32_t axis);
void ScrollRect_RefreshBars(ScrollRect_t* self, Vector2_t offset);
void ScrollRect_RefreshBarVisibility(ScrollRect_t* self);
// The canvas update now when no layout finish has run since enabling and
// no layout pass is under way.
void ScrollRect_EnsureLayoutBuilt(ScrollRect_t* self);
void ScrollRect_RequestRelayout(ScrollRect_t* self);
void ScrollRect_RequestRebuildAndRelayout(ScrollRect_t* self);
void ScrollRect_RunRebuildStage(ScrollRect_t* self, int32_t stage);
void ScrollRect_ApplyWidth(ScrollRect_t* self);
void ScrollRect_ApplyHeight(ScrollRect_t* self);
void ScrollRect_RememberState(ScrollRect_t* self);

// ---- motion (ScrollRect.cpp) ----
void ScrollRect_SetContentPosition(ScrollRect_t* self, Vector2_t position);  // virtual
void ScrollRect_LateUpdate(ScrollRect_t* self);
}
