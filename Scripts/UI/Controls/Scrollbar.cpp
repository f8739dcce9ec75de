#include "Scripts/UI/Controls/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"

namespace KestuEngine::UI
{
using EventSystems::PointerEventRecord_t;

namespace
{
using Bar = Scrollbar_t;

bool Bar_IsLive(Bar* self) { return UIComponent_IsLive(self); }

void ScrollbarValueEvent_ctor(ScrollbarValueEvent_t* self) { VURDEL_RECEIVER(ScrollbarValueEvent_ctor); KestuTypedEventOf_ctor<1>(self); }

void Scrollbar_ctor(Bar* self)
{
    VURDEL_METHOD_FRAME(Scrollbar_ctor);
    self->m_IncreaseDirection = kGrowsRight;
    self->m_ThumbSize = 0.2f;
    auto* event = static_cast<ScrollbarValueEvent_t*>(vurdel::NewObject(vurdel::ClassOf<ScrollbarValueEvent_t>()));
    ScrollbarValueEvent_ctor(event);
    self->m_FractionChanged = event;
    Selectable_ctor(self);
}

void Bar_RefreshTrack(Bar* self)
{
    VURDEL_RECEIVER(Bar_RefreshTrack);
    self->m_TrackRect = nullptr;
    if (IsGone(self->m_ThumbRect))
        return;
    if (Transform_t* parent = Transform_get_parent(self->m_ThumbRect); parent != nullptr)
        self->m_TrackRect = static_cast<RectTransform_t*>(vurdel_object_isinst(parent, vurdel::ClassOf<RectTransform_t>()));
}

Vector2_t Bar_RectSize(RectTransform_t* rect)
{
    const Rect_t area = RectTransform_get_rect(rect);
    return Vector2_t{area.width, area.height};
}

bool Bar_ProjectInto(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera, Vector2_t* local)
{
    return RectTransformUtility_ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local);
}

void Bar_DragTo(Bar* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Bar_DragTo);
    if (record->m_PressedButton != EventSystems::kLeftButton || IsGone(self->m_TrackRect))
        return;
    Vector2_t local{};
    if (!Bar_ProjectInto(self->m_TrackRect, record->m_ScreenPoint, EventSystems::PointerEventRecord_get_pressCamera(record), &local))
        return;
    const Rect_t track = RectTransform_get_rect(self->m_TrackRect);
    const Vector2_t centre{local.x - self->m_GrabOffset.x - track.x, local.y - self->m_GrabOffset.y - track.y};
    const Vector2_t thumbSize = Bar_RectSize(self->m_ThumbRect);
    const Vector2_t sizeDelta = RectTransform_get_sizeDelta(self->m_ThumbRect);
    const Vector2_t corner{centre.x - (thumbSize.x - sizeDelta.x) * 0.5f, centre.y - (thumbSize.y - sizeDelta.y) * 0.5f};
    const int32_t axis = AxisOf(self->m_IncreaseDirection);
    const float room = (axis == 0 ? track.width : track.height) * (1 - self->m_ThumbSize);
    if (room <= 0)
        return;
    const float along = AxisComponent(corner, axis) / room;
    Scrollbar_AssignFraction(self, RunsBackward(self->m_IncreaseDirection) ? 1 - along : along, true);
}

void Bar_HandlePotentialDrag(Bar*, PointerEventRecord_t* record) { Checked(record)->m_ApplyDragThreshold = false; }

// A drag that starts on the thumb keeps the grabbed point under the pointer.
void Bar_HandleDragBegan(Bar* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Bar_HandleDragBegan);
    self->m_PressedOffThumb = false;
    if (!AxisCanDrag(self, record) || IsGone(self->m_TrackRect))
        return;
    self->m_GrabOffset = Vector2_t{0, 0};
    Vector2_t local{};
    if (RectTransformUtility_RectangleContainsScreenPoint(self->m_ThumbRect, record->m_ScreenPoint, EventSystems::PointerEventRecord_get_hoverCamera(record)) &&
        Bar_ProjectInto(self->m_ThumbRect, record->m_ScreenPoint, EventSystems::PointerEventRecord_get_pressCamera(record), &local))
    {
        const Rect_t thumb = RectTransform_get_rect(self->m_ThumbRect);
        self->m_GrabOffset = Vector2_t{local.x - (thumb.x + thumb.width * 0.5f), local.y - (thumb.y + thumb.height * 0.5f)};
    }
}

