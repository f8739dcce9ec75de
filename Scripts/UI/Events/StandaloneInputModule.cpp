/*
 * Drives the event system from axes, buttons, mouse and touches. ProcessFrame runs a fixed order:
 * the selected object's update, a move, submit or cancel, then touches or else the mouse. An event
 * consumed in one of the navigation steps skips the later ones, but never the pointer work.
 * TickModule passes on the two stored mouse points, and WantsActivation compares them to notice
 * movement. The repeat count, last action time and last move carry a held direction from frame to
 * frame. Presses and releases go through the functions shared with touches, while move, drag and
 * hover updates come from the base modules.
 */
#include "Scripts/UI/Events/StandaloneInputModule.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Events/PointerPresses.h"

namespace KestuEngine::EventSystems
{
namespace
{
using StandaloneModule = StandaloneInputModule_t;

bool StandaloneNearlyZero(float value) { return Mathf_Approximately(value, 0.0f); }
float StandaloneDot(Vector2_t a, Vector2_t b) { return a.x * b.x + a.y * b.y; }
float StandaloneSquaredLength(Vector2_t v) { return StandaloneDot(v, v); }
Vector2_t StandaloneMinus(Vector2_t a, Vector2_t b) { return Vector2_t{a.x - b.x, a.y - b.y}; }

// Whether the module may work this frame: it needs its event system, and
// on the desktop families the application's focus.
EventSystem_t* StandaloneWorkingOwner(StandaloneModule* self)
{
    EventSystem_t* owner = InputModuleBase_LiveOwner(self);
    if (owner != nullptr && !owner->m_HasFocus && IgnoresWithoutFocus())
        return nullptr;
    return owner;
}

void StandaloneInputModule_ctor(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneInputModule_ctor);
    PointerInputModuleBase_ctor(self);
    VurdelClass* klass = StandaloneInputModuleClass();
    // The input manager's default axes and buttons.
    self->m_HorizontalAxisName = ClassLiteral(klass, "DefaultHorizontalAxis");
    self->m_VerticalAxisName = ClassLiteral(klass, "DefaultVerticalAxis");
    self->m_SubmitButtonName = ClassLiteral(klass, "DefaultSubmitButton");
    self->m_CancelButtonName = ClassLiteral(klass, "DefaultCancelButton");
    // Ten actions a second means 0.1 seconds between repeats, once the first repeat has waited its
    // 0.5 seconds.
    self->m_ActionsPerSecond = 10.0f;
    self->m_FirstRepeatDelay = 0.5f;
}

void StandaloneTickModule(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneTickModule);
    // Without an owner, or without focus on a desktop, the stored points stay as they are, and
    // StandaloneWantsActivation keeps seeing the same difference between them.
    if (StandaloneWorkingOwner(self) != nullptr)
        PointerInputModuleBase_TrackMousePoint(self, self->m_PreviousMousePoint, self->m_CurrentMousePoint);
}

bool StandaloneIsSupported(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneIsSupported);
    InputSource_t* source = InputModuleBase_get_source(self);
    // The force flag makes the module count as supported even with neither mouse nor touch.
    return self->m_ForceActivation || InputSource_get_hasMouse(source) || InputSource_get_hasTouch(source);
}

bool StandaloneWantsActivation(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneWantsActivation);
    // The base class's own condition comes first, and the force flag below cannot override it.
    // Focus is not asked about here, only a live owner.
    if (InputModuleBase_LiveOwner(self) == nullptr || !InputModuleBase_WantsActivation_Base(self))
        return false;
    if (self->m_ForceActivation)
        return true;
    InputSource_t* source = InputModuleBase_get_source(self);
    // One sign of input is enough, and the checks stop at the first that holds. Mouse movement is
    // tested exactly: a shift of one pixel gives a squared length of 1, which is above 0.
    return InputSource_ButtonWentDown(source, self->m_SubmitButtonName) || InputSource_ButtonWentDown(source, self->m_CancelButtonName) ||
           !StandaloneNearlyZero(InputSource_AxisValueRaw(source, self->m_HorizontalAxisName)) ||
           !StandaloneNearlyZero(InputSource_AxisValueRaw(source, self->m_VerticalAxisName)) ||
           StandaloneSquaredLength(StandaloneMinus(self->m_CurrentMousePoint, self->m_PreviousMousePoint)) > 0.0f || InputSource_MouseButtonWentDown(source, 0) ||
           InputSource_get_activeTouchCount(source) > 0;
}

