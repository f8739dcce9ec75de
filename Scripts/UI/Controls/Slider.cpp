/*
 * Turns pointer, navigation and setter input into a limited value and shows that value on a fill
 * and a knob. These changes meet in AssignCurrentValue, which constrains the value, stores it,
 * redraws and optionally raises the event. Redrawing runs one way: the value becomes an amount
 * from 0 to 1, and the amount becomes anchors or an image fill fraction. A redraw tests only the
 * cached track rects, so RefreshParts has to run after a part is replaced and before the next
 * redraw. Animation writes fields directly, so its handler compares what the parts show with the
 * value to decide whether to raise the event.
 */
#include "Scripts/UI/Controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"

namespace KestuEngine::UI
{
using EventSystems::PointerEventRecord_t;

namespace
{
bool Slider_IsLive(Slider_t* self) { return UIComponent_IsLive(self); }

void SliderValueEvent_ctor(SliderValueEvent_t* self) { VURDEL_RECEIVER(SliderValueEvent_ctor); KestuTypedEventOf_ctor<1>(self); }

// Writes the field defaults before running the base constructor, the order C# gives to field
// initialisers. The event object is created here, so a new slider can raise its event before a
// listener or a replacement event has been set.
void Slider_ctor(Slider_t* self)
{
    VURDEL_METHOD_FRAME(Slider_ctor);
    self->m_IncreaseDirection = kGrowsRight;
    self->m_UpperBound = 1;
    auto* event = static_cast<SliderValueEvent_t*>(vurdel::NewObject(vurdel::ClassOf<SliderValueEvent_t>()));
    SliderValueEvent_ctor(event);
    self->m_CurrentValueChanged = event;
    Selectable_ctor(self);
}

// Tests the image's draw mode at each call instead of caching the answer, so an image switched to
// or from fill drawing is handled correctly at the next redraw. A fill without an Image gives
// false and is shown by its anchors.
bool Slider_FillsByImage(Slider_t* self) { return !IsGone(self->m_FillImage) && self->m_FillImage->m_DrawMode == kFillDraw; }

// Gives null both for a missing parent and for a parent that is not a RectTransform. Callers store
// that null as the track, which switches the part off in drags and redraws.
RectTransform_t* Slider_ParentRect(Transform_t* transform)
{
    Transform_t* parent = Transform_get_parent(transform);
    return parent != nullptr ? static_cast<RectTransform_t*>(vurdel_object_isinst(parent, vurdel::ClassOf<RectTransform_t>())) : nullptr;
}

// Derives the cached parts from the two configured rects. A part's track is its parent rect,
// because anchors are fractions of the parent. Redraws and drags look at the tracks and not at the
// configured rects, so clearing a track here is what stops a removed part from being touched.
void Slider_RefreshParts(Slider_t* self)
{
    VURDEL_METHOD_FRAME(Slider_RefreshParts);
    if (!IsGone(self->m_FillBarRect))
    {
        self->m_FillTransform = self->m_FillBarRect;
        static VurdelReflectionType* imageType = TypeObject(vurdel::ClassOf<Image_t>());
        // The Image is optional: a fill that has none is stretched by its anchors instead.
        self->m_FillImage = static_cast<Image_t*>(Component_GetComponent(self->m_FillBarRect, imageType));
        self->m_FillTrackRect = Slider_ParentRect(self->m_FillBarRect);
    }
    else
    {
        self->m_FillTrackRect = nullptr;
        self->m_FillImage = nullptr;
    }
    if (!IsGone(self->m_KnobRect))
    {
        self->m_KnobTransform = self->m_KnobRect;
        self->m_KnobTrackRect = Slider_ParentRect(self->m_KnobRect);
    }
    else
    {
        self->m_KnobTrackRect = nullptr;
    }
}

// Rounds on reading as well as on assignment, because the field can be written without passing
// through ConstrainValue, for example by an animation. Callers in whole-number mode therefore do
// not see a fraction.
float Slider_CurrentValue_Get(Slider_t* self) { VURDEL_RECEIVER(Slider_CurrentValue_Get); return self->m_IntegersOnly ? std::nearbyint(self->m_CurrentValue) : self->m_CurrentValue; }

// Compares after constraining, so input that ends at the same value does nothing. With an upper
// bound of 10 and a value of 10, a request for 12 is constrained to 10 and returns with no redraw
// and no event.
void Slider_AssignCurrentValue_Body(Slider_t* self, float value, bool notify)
{
    VURDEL_METHOD_FRAME(Slider_AssignCurrentValue_Body);
    float constrained = Slider_ConstrainValue(self, value);
    if (self->m_CurrentValue == constrained)
        return;
    // Stored and redrawn before the event is raised, so a listener that reads the slider sees the
    // new state, and one that assigns the same value again returns early instead of recursing.
    self->m_CurrentValue = constrained;
    Slider_RefreshFillAndKnob(self);
    if (!notify)
        return;
    UISystemProfilerApi_AddMarker(ClassLiteral(SliderClass(), "ValueMarker"), self);
    KestuTypedEvent1_Invoke(Checked(self->m_CurrentValueChanged), vurdel::GenericArgument{&constrained});
}

// Converts a screen point to a fraction of the track. With a track starting at -80 and 160 wide, a
// local x of 40 and no grab offset give (40 + 80) / 160 = 0.75, or 0.25 when the slider runs
// backward. A point past either end is clamped to that end.
void Slider_DragTo(Slider_t* self, PointerEventRecord_t* record, Camera_t* camera)
{
    VURDEL_RECEIVER(Slider_DragTo);
    // The knob's track is preferred, and the fill's track serves sliders without a knob. With
    // neither there is nothing to measure against, and the drag is ignored.
    RectTransform_t* track = !IsGone(self->m_KnobTrackRect) ? self->m_KnobTrackRect : self->m_FillTrackRect;
    if (IsGone(track))
        return;
    const int32_t axis = AxisOf(self->m_IncreaseDirection);
    const Rect_t area = RectTransform_get_rect(track);
    const float size = axis == 0 ? area.width : area.height;
    // A track with no extent would make the division below meaningless, so the value is left as it
    // is.
    if (size <= 0)
        return;
    Vector2_t local{};
    if (!RectTransformUtility_ScreenPointToLocalPointInRectangle(track, record->m_ScreenPoint, camera, &local))
        return;
    const float start = axis == 0 ? area.x : area.y;
    // The rect's start is subtracted because local coordinates are measured from the pivot, not
    // from the track's edge. Subtracting the grab offset keeps the grabbed point of the knob under
    // the pointer, so the knob does not jump when a drag begins off its centre.
    const float t = std::clamp((AxisComponent(local, axis) - start - AxisComponent(self->m_GrabOffset, axis)) / size, 0.0f, 1.0f);
    Slider_set_normalizedAmount(self, RunsBackward(self->m_IncreaseDirection) ? 1 - t : t);
}

// A press on the knob only grabs it; a press beside it jumps the value there.
void Slider_HandlePointerPressed(Slider_t* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Slider_HandlePointerPressed);
    if (!AxisCanDrag(self, record))
        return;
    Selectable_HandlePointerPressed(self, record);
    // Reset on each accepted press, or a drag that starts beside the knob would still be shifted
    // by the offset of an earlier grab.
    self->m_GrabOffset = Vector2_t{0, 0};
    if (!IsGone(self->m_KnobTrackRect) &&
        RectTransformUtility_RectangleContainsScreenPoint(self->m_KnobRect, record->m_ScreenPoint, EventSystems::PointerEventRecord_get_hoverCamera(record)))
    {
        // If the point cannot be converted, the offset stays zero and the press still counts as a
        // grab. The value does not change until a drag arrives.
        Vector2_t local{};
        if (RectTransformUtility_ScreenPointToLocalPointInRectangle(self->m_KnobRect, record->m_ScreenPoint,
                                                                    EventSystems::PointerEventRecord_get_pressCamera(record), &local))
            self->m_GrabOffset = local;
        return;
    }
    // Reached when the press is not on the knob, or there is no knob track. The offset is zero
    // here, so the value goes exactly to the pressed point.
    Slider_DragTo(self, record, EventSystems::PointerEventRecord_get_pressCamera(record));
}

// Repeats the permission check made on the press, since the slider may have stopped accepting
// drags in between. The offset stored by the press applies for the whole drag.
void Slider_HandleDragged(Slider_t* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Slider_HandleDragged);
    if (AxisCanDrag(self, record))
        Slider_DragTo(self, record, EventSystems::PointerEventRecord_get_pressCamera(record));
}