void Bar_HandleDragged(Bar* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Bar_HandleDragged);
    if (AxisCanDrag(self, record) && !IsGone(self->m_TrackRect))
        Bar_DragTo(self, record);
}

VurdelObject* Bar_NewEndOfFrame()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Transform_t>()), "KestuEngine", "WaitForEndOfFrame");
    return vurdel::NewObject(klass);
}

// One page towards the pointer per frame while the press is held beside the thumb.
bool PageSteps_MoveNext(ScrollbarPageSteps_t* self)
{
    VURDEL_METHOD_FRAME(PageSteps_MoveNext);
    Bar* bar = Checked(self->m_Bar);
    if (!bar->m_PressedOffThumb)
    {
        bar->m_RepeatRoutine = nullptr;
        return false;
    }
    PointerEventRecord_t* record = Checked(self->m_Record);
    Vector2_t local{};
    if (!IsGone(bar->m_ThumbRect) &&
        !RectTransformUtility_RectangleContainsScreenPoint(bar->m_ThumbRect, record->m_ScreenPoint, EventSystems::PointerEventRecord_get_hoverCamera(record)) &&
        Bar_ProjectInto(bar->m_ThumbRect, record->m_ScreenPoint, EventSystems::PointerEventRecord_get_pressCamera(record), &local))
    {
        const float coordinate = AxisComponent(local, AxisOf(bar->m_IncreaseDirection));
        const bool towardsSmaller = RunsBackward(bar->m_IncreaseDirection) ? coordinate > 0 : coordinate < 0;
        const float fraction = Scrollbar_get_fraction(bar);
        Scrollbar_AssignFraction(bar, towardsSmaller ? fraction - bar->m_ThumbSize : fraction + bar->m_ThumbSize, true);
    }
    self->m_Current = Bar_NewEndOfFrame();
    return true;
}
VurdelObject* PageSteps_get_Current(ScrollbarPageSteps_t* self) { VURDEL_RECEIVER(PageSteps_get_Current); return self->m_Current; }
void PageSteps_Reset(ScrollbarPageSteps_t*) {}
void PageSteps_ctor(ScrollbarPageSteps_t*) {}

VurdelObject* Bar_RepeatPageSteps(Bar* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Bar_RepeatPageSteps);
    auto* routine = static_cast<ScrollbarPageSteps_t*>(vurdel::NewObject(vurdel::ClassOf<ScrollbarPageSteps_t>()));
    routine->m_Bar = self;
    routine->m_Record = record;
    return routine;
}

void Bar_HandlePointerPressed(Bar* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Bar_HandlePointerPressed);
    if (!AxisCanDrag(self, record))
        return;
    Selectable_HandlePointerPressed(self, record);
    self->m_PressedOffThumb = true;
    VurdelObject* routine = Bar_RepeatPageSteps(self, record);
    self->m_RepeatRoutine = routine;
    VurdelBehaviour_StartCoroutine_Auto(self, routine);
}

void Bar_HandlePointerReleased(Bar* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Bar_HandlePointerReleased);
    Selectable_HandlePointerReleased(self, record);
    self->m_PressedOffThumb = false;
}

void Bar_HandleMoved(Bar* self, EventSystems::AxisEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Bar_HandleMoved);
    if (const int32_t step = AxisHandleMove(self, self->m_IncreaseDirection, record); step != 0)
        Scrollbar_set_fraction(self, Scrollbar_get_fraction(self) + step * Scrollbar_get_stepLength(self));
}

template <int32_t Move>
Selectable_t* Bar_Neighbour(Bar* self)
{
    return AxisNeighbour(self, self->m_IncreaseDirection, Move);
}