void StandaloneActivate(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneActivate);
    EventSystem_t* owner = StandaloneWorkingOwner(self);
    if (owner == nullptr)
        return;
    const Vector2_t point = InputSource_get_mousePoint(InputModuleBase_get_source(self));
    // Both points start at the present position, so the distance the mouse covered while the
    // module was inactive does not look like movement.
    self->m_CurrentMousePoint = point;
    self->m_PreviousMousePoint = point;
    // Keeps a selection that is still alive and falls back on the initial one otherwise. The
    // engine's equality is used, so a destroyed selection counts as none.
    GameObject_t* selection = Object_op_Equality(owner->m_SelectedObject, nullptr) ? owner->m_InitialSelection : owner->m_SelectedObject;
    EventSystem_Select(owner, selection, InputModuleBase_PrepareBasicRecord(self));
}

void StandaloneDeactivate(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneDeactivate);
    // Asks for a live owner but not for focus, so the pointers are also reset when the application
    // is in the background.
    if (InputModuleBase_LiveOwner(self) != nullptr)
        PointerInputModuleBase_ResetAllPointers(self);
}

bool StandaloneSendSelectionTick(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneSendSelectionTick);
    // The owner is used without a check, so callers must have made sure of it, as
    // StandaloneProcessFrame does. The returned flag tells that caller whether to go on to moves
    // and submit.
    GameObject_t* selected = self->m_OwnerEventSystem->m_SelectedObject;
    if (Object_op_Equality(selected, nullptr))
        return false;
    BasicEventRecord_t* record = InputModuleBase_PrepareBasicRecord(self);
    EventDispatch_DeliverTo(selected, record, kIUpdateSelectedReceiver);
    return EventRecord_get_consumed(record);
}

// A key press of the axis counts as a full step in its direction.
Vector2_t StandaloneRawMove(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneRawMove);
    InputSource_t* source = InputModuleBase_get_source(self);
    Vector2_t move{InputSource_AxisValueRaw(source, self->m_HorizontalAxisName), InputSource_AxisValueRaw(source, self->m_VerticalAxisName)};
    // A raw value of 0.3 becomes 1 in the frame the button goes down, enough to pass the 0.6 dead
    // zone; in later frames it counts as 0.3 again. An axis at exactly 0 has no direction and
    // stays 0.
    if (InputSource_ButtonWentDown(source, self->m_HorizontalAxisName))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        else if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (InputSource_ButtonWentDown(source, self->m_VerticalAxisName))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        else if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

// Sends at most one move a call and returns whether it was consumed. With the default settings, a
// direction pressed at 0 seconds and held moves at once, next just after 0.5, and from then on
// whenever more than 0.1 seconds have passed since the last move.
bool StandaloneSendMoveWithRepeat(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneSendMoveWithRepeat);
    const float now = Time_get_unscaledTime();
    const Vector2_t move = StandaloneRawMove(self);
    if (StandaloneNearlyZero(move.x) && StandaloneNearlyZero(move.y))
    {
        // Back at rest, the hold is over, so the next push counts as a first move again.
        self->m_RepeatCount = 0;
        return false;
    }
    InputSource_t* source = InputModuleBase_get_source(self);
    // A fresh press on either axis skips both waits, so quick tapping can go faster than the
    // repeat rate.
    bool allow = InputSource_ButtonWentDown(source, self->m_HorizontalAxisName) || InputSource_ButtonWentDown(source, self->m_VerticalAxisName);
    // Positive when the move lies within 90 degrees of the last one sent. After (1, 0), the move
    // (1, 1) gives 1 and is similar, while (0, 1) gives 0 and (-1, 0) gives -1, so neither of
    // those is. A last move of zero is similar to nothing.
    const bool similar = StandaloneDot(move, self->m_LastMoveAmount) > 0.0f;
    if (!allow)
    {
        // The first repeat of a held direction waits the delay; later ones,
        // and a turn of 90 degrees or more, go at the repeat rate.
        if (similar && self->m_RepeatCount == 1)
            allow = now > self->m_LastActionTime + self->m_FirstRepeatDelay;
        else
            allow = now > self->m_LastActionTime + 1.0f / self->m_ActionsPerSecond;
    }
    if (!allow)
        return false;
    AxisEventRecord_t* record = InputModuleBase_PrepareAxisRecord(self, move.x, move.y, 0.6f);
    // Too weak a push sends nothing and leaves the last time and direction alone, so later waits
    // still count from the last move sent.
    if (record->m_MoveDirection == kNoMove)
    {
        self->m_RepeatCount = 0;
    }
    else
    {
        EventDispatch_DeliverTo(self->m_OwnerEventSystem->m_SelectedObject, record, kIMoveReceiver);
        // A turn starts the count over, and the increment makes it 1; the new direction therefore
        // waits the full first delay before it repeats.
        if (!similar)
            self->m_RepeatCount = 0;
        ++self->m_RepeatCount;
        self->m_LastActionTime = now;
        self->m_LastMoveAmount = move;
    }
    return EventRecord_get_consumed(record);
}

