/*
 * Turns mouse and touch input into pointer records, and the movement of those records into hover,
 * begin-drag and drag events. One map holds the records, keyed by finger id or by a negative mouse
 * key; reading a pointer finds or makes its record, updates its point and delta, then raycasts
 * under it. The mouse is read through the left button's record, whose state is copied to the right
 * and middle ones. Move and drag handling work from the raycast and targets stored in the record,
 * so the record has to be read first. Mouse reading, move and drag go through virtual dispatch,
 * and the class declarations at the end bind the managed members to the native bodies.
 */
#include "Scripts/UI/Events/PointerInputModuleBase.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventLists.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Events/PointerMath.h"

namespace KestuEngine::EventSystems
{
namespace
{
using PointerModule = PointerInputModuleBase_t;
using vurdel::GenericArgument;

constexpr int32_t kCursorLocked = 1;

bool CursorLocked() { return Cursor_get_lockState() == kCursorLocked; }

// ---- the record map --------------------------------------------------------------
bool MapTryGet(VurdelDictionary* map, int32_t key, PointerEventRecord_t** record)
{
    // Resolved once, from the map of the first call, and reused for later maps. This holds because
    // the callers pass m_PointerRecords, which the constructor builds with the same key and value
    // types each time.
    static const auto tryGetValue = UI::LibraryBody<bool (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(map, "TryGetValue", 2);
    // Both arguments travel as addresses. The record parameter already is the address to fill, so
    // it is passed as it stands, while MapAdd has to take the address of its record.
    return tryGetValue(map, GenericArgument{&key}, GenericArgument{record});
}
void MapAdd(VurdelDictionary* map, int32_t key, PointerEventRecord_t* record)
{
    static const auto add = UI::LibraryBody<void (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(map, "Add", 2);
    add(map, GenericArgument{&key}, GenericArgument{&record});
}
void MapRemove(VurdelDictionary* map, int32_t key)
{
    static const auto remove = UI::LibraryBody<bool (*)(VurdelDictionary*, GenericArgument)>(map, "Remove", 1);
    remove(map, GenericArgument{&key});
}
void MapClear(VurdelDictionary* map)
{
    static const auto clear = UI::LibraryBody<void (*)(VurdelDictionary*)>(map, "Clear", 0);
    clear(map);
}
// The live entries' records in entry order (insertion order until removals reuse entries).
template <typename Visit>
void ForEachRecord(VurdelDictionary* map, Visit visit)
{
    // Removed entries stay below count with a negative hash code, so they are skipped. The count
    // and the arrays are read again on each step because the visitor can run event handlers.
    for (int32_t i = 0; i < map->count; ++i)
        if (vurdel::ArrayAt<int32_t>(map->hashCodes, i) >= 0)
            visit(vurdel::ArrayAt<int32_t>(map->keys, i), vurdel::ArrayAt<PointerEventRecord_t*>(map->values, i));
}

// ---- mouse button records ----------------------------------------------------------
template <typename T>
T* NewPlain(VurdelClass* klass)
{
    // Allocates without running a constructor; a caller that needs one calls it on the result.
    return static_cast<T*>(vurdel::NewObject(klass));
}

// The set starts without slots, and SlotFor adds them on demand. Until then AnyWentDown and
// AnyWentUp return false.
void MouseButtonSet_ctor(MouseButtonSet_t* self)
{
    VURDEL_METHOD_FRAME(MouseButtonSet_ctor);
    self->m_Slots = vurdel::NewList(vurdel::ClassOf<MouseButtonSlot_t>());
}
// The left button is only a starting value; SlotFor overwrites it with the button asked for.
void MouseButtonSlot_ctor(MouseButtonSlot_t* self) { VURDEL_RECEIVER(MouseButtonSlot_ctor); self->button = kLeftButton; }
void MouseButtonFrame_ctor(MouseButtonFrame_t*) {}

// The test is a template argument, so one loop serves both the down and the up question. It hands
// each slot's frame straight to the test, which relies on SlotFor never adding a slot without a
// frame.
template <bool (*Test)(MouseButtonFrame_t*)>
bool AnySlot(MouseButtonSet_t* self)
{
    for (int32_t i = 0; i < self->m_Slots->size; ++i)
        if (Test(EventListAt<MouseButtonSlot_t*>(self->m_Slots, i)->frame))
            return true;
    return false;
}

// ---- module slots --------------------------------------------------------------------
template <typename Result, typename... Args>
Result CallPointerSlot(PointerModule* self, const VurdelMethod* declared, Args... args)
{
    // The body is looked up from the object's own class, so an override in a derived module wins.
    // The cast takes its signature from Result and Args, which therefore must match the native
    // body exactly: ReadMouse has to be called with one int32_t.
    return reinterpret_cast<Result (*)(PointerModule*, Args...)>(VirtualBody(vurdel::CheckNotNull(self), declared))(self, args...);
}
// The parameter count is part of the lookup because ReadMouse exists with none and with one.
const VurdelMethod* PointerDeclared(const char* name, int32_t parameterCount) { return vurdel::FindMethod(PointerInputModuleBaseClass(), name, parameterCount); }

// Both callers store the new screen point in the record before this runs. The first hit is copied
// into the record before the list is cleared, since the scratch list is shared by the module's
// raycasts and must not carry hits over to the next one.
void RaycastUnder(PointerModule* self, PointerEventRecord_t* record)
{
    vurdel::Ref<VurdelList> scratch = self->m_ResultScratch;
    EventSystem_RaycastEverything(self->m_OwnerEventSystem, record, scratch);
    record->m_PointerCurrentRaycast = FirstHitResult(scratch);
    EventListClear(scratch);
}

// Gives the right or middle button the left record's pointer state instead of a raycast of its
// own. It must run after the left record's raycast, or the copy would hold the previous frame's
// hit. The button is set after the copy and is this record's own.
PointerEventRecord_t* MouseRecord(PointerModule* self, int32_t key, int32_t button, PointerEventRecord_t* left)
{
    PointerEventRecord_t* record = nullptr;
    PointerInputModuleBase_FindOrCreateRecord(self, key, true, &record);
    PointerInputModuleBase_CopyPointerState(left, record);
    record->m_PressedButton = button;
    return record;
}

// The id is ignored here; it exists for overrides.
MouseButtonSet_t* ReadMouse_Body(PointerModule* self, int32_t)
{
    VURDEL_METHOD_FRAME(ReadMouse_Body);
    PointerEventRecord_t* left = nullptr;
    const bool created = PointerInputModuleBase_FindOrCreateRecord(self, kMouseKeyLeft, true, &left);
    EventRecord_ClearConsumed(left);
    InputSource_t* source = InputModuleBase_get_source(self);
    const Vector2_t point = InputSource_get_mousePoint(source);
    // A new record has no earlier point to measure from. Starting it at the current point makes
    // the first delta zero: a mouse first seen at (300, 200) moves by (0, 0).
    if (created)
        left->m_ScreenPoint = point;
    if (CursorLocked())
    {
        // A locked cursor has no meaningful place on the screen, so this replaces the point even
        // on a new record, and the zero delta keeps locked mouse motion from counting as pointer
        // movement.
        left->m_ScreenPoint = Vector2_t{-1.0f, -1.0f};
        left->m_FrameDelta = Vector2_t{0.0f, 0.0f};
    }
    else
    {
        // The delta needs the old point, so it is taken before the point is overwritten: from
        // (100, 50) to (104, 47) it is (4, -3).
        left->m_FrameDelta = Vector2_t{point.x - left->m_ScreenPoint.x, point.y - left->m_ScreenPoint.y};
        left->m_ScreenPoint = point;
    }
    // Scroll and raycast are stored before the other two records are made, because those copy them
    // from here.
    left->m_ScrollAmount = InputSource_get_mouseScroll(source);
    left->m_PressedButton = kLeftButton;
    RaycastUnder(self, left);

    PointerEventRecord_t* right = MouseRecord(self, kMouseKeyRight, kRightButton, left);
    PointerEventRecord_t* middle = MouseRecord(self, kMouseKeyMiddle, kMiddleButton, left);
    vurdel::Ref<MouseButtonSet_t> buttons = self->m_MouseButtons;
    // The source numbers the buttons 0, 1 and 2 for left, right and middle; each phase is read
    // separately, although the three records share one position.
    MouseButtonSet_SetFrame(buttons, kLeftButton, PointerInputModuleBase_PressPhaseOf(self, 0), left);
    MouseButtonSet_SetFrame(buttons, kRightButton, PointerInputModuleBase_PressPhaseOf(self, 1), right);
    MouseButtonSet_SetFrame(buttons, kMiddleButton, PointerInputModuleBase_PressPhaseOf(self, 2), middle);
    // The same set object is returned on each read, so a caller that keeps it sees the next
    // frame's values in place.
    return buttons;
}

// Goes through the virtual one-parameter form with id 0, so overriding that form changes this one
// too.
MouseButtonSet_t* ReadMouseDefault_Body(PointerModule* self) { VURDEL_RECEIVER(ReadMouseDefault_Body); return PointerInputModuleBase_ReadMouse(self, 0); }

void HandlePointerMove_Body(PointerModule* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(HandlePointerMove_Body);
    vurdel::CheckNotNull(record);
    // With a locked cursor the hover target is null whatever the raycast hit, so the pointer
    // leaves the objects it was over.
    GameObject_t* target = CursorLocked() ? nullptr : record->m_PointerCurrentRaycast.m_GameObject;
    InputModuleBase_UpdateHover(self, record, target);
}

void HandlePointerDrag_Body(PointerModule* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(HandlePointerDrag_Body);
    vurdel::CheckNotNull(record);
    // Locking the cursor during a drag only pauses it: m_IsDragging stays set, and drag events
    // resume with the next movement after unlocking. The drag target is tested with the engine's
    // equality, not by comparing pointers.
    if (!PointerEventRecord_IsMoving(record) || CursorLocked() || Object_op_Equality(record->m_DragTarget, nullptr))
        return;
    if (!record->m_IsDragging)
    {
        // The threshold is checked only until the drag starts; later movement of any size is
        // delivered. Returning here leaves the press and its click untouched, so a small slip
        // during a click does not cancel it.
        const float threshold = static_cast<float>(self->m_OwnerEventSystem->m_DragThresholdPixels);
        if (!PastDragThreshold(record->m_PressPoint, record->m_ScreenPoint, threshold, record->m_ApplyDragThreshold))
            return;
        // The handler runs before the flag is set, so it still sees m_IsDragging as false. The
        // first drag event follows in the same call.
        EventDispatch_DeliverTo(record->m_DragTarget, record, kIBeginDragReceiver);
        record->m_IsDragging = true;
    }
    // Dragging another object than the pressed one cancels the press and its click.
    if (record->m_PressTarget != record->m_DragTarget)
    {
        // Pointer-up is delivered while the record still describes the press; only then are the
        // click and both press targets cleared.
        EventDispatch_DeliverTo(record->m_PressTarget, record, kIPointerUpReceiver);
        record->m_ClickEligible = false;
        PointerEventRecord_set_pressTarget(record, nullptr);
        record->m_RawPressTarget = nullptr;
    }
    // The drag target is read from the record again, so a change made by an earlier handler in
    // this call takes effect here.
    EventDispatch_DeliverTo(record->m_DragTarget, record, kIDragReceiver);
}

bool IsPointerOverObject_Body(PointerModule* self, int32_t key)
{
    // Answers from the hover target last stored in the record, without a new raycast. Looking up
    // an unknown key creates nothing and gives false.
    VURDEL_RECEIVER(IsPointerOverObject_Body);
    PointerEventRecord_t* record = PointerInputModuleBase_PeekRecord(self, key);
    return record != nullptr && Object_op_Inequality(record->m_HoverTarget, nullptr);
}

bool FindOrCreateRecord_Body(PointerModule* self, int32_t key, PointerEventRecord_t** record, bool create)
{
    // Adapter for the managed signature, which puts the out record before the create flag; the
    // native function takes them the other way round.
    return PointerInputModuleBase_FindOrCreateRecord(self, key, create, record);
}

PointerEventRecord_t* ReadTouch_Body(PointerModule* self, Touch_t touch, bool* pressed, bool* released)
{
    // The managed signature passes the touch by value, the native one by reference, hence this
    // separate body.
    return PointerInputModuleBase_ReadTouch(self, touch, pressed, released);
}

VurdelString* PointerModule_ToString(PointerModule* self)
{
    VURDEL_METHOD_FRAME(PointerModule_ToString);
    // The name comes from the object's actual class, so a derived module prints its own.
    VurdelString* text = vurdel::ConcatStrings(ClassLiteral(PointerInputModuleBaseClass(), "ModuleLabel"), vurdel::NewString(vurdel_class_get_name(self->klass)));
    ForEachRecord(self->m_PointerRecords, [&](int32_t key, PointerEventRecord_t* record) {
        if (record == nullptr)
            return;
        // Fills {0} with the boxed key and {1} with the record's text. The left mouse record, key
        // -1, adds a line "Pointer -1:" followed by its description.
        VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 2);
        vurdel::ArraySetReference(args, 0, vurdel::Box(vurdel::Corlib().int32, &key));
        vurdel::ArraySetReference(args, 1, PointerEventRecord_ToString(record));
        text = vurdel::ConcatStrings(text, KestuString_Format(ClassLiteral(PointerInputModuleBaseClass(), "RecordText"), args));
    });
    return text;
}
}

VurdelClass* PointerInputModuleBaseClass() { return vurdel::ClassOf<PointerModule>(); }

void PointerInputModuleBase_ctor(PointerModule* self)
{
    VURDEL_METHOD_FRAME(PointerInputModuleBase_ctor);
    InputModuleBase_ctor(self);
    // The open generic type is looked up once; each construction then closes it over int and the
    // record class.
    static VurdelClass* dictionary = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
    VurdelClass* klass = UI::InflatedClass(dictionary, {vurdel::Corlib().int32, PointerEventRecordClass()});
    self->m_PointerRecords = static_cast<VurdelDictionary*>(vurdel::NewObject(klass));
    // Allocation alone leaves the dictionary unconstructed, so its parameterless constructor has
    // to run before the first lookup.
    vurdel::Invoke(vurdel::FindMethod(klass, ".ctor", 0), self->m_PointerRecords, nullptr);
    self->m_MouseButtons = NewPlain<MouseButtonSet_t>(vurdel::ClassOf<MouseButtonSet_t>());
    MouseButtonSet_ctor(self->m_MouseButtons);
}

// A press and release within one frame satisfies both this test and the next, so a very quick
// click is missed by neither.
bool MouseButtonFrame_WentDownThisFrame(MouseButtonFrame_t* self) { VURDEL_RECEIVER(MouseButtonFrame_WentDownThisFrame); return self->phase == kPressedNow || self->phase == kPressedAndReleasedNow; }
bool MouseButtonFrame_WentUpThisFrame(MouseButtonFrame_t* self) { VURDEL_RECEIVER(MouseButtonFrame_WentUpThisFrame); return self->phase == kReleasedNow || self->phase == kPressedAndReleasedNow; }

MouseButtonSlot_t* MouseButtonSet_SlotFor(MouseButtonSet_t* self, int32_t button)
{
    // A linear search is enough, as the mouse reading here uses only three buttons.
    for (int32_t i = 0; i < self->m_Slots->size; ++i)
    {
        MouseButtonSlot_t* slot = EventListAt<MouseButtonSlot_t*>(self->m_Slots, i);
        if (slot->button == button)
            return slot;
    }
    VURDEL_METHOD_FRAME(MouseButtonSet_SlotFor);
    auto* slot = NewPlain<MouseButtonSlot_t>(vurdel::ClassOf<MouseButtonSlot_t>());
    MouseButtonSlot_ctor(slot);
    slot->button = button;
    // The frame is attached before the slot joins the list, because AnySlot and SetFrame use it
    // without a null test.
    slot->frame = NewPlain<MouseButtonFrame_t>(vurdel::ClassOf<MouseButtonFrame_t>());
    vurdel::ListAdd(self->m_Slots, &slot);
    return slot;
}

void MouseButtonSet_SetFrame(MouseButtonSet_t* self, int32_t button, int32_t phase, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(MouseButtonSet_SetFrame);
    // The slot's frame object is reused and overwritten, not replaced, so references to it stay
    // current.
    MouseButtonFrame_t* frame = MouseButtonSet_SlotFor(self, button)->frame;
    frame->phase = phase;
    frame->record = record;
}

bool MouseButtonSet_AnyWentDown(MouseButtonSet_t* self) { VURDEL_RECEIVER(MouseButtonSet_AnyWentDown); return AnySlot<MouseButtonFrame_WentDownThisFrame>(self); }
bool MouseButtonSet_AnyWentUp(MouseButtonSet_t* self) { VURDEL_RECEIVER(MouseButtonSet_AnyWentUp); return AnySlot<MouseButtonFrame_WentUpThisFrame>(self); }

bool PointerInputModuleBase_FindOrCreateRecord(PointerModule* self, int32_t key, bool create, PointerEventRecord_t** record)
{
    // False has two meanings: the record was found, or it is missing and create was false. Callers
    // tell them apart by whether the record is null.
    if (MapTryGet(self->m_PointerRecords, key, record))
        return false;
    *record = nullptr;
    if (!create)
        return false;
    VURDEL_METHOD_FRAME(FindOrCreateRecord_Body);
    PointerEventRecord_t* made = PointerEventRecord_New(self->m_OwnerEventSystem);
    // DropRecord removes by this stored key, so it must stay equal to the key used in the map.
    made->m_PointerKey = key;
    // The failed lookup above ensures the key is absent; Dictionary.Add throws on a duplicate.
    MapAdd(self->m_PointerRecords, key, made);
    *record = made;
    return true;
}

PointerEventRecord_t* PointerInputModuleBase_PeekRecord(PointerModule* self, int32_t key)
{
    VURDEL_RECEIVER(PointerInputModuleBase_PeekRecord);
    PointerEventRecord_t* record = nullptr;
    PointerInputModuleBase_FindOrCreateRecord(self, key, false, &record);
    return record;
}

void PointerInputModuleBase_DropRecord(PointerModule* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(PointerInputModuleBase_DropRecord);
    // Removal goes by the record's key, not its identity, so whichever record is stored under that
    // key is dropped. A key that is not in the map is ignored.
    MapRemove(self->m_PointerRecords, static_cast<PointerEventRecord_t*>(vurdel::CheckNotNull(record))->m_PointerKey);
}

// Fingers share the map with the mouse, so a finger id must not fall on the mouse keys -1 to -3. A
// release does not remove the record; it stays until DropRecord or ResetAllPointers. A finger
// first seen in its ended phase reports both pressed and released.
PointerEventRecord_t* PointerInputModuleBase_ReadTouch(PointerModule* self, const Touch_t& touch, bool* pressed, bool* released)
{
    VURDEL_METHOD_FRAME(ReadTouch_Body);
    PointerEventRecord_t* record = nullptr;
    const bool created = PointerInputModuleBase_FindOrCreateRecord(self, touch.m_FingerId, true, &record);
    EventRecord_ClearConsumed(record);
    *pressed = created || touch.m_Phase == kTouchBegan;
    *released = touch.m_Phase == kTouchCancelled || touch.m_Phase == kTouchEnded;
    if (created)
        record->m_ScreenPoint = touch.m_Position;
    // A finger id can return while its old record still exists, so a press forces a zero delta.
    // With the old point at (20, 40), a touch beginning at (500, 80) gives (0, 0) and not (480,
    // 40).
    record->m_FrameDelta = *pressed ? Vector2_t{0.0f, 0.0f}
                                    : Vector2_t{touch.m_Position.x - record->m_ScreenPoint.x, touch.m_Position.y - record->m_ScreenPoint.y};
    record->m_ScreenPoint = touch.m_Position;
    record->m_PressedButton = kLeftButton;
    // Runs whatever the phase, so a released or cancelled touch also gets a fresh hit.
    RaycastUnder(self, record);
    return record;
}

MouseButtonSet_t* PointerInputModuleBase_ReadMouse(PointerModule* self, int32_t id)
{
    // The declared method is looked up once; the override is still chosen per object on each call.
    static const VurdelMethod* declared = PointerDeclared("ReadMouse", 1);
    return CallPointerSlot<MouseButtonSet_t*>(self, declared, id);
}

int32_t PointerInputModuleBase_PressPhaseOf(PointerModule* self, int32_t button)
{
    VURDEL_RECEIVER(PointerInputModuleBase_PressPhaseOf);
    InputSource_t* source = InputModuleBase_get_source(self);
    const bool down = InputSource_MouseButtonWentDown(source, button);
    const bool up = InputSource_MouseButtonWentUp(source, button);
    // The combined case is tested first, since testing down alone would hide the release.
    if (down && up)
        return kPressedAndReleasedNow;
    if (down)
        return kPressedNow;
    return up ? kReleasedNow : kUnchanged;
}

void PointerInputModuleBase_TrackMousePoint(PointerModule* self, Vector2_t& previous, Vector2_t& current)
{
    // Has to come first; after the next assignment the old point is gone and both would be equal.
    previous = current;
    current = InputSource_get_mousePoint(InputModuleBase_get_source(self));
}

void PointerInputModuleBase_CopyPointerState(PointerEventRecord_t* from, PointerEventRecord_t* to)
{
    vurdel::CheckNotNull(from);
    vurdel::CheckNotNull(to);
    // Only position, movement, scroll, raycast and hover are shared. Press, drag and click state
    // are left alone, so each mouse button keeps its own press and drag.
    to->m_ScreenPoint = from->m_ScreenPoint;
    to->m_FrameDelta = from->m_FrameDelta;
    to->m_ScrollAmount = from->m_ScrollAmount;
    to->m_PointerCurrentRaycast = from->m_PointerCurrentRaycast;
    to->m_HoverTarget = from->m_HoverTarget;
}

void PointerInputModuleBase_HandlePointerMove(PointerModule* self, PointerEventRecord_t* record)
{
    static const VurdelMethod* declared = PointerDeclared("HandlePointerMove", 1);
    CallPointerSlot<void>(self, declared, record);
}

void PointerInputModuleBase_HandlePointerDrag(PointerModule* self, PointerEventRecord_t* record)
{
    static const VurdelMethod* declared = PointerDeclared("HandlePointerDrag", 1);
    CallPointerSlot<void>(self, declared, record);
}

void PointerInputModuleBase_ResetAllPointers(PointerModule* self)
{
    VURDEL_METHOD_FRAME(PointerInputModuleBase_ResetAllPointers);
    BasicEventRecord_t* basic = InputModuleBase_PrepareBasicRecord(self);
    // The hover has to be ended before the map is cleared, because the records hold what each
    // pointer was over.
    ForEachRecord(self->m_PointerRecords, [&](int32_t, PointerEventRecord_t* record) {
        if (record != nullptr)
            InputModuleBase_UpdateHover(self, record, nullptr);
    });
    // With the records gone, a finger still on the screen is new to the next ReadTouch and is
    // reported as pressed again.
    MapClear(self->m_PointerRecords);
    // Without a live owner there is no selection to clear, and only the hover and the records are
    // reset.
    if (EventSystem_t* owner = InputModuleBase_LiveOwner(self))
        EventSystem_Select(owner, nullptr, basic);
}

void PointerInputModuleBase_DeselectIfElsewhere(PointerModule* self, GameObject_t* pressed, BasicEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(PointerInputModuleBase_DeselectIfElsewhere);
    vurdel::Ref<EventSystem_t> owner = self->m_OwnerEventSystem;
    // Compares the object that would receive the selection, not the pressed object itself, so
    // pressing a part of the selected object can keep it selected. This only clears; selecting the
    // new object is left to the caller.
    if (Object_op_Inequality(EventDispatch_FindReceiverObject(pressed, kISelectReceiver), owner->m_SelectedObject))
        EventSystem_Select(owner, nullptr, record);
}

// Each string declares a managed member and is paired with the native field or function beside it.
// The phase is an enum on the managed side and a plain int32_t here.
VURDEL_CLASS(MouseButtonFrame_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.MouseButtonFrame")
{
    VURDEL_FIELD("public PointerPressPhase phase", phase);
    VURDEL_FIELD("public PointerEventRecord record", record);
    VURDEL_METHOD("public .ctor()", MouseButtonFrame_ctor);
    VURDEL_METHOD("public bool WentDownThisFrame()", MouseButtonFrame_WentDownThisFrame);
    VURDEL_METHOD("public bool WentUpThisFrame()", MouseButtonFrame_WentUpThisFrame);
}

VURDEL_CLASS(MouseButtonSlot_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.MouseButtonSlot")
{
    VURDEL_FIELD("public PointerButton button", button);
    VURDEL_FIELD("public MouseButtonFrame frame", frame);
    VURDEL_METHOD("public .ctor()", MouseButtonSlot_ctor);
}

VURDEL_CLASS(MouseButtonSet_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.MouseButtonSet")
{
    // Readonly on the managed side: the constructor sets the list once, and afterwards only its
    // contents grow.
    VURDEL_FIELD("private readonly List<MouseButtonSlot> m_Slots", m_Slots);
    VURDEL_METHOD("public .ctor()", MouseButtonSet_ctor);
    VURDEL_METHOD("public MouseButtonSlot SlotFor(PointerButton button)", MouseButtonSet_SlotFor);
    VURDEL_METHOD("public void SetFrame(PointerButton button, PointerPressPhase phase, PointerEventRecord record)", MouseButtonSet_SetFrame);
    VURDEL_METHOD("public bool AnyWentDown()", MouseButtonSet_AnyWentDown);
    VURDEL_METHOD("public bool AnyWentUp()", MouseButtonSet_AnyWentUp);
}

VURDEL_CLASS(PointerInputModuleBase_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.EventSystems.PointerInputModuleBase : InputModuleBase")
{
    // These three repeat the header's kMouseKey constants for managed code, so both places must
    // change together.
    VURDEL_CONSTANT("public const int MouseKeyLeft = -1");
    VURDEL_CONSTANT("public const int MouseKeyRight = -2");
    VURDEL_CONSTANT("public const int MouseKeyMiddle = -3");
    // ToString fetches both texts by constant name, so renaming one means changing the lookup as
    // well.
    VURDEL_CONSTANT("private const string ModuleLabel = \"Input module: \"");
    VURDEL_CONSTANT("private const string RecordText = \"\\nPointer {0}:\\n{1}\"");
    VURDEL_FIELD("protected Dictionary<int, PointerEventRecord> m_PointerRecords", m_PointerRecords);
    VURDEL_FIELD("private readonly MouseButtonSet m_MouseButtons", m_MouseButtons);
    VURDEL_METHOD("protected .ctor()", PointerInputModuleBase_ctor);
    // Virtual members are bound to the _Body functions. Binding the dispatching functions instead
    // would make them look up and call themselves without end.
    VURDEL_METHOD("protected virtual MouseButtonSet ReadMouse()", ReadMouseDefault_Body);
    VURDEL_METHOD("protected virtual MouseButtonSet ReadMouse(int id)", ReadMouse_Body);
    VURDEL_METHOD("protected virtual void HandlePointerMove(PointerEventRecord record)", HandlePointerMove_Body);
    VURDEL_METHOD("protected virtual void HandlePointerDrag(PointerEventRecord record)", HandlePointerDrag_Body);
    VURDEL_METHOD("public override bool IsPointerOverObject(int pointerKey)", IsPointerOverObject_Body);
    VURDEL_METHOD("protected bool FindOrCreateRecord(int key, out PointerEventRecord record, bool create)", FindOrCreateRecord_Body);
    VURDEL_METHOD("protected PointerEventRecord PeekRecord(int key)", PointerInputModuleBase_PeekRecord);
    VURDEL_METHOD("protected void DropRecord(PointerEventRecord record)", PointerInputModuleBase_DropRecord);
    VURDEL_METHOD("protected PointerEventRecord ReadTouch(Touch touch, out bool pressed, out bool released)", ReadTouch_Body);
    VURDEL_METHOD("protected PointerPressPhase PressPhaseOf(int button)", PointerInputModuleBase_PressPhaseOf);
    VURDEL_METHOD("protected static void CopyPointerState(PointerEventRecord from, PointerEventRecord to)", PointerInputModuleBase_CopyPointerState);
    // Managed code gets the same native check that HandlePointerDrag uses, so both agree on when a
    // drag begins.
    VURDEL_METHOD("protected static bool PastDragThreshold(Vector2 pressPoint, Vector2 point, float thresholdPixels, bool apply)", PastDragThreshold);
    VURDEL_METHOD("protected void ResetAllPointers()", PointerInputModuleBase_ResetAllPointers);
    VURDEL_METHOD("protected void DeselectIfElsewhere(GameObject pressed, BasicEventRecord record)", PointerInputModuleBase_DeselectIfElsewhere);
    VURDEL_METHOD("public override string ToString()", PointerModule_ToString);
}
}
