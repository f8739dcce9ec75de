/*
 * Moves a content rect inside a view rect by drag, wheel, scrollbar or code, and lets it coast or
 * spring back afterwards. The event receivers only set positions, the drag flag or the velocity;
 * LateUpdate then measures, applies free motion, takes the velocity of a running drag and reports
 * changes to the bars and listeners. Positions go through the virtual SetContentPosition and
 * fractions through the virtual SetFraction, so derived classes can step in. The view and content
 * boxes are shared by nearly all of it and must be refreshed before an out-of-view offset is asked
 * for. Enable and disable must stay paired, as they add and remove the bar listeners.
 */
#include "Scripts/UI/Controls/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

namespace KestuEngine::UI
{
using EventSystems::FieldGet;
using EventSystems::FieldSet;
using EventSystems::PointerEventRecord_t;

namespace
{
using View = ScrollRect_t;

// Returns a reference, so the loops over both axes can write to the chosen component. Axis 0 is x;
// any other value means y.
float& View_On(Vector2_t& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float View_On(const Vector3_t& v, int32_t axis) { return axis == 0 ? v.x : v.y; }

bool View_IsLeft(PointerEventRecord_t* record) { return Checked(record)->m_PressedButton == EventSystems::kLeftButton; }

Vector2_t View_ContentPosition(View* self) { return RectTransform_get_anchoredPosition(self->m_ContentRect); }

void ScrollPositionEvent_ctor(ScrollPositionEvent_t* self) { VURDEL_RECEIVER(ScrollPositionEvent_ctor); KestuTypedEventOf_ctor<1>(self); }

void ScrollRect_ctor(View* self)
{
    VURDEL_METHOD_FRAME(ScrollRect_ctor);
    self->m_ScrollsHorizontally = true;
    self->m_ScrollsVertically = true;
    self->m_BoundsMode = kSpringBack;
    // Seconds, handed to the smoothing in View_MoveFreely as the time to get back to the edge.
    self->m_SpringTime = 0.1f;
    self->m_KeepsMomentum = true;
    // The share of speed left after one second of coasting: at 0.135, a speed of 1000 drops to
    // 135.
    self->m_MomentumFalloff = 0.135f;
    self->m_WheelFactor = 1;
    auto* event = static_cast<ScrollPositionEvent_t*>(vurdel::NewObject(vurdel::ClassOf<ScrollPositionEvent_t>()));
    ScrollPositionEvent_ctor(event);
    self->m_PositionChanged = event;
    self->m_CornerScratch = vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4);
}

// Adds the content to the usual condition: without a content rect the view does not count as live,
// which turns away drag and wheel events.
bool View_IsLive_Body(View* self) { VURDEL_RECEIVER(View_IsLive_Body); return Behaviour_get_isActiveAndEnabled(self) && !IsGone(self->m_ContentRect); }

// The base body of SetContentPosition. An axis that does not scroll keeps its present coordinate,
// whatever the caller passes.
void View_SetContentPosition_Body(View* self, Vector2_t position)
{
    VURDEL_RECEIVER(View_SetContentPosition_Body);
    const Vector2_t current = View_ContentPosition(self);
    if (!self->m_ScrollsHorizontally)
        position.x = current.x;
    if (!self->m_ScrollsVertically)
        position.y = current.y;
    // Nothing moved, so neither the transform is written nor the boxes measured again.
    if (Vector2_op_Equality(position, current))
        return;
    RectTransform_set_anchoredPosition(self->m_ContentRect, position);
    // The content box belongs to the old position until it is measured again, and later offset
    // calculations depend on it.
    ScrollRect_RefreshBoxes(self);
}

// ---- bar listeners ----

void View_OnHorizontalBarMoved(View* self, float value) { VURDEL_RECEIVER(View_OnHorizontalBarMoved); ScrollRect_SetFraction(self, value, 0); }
// The bar's value is taken directly as the scroll fraction, here for axis 1, and for axis 0 in the
// horizontal listener above.
void View_OnVerticalBarMoved(View* self, float value) { VURDEL_RECEIVER(View_OnVerticalBarMoved); ScrollRect_SetFraction(self, value, 1); }

// A new delegate is made for each call, for adding as well as removing, so a removal has to match
// by target and method and not by object.
VurdelObject* View_BarListener(View* self, bool horizontal)
{
    // The class for callbacks with one float parameter is built at the first call and then reused
    // for both bars.
    static VurdelClass* callbackClass = [] {
        VurdelClass* single = vurdel::Corlib().single;
        return EventCallbackClass(&single, 1);
    }();
    return vurdel::NewDelegate(callbackClass, self, horizontal ? vurdel::tMethodOf<&View_OnHorizontalBarMoved> : vurdel::tMethodOf<&View_OnVerticalBarMoved>);
}

void View_Listen(View* self, Scrollbar_t* bar, bool horizontal, bool add)
{
    // An unassigned or destroyed bar is passed over, so callers can hand in the bar fields
    // unchecked.
    if (IsGone(bar))
        return;
    KestuTypedEventOf_t<1>* event = Checked(bar->m_FractionChanged);
    if (add)
        KestuTypedEvent1_AddListener(event, View_BarListener(self, horizontal));
    else
        KestuTypedEvent1_RemoveListener(event, View_BarListener(self, horizontal));
}

void View_SetBar(View* self, vurdel::Ref<Scrollbar_t>* field, Scrollbar_t* value, bool horizontal)
{
    VURDEL_METHOD_FRAME(View_SetBar);
    // The old bar must be released before the field is overwritten, or it would go on driving this
    // view with nothing left to reach it by. Setting the same bar again removes its listener
    // before adding it back.
    View_Listen(self, *field, horizontal, false);
    *field = value;
    View_Listen(self, value, horizontal, true);
    ScrollRect_RequestRebuildAndRelayout(self);
}

// ---- receivers ----

void View_HandlePotentialDrag(View* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(View_HandlePotentialDrag);
    // Pressing the button already stops coasting content, before any drag has begun. Other buttons
    // leave it moving.
    if (View_IsLeft(record))
        self->m_ScrollVelocity = Vector2_t{0, 0};
}

void View_HandleDragBegan(View* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(View_HandleDragBegan);
    if (!View_IsLeft(record) || !ScrollRect_IsLive(self))
        return;
    // The view may have changed since the last frame, so the boxes are measured again before the
    // drag starts from them.
    ScrollRect_RefreshBoxes(self);
    // Stays zero if the screen point cannot be mapped into the view's plane.
    self->m_DragStartCursor = Vector2_t{0, 0};
    Vector2_t cursor{0, 0};
    if (RectTransformUtility_ScreenPointToLocalPointInRectangle(ScrollRect_get_effectiveViewRect(self), record->m_ScreenPoint,
                                                                EventSystems::PointerEventRecord_get_pressCamera(record), &cursor))
        self->m_DragStartCursor = cursor;
    // This position and the start cursor are the fixed base from which each drag event works out
    // its target.
    self->m_DragStartPosition = View_ContentPosition(self);
    // From here on LateUpdate leaves the content to the pointer and measures its speed instead of
    // moving it freely.
    self->m_IsDragging = true;
}

// Past the view the content follows with a resistance that never lets it
// leave by a whole view.
void View_HandleDragged(View* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(View_HandleDragged);
    if (!View_IsLeft(record) || !ScrollRect_IsLive(self))
        return;
    Vector2_t cursor{0, 0};
    // Without a point in the view's plane there is no target, so the content stays where it is.
    if (!RectTransformUtility_ScreenPointToLocalPointInRectangle(ScrollRect_get_effectiveViewRect(self), record->m_ScreenPoint,
                                                                 EventSystems::PointerEventRecord_get_pressCamera(record), &cursor))
        return;
    ScrollRect_RefreshBoxes(self);
    // Measured from the start of the drag and not from the last event, so errors do not add up.
    // With the content at 10 and the cursor going from 50 to 80, the target is 40.
    Vector2_t position{self->m_DragStartPosition.x + cursor.x - self->m_DragStartCursor.x, self->m_DragStartPosition.y + cursor.y - self->m_DragStartCursor.y};
    const Vector2_t current = View_ContentPosition(self);
    // Asks how far out of view the content would be after the planned move, which is why the move
    // is passed relative to the present position.
    Vector2_t offset = ScrollRect_OutOfViewOffset(self, Vector2_t{position.x - current.x, position.y - current.y});
    // Brings the target back to the edge. If x = 130 were 30 too far, the offset would be -30 and
    // the position 100.
    position = Vector2_t{position.x + offset.x, position.y + offset.y};
    // Only spring-back mode gives part of the overshoot back, by subtracting the resistance for
    // that offset on each axis. In kClampToView the corrected position stands.
    if (self->m_BoundsMode == kSpringBack)
    {
        const Vector3_t viewSize = Bounds_get_size(&self->m_ViewBox);
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (View_On(offset, axis) != 0)
                View_On(position, axis) -= ScrollRect_StretchResistance(View_On(offset, axis), View_On(viewSize, axis));
        }
    }
    ScrollRect_SetContentPosition(self, position);
}

void View_HandleDragEnded(View* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(View_HandleDragEnded);
    // Does not ask whether the view is live, so the flag also drops when the view was switched off
    // during the drag. The velocity is kept, and the content coasts on from it.
    if (View_IsLeft(record))
        self->m_IsDragging = false;
}

// The wheel's y points down; a view scrolling on one axis only takes the
// wheel's dominant component on it.
void View_HandleScrolled(View* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(View_HandleScrolled);
    if (!ScrollRect_IsLive(self))
        return;
    // The boxes are only meaningful once the layout has been built, and a wheel event can arrive
    // before LateUpdate has seen to that.
    ScrollRect_EnsureLayoutBuilt(self);
    ScrollRect_RefreshBoxes(self);
    Vector2_t delta = Checked(record)->m_ScrollAmount;
    delta.y = -delta.y;
    if (self->m_ScrollsVertically && !self->m_ScrollsHorizontally)
    {
        // A sideways wheel still scrolls a vertical view: a delta of (5, -2) becomes (0, 5). The
        // sign of the larger component is kept.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (self->m_ScrollsHorizontally && !self->m_ScrollsVertically)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    const Vector2_t current = View_ContentPosition(self);
    // The factor turns wheel units into content units: a delta of 3 with a factor of 20 moves the
    // content by 60.
    Vector2_t position{current.x + delta.x * self->m_WheelFactor, current.y + delta.y * self->m_WheelFactor};
    // Only clamping stops the wheel at the edge right here. In spring-back mode the content may
    // overshoot, and LateUpdate brings it back.
    if (self->m_BoundsMode == kClampToView)
    {
        const Vector2_t offset = ScrollRect_OutOfViewOffset(self, Vector2_t{position.x - current.x, position.y - current.y});
        position = Vector2_t{position.x + offset.x, position.y + offset.y};
    }
    ScrollRect_SetContentPosition(self, position);
    // Measured again here because SetContentPosition is virtual, and its base body returns without
    // a refresh when nothing moved.
    ScrollRect_RefreshBoxes(self);
}

// ---- motion ----

void View_MoveFreely(View* self, Vector2_t offset, float dt)
{
    // The starting point for both axes and for the clamp below; the transform itself is written
    // only at the end.
    const Vector2_t anchored = View_ContentPosition(self);
    Vector2_t position = anchored;
    // The axes are handled separately, so the content can spring back on x while it still coasts
    // on y.
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // A reference into the stored velocity: the spring and the slowdown below both change it
        // in place, and the next frame continues from there.
        float& velocity = View_On(self->m_ScrollVelocity, axis);
        if (self->m_BoundsMode == kSpringBack && View_On(offset, axis) != 0)
        {
            const float from = axis == 0 ? anchored.x : anchored.y;
            // The target is the present position plus the offset, which is the edge of the allowed
            // range. The smoothing updates the velocity as it goes, and INFINITY leaves its speed
            // without a limit.
            View_On(position, axis) = Mathf_SmoothApproach(from, from + View_On(offset, axis), &velocity, self->m_SpringTime, INFINITY, dt);
            // Below one unit a second the motion is cut off; otherwise it would creep on with ever
            // smaller steps and keep LateUpdate busy.
            if (std::fabs(velocity) < 1)
                velocity = 0;
        }
        else if (self->m_KeepsMomentum)
        {
            // The power makes the slowdown independent of the frame rate. At a falloff of 0.135,
            // one frame of 0.5 s leaves about 37 percent of the speed, and two of them leave 13.5
            // percent, the same as a single step of 1 s.
            velocity *= std::pow(self->m_MomentumFalloff, dt);
            if (std::fabs(velocity) < 1)
                velocity = 0;
            View_On(position, axis) += velocity * dt;
        }
        else
        {
            // Without momentum the content stops as soon as it is let go, even if a velocity was
            // set from outside.
            velocity = 0;
        }
    }
    // With no speed left on either axis, the position worked out above is not applied.
    if (Vector2_op_Equality(self->m_ScrollVelocity, Vector2_t{0, 0}))
        return;
    // Coasting can carry the content past the edge within a single frame, so the new position is
    // corrected before it is set.
    if (self->m_BoundsMode == kClampToView)
    {
        const Vector2_t clamp = ScrollRect_OutOfViewOffset(self, Vector2_t{position.x - anchored.x, position.y - anchored.y});
        position = Vector2_t{position.x + clamp.x, position.y + clamp.y};
    }
    ScrollRect_SetContentPosition(self, position);
}

bool View_BoxesEqual(const Bounds_t& a, const Bounds_t& b)
{
    // A box is given by its center and half size, so both must match.
    return Vector3_op_Equality(a.m_Center, b.m_Center) && Vector3_op_Equality(a.m_Extents, b.m_Extents);
}

void ScrollRect_OnEnable(View* self)
{
    VURDEL_METHOD_FRAME(ScrollRect_OnEnable);
    // Bars assigned earlier start to drive the view from here; OnDisable removes the same two
    // listeners.
    View_Listen(self, self->m_HorizontalBar, true, true);
    View_Listen(self, self->m_VerticalBar, false, true);
    CanvasRebuildRegistry_QueueLayoutRebuild(self);
}

void ScrollRect_OnDisable(View* self)
{
    VURDEL_METHOD_FRAME(ScrollRect_OnDisable);
    // A view that is switched off must not be left waiting in the rebuild queue.
    CanvasRebuildRegistry_DequeueRebuild(self);
    View_Listen(self, self->m_HorizontalBar, true, false);
    View_Listen(self, self->m_VerticalBar, false, false);
    // Makes the layout count as not yet built, so that it is built again after the next enable.
    self->m_LayoutBuiltOnce = false;
    // Gives up the rect properties this view was controlling, so they are no longer held as driven
    // while it is off.
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    // Otherwise the content would coast on with its old speed once the view is enabled again.
    self->m_ScrollVelocity = Vector2_t{0, 0};
    LayoutRebuildJob_QueueLayoutOf(ScrollRect_get_ownRectTransform(self));
}

Vector2_t View_get_scrollFraction(View* self) { VURDEL_RECEIVER(View_get_scrollFraction); return Vector2_t{ScrollRect_GetFraction(self, 0), ScrollRect_GetFraction(self, 1)}; }
void View_set_scrollFraction(View* self, Vector2_t value)
{
    VURDEL_RECEIVER(View_set_scrollFraction);
    // The axes are set one after the other, each through the virtual SetFraction, so an override
    // sees two calls.
    ScrollRect_SetFraction(self, value.x, 0);
    ScrollRect_SetFraction(self, value.y, 1);
}
float View_get_horizontalFraction(View* self) { VURDEL_RECEIVER(View_get_horizontalFraction); return ScrollRect_GetFraction(self, 0); }
void View_set_horizontalFraction(View* self, float value) { VURDEL_RECEIVER(View_set_horizontalFraction); ScrollRect_SetFraction(self, value, 0); }
float View_get_verticalFraction(View* self) { VURDEL_RECEIVER(View_get_verticalFraction); return ScrollRect_GetFraction(self, 1); }
void View_set_verticalFraction(View* self, float value) { VURDEL_RECEIVER(View_set_verticalFraction); ScrollRect_SetFraction(self, value, 1); }
bool View_get_horizontalOverflow(View* self) { VURDEL_RECEIVER(View_get_horizontalOverflow); return ScrollRect_Overflows(self, 0); }
bool View_get_verticalOverflow(View* self) { VURDEL_RECEIVER(View_get_verticalOverflow); return ScrollRect_Overflows(self, 1); }
// Only the speed is dropped. Content that lies outside the view still springs back, because
// LateUpdate also acts on a remaining offset.
void View_HaltMotion(View* self) { VURDEL_RECEIVER(View_HaltMotion); self->m_ScrollVelocity = Vector2_t{0, 0}; }
void View_set_horizontalBarObject(View* self, Scrollbar_t* value) { ScrollRect_set_horizontalBar(self, value); }
void View_set_horizontalBarGap(View* self, float value)
{
    VURDEL_RECEIVER(View_set_horizontalBarGap);
    self->m_HorizontalBarGap = value;
    // A gap only needs a relayout, while changing a bar or its show mode also asks for a rebuild.
    ScrollRect_RequestRelayout(self);
}
void View_set_verticalBarGap(View* self, float value)
{
    VURDEL_RECEIVER(View_set_verticalBarGap);
    self->m_VerticalBarGap = value;
    ScrollRect_RequestRelayout(self);
}
void View_OnRectTransformDimensionsChange(View* self) { VURDEL_RECEIVER(View_OnRectTransformDimensionsChange); ScrollRect_RequestRelayout(self); }
void View_NoInputs(View*) {}
// The view offers no size of its own to a surrounding layout: the minimum, preferred and flexible
// getters of both directions all return -1, and so does its priority.
float View_NoSize(View*) { return -1; }
int32_t View_NoPriority(View*) { return -1; }
}