bool StandaloneSendSubmitCancel(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneSendSubmitCancel);
    vurdel::Ref<EventSystem_t> owner = self->m_OwnerEventSystem;
    if (Object_op_Equality(owner->m_SelectedObject, nullptr))
        return false;
    // One record serves both submit and cancel, so the result is true when either receiver
    // consumed it.
    BasicEventRecord_t* record = InputModuleBase_PrepareBasicRecord(self);
    InputSource_t* source = InputModuleBase_get_source(self);
    if (InputSource_ButtonWentDown(source, self->m_SubmitButtonName))
        EventDispatch_DeliverTo(owner->m_SelectedObject, record, kISubmitReceiver);
    // The selection is read again for this delivery: if the submit receiver changed it, cancel
    // goes to the new object.
    if (InputSource_ButtonWentDown(source, self->m_CancelButtonName))
        EventDispatch_DeliverTo(owner->m_SelectedObject, record, kICancelReceiver);
    return EventRecord_get_consumed(record);
}

void StandaloneHandleMouseButtonFrame(StandaloneModule* self, MouseButtonFrame_t* frame)
{
    VURDEL_METHOD_FRAME(StandaloneHandleMouseButtonFrame);
    vurdel::CheckNotNull(frame);
    vurdel::CheckNotNull(frame->record);
    vurdel::Ref<PointerEventRecord_t> record = frame->record;
    // Press comes before release, so a click that starts and ends in one frame is delivered whole.
    // The false means that the press itself sends no hover update, unlike a touch.
    if (MouseButtonFrame_WentDownThisFrame(frame))
        PointerPress(self, record, false);
    if (!MouseButtonFrame_WentUpThisFrame(frame))
        return;
    PointerRelease(self, record);
    // The hover is rebuilt from scratch, so receivers that ignored hover
    // while another object was pressed see a fresh enter.
    GameObject_t* target = record->m_PointerCurrentRaycast.m_GameObject;
    // Still over the same object, the hover is left alone and no extra exit and enter are sent.
    if (target != record->m_HoverTarget)
    {
        InputModuleBase_UpdateHover(self, record, nullptr);
        InputModuleBase_UpdateHover(self, record, target);
    }
}

void StandaloneHandleMouse(StandaloneModule* self, int32_t id)
{
    VURDEL_METHOD_FRAME(StandaloneHandleMouse);
    MouseButtonSet_t* buttons = PointerInputModuleBase_ReadMouse(self, id);
    MouseButtonFrame_t* left = MouseButtonSet_SlotFor(buttons, kLeftButton)->frame;
    vurdel::Ref<PointerEventRecord_t> leftRecord = left->record;
    // Replaced on each mouse frame, and none while the pointer is over nothing.
    self->m_FocusedObject = leftRecord->m_PointerCurrentRaycast.m_GameObject;
    // The left button goes first, and only its record drives pointer move and scrolling; right and
    // middle just press, release and drag. Handling the button before the drag means the drag step
    // sees a drag target set by this frame's press, or none after its release.
    StandaloneHandleMouseButtonFrame(self, left);
    PointerInputModuleBase_HandlePointerMove(self, leftRecord);
    PointerInputModuleBase_HandlePointerDrag(self, leftRecord);
    for (int32_t button : {kRightButton, kMiddleButton})
    {
        MouseButtonFrame_t* frame = MouseButtonSet_SlotFor(buttons, button)->frame;
        StandaloneHandleMouseButtonFrame(self, frame);
        PointerInputModuleBase_HandlePointerDrag(self, frame->record);
    }
    // The squared length covers both scroll axes, so sideways scrolling counts as well.
    if (!StandaloneNearlyZero(StandaloneSquaredLength(leftRecord->m_ScrollAmount)))
    {
        // Finds the nearest object that takes scrolling first, so the delivery below starts there
        // rather than at the object hit.
        GameObject_t* scrolled = EventDispatch_FindReceiverObject(leftRecord->m_PointerCurrentRaycast.m_GameObject, kIScrollReceiver);
        EventDispatch_DeliverUpHierarchy(scrolled, leftRecord, kIScrollReceiver);
    }
}