// Clears the threshold flag on the event record itself, so that a small movement can already count
// as a drag and fine adjustments are not swallowed.
void Slider_HandlePotentialDrag(Slider_t*, PointerEventRecord_t* record) { Checked(record)->m_ApplyDragThreshold = false; }

// AxisHandleMove decides whether the move belongs to the slider, and a result of 0 leaves the
// value alone. Otherwise the result is a signed number of steps: with bounds 0 and 1 a result of 1
// takes 0.5 to 0.6, and the assignment stops the value at the bounds.
void Slider_HandleMoved(Slider_t* self, EventSystems::AxisEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Slider_HandleMoved);
    if (const int32_t step = AxisHandleMove(self, self->m_IncreaseDirection, record); step != 0)
        Slider_AssignCurrentValue(self, Slider_get_currentValue(self) + step * Slider_get_stepLength(self), true);
}

// The move is a template argument so that each of the four neighbour overrides has its own
// function to register, while the increase direction is read at call time and can change.
template <int32_t Move>
Selectable_t* Slider_Neighbour(Slider_t* self)
{
    return AxisNeighbour(self, self->m_IncreaseDirection, Move);
}

// The order matters: the parts must be found before anything is drawn. The value is then brought
// inside the bounds without an event, since enabling is not a change made by the user.
void Slider_OnEnable(Slider_t* self)
{
    VURDEL_RECEIVER(Slider_OnEnable);
    Selectable_OnEnable(self);
    Slider_RefreshParts(self);
    Slider_AssignCurrentValue(self, self->m_CurrentValue, false);
    // Needed although the assignment can redraw, because that returns early when the stored value
    // was already within its limits, which would leave the parts undrawn.
    Slider_RefreshFillAndKnob(self);
}