void Scrollbar_OnEnable(Bar* self)
{
    VURDEL_RECEIVER(Scrollbar_OnEnable);
    Selectable_OnEnable(self);
    Bar_RefreshTrack(self);
    Scrollbar_AssignFraction(self, self->m_Fraction, false);
    Scrollbar_RefreshThumb(self);
}

void Scrollbar_OnDisable(Bar* self)
{
    VURDEL_RECEIVER(Scrollbar_OnDisable);
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    Selectable_OnDisable(self);
}

void Scrollbar_OnRectTransformDimensionsChange(Bar* self)
{
    VURDEL_RECEIVER(Scrollbar_OnRectTransformDimensionsChange);
    if (Bar_IsLive(self))
        Scrollbar_RefreshThumb(self);
}

int32_t Bar_get_barAxis(Bar* self) { VURDEL_RECEIVER(Bar_get_barAxis); return AxisOf(self->m_IncreaseDirection); }
bool Bar_get_runsBackward(Bar* self) { VURDEL_RECEIVER(Bar_get_runsBackward); return RunsBackward(self->m_IncreaseDirection); }
}

VurdelClass* ScrollbarClass() { return vurdel::ClassOf<Bar>(); }

float Scrollbar_get_fraction(Bar* self)
{
    VURDEL_RECEIVER(Scrollbar_get_fraction);
    if (self->m_StepCount > 1)
    {
        const float last = static_cast<float>(self->m_StepCount - 1);
        return std::nearbyint(self->m_Fraction * last) / last;
    }
    return self->m_Fraction;
}

void Scrollbar_set_fraction(Bar* self, float value) { VURDEL_RECEIVER(Scrollbar_set_fraction); Scrollbar_AssignFraction(self, value, true); }

void Scrollbar_set_thumbRect(Bar* self, RectTransform_t* value)
{
    VURDEL_RECEIVER(Scrollbar_set_thumbRect);
    if (!PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_ThumbRect), value))
        return;
    Bar_RefreshTrack(self);
    Scrollbar_RefreshThumb(self);
}

void Scrollbar_set_increaseDirection(Bar* self, int32_t value)
{
    VURDEL_RECEIVER(Scrollbar_set_increaseDirection);
    if (PropertySetTools_AssignValue(&self->m_IncreaseDirection, value))
        Scrollbar_RefreshThumb(self);
}

void Scrollbar_set_thumbSize(Bar* self, float value)
{
    VURDEL_RECEIVER(Scrollbar_set_thumbSize);
    if (PropertySetTools_AssignValue(&self->m_ThumbSize, std::clamp(value, 0.0f, 1.0f)))
        Scrollbar_RefreshThumb(self);
}

void Scrollbar_set_stepCount(Bar* self, int32_t value)
{
    VURDEL_RECEIVER(Scrollbar_set_stepCount);
    if (!PropertySetTools_AssignValue(&self->m_StepCount, value))
        return;
    Scrollbar_AssignFraction(self, self->m_Fraction, true);
    Scrollbar_RefreshThumb(self);
}

float Scrollbar_get_stepLength(Bar* self) { VURDEL_RECEIVER(Scrollbar_get_stepLength); return self->m_StepCount > 1 ? 1.0f / static_cast<float>(self->m_StepCount - 1) : 0.1f; }

// The old unstepped value against the new stepped one: a stored 0.3 of five
// steps set to 0.25 raises, a stored 0.25 set to 0.3 does not.
void Scrollbar_AssignFraction(Bar* self, float value, bool notify)
{
    VURDEL_METHOD_FRAME(Scrollbar_AssignFraction);
    const float before = self->m_Fraction;
    self->m_Fraction = std::clamp(value, 0.0f, 1.0f);
    float stepped = Scrollbar_get_fraction(self);
    if (before == stepped)
        return;
    Scrollbar_RefreshThumb(self);
    if (!notify)
        return;
    UISystemProfilerApi_AddMarker(ClassLiteral(ScrollbarClass(), "ValueMarker"), self);
    KestuTypedEvent1_Invoke(Checked(self->m_FractionChanged), vurdel::GenericArgument{&stepped});
}