void StandaloneHandleTouchPress_Body(StandaloneModule* self, PointerEventRecord_t* record, bool pressed, bool released)
{
    // Entry point for scripts; the record is checked here because HandleTouchPress uses it
    // directly.
    VURDEL_RECEIVER(StandaloneHandleTouchPress_Body);
    HandleTouchPress(self, static_cast<PointerEventRecord_t*>(vurdel::CheckNotNull(record)), pressed, released);
}
bool StandaloneHandleTouches_Body(StandaloneModule* self) { VURDEL_RECEIVER(StandaloneHandleTouches_Body); return HandleTouches(self); }

void StandaloneProcessFrame(StandaloneModule* self)
{
    VURDEL_METHOD_FRAME(StandaloneProcessFrame);
    EventSystem_t* owner = StandaloneWorkingOwner(self);
    if (owner == nullptr)
        return;
    // The selected object's update is sent even with navigation disabled. If its receiver consumes
    // the event, as a text field might while typing, neither move nor submit follows; a consumed
    // move likewise holds back submit and cancel.
    bool consumed = StandaloneSendSelectionTick(self);
    if (owner->m_NavigationEnabled)
    {
        if (!consumed)
            consumed = StandaloneSendMoveWithRepeat(self);
        if (!consumed)
            StandaloneSendSubmitCancel(self);
    }
    // Touches take precedence: a frame with touches processes no mouse.
    if (!HandleTouches(self) && InputSource_get_hasMouse(InputModuleBase_get_source(self)))
        StandaloneHandleMouse(self, 0);
}

// Fixed answers for obsolete members; the module's own logic asks for neither.
int32_t StandaloneObsoleteInputMode(StandaloneModule*) { return 0; }
bool StandaloneNoAutoSelect(StandaloneModule*) { return false; }

}

VurdelClass* StandaloneInputModuleClass() { return vurdel::ClassOf<StandaloneModule>(); }

bool IgnoresWithoutFocus()
{
    // The class is found by name in the image that also holds the engine's Object. Both lookups
    // are static and run once, while the family itself is asked for on each call.
    static VurdelClass* systemInfo = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine", "SystemInfo");
    static const auto family = UI::ClassBody<int32_t (*)()>(systemInfo, "get_operatingSystemFamily", 0);
    const int32_t value = family();
    // Families 1 to 3 are the ones that stop working without focus; 0 and anything above 3 carry
    // on.
    return value >= 1 && value <= 3;
}