// Releases the driven anchors before the base class shuts down. They are claimed again by the
// redraw in OnEnable.
void Slider_OnDisable(Slider_t* self)
{
    VURDEL_RECEIVER(Slider_OnDisable);
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    Selectable_OnDisable(self);
}

// Skips the redraw while the slider is not live. Nothing is lost by that, because OnEnable
// redraws.
void Slider_OnRectTransformDimensionsChange(Slider_t* self)
{
    VURDEL_RECEIVER(Slider_OnRectTransformDimensionsChange);
    if (Slider_IsLive(self))
        Slider_RefreshFillAndKnob(self);
}

// What the visuals show before the redraw: an animation may have moved
// them, and a change it made is raised.
float Slider_ShownAmount(Slider_t* self)
{
    const int32_t axis = AxisOf(self->m_IncreaseDirection);
    const bool backward = RunsBackward(self->m_IncreaseDirection);
    // The fill is consulted first, and the knob only when there is no fill track.
    if (!IsGone(self->m_FillTrackRect))
    {
        if (Slider_FillsByImage(self))
            return self->m_FillImage->m_FillFraction;
        // Reads the edge that moves, undoing what the redraw wrote. At an amount of 0.3 a forward
        // fill spans 0 to 0.3 and is read from its maximum, while a backward fill spans 0.7 to 1
        // and is read as 1 - 0.7.
        return backward ? 1 - AxisComponent(RectTransform_get_anchorMin(self->m_FillBarRect), axis)
                        : AxisComponent(RectTransform_get_anchorMax(self->m_FillBarRect), axis);
    }
    if (!IsGone(self->m_KnobTrackRect))
    {
        const float knob = AxisComponent(RectTransform_get_anchorMin(self->m_KnobRect), axis);
        return backward ? 1 - knob : knob;
    }
    // With no parts to read, the value's own amount is returned. The caller's comparison then
    // finds no difference and raises no event.
    return Slider_get_normalizedAmount(self);
}