VurdelClass* ScrollRectClass() { return vurdel::ClassOf<View>(); }

RectTransform_t* ScrollRect_get_effectiveViewRect(View* self)
{
    VURDEL_RECEIVER(ScrollRect_get_effectiveViewRect);
    // Looked up only while the cached rect is missing or destroyed. The viewport comes first;
    // without one, the view's own rect serves.
    if (IsGone(self->m_CachedViewRect))
    {
        self->m_CachedViewRect = self->m_ViewportRect;
        // The checked cast gives null when the transform is not a RectTransform.
        if (IsGone(self->m_CachedViewRect))
            self->m_CachedViewRect = static_cast<RectTransform_t*>(vurdel_object_isinst(Component_get_transform(self), vurdel::ClassOf<RectTransform_t>()));
    }
    return self->m_CachedViewRect;
}

RectTransform_t* ScrollRect_get_ownRectTransform(View* self)
{
    VURDEL_RECEIVER(ScrollRect_get_ownRectTransform);
    // Kept after the first lookup and renewed only if the transform has been destroyed.
    if (IsGone(self->m_CachedOwnRect))
        self->m_CachedOwnRect = static_cast<RectTransform_t*>(vurdel_object_isinst(Component_get_transform(self), vurdel::ClassOf<RectTransform_t>()));
    return self->m_CachedOwnRect;
}

