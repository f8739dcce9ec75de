/*
 * Turns a pointer's press and release into calls on receivers, with the state of the gesture kept
 * in the pointer's record. A press stores the press target, raw target, drag target and click
 * streak; the release reads them to choose between click and drop, then clears the targets.
 * Touches run through the same pair: each direct touch is read into a record, pressed or released,
 * and then either moved and dragged or dropped.
 */
#include "Scripts/UI/Events/PointerPresses.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/InputSource.h"

namespace KestuEngine::EventSystems
{
namespace
{
GameObject_t* TargetUnder(PointerEventRecord_t* record) { return record->m_PointerCurrentRaycast.m_GameObject; }

void CountClick(PointerEventRecord_t* record, GameObject_t* pressed, float now)
{
    if (pressed == record->m_PreviousPressTarget)
    {
        // With presses on one target at 1.0, 1.2 and 1.6 seconds, the second adds one to the
        // streak (gap 0.2) and the third starts again at 1 (gap 0.4). A gap of exactly the window
        // also starts again.
        record->m_ClickStreak = now - record->m_LastClickTime < kClickStreakWindow ? record->m_ClickStreak + 1 : 1;
        record->m_LastClickTime = now;
    }
    else
    {
        record->m_ClickStreak = 1;
    }
}
}

void PointerPress(PointerInputModuleBase_t* self, PointerEventRecord_t* record, bool hoverAtPress)
{
    GameObject_t* target = TargetUnder(record);
    record->m_ClickEligible = true;
    record->m_FrameDelta = Vector2_t{0.0f, 0.0f};
    record->m_IsDragging = false;
    record->m_ApplyDragThreshold = true;
    record->m_PressPoint = record->m_ScreenPoint;
    record->m_PointerPressRaycast = record->m_PointerCurrentRaycast;
    PointerInputModuleBase_DeselectIfElsewhere(self, target, record);
    if (hoverAtPress && record->m_HoverTarget != target)
    {
        InputModuleBase_UpdateHover(self, record, target);
        record->m_HoverTarget = target;
    }
    // An object that only handles clicks still takes the press.
    GameObject_t* pressed = EventDispatch_DeliverUpHierarchy(target, record, kIPointerDownReceiver);
    if (pressed == nullptr)
        pressed = EventDispatch_FindReceiverObject(target, kIPointerClickReceiver);
    const float now = Time_get_unscaledTime();
    // Must run before m_LastClickTime is written below: with now already stored the gap would be
    // 0, and any press on the same target would extend the streak.
    CountClick(record, pressed, now);
    PointerEventRecord_set_pressTarget(record, pressed);
    record->m_RawPressTarget = target;
    record->m_LastClickTime = now;
    record->m_DragTarget = EventDispatch_FindReceiverObject(target, kIDragReceiver);
    if (record->m_DragTarget != nullptr)
        EventDispatch_DeliverTo(record->m_DragTarget, record, kIInitializePotentialDragReceiver);
}

void PointerRelease(PointerInputModuleBase_t*, PointerEventRecord_t* record)
{
    GameObject_t* target = TargetUnder(record);
    EventDispatch_DeliverTo(record->m_PressTarget, record, kIPointerUpReceiver);
    GameObject_t* clickObject = EventDispatch_FindReceiverObject(target, kIPointerClickReceiver);
    // Taken before the click or drop is delivered, so the end-drag decision below does not depend
    // on what those receivers do to the record.
    const bool dragging = record->m_DragTarget != nullptr && record->m_IsDragging;
    // The click receiver under the release point must be the press target, so a pointer that slid
    // off to another receiver sends no click. A click also rules out a drop.
    if (record->m_PressTarget == clickObject && record->m_ClickEligible)
        EventDispatch_DeliverTo(record->m_PressTarget, record, kIPointerClickReceiver);
    else if (dragging)
        EventDispatch_DeliverUpHierarchy(target, record, kIDropReceiver);
    record->m_ClickEligible = false;
    PointerEventRecord_set_pressTarget(record, nullptr);
    record->m_RawPressTarget = nullptr;
    // End-drag follows any drop and still needs the drag target, which is why that field is
    // cleared last.
    if (dragging)
        EventDispatch_DeliverTo(record->m_DragTarget, record, kIEndDragReceiver);
    record->m_IsDragging = false;
    record->m_DragTarget = nullptr;
}

void HandleTouchPress(PointerInputModuleBase_t* self, PointerEventRecord_t* record, bool pressed, bool released)
{
    // With both flags set, the touch gets its press, release and exit in this one call.
    if (pressed)
        PointerPress(self, record, true);
    if (!released)
        return;
    PointerRelease(self, record);
    EventDispatch_DeliverUpHierarchy(record->m_HoverTarget, record, kIPointerExitReceiver);
    record->m_HoverTarget = nullptr;
}

bool HandleTouches(PointerInputModuleBase_t* self)
{
    InputSource_t* source = InputModuleBase_get_source(self);
    for (int32_t i = 0; i < InputSource_get_activeTouchCount(source); ++i)
    {
        const Touch_t touch = InputSource_TouchAt(source, i);
        // An indirect touch is skipped here but still counts in the returned answer.
        if (touch.m_Type == kTouchIndirect)
            continue;
        bool pressed = false;
        bool released = false;
        PointerEventRecord_t* record = PointerInputModuleBase_ReadTouch(self, touch, &pressed, &released);
        HandleTouchPress(self, record, pressed, released);
        if (!released)
        {
            PointerInputModuleBase_HandlePointerMove(self, record);
            PointerInputModuleBase_HandlePointerDrag(self, record);
        }
        else
        {
            PointerInputModuleBase_DropRecord(self, record);
        }
    }
    return InputSource_get_activeTouchCount(source) > 0;
}
}
