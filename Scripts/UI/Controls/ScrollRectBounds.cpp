/*
 * Measures the view and the content as boxes and turns them into scroll fractions, out-of-view
 * corrections, bar thumbs and bar room. The two boxes on the component are the shared state: most
 * functions read them as last measured, so a caller that has moved or resized something must
 * remeasure first. In a rebuild, the prepare stage caches the bar rects and expansion flags,
 * ApplyWidth and then ApplyHeight use them to size the view and bars, and the finish stage
 * measures again and updates the bars. Layout works on the raw content box, while scrolling works
 * on one grown to at least the view's size.
 */
#include <algorithm>
#include <cmath>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Rebuildable.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

namespace KestuEngine::UI
{
namespace
{
// Anchors, anchored position and size delta; each bar's one axis of them.
constexpr int32_t kDrivenViewStretch = 0x3F06;
constexpr int32_t kDrivenHorizontalBarX = 0x1502;
constexpr int32_t kDrivenVerticalBarY = 0x2A04;
// How much larger than the view the content must be to overflow it.
constexpr float kOverflowMargin = 0.01f;
// Smaller moves of SetFraction are echoes of a bar and are ignored.
constexpr float kFractionMoveEpsilon = 0.01f;

// Axis 0 picks x and any other value picks y. The const overloads return a copy, while the
// non-const ones return a reference, so an assignment through them writes into the vector itself.
float Bounds_On(const Vector3_t& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float Bounds_On(const Vector2_t& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float& Bounds_On(Vector2_t& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float& Bounds_On(Vector3_t& v, int32_t axis) { return axis == 0 ? v.x : v.y; }

// The rect's x and y are its minimum corner, while a box holds a centre and half sizes. A rect
// with x -50 and width 100 becomes centre 0 and half size 50.
Bounds_t Bounds_BoxOfRect(RectTransform_t* rect)
{
    const Rect_t area = RectTransform_get_rect(rect);
    return Bounds_t{{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0}, {area.width * 0.5f, area.height * 0.5f, 0}};
}

// The content's corners in the view's space, as the smallest box holding them.
Bounds_t Bounds_ContentCornersInView(ScrollRect_t* self)
{
    // Without content the result is a zero-sized box at the origin, and RefreshBoxes then skips
    // the growth step, which needs the content's pivot.
    if (IsGone(self->m_ContentRect))
        return Bounds_t{};
    vurdel::Ref<VurdelArray> corners = self->m_CornerScratch;
    RectTransform_GetWorldCornerPoints(self->m_ContentRect, corners);
    Matrix4x4_t toView = Transform_get_worldToLocalMatrix(ScrollRect_get_effectiveViewRect(self));
    // Starting from opposite infinities lets the first corner set both limits. Taking the minimum
    // and maximum over all four corners keeps the box right when the content is rotated or flipped
    // relative to the view.
    Vector3_t low{INFINITY, INFINITY, INFINITY};
    Vector3_t high{-INFINITY, -INFINITY, -INFINITY};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3_t point = Matrix4x4_MultiplyPoint3x4(&toView, vurdel::ArrayAt<Vector3_t>(corners, i));
        low = Vector3_t{std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
        high = Vector3_t{std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
    }
    // The box starts as a point at the low corner, because its first field is a centre.
    // Encapsulating the high corner then makes it span exactly low to high.
    Bounds_t box{low, {0, 0, 0}};
    Bounds_Encapsulate(&box, high);
    return box;
}

// A content smaller than the view counts as the view's size, extended away
// from its pivot.
void Bounds_GrowToView(ScrollRect_t* self)
{
    Vector3_t size = Bounds_get_size(&self->m_ContentBox);
    Vector3_t centre = self->m_ContentBox.m_Center;
    const Vector3_t viewSize = Bounds_get_size(&self->m_ViewBox);
    const Vector2_t pivot = RectTransform_get_pivot(self->m_ContentRect);
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float excess = Bounds_On(viewSize, axis) - Bounds_On(size, axis);
        if (excess > 0)
        {
            Bounds_On(size, axis) = Bounds_On(viewSize, axis);
            // Shifting the centre keeps the pivot's side in place. With a view of 100, content of
            // 60 and pivot 0, the excess is 40 and the centre moves by +20, so the low edge stays
            // put; with pivot 1 it moves by -20 and the high edge stays; with 0.5 both sides grow
            // equally.
            Bounds_On(centre, axis) -= excess * ((axis == 0 ? pivot.x : pivot.y) - 0.5f);
        }
    }
    self->m_ContentBox.m_Center = centre;
    Bounds_set_size(&self->m_ContentBox, size);
}

// ApplyWidth and ApplyHeight use this form because they need the content's real size while the
// view is still being resized.
void Bounds_RecomputeBoxesUngrown(ScrollRect_t* self)
{
    self->m_ViewBox = Bounds_BoxOfRect(ScrollRect_get_effectiveViewRect(self));
    self->m_ContentBox = Bounds_ContentCornersInView(self);
}

void Bounds_SetSizeDeltaOn(RectTransform_t* rect, int32_t axis, float value)
{
    Vector2_t sizeDelta = RectTransform_get_sizeDelta(rect);
    Bounds_On(sizeDelta, axis) = value;
    RectTransform_set_sizeDelta(rect, sizeDelta);
}

RectTransform_t* Bounds_BarRect(Scrollbar_t* bar)
{
    return IsGone(bar) ? nullptr : static_cast<RectTransform_t*>(Component_get_transform(bar));
}

// A missing bar passes, so it does not stop the other bar from expanding the view.
bool Bounds_CountsAsChild(ScrollRect_t* self, RectTransform_t* rect) { return rect == nullptr || Transform_get_parent(rect) == Component_get_transform(self); }

void Bounds_CacheLayoutData(ScrollRect_t* self)
{
    self->m_HorizontalBarRect = Bounds_BarRect(self->m_HorizontalBar);
    self->m_VerticalBarRect = Bounds_BarRect(self->m_VerticalBar);
    // Expansion works through anchors, which are relative to the parent, so the view and both bars
    // must sit directly under this component. One that is parented elsewhere turns expansion off
    // for both axes.
    const bool allChildren = Bounds_CountsAsChild(self, ScrollRect_get_effectiveViewRect(self)) && Bounds_CountsAsChild(self, self->m_HorizontalBarRect) &&
                             Bounds_CountsAsChild(self, self->m_VerticalBarRect);
    self->m_ExpandsForHorizontalBar = allChildren && self->m_HorizontalBarRect != nullptr && self->m_HorizontalBarMode == kHideAndResizeView;
    self->m_ExpandsForVerticalBar = allChildren && self->m_VerticalBarRect != nullptr && self->m_VerticalBarMode == kHideAndResizeView;
    self->m_HorizontalBarHeight = self->m_HorizontalBarRect != nullptr ? RectTransform_get_rect(self->m_HorizontalBarRect).height : 0;
    self->m_VerticalBarWidth = self->m_VerticalBarRect != nullptr ? RectTransform_get_rect(self->m_VerticalBarRect).width : 0;
}

void Bounds_ShowBarIfNeeded(bool overflow, bool axisEnabled, int32_t mode, Scrollbar_t* bar)
{
    if (IsGone(bar))
        return;
    // In the always-shown mode the bar follows whether its axis may scroll; in the two hiding
    // modes it follows overflow alone.
    const bool wanted = mode == kAlwaysShown ? axisEnabled : overflow;
    GameObject_t* object = Component_get_gameObject(bar);
    // Setting the active state only on a difference avoids needless activation work when nothing
    // has changed.
    if (GameObject_get_activeSelf(object) != wanted)
        GameObject_SetActive(object, wanted);
}

// A bar across the other bar's axis spans the component, short of the
// other bar's room while that one shows.
void Bounds_LayoutBar(ScrollRect_t* self, RectTransform_t* bar, int32_t axis, int32_t drivenFlags, bool otherShows, float otherRoom)
{
    DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, bar, drivenFlags);
    Vector2_t anchorMin = RectTransform_get_anchorMin(bar);
    Vector2_t anchorMax = RectTransform_get_anchorMax(bar);
    Vector2_t position = RectTransform_get_anchoredPosition(bar);
    Bounds_On(anchorMin, axis) = 0;
    Bounds_On(anchorMax, axis) = 1;
    Bounds_On(position, axis) = 0;
    RectTransform_set_anchorMin(bar, anchorMin);
    RectTransform_set_anchorMax(bar, anchorMax);
    RectTransform_set_anchoredPosition(bar, position);
    // With anchors at 0 and 1 the size delta is added to the parent's size, so a room of 24 makes
    // the bar 24 shorter than the component, and 0 makes it span the whole length.
    Bounds_SetSizeDeltaOn(bar, axis, otherShows ? -otherRoom : 0);
}
}

void ScrollRect_RefreshBoxes(ScrollRect_t* self)
{
    Bounds_RecomputeBoxesUngrown(self);
    if (!IsGone(self->m_ContentRect))
        Bounds_GrowToView(self);
}

// With a view of 0 to 100 and content of 0 to 300, a delta of 10 puts the low edge at 10 and gives
// -10; a delta of -220 puts the high edge at 80 and gives 20. The content box should be the grown
// one, since a box smaller than the view could not cover both edges. An axis that does not scroll
// gets 0.
Vector2_t ScrollRect_OutOfViewOffset(ScrollRect_t* self, Vector2_t delta)
{
    Vector2_t offset{0, 0};
    if (self->m_BoundsMode == kUnbounded)
        return offset;
    const Vector3_t viewMin = Bounds_get_min(&self->m_ViewBox);
    const Vector3_t viewMax = Bounds_get_max(&self->m_ViewBox);
    const Vector3_t contentMin = Bounds_get_min(&self->m_ContentBox);
    const Vector3_t contentMax = Bounds_get_max(&self->m_ContentBox);
    if (self->m_ScrollsHorizontally)
    {
        const float low = contentMin.x + delta.x;
        const float high = contentMax.x + delta.x;
        if (low > viewMin.x)
            offset.x = viewMin.x - low;
        else if (high < viewMax.x)
            offset.x = viewMax.x - high;
    }
    if (self->m_ScrollsVertically)
    {
        const float low = contentMin.y + delta.y;
        const float high = contentMax.y + delta.y;
        // The vertical axis tests the top edge first, where the horizontal axis tests the left
        // edge first, so these are the edges that win if both tests would hold.
        if (high < viewMax.y)
            offset.y = viewMax.y - high;
        else if (low > viewMin.y)
            offset.y = viewMin.y - low;
    }
    return offset;
}

// Grows with the pull but never reaches one view size.
float ScrollRect_StretchResistance(float overStretch, float viewSize)
{
    const float sign = overStretch > 0 ? 1.0f : (overStretch < 0 ? -1.0f : 0.0f);
    // A small pull moves the content by about 0.55 of its length, and the share falls as the pull
    // grows. A pull of 100 on a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// Remeasures the boxes as a side effect. With a view starting at 0 and 100 long, and content
// starting at -50 and 300 long, the result is 50 / 200 = 0.25. It is not clamped: content pulled
// to start at 10 gives -0.05.
float ScrollRect_GetFraction(ScrollRect_t* self, int32_t axis)
{
    ScrollRect_RefreshBoxes(self);
    const float contentSize = Bounds_On(Bounds_get_size(&self->m_ContentBox), axis);
    const float viewSize = Bounds_On(Bounds_get_size(&self->m_ViewBox), axis);
    const float viewMin = Bounds_On(Bounds_get_min(&self->m_ViewBox), axis);
    const float contentMin = Bounds_On(Bounds_get_min(&self->m_ContentBox), axis);
    // Content that fits has no hidden length to divide by, so the answer is one end or the other.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

bool ScrollRect_Overflows(ScrollRect_t* self, int32_t axis)
{
    // Outside play mode every axis counts as overflowing, so bars in the hiding modes stay shown
    // and keep their room.
    if (!Application_get_isPlaying())
        return true;
    // Grown and raw boxes give the same answer, since growth raises the content to the view's size
    // at most, which is still within the margin.
    return Bounds_On(Bounds_get_size(&self->m_ContentBox), axis) > Bounds_On(Bounds_get_size(&self->m_ViewBox), axis) + kOverflowMargin;
}

void ScrollRect_RefreshBars(ScrollRect_t* self, Vector2_t offset)
{
    VURDEL_METHOD_FRAME(ScrollRect_RefreshBars);
    Scrollbar_t* bars[2] = {self->m_HorizontalBar, self->m_VerticalBar};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (IsGone(bars[axis]))
            continue;
        const float contentSize = Bounds_On(Bounds_get_size(&self->m_ContentBox), axis);
        const float viewSize = Bounds_On(Bounds_get_size(&self->m_ViewBox), axis);
        // The thumb shows the visible share of the content and shrinks while the content is pulled
        // out of view. A view of 100 over content of 300 gives 0.33, and with an offset of 40 it
        // gives 60 / 300 = 0.2. Content of zero size gets a full thumb instead of a division by
        // zero.
        const float size = contentSize > 0 ? std::clamp((viewSize - std::fabs(Bounds_On(offset, axis))) / contentSize, 0.0f, 1.0f) : 1.0f;
        Scrollbar_set_thumbSize(bars[axis], size);
        Scrollbar_set_fraction(bars[axis], ScrollRect_GetFraction(self, axis));
    }
}

// Reads the boxes as they stand, so they must have been measured since the last change of size.
void ScrollRect_RefreshBarVisibility(ScrollRect_t* self)
{
    Bounds_ShowBarIfNeeded(ScrollRect_Overflows(self, 1), self->m_ScrollsVertically, self->m_VerticalBarMode, self->m_VerticalBar);
    Bounds_ShowBarIfNeeded(ScrollRect_Overflows(self, 0), self->m_ScrollsHorizontally, self->m_HorizontalBarMode, self->m_HorizontalBar);
}

// Reading bounds right after enabling needs the layout done; inside a
// layout pass the pass itself will finish it.
void ScrollRect_EnsureLayoutBuilt(ScrollRect_t* self)
{
    if (!self->m_LayoutBuiltOnce && !CanvasRebuildRegistry_IsLayoutPassRunning())
        Canvas_ForceUpdateCanvases();
}

void ScrollRect_RequestRelayout(ScrollRect_t* self)
{
    if (ScrollRect_IsLive(self))
        LayoutRebuildJob_QueueLayoutOf(ScrollRect_get_ownRectTransform(self));
}

void ScrollRect_RequestRebuildAndRelayout(ScrollRect_t* self)
{
    if (!ScrollRect_IsLive(self))
        return;
    CanvasRebuildRegistry_QueueLayoutRebuild(self);
    LayoutRebuildJob_QueueLayoutOf(ScrollRect_get_ownRectTransform(self));
}

void ScrollRect_RunRebuildStage(ScrollRect_t* self, int32_t stage)
{
    VURDEL_METHOD_FRAME(ScrollRect_RunRebuildStage);
    if (stage == kLayoutPrepare)
    {
        Bounds_CacheLayoutData(self);
    }
    else if (stage == kLayoutFinish)
    {
        // The order matters: the bars are computed from the fresh boxes, and the remembered state
        // must be a copy of those same boxes. Setting the flag last stops EnsureLayoutBuilt from
        // forcing further canvas updates.
        ScrollRect_RefreshBoxes(self);
        ScrollRect_RefreshBars(self, Vector2_t{0, 0});
        ScrollRect_RememberState(self);
        self->m_LayoutBuiltOnce = true;
    }
}

// The view fills the component, short of the room of each bar that shows;
// the content is laid out again whenever the view's width changed.
void ScrollRect_ApplyWidth(ScrollRect_t* self)
{
    VURDEL_METHOD_FRAME(ScrollRect_ApplyWidth);
    // This also drops the entries that ApplyHeight adds for the bars, so ApplyWidth has to run
    // before it.
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    RectTransform_t* view = ScrollRect_get_effectiveViewRect(self);
    if (self->m_ExpandsForHorizontalBar || self->m_ExpandsForVerticalBar)
    {
        DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, view, kDrivenViewStretch);
        // The view is first given the full size of the component, so that overflow is judged as if
        // no bar took any room.
        RectTransform_set_anchorMin(view, Vector2_t{0, 0});
        RectTransform_set_anchorMax(view, Vector2_t{1, 1});
        RectTransform_set_sizeDelta(view, Vector2_t{0, 0});
        RectTransform_set_anchoredPosition(view, Vector2_t{0, 0});
        LayoutRebuildJob_RebuildNow(self->m_ContentRect);
        Bounds_RecomputeBoxesUngrown(self);
        if (self->m_ExpandsForVerticalBar && ScrollRect_Overflows(self, 1))
        {
            // A bar 20 wide with a gap of 4 sets the size delta to -24. The content is then laid
            // out again, because a narrower view can change its size and so the horizontal test
            // below.
            Bounds_SetSizeDeltaOn(view, 0, -(self->m_VerticalBarWidth + self->m_VerticalBarGap));
            LayoutRebuildJob_RebuildNow(self->m_ContentRect);
            Bounds_RecomputeBoxesUngrown(self);
        }
    }
    if (self->m_ExpandsForHorizontalBar && ScrollRect_Overflows(self, 0))
    {
        Bounds_SetSizeDeltaOn(view, 1, -(self->m_HorizontalBarHeight + self->m_HorizontalBarGap));
        Bounds_RecomputeBoxesUngrown(self);
    }
    const Vector2_t sizeDelta = RectTransform_get_sizeDelta(view);
    // Room taken by the horizontal bar lowers the view and can make the content overflow
    // vertically for the first time. An x of 0 means the vertical bar has no room yet, and a
    // negative y means the horizontal bar took some.
    if (self->m_ExpandsForVerticalBar && ScrollRect_Overflows(self, 1) && sizeDelta.x == 0 && sizeDelta.y < 0)
        Bounds_SetSizeDeltaOn(view, 0, -(self->m_VerticalBarWidth + self->m_VerticalBarGap));
}

void ScrollRect_ApplyHeight(ScrollRect_t* self)
{
    VURDEL_METHOD_FRAME(ScrollRect_ApplyHeight);
    // Each bar is stretched only when the other one can take room from the view, as its length
    // then depends on whether that other bar shows.
    if (self->m_ExpandsForVerticalBar && self->m_HorizontalBarRect != nullptr)
        Bounds_LayoutBar(self, self->m_HorizontalBarRect, 0, kDrivenHorizontalBarX, ScrollRect_Overflows(self, 1), self->m_VerticalBarWidth + self->m_VerticalBarGap);
    if (self->m_ExpandsForHorizontalBar && self->m_VerticalBarRect != nullptr)
        Bounds_LayoutBar(self, self->m_VerticalBarRect, 1, kDrivenVerticalBarY, ScrollRect_Overflows(self, 0), self->m_HorizontalBarHeight + self->m_HorizontalBarGap);
    Bounds_RecomputeBoxesUngrown(self);
}

void ScrollRect_RememberState(ScrollRect_t* self)
{
    self->m_LastPosition = IsGone(self->m_ContentRect) ? Vector2_t{0, 0} : RectTransform_get_anchoredPosition(self->m_ContentRect);
    self->m_LastViewBox = self->m_ViewBox;
    self->m_LastContentBox = self->m_ContentBox;
}

// The inverse of GetFraction. With a view from 0 to 100, content of 300 starting at 0 and a value
// of 0.25, the hidden length is 200, the new low edge is -50 and the content moves by -50. The
// value is not clamped, so one outside 0 to 1 places the content beyond the view's edge.
void ScrollRectBounds_SetFraction(ScrollRect_t* self, float value, int32_t axis)
{
    VURDEL_METHOD_FRAME(ScrollRectBounds_SetFraction);
    // A rect that has not been laid out yet would give wrong sizes, so this comes before
    // measuring.
    ScrollRect_EnsureLayoutBuilt(self);
    ScrollRect_RefreshBoxes(self);
    Transform_t* content = Checked(self->m_ContentRect);
    const float hidden = Bounds_On(Bounds_get_size(&self->m_ContentBox), axis) - Bounds_On(Bounds_get_size(&self->m_ViewBox), axis);
    const float newMin = Bounds_On(Bounds_get_min(&self->m_ViewBox), axis) - value * hidden;
    Vector3_t local = Transform_get_localPosition(content);
    const float target = Bounds_On(local, axis) + newMin - Bounds_On(Bounds_get_min(&self->m_ContentBox), axis);
    if (std::fabs(Bounds_On(local, axis) - target) <= kFractionMoveEpsilon)
        return;
    Bounds_On(local, axis) = target;
    Transform_set_localPosition(content, local);
    // Momentum left on this axis would carry the content away from the position just set. The
    // other axis keeps its velocity.
    Bounds_On(self->m_ScrollVelocity, axis) = 0;
    // Measures again so that later readers of the boxes see the content where it now is.
    ScrollRect_RefreshBoxes(self);
}
}
