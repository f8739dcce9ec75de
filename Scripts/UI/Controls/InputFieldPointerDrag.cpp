// The pointer on the field: a press places the caret (or opens the
// on-screen keyboard where there is one), a left click starts editing, a
// left-button drag moves the selection's focus, and while the dragging
// pointer is outside the label a coroutine scrolls the caret one step per
// real-time wait.
#include <algorithm>
#include <cmath>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/Engine/Textures.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/InputFieldText.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/TargetDisplay.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/VertexHelper.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Layout/LayoutElement.h"

namespace KestuEngine::UI
{
using EventSystems::PointerEventRecord_t;

// The drag auto-scroll: one caret step each real-time wait while the
// dragging pointer stays outside the text rect.
struct InputFieldAutoScroll_t : VurdelObject
{
    // The field whose caret is scrolled; its m_DragActive and m_DragOutside flags decide at each
    // step whether the coroutine goes on.
    vurdel::Ref<InputField_t> m_Field;
    // Held by reference and read again at each step, so a record whose screen point changes
    // between two waits steers the next step.
    vurdel::Ref<PointerEventRecord_t> m_Record;
    // The wait object made by the last step, handed to the scheduler through get_Current.
    vurdel::Ref<VurdelObject> m_Current;
};

namespace
{
// Seconds between caret steps: 0.05 gives at most 20 characters a second along one line, 0.1 at
// most 10 lines a second in multi-line text.
constexpr float kOneLineScrollDelay = 0.05f;
constexpr float kMultiLineScrollDelay = 0.1f;

// The common gate of press, drag begin, drag and drag end. An open native keyboard object turns
// all four away, because the caret then follows the keyboard's own selection.
bool CanDragSelect(InputField_t* self, PointerEventRecord_t* record)
{
    return UIComponent_IsLive(self) && Selectable_CanInteract(self) && Checked(record)->m_PressedButton == EventSystems::kLeftButton &&
           !IsGone(self->m_DisplayText) && self->m_NativeKeyboard == nullptr;
}

// Converts through the camera of the press into the label rect's own space, the space in which
// AutoScroll_MoveNext compares the point with the rect's edges.
Vector2_t LocalPoint(InputField_t* self, Vector2_t screenPoint, PointerEventRecord_t* record)
{
    Vector2_t local{};
    RectTransformUtility_ScreenPointToLocalPointInRectangle(TextRect(self), screenPoint, EventSystems::PointerEventRecord_get_pressCamera(record), &local);
    return local;
}

// One coroutine step. Returning true with m_Current set asks to be called again after the wait;
// returning false ends the scroll.
bool AutoScroll_MoveNext(InputFieldAutoScroll_t* self)
{
    VURDEL_METHOD_FRAME(AutoScroll_MoveNext);
    InputField_t* field = Checked(self->m_Field);
    if (!field->m_DragActive || !field->m_DragOutside)
    {
        // HandleDragged starts a scroll only while this reference is null, so it has to be cleared
        // here or the field could never auto-scroll a second time.
        field->m_DragRoutine = nullptr;
        return false;
    }
    const Vector2_t point = LocalPoint(field, self->m_Record->m_ScreenPoint, self->m_Record);
    const Rect_t rect = RectTransform_get_rect(TextRect(field));
    const bool multiLine = InputField_get_isMultiLine(field);
    if (!multiLine)
    {
        // One-line text scrolls on x alone. With a rect from -80 to 80, a point at x = 95 steps
        // right and one at -95 steps left. A pointer above the label but between the edges counts
        // as outside yet moves nothing; the coroutine just keeps waiting.
        if (point.x < rect.x)
            InputField_CaretLeft(field, true, false);
        else if (point.x > rect.x + rect.width)
            InputField_CaretRight(field, true, false);
    }
    else if (point.y > rect.y + rect.height)
        InputField_CaretUp(field, true, true);
    else if (point.y < rect.y)
        InputField_CaretDown(field, true, true);
    // Redrawn after the caret step and before the wait, so each step shows on screen at once.
    InputField_RefreshLabel(field);
    auto* wait = static_cast<WaitForRealSeconds_t*>(vurdel::NewObject(vurdel::ClassOf<WaitForRealSeconds_t>()));
    WaitForRealSeconds_ctor(wait, multiLine ? kMultiLineScrollDelay : kOneLineScrollDelay);
    self->m_Current = wait;
    return true;
}
VurdelObject* AutoScroll_get_Current(InputFieldAutoScroll_t* self) { VURDEL_RECEIVER(AutoScroll_get_Current); return self->m_Current; }
void AutoScroll_Reset(VurdelObject*) {}
// Nothing to set up: HandleDragged fills m_Field and m_Record itself after creating the object.
void AutoScroll_ctor(VurdelObject*) {}
}

void InputField_HandlePointerPressed(InputField_t* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(InputField_HandlePointerPressed);
    if (!CanDragSelect(self, record))
        return;
    // Selection in the event system comes first, so the field is already the selected object when
    // the rest of the press is handled.
    if (EventSystems::EventSystem_t* system = EventSystems::EventSystem_get_current(); !IsGone(system))
        EventSystems::EventSystem_Select(system, Component_get_gameObject(self), record);
    // Sampled before the base press handler runs, so the caret placement below depends on the
    // state the field was in at that point.
    const bool wasEditing = self->m_Editing;
    Selectable_HandlePointerPressed(self, record);
    const bool keyboardOpen = self->m_NativeKeyboard != nullptr && TouchScreenKeyboard_get_active(self->m_NativeKeyboard);
    // With an on-screen keyboard available but not open, the press only runs the selection
    // handler. It returns without placing the caret and without marking the record as consumed.
    if (TouchScreenKeyboard_get_isSupported() && !keyboardOpen)
    {
        // The method is looked up once and kept; VirtualBody then picks the body for this object,
        // so an override of HandleSelected in a derived class is honoured.
        static const VurdelMethod* selected = vurdel::FindMethod(SelectableClass(), "HandleSelected", 1);
        reinterpret_cast<void (*)(InputField_t*, EventSystems::BasicEventRecord_t*)>(VirtualBody(self, selected))(self, record);
        return;
    }
    if (wasEditing)
    {
        // The lookup counts from the first visible character. With m_VisibleStart 12 and a hit on
        // visible character 3, the caret goes to index 15.
        const int32_t index = self->m_VisibleStart + InputField_CharIndexAtPoint(self, LocalPoint(self, record->m_PressPoint, record));
        // Both ends get the same index, which leaves an empty selection; a following drag then
        // moves only the focus away from this anchor.
        InputField_set_anchorIndex(self, index);
        InputField_set_focusIndex(self, index);
    }
    InputField_RefreshLabel(self);
    EventSystems::EventRecord_MarkConsumed(record);
}

void InputField_HandleDragBegan(InputField_t* self, PointerEventRecord_t* record)
{
    if (CanDragSelect(self, record))
        self->m_DragActive = true;
}

void InputField_HandleDragEnded(InputField_t* self, PointerEventRecord_t* record)
{
    // The scroll coroutine is not stopped here. It sees the cleared flag at its next step and ends
    // itself.
    if (CanDragSelect(self, record))
        self->m_DragActive = false;
}

void InputField_HandleDragged(InputField_t* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(InputField_HandleDragged);
    if (!CanDragSelect(self, record))
        return;
    const Vector2_t point = LocalPoint(self, record->m_ScreenPoint, record);
    // Only the focus moves. After a press at index 4, dragging to 9 selects 4 to 9, and dragging
    // back to 2 selects 2 to 4.
    InputField_set_focusIndex(self, self->m_VisibleStart + InputField_CharIndexAtPoint(self, point));
    InputField_MarkCaretDirty(self);
    // Worked out anew on each drag event, so a pointer that comes back over the label clears the
    // flag and lets a running scroll end.
    self->m_DragOutside =
        !RectTransformUtility_RectangleContainsScreenPoint(TextRect(self), record->m_ScreenPoint, EventSystems::PointerEventRecord_get_pressCamera(record));
    // The null test keeps a single scroll running however many drag events arrive outside the
    // label.
    if (self->m_DragOutside && self->m_DragRoutine == nullptr)
    {
        auto* routine = static_cast<InputFieldAutoScroll_t*>(vurdel::NewObject(vurdel::ClassOf<InputFieldAutoScroll_t>()));
        // Both references must be in place before the coroutine starts, since its first step
        // already reads them.
        routine->m_Field = self;
        routine->m_Record = record;
        self->m_DragRoutine = VurdelBehaviour_StartCoroutine_Auto(self, routine);
    }
    EventSystems::EventRecord_MarkConsumed(record);
}

void InputField_HandlePointerClicked(InputField_t* self, PointerEventRecord_t* record)
{
    // A click is checked for the button only, not with CanDragSelect.
    if (Checked(record)->m_PressedButton == EventSystems::kLeftButton)
        InputField_BeginEditing(self);
}

VURDEL_CLASS(InputFieldAutoScroll_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.InputFieldAutoScroll : IEnumerator")
{
    VURDEL_FIELD("public InputField m_Field", m_Field);
    VURDEL_FIELD("public PointerEventRecord m_Record", m_Record);
    VURDEL_FIELD("private object m_Current", m_Current);
    VURDEL_METHOD("public .ctor()", AutoScroll_ctor);
    VURDEL_METHOD("public bool MoveNext()", AutoScroll_MoveNext);
    VURDEL_METHOD("public object get_Current()", AutoScroll_get_Current);
    VURDEL_METHOD("public void Reset()", AutoScroll_Reset);
}
}