bool ScrollRect_IsLive(View* self) { return UIComponent_IsLive(self); }

void ScrollRect_set_horizontalBar(View* self, Scrollbar_t* value) { VURDEL_RECEIVER(ScrollRect_set_horizontalBar); View_SetBar(self, &self->m_HorizontalBar, value, true); }
void ScrollRect_set_verticalBar(View* self, Scrollbar_t* value) { VURDEL_RECEIVER(ScrollRect_set_verticalBar); View_SetBar(self, &self->m_VerticalBar, value, false); }

void ScrollRect_set_viewportRect(View* self, RectTransform_t* value)
{
    VURDEL_RECEIVER(ScrollRect_set_viewportRect);
    self->m_ViewportRect = value;
    // The cache has to be cleared, since the getter would otherwise go on returning the old rect
    // for as long as that one exists.
    self->m_CachedViewRect = nullptr;
    ScrollRect_RequestRebuildAndRelayout(self);
}

void ScrollRect_set_horizontalBarMode(View* self, int32_t value)
{
    VURDEL_RECEIVER(ScrollRect_set_horizontalBarMode);
    self->m_HorizontalBarMode = value;
    ScrollRect_RequestRebuildAndRelayout(self);
}

void ScrollRect_set_verticalBarMode(View* self, int32_t value)
{
    VURDEL_RECEIVER(ScrollRect_set_verticalBarMode);
    self->m_VerticalBarMode = value;
    ScrollRect_RequestRebuildAndRelayout(self);
}