// The animation has already written the value field, so AssignCurrentValue would compare the value
// with itself and stay silent. The handler constrains the field in place and uses the amount still
// shown by the parts as the old state.
void Slider_OnDidApplyAnimationProperties(Slider_t* self)
{
    VURDEL_METHOD_FRAME(Slider_OnDidApplyAnimationProperties);
    self->m_CurrentValue = Slider_ConstrainValue(self, self->m_CurrentValue);
    // Must be read before the redraw, which overwrites the anchors and the fill fraction it is
    // taken from.
    const float before = Slider_ShownAmount(self);
    Slider_RefreshFillAndKnob(self);
    if (before == Slider_get_normalizedAmount(self))
        return;
    UISystemProfilerApi_AddMarker(ClassLiteral(SliderClass(), "ValueMarker"), self);
    float value = self->m_CurrentValue;
    KestuTypedEvent1_Invoke(Checked(self->m_CurrentValueChanged), vurdel::GenericArgument{&value});
}

int32_t Slider_get_sliderAxis(Slider_t* self) { VURDEL_RECEIVER(Slider_get_sliderAxis); return AxisOf(self->m_IncreaseDirection); }
bool Slider_get_runsBackward(Slider_t* self) { VURDEL_RECEIVER(Slider_get_runsBackward); return RunsBackward(self->m_IncreaseDirection); }

// Bounds and the whole-number setting re-apply the limits to the value,
// raising it when it moved.
template <auto Member, typename Value>
void Slider_SetLimit(Slider_t* self, Value value)
{
    if (!PropertySetTools_AssignValue(&(self->*Member), value))
        return;
    Slider_AssignCurrentValue(self, self->m_CurrentValue, true);
    // A new bound moves the parts even when the value stays. A value of 5 in 0 to 10 sits at 0.5,
    // and raising the upper bound to 20 puts it at 0.25, yet the assignment above returns early
    // because 5 is still allowed.
    Slider_RefreshFillAndKnob(self);
}
}

VurdelClass* SliderClass() { return vurdel::ClassOf<Slider_t>(); }

// This getter and AssignCurrentValue below look up the virtual method by its body function, so an
// override in a derived class is honoured. Calling a body directly would bypass it.
float Slider_get_currentValue(Slider_t* self) { return ControlVirtual<&Slider_CurrentValue_Get>(self)(self); }
void Slider_AssignCurrentValue(Slider_t* self, float value, bool notify) { ControlVirtual<&Slider_AssignCurrentValue_Body>(self)(self, value, notify); }
void Slider_set_currentValue(Slider_t* self, float value) { VURDEL_RECEIVER(Slider_set_currentValue); Slider_AssignCurrentValue(self, value, true); }

// Maps the value to its place between the bounds: 30 between 20 and 60 gives 0.25. Bounds that are
// approximately equal give 0, which avoids dividing by a difference of about zero.
float Slider_get_normalizedAmount(Slider_t* self)
{
    VURDEL_RECEIVER(Slider_get_normalizedAmount);
    const float lower = self->m_LowerBound;
    const float upper = self->m_UpperBound;
    if (Mathf_Approximately(lower, upper))
        return 0;
    return std::clamp((Slider_get_currentValue(self) - lower) / (upper - lower), 0.0f, 1.0f);
}

// The inverse mapping: 0.25 between 20 and 60 gives 30. With whole numbers the amount may not read
// back as written: 0.5 between 0 and 3 gives 1.5, which is stored as 2 and reads as about 0.67.
void Slider_set_normalizedAmount(Slider_t* self, float value)
{
    VURDEL_RECEIVER(Slider_set_normalizedAmount);
    const float lower = self->m_LowerBound;
    Slider_set_currentValue(self, lower + (self->m_UpperBound - lower) * std::clamp(value, 0.0f, 1.0f));
}