void Scrollbar_RefreshThumb(Bar* self)
{
    VURDEL_RECEIVER(Scrollbar_RefreshThumb);
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    if (IsGone(self->m_TrackRect))
        return;
    DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, self->m_ThumbRect, kDrivenAnchors);
    const float size = self->m_ThumbSize;
    const float move = Scrollbar_get_fraction(self) * (1 - size);
    const int32_t axis = AxisOf(self->m_IncreaseDirection);
    if (RunsBackward(self->m_IncreaseDirection))
        AxisSetAnchorSpan(self->m_ThumbRect, axis, 1 - move - size, 1 - move);
    else
        AxisSetAnchorSpan(self->m_ThumbRect, axis, move, move + size);
}

void Scrollbar_ChangeDirection(Bar* self, int32_t direction, bool flipLayout)
{
    VURDEL_RECEIVER(Scrollbar_ChangeDirection);
    const int32_t before = self->m_IncreaseDirection;
    Scrollbar_set_increaseDirection(self, direction);
    if (flipLayout)
        AxisFlipLayout(self, before, direction);
}

VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.ScrollbarDirection { GrowsRight, GrowsLeft, GrowsUp, GrowsDown }") {}

VURDEL_CLASS(ScrollbarValueEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.ScrollbarValueEvent : KestuTypedEvent<float>")
{
    VURDEL_METHOD("public .ctor()", ScrollbarValueEvent_ctor);
}

VURDEL_CLASS(ScrollbarPageSteps_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.ScrollbarPageSteps : IEnumerator")
{
    VURDEL_FIELD("public Scrollbar m_Bar", m_Bar);
    VURDEL_FIELD("public PointerEventRecord m_Record", m_Record);
    VURDEL_FIELD("private object m_Current", m_Current);
    VURDEL_METHOD("public .ctor()", PageSteps_ctor);
    VURDEL_METHOD("public bool MoveNext()", PageSteps_MoveNext);
    VURDEL_METHOD("public object get_Current()", PageSteps_get_Current);
    VURDEL_METHOD("public void Reset()", PageSteps_Reset);
}

VURDEL_CLASS(Scrollbar_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Scrollbar\", 34)] [RequiredComponents(typeof(RectTransform))] public class KestuEngine.UI.Scrollbar : Selectable, "
             "IBeginDragReceiver, IDragReceiver, IInitializePotentialDragReceiver, IRebuildable")
{
    VURDEL_CONSTANT("private const string ValueMarker = \"Scrollbar.AssignFraction\"");
    VURDEL_FIELD("[SerializeField] private RectTransform m_ThumbRect", m_ThumbRect);
    VURDEL_FIELD("[SerializeField] private ScrollbarDirection m_IncreaseDirection", m_IncreaseDirection);
    VURDEL_FIELD("[ValueRange(0f, 1f)] [SerializeField] private float m_Fraction", m_Fraction);
    VURDEL_FIELD("[ValueRange(0f, 1f)] [SerializeField] private float m_ThumbSize", m_ThumbSize);
    VURDEL_FIELD("[ValueRange(0f, 11f)] [SerializeField] private int m_StepCount", m_StepCount);
    VURDEL_FIELD("[SerializeField] private ScrollbarValueEvent m_FractionChanged", m_FractionChanged);
    VURDEL_FIELD("private RectTransform m_TrackRect", m_TrackRect);
    VURDEL_FIELD("private Vector2 m_GrabOffset", m_GrabOffset);
    VURDEL_FIELD("private DrivenPropertiesTracker m_DrivenTracker", m_DrivenTracker);
    VURDEL_FIELD("private IEnumerator m_RepeatRoutine", m_RepeatRoutine);
    VURDEL_FIELD("private bool m_PressedOffThumb", m_PressedOffThumb);
    VURDEL_METHOD("protected .ctor()", Scrollbar_ctor);
    VURDEL_METHOD("public RectTransform get_thumbRect()", EventSystems::FieldGet<&Bar::m_ThumbRect>);
    VURDEL_METHOD("public void set_thumbRect(RectTransform value)", Scrollbar_set_thumbRect);
    VURDEL_METHOD("public ScrollbarDirection get_increaseDirection()", EventSystems::FieldGet<&Bar::m_IncreaseDirection>);
    VURDEL_METHOD("public void set_increaseDirection(ScrollbarDirection value)", Scrollbar_set_increaseDirection);
    VURDEL_METHOD("public float get_fraction()", Scrollbar_get_fraction);
    VURDEL_METHOD("public void set_fraction(float value)", Scrollbar_set_fraction);
    VURDEL_METHOD("public float get_thumbSize()", EventSystems::FieldGet<&Bar::m_ThumbSize>);
    VURDEL_METHOD("public void set_thumbSize(float value)", Scrollbar_set_thumbSize);
    VURDEL_METHOD("public int get_stepCount()", EventSystems::FieldGet<&Bar::m_StepCount>);
    VURDEL_METHOD("public void set_stepCount(int value)", Scrollbar_set_stepCount);
    VURDEL_METHOD("public ScrollbarValueEvent get_fractionChanged()", EventSystems::FieldGet<&Bar::m_FractionChanged>);
    VURDEL_METHOD("public void set_fractionChanged(ScrollbarValueEvent value)", EventSystems::FieldSet<&Bar::m_FractionChanged>);
    VURDEL_METHOD("private float get_stepLength()", Scrollbar_get_stepLength);
    VURDEL_METHOD("private int get_barAxis()", Bar_get_barAxis);
    VURDEL_METHOD("private bool get_runsBackward()", Bar_get_runsBackward);
    VURDEL_METHOD("private void AssignFraction(float input, bool sendCallback)", Scrollbar_AssignFraction);
    VURDEL_METHOD("private void RefreshTrack()", Bar_RefreshTrack);
    VURDEL_METHOD("private void RefreshThumb()", Scrollbar_RefreshThumb);
    VURDEL_METHOD("private void DragTo(PointerEventRecord eventData)", Bar_DragTo);
    VURDEL_METHOD("protected IEnumerator RepeatPageSteps(PointerEventRecord eventData)", Bar_RepeatPageSteps);
    VURDEL_METHOD("public void ChangeDirection(ScrollbarDirection direction, bool flipLayout)", Scrollbar_ChangeDirection);
    VURDEL_METHOD("public virtual void HandlePotentialDrag(PointerEventRecord eventData)", Bar_HandlePotentialDrag);
    VURDEL_METHOD("public virtual void HandleDragBegan(PointerEventRecord eventData)", Bar_HandleDragBegan);
    VURDEL_METHOD("public virtual void HandleDragged(PointerEventRecord eventData)", Bar_HandleDragged);
    VURDEL_METHOD("public override void HandlePointerPressed(PointerEventRecord eventData)", Bar_HandlePointerPressed);
    VURDEL_METHOD("public override void HandlePointerReleased(PointerEventRecord eventData)", Bar_HandlePointerReleased);
    VURDEL_METHOD("public override void HandleMoved(AxisEventRecord eventData)", Bar_HandleMoved);
    c.Method<&Bar_Neighbour<EventSystems::kMoveLeft>>("public override Selectable NeighbourLeft()");
    c.Method<&Bar_Neighbour<EventSystems::kMoveRight>>("public override Selectable NeighbourRight()");
    c.Method<&Bar_Neighbour<EventSystems::kMoveUp>>("public override Selectable NeighbourUp()");
    c.Method<&Bar_Neighbour<EventSystems::kMoveDown>>("public override Selectable NeighbourDown()");
    CONTROL_REBUILDABLE_MEMBERS(Bar, &NoRebuildStage<Bar>);
    VURDEL_METHOD("protected override void OnEnable()", Scrollbar_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", Scrollbar_OnDisable);
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", Scrollbar_OnRectTransformDimensionsChange);
}
}