// Calls the body that belongs to the object's class, so an override of SetFraction also takes
// effect for the bars and the fraction setters.
void ScrollRect_SetFraction(View* self, float value, int32_t axis) { ControlVirtual<&ScrollRectBounds_SetFraction>(self)(self, value, axis); }

// Drag, wheel and free motion all come through here and not to the base body, so an override sees
// each of these moves.
void ScrollRect_SetContentPosition(View* self, Vector2_t position) { ControlVirtual<&View_SetContentPosition_Body>(self)(self, position); }

// Unscaled time: scrolling goes on while the game is paused.
void ScrollRect_LateUpdate(View* self)
{
    VURDEL_METHOD_FRAME(ScrollRect_LateUpdate);
    if (IsGone(self->m_ContentRect))
        return;
    // The order matters: the layout gives the sizes, showing or hiding a bar can resize the view,
    // and only then do the measured boxes hold for the rest of the frame.
    ScrollRect_EnsureLayoutBuilt(self);
    ScrollRect_RefreshBarVisibility(self);
    ScrollRect_RefreshBoxes(self);
    const float dt = Time_get_unscaledDeltaTime();
    // Asked with no movement, this tells how far the content lies out of view right now.
    const Vector2_t offset = ScrollRect_OutOfViewOffset(self, Vector2_t{0, 0});
    const Vector2_t zero{0, 0};
    // A held drag rules out free motion, as spring and pointer would pull against each other. At
    // rest inside the view there is nothing to do.
    if (!self->m_IsDragging && (!Vector2_op_Equality(offset, zero) || !Vector2_op_Equality(self->m_ScrollVelocity, zero)))
        View_MoveFreely(self, offset, dt);
    // A frame without elapsed time is left out, because the speed is a division by dt.
    if (self->m_IsDragging && self->m_KeepsMomentum && dt > 0)
    {
        const Vector2_t position = View_ContentPosition(self);
        // The distance covered since the remembered position, per second: 12 units in 0.02 s give
        // 600.
        const Vector2_t measured{(position.x - self->m_LastPosition.x) / dt, (position.y - self->m_LastPosition.y) / dt};
        // A short frame shifts the stored speed only a little, which smooths out jerks of the
        // hand. At dt 0.02 the blend is 0.2, so a stored 100 and a measured 600 give 200. From 0.1
        // s on, the measured speed replaces the stored one.
        const float blend = std::clamp(dt * 10, 0.0f, 1.0f);
        self->m_ScrollVelocity = Vector2_t{self->m_ScrollVelocity.x + (measured.x - self->m_ScrollVelocity.x) * blend,
                                           self->m_ScrollVelocity.y + (measured.y - self->m_ScrollVelocity.y) * blend};
    }
    // Bars and listeners are served only if the view, the content or the position differs from the
    // remembered state, so a view at rest raises no event.
    if (!View_BoxesEqual(self->m_ViewBox, self->m_LastViewBox) || !View_BoxesEqual(self->m_ContentBox, self->m_LastContentBox) ||
        !Vector2_op_Equality(View_ContentPosition(self), self->m_LastPosition))
    {
        ScrollRect_RefreshBars(self, offset);
        UISystemProfilerApi_AddMarker(ClassLiteral(ScrollRectClass(), "PositionMarker"), self);
        // The event takes the address of its argument, so the fraction needs a local variable that
        // outlives the call.
        Vector2_t fraction = View_get_scrollFraction(self);
        KestuTypedEvent1_Invoke(Checked(self->m_PositionChanged), vurdel::GenericArgument{&fraction});
        // Stores what the next frame is compared with. Without it the test above would stay true
        // and the event would fire in each frame.
        ScrollRect_RememberState(self);
    }
}