// One navigation step is a tenth of the range, so 5 for bounds 0 and 50, and exactly 1 in
// whole-number mode, where a smaller step could be rounded away.
float Slider_get_stepLength(Slider_t* self) { VURDEL_RECEIVER(Slider_get_stepLength); return self->m_IntegersOnly ? 1.0f : (self->m_UpperBound - self->m_LowerBound) * 0.1f; }

void Slider_set_lowerBound(Slider_t* self, float value) { VURDEL_RECEIVER(Slider_set_lowerBound); Slider_SetLimit<&Slider_t::m_LowerBound>(self, value); }
void Slider_set_upperBound(Slider_t* self, float value) { VURDEL_RECEIVER(Slider_set_upperBound); Slider_SetLimit<&Slider_t::m_UpperBound>(self, value); }
void Slider_set_integersOnly(Slider_t* self, bool value) { VURDEL_RECEIVER(Slider_set_integersOnly); Slider_SetLimit<&Slider_t::m_IntegersOnly>(self, value); }

// Changes only how the value is drawn, so no event is raised. The layout is not mirrored here;
// ChangeDirection does that on request.
void Slider_set_increaseDirection(Slider_t* self, int32_t value)
{
    VURDEL_RECEIVER(Slider_set_increaseDirection);
    if (PropertySetTools_AssignValue(&self->m_IncreaseDirection, value))
        Slider_RefreshFillAndKnob(self);
}

// Both the track and the image are derived from this rect, so they are looked up again before the
// redraw. Drawing first would use the previous fill's track and image.
void Slider_set_fillBarRect(Slider_t* self, RectTransform_t* value)
{
    VURDEL_RECEIVER(Slider_set_fillBarRect);
    if (!PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_FillBarRect), value))
        return;
    Slider_RefreshParts(self);
    Slider_RefreshFillAndKnob(self);
}

void Slider_set_knobRect(Slider_t* self, RectTransform_t* value)
{
    VURDEL_RECEIVER(Slider_set_knobRect);
    if (!PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_KnobRect), value))
        return;
    Slider_RefreshParts(self);
    Slider_RefreshFillAndKnob(self);
}

// Below the lower bound gives the lower bound even when the bounds cross.
float Slider_ConstrainValue(Slider_t* self, float value)
{
    VURDEL_RECEIVER(Slider_ConstrainValue);
    if (value < self->m_LowerBound)
        value = self->m_LowerBound;
    else if (value > self->m_UpperBound)
        value = self->m_UpperBound;
    return self->m_IntegersOnly ? std::nearbyint(value) : value;
}

void Slider_RefreshFillAndKnob(Slider_t* self)
{
    VURDEL_METHOD_FRAME(Slider_RefreshFillAndKnob);
    // Claims from the previous redraw are dropped first, so the tracker ends up holding just the
    // parts driven now, even after a rect was replaced or removed.
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    const float amount = Slider_get_normalizedAmount(self);
    const int32_t axis = AxisOf(self->m_IncreaseDirection);
    const bool backward = RunsBackward(self->m_IncreaseDirection);
    if (!IsGone(self->m_FillTrackRect))
    {
        DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, self->m_FillBarRect, kDrivenAnchors);
        if (Slider_FillsByImage(self))
        {
            Image_set_fillFraction(self->m_FillImage, amount);
            // The fraction alone shows the value here, so the rect is stretched over the full
            // track. Shortening the rect as well would apply the amount twice.
            AxisSetAnchorSpan(self->m_FillBarRect, axis, 0, 1);
        }
        else if (backward)
        {
            // A backward fill is fixed at the far end: an amount of 0.3 spans 0.7 to 1.
            AxisSetAnchorSpan(self->m_FillBarRect, axis, 1 - amount, 1);
        }
        else
        {
            AxisSetAnchorSpan(self->m_FillBarRect, axis, 0, amount);
        }
    }
    if (!IsGone(self->m_KnobTrackRect))
    {
        DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, self->m_KnobRect, kDrivenAnchors);
        const float at = backward ? 1 - amount : amount;
        // Equal minimum and maximum anchors pin the knob to a point instead of stretching it. An
        // amount of 0.3 puts it at 0.3, or at 0.7 when running backward.
        AxisSetAnchorSpan(self->m_KnobRect, axis, at, at);
    }
}