VURDEL_CLASS(StandaloneInputModule_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Event/Standalone Input StandaloneModule\")] public class KestuEngine.EventSystems.StandaloneInputModule : PointerInputModuleBase")
{
    // The constructor fetches these four constants by name, so renaming one here needs the same
    // change there.
    VURDEL_CONSTANT("private const string DefaultHorizontalAxis = \"Horizontal\"");
    VURDEL_CONSTANT("private const string DefaultVerticalAxis = \"Vertical\"");
    VURDEL_CONSTANT("private const string DefaultSubmitButton = \"Submit\"");
    VURDEL_CONSTANT("private const string DefaultCancelButton = \"Cancel\"");
    // From here to m_FocusedObject the fields are run-time state and carry no SerializeField; the
    // settings after them are saved with the component.
    VURDEL_FIELD("private float m_LastActionTime", m_LastActionTime);
    VURDEL_FIELD("private Vector2 m_LastMoveAmount", m_LastMoveAmount);
    VURDEL_FIELD("private int m_RepeatCount", m_RepeatCount);
    VURDEL_FIELD("private Vector2 m_PreviousMousePoint", m_PreviousMousePoint);
    VURDEL_FIELD("private Vector2 m_CurrentMousePoint", m_CurrentMousePoint);
    VURDEL_FIELD("private GameObject m_FocusedObject", m_FocusedObject);
    VURDEL_FIELD("[SerializeField] private string m_HorizontalAxisName", m_HorizontalAxisName);
    VURDEL_FIELD("[SerializeField] private string m_VerticalAxisName", m_VerticalAxisName);
    VURDEL_FIELD("[SerializeField] private string m_SubmitButtonName", m_SubmitButtonName);
    VURDEL_FIELD("[SerializeField] private string m_CancelButtonName", m_CancelButtonName);
    VURDEL_FIELD("[SerializeField] private float m_ActionsPerSecond", m_ActionsPerSecond);
    VURDEL_FIELD("[SerializeField] private float m_FirstRepeatDelay", m_FirstRepeatDelay);
    // The former name lets components saved under it load their value into this field.
    VURDEL_FIELD("[FormerlySerializedAs(\"m_AllowActivationOnMobileDevice\")] [SerializeField] private bool m_ForceActivation", m_ForceActivation);
    VURDEL_METHOD("protected .ctor()", StandaloneInputModule_ctor);
    VURDEL_METHOD("public GameObject get_focusedObject()", FieldGet<&StandaloneModule::m_FocusedObject>);
    VURDEL_METHOD("public string get_horizontalAxisName()", FieldGet<&StandaloneModule::m_HorizontalAxisName>);
    VURDEL_METHOD("public void set_horizontalAxisName(string value)", FieldSet<&StandaloneModule::m_HorizontalAxisName>);
    VURDEL_METHOD("public string get_verticalAxisName()", FieldGet<&StandaloneModule::m_VerticalAxisName>);
    VURDEL_METHOD("public void set_verticalAxisName(string value)", FieldSet<&StandaloneModule::m_VerticalAxisName>);
    VURDEL_METHOD("public string get_submitButtonName()", FieldGet<&StandaloneModule::m_SubmitButtonName>);
    VURDEL_METHOD("public void set_submitButtonName(string value)", FieldSet<&StandaloneModule::m_SubmitButtonName>);
    VURDEL_METHOD("public string get_cancelButtonName()", FieldGet<&StandaloneModule::m_CancelButtonName>);
    VURDEL_METHOD("public void set_cancelButtonName(string value)", FieldSet<&StandaloneModule::m_CancelButtonName>);
    VURDEL_METHOD("public float get_actionsPerSecond()", FieldGet<&StandaloneModule::m_ActionsPerSecond>);
    VURDEL_METHOD("public void set_actionsPerSecond(float value)", FieldSet<&StandaloneModule::m_ActionsPerSecond>);
    VURDEL_METHOD("public float get_repeatDelaySeconds()", FieldGet<&StandaloneModule::m_FirstRepeatDelay>);
    VURDEL_METHOD("public void set_repeatDelaySeconds(float value)", FieldSet<&StandaloneModule::m_FirstRepeatDelay>);
    VURDEL_METHOD("public bool get_forceModuleActive()", FieldGet<&StandaloneModule::m_ForceActivation>);
    VURDEL_METHOD("public void set_forceModuleActive(bool value)", FieldSet<&StandaloneModule::m_ForceActivation>);
    // The obsolete property shares its field with forceModuleActive, so the two cannot disagree.
    VURDEL_METHOD("[Obsolete(\"Use forceModuleActive\")] public bool get_allowActivationOnMobileDevice()", FieldGet<&StandaloneModule::m_ForceActivation>);
    VURDEL_METHOD("[Obsolete(\"Use forceModuleActive\")] public void set_allowActivationOnMobileDevice(bool value)", FieldSet<&StandaloneModule::m_ForceActivation>);
    VURDEL_METHOD("[Obsolete(\"Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.\")] public int get_inputMode()",
                  StandaloneObsoleteInputMode);
    VURDEL_METHOD("[Obsolete] protected virtual bool AutoSelectRequested()", StandaloneNoAutoSelect);
    // These overrides are the module's life cycle. Each checks for the owner itself where it needs
    // one, so a call without an event system does no work.
    VURDEL_METHOD("public override void TickModule()", StandaloneTickModule);
    VURDEL_METHOD("public override bool IsSupported()", StandaloneIsSupported);
    VURDEL_METHOD("public override bool WantsActivation()", StandaloneWantsActivation);
    VURDEL_METHOD("public override void Activate()", StandaloneActivate);
    VURDEL_METHOD("public override void Deactivate()", StandaloneDeactivate);
    VURDEL_METHOD("public override void ProcessFrame()", StandaloneProcessFrame);
    // The steps from here on are not virtual, and StandaloneProcessFrame calls the native
    // functions directly. A derived class can call them from its own ProcessFrame, but declaring a
    // method of the same name does not change what this one runs.
    VURDEL_METHOD("protected bool SendSelectionTick()", StandaloneSendSelectionTick);
    VURDEL_METHOD("protected bool SendMoveWithRepeat()", StandaloneSendMoveWithRepeat);
    VURDEL_METHOD("protected bool SendSubmitCancel()", StandaloneSendSubmitCancel);
    VURDEL_METHOD("protected Vector2 RawMove()", StandaloneRawMove);
    VURDEL_METHOD("protected bool HandleTouches()", StandaloneHandleTouches_Body);
    VURDEL_METHOD("protected void HandleTouchPress(PointerEventRecord record, bool pressed, bool released)", StandaloneHandleTouchPress_Body);
    VURDEL_METHOD("protected void HandleMouse(int id)", StandaloneHandleMouse);
    VURDEL_METHOD("protected void HandleMouseButtonFrame(MouseButtonFrame frame)", StandaloneHandleMouseButtonFrame);
}
}