// With no explicit numbers the members count up from 0, so SpringBack is 1. Changing their order
// would change the meaning of values already saved with a component.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.ScrollBoundsMode { Unbounded, SpringBack, ClampToView }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.ScrollbarShowMode { AlwaysShown, HideWhenFits, HideAndResizeView }") {}

// A named, serializable form of the one-argument event; its argument is the pair of scroll
// fractions that LateUpdate sends.
VURDEL_CLASS(ScrollPositionEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.ScrollPositionEvent : KestuTypedEvent<Vector2>")
{
    VURDEL_METHOD("public .ctor()", ScrollPositionEvent_ctor);
}

// Binds the names and signatures of the managed class to the functions above. The text must agree
// with the parameters and the result of the function it names.
VURDEL_CLASS(ScrollRect_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Scroll Rect\", 37)] [RequiredComponents(typeof(RectTransform))] [DisallowMultipleInclusion] "
             "public class KestuEngine.UI.ScrollRect : UIComponent, IInitializePotentialDragReceiver, IBeginDragReceiver, IEndDragReceiver, IDragReceiver, "
             "IScrollReceiver, IRebuildable, ILayoutProvider, ILayoutGroupDriver")
{
    VURDEL_CONSTANT("private const string PositionMarker = \"ScrollRect.positionChanged\"");
    VURDEL_FIELD("[SerializeField] private RectTransform m_ContentRect", m_ContentRect);
    VURDEL_FIELD("[SerializeField] private bool m_ScrollsHorizontally", m_ScrollsHorizontally);
    VURDEL_FIELD("[SerializeField] private bool m_ScrollsVertically", m_ScrollsVertically);
    VURDEL_FIELD("[SerializeField] private ScrollBoundsMode m_BoundsMode", m_BoundsMode);
    VURDEL_FIELD("[SerializeField] private float m_SpringTime", m_SpringTime);
    VURDEL_FIELD("[SerializeField] private bool m_KeepsMomentum", m_KeepsMomentum);
    VURDEL_FIELD("[SerializeField] private float m_MomentumFalloff", m_MomentumFalloff);
    VURDEL_FIELD("[SerializeField] private float m_WheelFactor", m_WheelFactor);
    VURDEL_FIELD("[SerializeField] private RectTransform m_ViewportRect", m_ViewportRect);
    VURDEL_FIELD("[SerializeField] private Scrollbar m_HorizontalBar", m_HorizontalBar);
    VURDEL_FIELD("[SerializeField] private Scrollbar m_VerticalBar", m_VerticalBar);
    VURDEL_FIELD("[SerializeField] private ScrollbarShowMode m_HorizontalBarMode", m_HorizontalBarMode);
    VURDEL_FIELD("[SerializeField] private ScrollbarShowMode m_VerticalBarMode", m_VerticalBarMode);
    VURDEL_FIELD("[SerializeField] private float m_HorizontalBarGap", m_HorizontalBarGap);
    VURDEL_FIELD("[SerializeField] private float m_VerticalBarGap", m_VerticalBarGap);
    VURDEL_FIELD("[SerializeField] private ScrollPositionEvent m_PositionChanged", m_PositionChanged);
    // From here on the fields are working state and not marked for saving; drags, measuring and
    // motion fill them at run time.
    VURDEL_FIELD("private Vector2 m_DragStartCursor", m_DragStartCursor);
    VURDEL_FIELD("protected Vector2 m_DragStartPosition", m_DragStartPosition);
    VURDEL_FIELD("private RectTransform m_CachedViewRect", m_CachedViewRect);
    VURDEL_FIELD("protected Bounds m_ContentBox", m_ContentBox);
    VURDEL_FIELD("private Bounds m_ViewBox", m_ViewBox);
    VURDEL_FIELD("private Vector2 m_ScrollVelocity", m_ScrollVelocity);
    VURDEL_FIELD("private bool m_IsDragging", m_IsDragging);
    // This position and the two boxes after it are the remembered state that LateUpdate compares
    // with.
    VURDEL_FIELD("private Vector2 m_LastPosition", m_LastPosition);
    VURDEL_FIELD("private Bounds m_LastContentBox", m_LastContentBox);
    VURDEL_FIELD("private Bounds m_LastViewBox", m_LastViewBox);
    VURDEL_FIELD("private bool m_LayoutBuiltOnce", m_LayoutBuiltOnce);
    VURDEL_FIELD("private bool m_ExpandsForHorizontalBar", m_ExpandsForHorizontalBar);
    VURDEL_FIELD("private bool m_ExpandsForVerticalBar", m_ExpandsForVerticalBar);
    VURDEL_FIELD("private float m_HorizontalBarHeight", m_HorizontalBarHeight);
    VURDEL_FIELD("private float m_VerticalBarWidth", m_VerticalBarWidth);
    VURDEL_FIELD("private RectTransform m_HorizontalBarRect", m_HorizontalBarRect);
    VURDEL_FIELD("private RectTransform m_VerticalBarRect", m_VerticalBarRect);
    VURDEL_FIELD("private RectTransform m_CachedOwnRect", m_CachedOwnRect);
    VURDEL_FIELD("private DrivenPropertiesTracker m_DrivenTracker", m_DrivenTracker);
    VURDEL_FIELD("private readonly Vector3[] m_CornerScratch", m_CornerScratch);
    VURDEL_METHOD("protected .ctor()", ScrollRect_ctor);
    VURDEL_METHOD("public RectTransform get_contentRect()", FieldGet<&View::m_ContentRect>);
    // Only stores the reference. LateUpdate reads it each frame, so new content is picked up
    // without a request for a rebuild.
    VURDEL_METHOD("public void set_contentRect(RectTransform value)", FieldSet<&View::m_ContentRect>);
    VURDEL_METHOD("public bool get_scrollsHorizontally()", FieldGet<&View::m_ScrollsHorizontally>);
    VURDEL_METHOD("public void set_scrollsHorizontally(bool value)", FieldSet<&View::m_ScrollsHorizontally>);
    VURDEL_METHOD("public bool get_scrollsVertically()", FieldGet<&View::m_ScrollsVertically>);
    VURDEL_METHOD("public void set_scrollsVertically(bool value)", FieldSet<&View::m_ScrollsVertically>);
    VURDEL_METHOD("public ScrollBoundsMode get_boundsMode()", FieldGet<&View::m_BoundsMode>);
    VURDEL_METHOD("public void set_boundsMode(ScrollBoundsMode value)", FieldSet<&View::m_BoundsMode>);
    VURDEL_METHOD("public float get_springTime()", FieldGet<&View::m_SpringTime>);
    VURDEL_METHOD("public void set_springTime(float value)", FieldSet<&View::m_SpringTime>);
    VURDEL_METHOD("public bool get_keepsMomentum()", FieldGet<&View::m_KeepsMomentum>);
    VURDEL_METHOD("public void set_keepsMomentum(bool value)", FieldSet<&View::m_KeepsMomentum>);
    VURDEL_METHOD("public float get_momentumFalloff()", FieldGet<&View::m_MomentumFalloff>);
    VURDEL_METHOD("public void set_momentumFalloff(float value)", FieldSet<&View::m_MomentumFalloff>);
    VURDEL_METHOD("public float get_wheelFactor()", FieldGet<&View::m_WheelFactor>);
    VURDEL_METHOD("public void set_wheelFactor(float value)", FieldSet<&View::m_WheelFactor>);
    VURDEL_METHOD("public RectTransform get_viewportRect()", FieldGet<&View::m_ViewportRect>);
    // Needs its own setter and not a plain field write, because the cached view rect depends on
    // it.
    VURDEL_METHOD("public void set_viewportRect(RectTransform value)", ScrollRect_set_viewportRect);
    VURDEL_METHOD("public Scrollbar get_horizontalBar()", FieldGet<&View::m_HorizontalBar>);
    VURDEL_METHOD("public void set_horizontalBar(Scrollbar value)", ScrollRect_set_horizontalBar);
    VURDEL_METHOD("public Scrollbar get_verticalBar()", FieldGet<&View::m_VerticalBar>);
    VURDEL_METHOD("public void set_verticalBar(Scrollbar value)", ScrollRect_set_verticalBar);
    VURDEL_METHOD("public ScrollbarShowMode get_horizontalBarMode()", FieldGet<&View::m_HorizontalBarMode>);
    VURDEL_METHOD("public void set_horizontalBarMode(ScrollbarShowMode value)", ScrollRect_set_horizontalBarMode);
    VURDEL_METHOD("public ScrollbarShowMode get_verticalBarMode()", FieldGet<&View::m_VerticalBarMode>);
    VURDEL_METHOD("public void set_verticalBarMode(ScrollbarShowMode value)", ScrollRect_set_verticalBarMode);
    VURDEL_METHOD("public float get_horizontalBarGap()", FieldGet<&View::m_HorizontalBarGap>);
    VURDEL_METHOD("public void set_horizontalBarGap(float value)", View_set_horizontalBarGap);
    VURDEL_METHOD("public float get_verticalBarGap()", FieldGet<&View::m_VerticalBarGap>);
    VURDEL_METHOD("public void set_verticalBarGap(float value)", View_set_verticalBarGap);
    VURDEL_METHOD("public ScrollPositionEvent get_positionChanged()", FieldGet<&View::m_PositionChanged>);
    VURDEL_METHOD("public void set_positionChanged(ScrollPositionEvent value)", FieldSet<&View::m_PositionChanged>);
    VURDEL_METHOD("public Vector2 get_scrollVelocity()", FieldGet<&View::m_ScrollVelocity>);
    // A velocity written from outside sets the content moving at the next LateUpdate, unless a
    // drag is in progress.
    VURDEL_METHOD("public void set_scrollVelocity(Vector2 value)", FieldSet<&View::m_ScrollVelocity>);
    VURDEL_METHOD("protected RectTransform get_effectiveViewRect()", ScrollRect_get_effectiveViewRect);
    VURDEL_METHOD("private RectTransform get_ownRectTransform()", ScrollRect_get_ownRectTransform);
    VURDEL_METHOD("public Vector2 get_scrollFraction()", View_get_scrollFraction);
    VURDEL_METHOD("public void set_scrollFraction(Vector2 value)", View_set_scrollFraction);
    VURDEL_METHOD("public float get_horizontalFraction()", View_get_horizontalFraction);
    VURDEL_METHOD("public void set_horizontalFraction(float value)", View_set_horizontalFraction);
    VURDEL_METHOD("public float get_verticalFraction()", View_get_verticalFraction);
    VURDEL_METHOD("public void set_verticalFraction(float value)", View_set_verticalFraction);
    VURDEL_METHOD("private bool get_horizontalOverflow()", View_get_horizontalOverflow);
    VURDEL_METHOD("private bool get_verticalOverflow()", View_get_verticalOverflow);
    VURDEL_METHOD("public override bool IsLive()", View_IsLive_Body);
    // The base bodies are registered for this method and the next; code that moves the content
    // should call the ScrollRect_ functions of the same name, which respect overrides.
    VURDEL_METHOD("protected virtual void SetContentPosition(Vector2 position)", View_SetContentPosition_Body);
    VURDEL_METHOD("protected virtual void SetFraction(float value, int axis)", ScrollRectBounds_SetFraction);
    VURDEL_METHOD("private void OnHorizontalBarMoved(float value)", View_OnHorizontalBarMoved);
    VURDEL_METHOD("private void OnVerticalBarMoved(float value)", View_OnVerticalBarMoved);
    VURDEL_METHOD("public void HaltMotion()", View_HaltMotion);
    VURDEL_METHOD("protected void RequestRelayout()", ScrollRect_RequestRelayout);
    VURDEL_METHOD("protected void RequestRebuildAndRelayout()", ScrollRect_RequestRebuildAndRelayout);
    VURDEL_METHOD("private void RefreshBoxes()", ScrollRect_RefreshBoxes);
    VURDEL_METHOD("private Vector2 OutOfViewOffset(Vector2 delta)", ScrollRect_OutOfViewOffset);
    VURDEL_METHOD("private static float StretchResistance(float overStretching, float viewSize)", ScrollRect_StretchResistance);
    VURDEL_METHOD("private void RefreshBars(Vector2 offset)", ScrollRect_RefreshBars);
    VURDEL_METHOD("private void RefreshBarVisibility()", ScrollRect_RefreshBarVisibility);
    VURDEL_METHOD("private void EnsureLayoutBuilt()", ScrollRect_EnsureLayoutBuilt);
    VURDEL_METHOD("private void RememberState()", ScrollRect_RememberState);
    VURDEL_METHOD("public virtual void HandlePotentialDrag(PointerEventRecord eventData)", View_HandlePotentialDrag);
    VURDEL_METHOD("public virtual void HandleDragBegan(PointerEventRecord eventData)", View_HandleDragBegan);
    VURDEL_METHOD("public virtual void HandleDragged(PointerEventRecord eventData)", View_HandleDragged);
    VURDEL_METHOD("public virtual void HandleDragEnded(PointerEventRecord eventData)", View_HandleDragEnded);
    VURDEL_METHOD("public virtual void HandleScrolled(PointerEventRecord data)", View_HandleScrolled);
    CONTROL_REBUILDABLE_MEMBERS(View, &ScrollRect_RunRebuildStage);
    // Width and height share one empty body, as the view has nothing to gather before a layout
    // pass.
    VURDEL_METHOD("public virtual void ComputeWidthInputs()", View_NoInputs);
    VURDEL_METHOD("public virtual void ComputeHeightInputs()", View_NoInputs);
    VURDEL_METHOD("public virtual float get_widthMinimum()", View_NoSize);
    VURDEL_METHOD("public virtual float get_widthPreferred()", View_NoSize);
    VURDEL_METHOD("public virtual float get_widthFlexible()", View_NoSize);
    VURDEL_METHOD("public virtual float get_heightMinimum()", View_NoSize);
    VURDEL_METHOD("public virtual float get_heightPreferred()", View_NoSize);
    VURDEL_METHOD("public virtual float get_heightFlexible()", View_NoSize);
    VURDEL_METHOD("public virtual int get_providerPriority()", View_NoPriority);
    VURDEL_METHOD("public virtual void ApplyWidth()", ScrollRect_ApplyWidth);
    VURDEL_METHOD("public virtual void ApplyHeight()", ScrollRect_ApplyHeight);
    VURDEL_METHOD("protected override void OnEnable()", ScrollRect_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", ScrollRect_OnDisable);
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", View_OnRectTransformDimensionsChange);
    // Runs after the frame's ordinary updates, so positions set there are already included when
    // the boxes are measured.
    VURDEL_METHOD("protected virtual void LateUpdate()", ScrollRect_LateUpdate);
}
}