void Slider_ChangeDirection(Slider_t* self, int32_t direction, bool flipLayout)
{
    VURDEL_RECEIVER(Slider_ChangeDirection);
    // Read before the setter overwrites it, because flipping the layout needs both the old and the
    // new direction.
    const int32_t before = self->m_IncreaseDirection;
    Slider_set_increaseDirection(self, direction);
    if (flipLayout)
        AxisFlipLayout(self, before, direction);
}

// The values follow the listed order, from GrowsRight as 0 to GrowsDown as 3. The direction is a
// serialized field, so reordering the names would change the meaning of saved sliders.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.SliderDirection { GrowsRight, GrowsLeft, GrowsUp, GrowsDown }") {}

VURDEL_CLASS(SliderValueEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.SliderValueEvent : KestuTypedEvent<float>")
{
    VURDEL_METHOD("public .ctor()", SliderValueEvent_ctor);
}

// Binds the managed declarations to the functions and fields above. The cached parts, the grab
// offset and the tracker carry no SerializeField attribute: they are runtime state, and the parts
// are rebuilt on enable.
VURDEL_CLASS(Slider_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Slider\", 33)] [RequiredComponents(typeof(RectTransform))] public class KestuEngine.UI.Slider : Selectable, "
             "IDragReceiver, IInitializePotentialDragReceiver, IRebuildable")
{
    // Looked up by the name ValueMarker in both places that add a profiler marker, so the name has
    // to stay in step with them.
    VURDEL_CONSTANT("private const string ValueMarker = \"Slider.AssignCurrentValue\"");
    VURDEL_FIELD("[SerializeField] private RectTransform m_FillBarRect", m_FillBarRect);
    VURDEL_FIELD("[SerializeField] private RectTransform m_KnobRect", m_KnobRect);
    VURDEL_FIELD("[SerializeField] private SliderDirection m_IncreaseDirection", m_IncreaseDirection);
    VURDEL_FIELD("[SerializeField] private float m_LowerBound", m_LowerBound);
    VURDEL_FIELD("[SerializeField] private float m_UpperBound", m_UpperBound);
    VURDEL_FIELD("[SerializeField] private bool m_IntegersOnly", m_IntegersOnly);
    VURDEL_FIELD("[SerializeField] protected float m_CurrentValue", m_CurrentValue);
    VURDEL_FIELD("[SerializeField] private SliderValueEvent m_CurrentValueChanged", m_CurrentValueChanged);
    VURDEL_FIELD("private Image m_FillImage", m_FillImage);
    VURDEL_FIELD("private Transform m_FillTransform", m_FillTransform);
    VURDEL_FIELD("private Transform m_KnobTransform", m_KnobTransform);
    VURDEL_FIELD("private RectTransform m_FillTrackRect", m_FillTrackRect);
    VURDEL_FIELD("private RectTransform m_KnobTrackRect", m_KnobTrackRect);
    VURDEL_FIELD("private Vector2 m_GrabOffset", m_GrabOffset);
    VURDEL_FIELD("private DrivenPropertiesTracker m_DrivenTracker", m_DrivenTracker);
    VURDEL_METHOD("protected .ctor()", Slider_ctor);
    VURDEL_METHOD("public RectTransform get_fillBarRect()", EventSystems::FieldGet<&Slider_t::m_FillBarRect>);
    VURDEL_METHOD("public void set_fillBarRect(RectTransform value)", Slider_set_fillBarRect);
    VURDEL_METHOD("public RectTransform get_knobRect()", EventSystems::FieldGet<&Slider_t::m_KnobRect>);
    VURDEL_METHOD("public void set_knobRect(RectTransform value)", Slider_set_knobRect);
    VURDEL_METHOD("public SliderDirection get_increaseDirection()", EventSystems::FieldGet<&Slider_t::m_IncreaseDirection>);
    VURDEL_METHOD("public void set_increaseDirection(SliderDirection value)", Slider_set_increaseDirection);
    VURDEL_METHOD("public float get_lowerBound()", EventSystems::FieldGet<&Slider_t::m_LowerBound>);
    VURDEL_METHOD("public void set_lowerBound(float value)", Slider_set_lowerBound);
    VURDEL_METHOD("public float get_upperBound()", EventSystems::FieldGet<&Slider_t::m_UpperBound>);
    VURDEL_METHOD("public void set_upperBound(float value)", Slider_set_upperBound);
    VURDEL_METHOD("public bool get_integersOnly()", EventSystems::FieldGet<&Slider_t::m_IntegersOnly>);
    VURDEL_METHOD("public void set_integersOnly(bool value)", Slider_set_integersOnly);
    // Registers the body and not the public wrapper, because the wrapper finds the virtual method
    // through this body. The same holds for AssignCurrentValue below.
    VURDEL_METHOD("public virtual float get_currentValue()", Slider_CurrentValue_Get);
    VURDEL_METHOD("public virtual void set_currentValue(float value)", Slider_set_currentValue);
    VURDEL_METHOD("protected virtual void AssignCurrentValue(float input, bool sendCallback)", Slider_AssignCurrentValue_Body);
    VURDEL_METHOD("public float get_normalizedAmount()", Slider_get_normalizedAmount);
    VURDEL_METHOD("public void set_normalizedAmount(float value)", Slider_set_normalizedAmount);
    VURDEL_METHOD("public SliderValueEvent get_currentValueChanged()", EventSystems::FieldGet<&Slider_t::m_CurrentValueChanged>);
    VURDEL_METHOD("public void set_currentValueChanged(SliderValueEvent value)", EventSystems::FieldSet<&Slider_t::m_CurrentValueChanged>);
    VURDEL_METHOD("private float get_stepLength()", Slider_get_stepLength);
    VURDEL_METHOD("private int get_sliderAxis()", Slider_get_sliderAxis);
    VURDEL_METHOD("private bool get_runsBackward()", Slider_get_runsBackward);
    VURDEL_METHOD("private float ConstrainValue(float input)", Slider_ConstrainValue);
    VURDEL_METHOD("private void RefreshParts()", Slider_RefreshParts);
    VURDEL_METHOD("private void RefreshFillAndKnob()", Slider_RefreshFillAndKnob);
    VURDEL_METHOD("private void DragTo(PointerEventRecord eventData, Camera cam)", Slider_DragTo);
    VURDEL_METHOD("public void ChangeDirection(SliderDirection direction, bool flipLayout)", Slider_ChangeDirection);
    VURDEL_METHOD("public virtual void HandlePotentialDrag(PointerEventRecord eventData)", Slider_HandlePotentialDrag);
    VURDEL_METHOD("public virtual void HandleDragged(PointerEventRecord eventData)", Slider_HandleDragged);
    VURDEL_METHOD("public override void HandlePointerPressed(PointerEventRecord eventData)", Slider_HandlePointerPressed);
    VURDEL_METHOD("public override void HandleMoved(AxisEventRecord eventData)", Slider_HandleMoved);
    c.Method<&Slider_Neighbour<EventSystems::kMoveLeft>>("public override Selectable NeighbourLeft()");
    c.Method<&Slider_Neighbour<EventSystems::kMoveRight>>("public override Selectable NeighbourRight()");
    c.Method<&Slider_Neighbour<EventSystems::kMoveUp>>("public override Selectable NeighbourUp()");
    c.Method<&Slider_Neighbour<EventSystems::kMoveDown>>("public override Selectable NeighbourDown()");
    // The slider has no work of its own in the rebuild stages, since its setters redraw at once.
    CONTROL_REBUILDABLE_MEMBERS(Slider_t, &NoRebuildStage<Slider_t>);
    VURDEL_METHOD("protected override void OnEnable()", Slider_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", Slider_OnDisable);
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", Slider_OnRectTransformDimensionsChange);
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", Slider_OnDidApplyAnimationProperties);
}
}
