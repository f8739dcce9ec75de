/*
 * Gives scripts an event object whose state lives in a native record, reached through internal
 * calls. Event_Internal_MakeMasterEventCurrent publishes one reused object as the current event
 * and hands its record to the native side; GUI code then fetches that object and queries it
 * through the getters. Hashing, equality and text are worked out here by first sorting the event
 * into key, mouse or other, so all three depend on the same two type tests. The declarations at
 * the end tie the functions, fields and text constants to their managed signatures, and the
 * formatting code finds its constants there by name.
 */
#include "Scripts/Engine/IMGUI/GUIEvent.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/IMGUI/IMGUIScriptSupport.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
// The native side finds the record in the first field.
static_assert(offsetof(Event_t, m_NativeEvent) == sizeof(VurdelObject));

namespace
{
// The one modifier bit that equality ignores.
constexpr int32_t kEqualityIgnoredModifier = 32;
// Multiplier applied to the key code or position hash before the modifier bits are ORed in;
// Event_GetHashCode shows the arithmetic.
constexpr int32_t kEventHashPrime = 37;

void Event_Init(Event_t* self, int32_t displayIndex)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::Init(System.Int32)")(self, displayIndex);
}
void Event_Cleanup(Event_t* self) { KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::Cleanup()")(self); }
void Event_Internal_GetMousePosition(Event_t* self, Vector2_t* value)
{
    // The cast relies on Vector2_t and Vector2f having the same layout. The native side writes
    // through this pointer, so a change to either struct would corrupt the caller's value.
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::Internal_GetMousePosition(KestuEngine.Vector2&)")(self, reinterpret_cast<Vector2f*>(value));
}
void Event_set_displayIndex(Event_t* self, int32_t value)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::set_displayIndex(System.Int32)")(self, value);
}
// Takes the raw record pointer rather than an Event_t, so the caller reads m_NativeEvent itself.
void Event_Internal_SetNativeEvent(void* nativeEvent)
{
    KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(nativeEvent);
}

// The object's own finaliser does nothing, so an exception from Cleanup
// leaves nothing else to run first. Runs on the finaliser thread.
void Event_Finalize(Event_t* self) { Event_Cleanup(self); }

// Tests a type value already read, so the caller decides when the native record is queried.
bool IsKeyType(int32_t type) { return type == kGUIEventKeyDown || type == kGUIEventKeyUp; }
bool IsMouseType(int32_t type)
{
    // The range test covers the four contiguous values 0 to 3, from MouseDown to MouseDrag. The
    // other three, 16, 20 and 21, lie apart and are tested singly. ScrollWheel (6) and the
    // drag-and-drop types are not counted as mouse events, so they compare, hash and print as
    // "other".
    return (type >= kGUIEventMouseDown && type <= kGUIEventMouseDrag) || type == kGUIEventContextClick || type == kGUIEventMouseEnterWindow ||
           type == kGUIEventMouseLeaveWindow;
}

// Boxing with the enum's class instead of Int32 is what makes the text show a name: 4 prints as
// KeyDown.
VurdelObject* BoxedEventType(int32_t type) { return vurdel::Box(EngineTypeClass("EventType"), &type); }
// As a flags enum, a combined value prints as a list of names: 3 gives "Shift, Control".
VurdelObject* BoxedModifiers(int32_t modifiers) { return vurdel::Box(EngineTypeClass("EventModifiers"), &modifiers); }
VurdelObject* BoxedInt(int32_t value) { return vurdel::Box(vurdel::Corlib().int32, &value); }

VurdelString* FormatEventText(const char* constantName, std::initializer_list<VurdelObject*> values)
{
    // The format call takes an object array, so value types have to be boxed by the caller. The
    // position in the list is the placeholder number: the first value fills {0}.
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, static_cast<intptr_t>(values.size()));
    intptr_t i = 0;
    for (VurdelObject* value : values)
        vurdel::ArraySetReference(args, i++, value);
    // constantName is the name of a constant declared in the Event_t class block below, not the
    // format text itself. Renaming one there means changing the string passed here.
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<Event_t>(), constantName), args);
}

// String.Concat of the parts' texts, in order.
VurdelString* ConcatTexts(std::initializer_list<VurdelObject*> parts)
{
    VurdelString* text = nullptr;
    // A null part is handed on as null, because ToString cannot be called on it. No separators are
    // added, which is why the label constants carry their own commas and spaces.
    for (VurdelObject* part : parts)
        text = vurdel::ConcatStrings(text, part != nullptr ? vurdel::ObjectToString(part) : nullptr);
    return text;
}
}

void Event_ctor(Event_t* self)
{
    VURDEL_METHOD_FRAME(Event_ctor);
    Event_Init(self, 0);
}
void Event_ctorDisplay(Event_t* self, int32_t displayIndex)
{
    VURDEL_METHOD_FRAME(Event_ctorDisplay);
    Event_Init(self, displayIndex);
}

// The result is null until Event_Internal_MakeMasterEventCurrent has run once; the callers in
// GUIFrame.cpp pass it through CheckNotNull before use.
Event_t* Event_get_current() { return StaticsOf<Event_t>().s_Current; }

void Event_Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    VURDEL_METHOD_FRAME(Event_Internal_MakeMasterEventCurrent);
    Event_t::Statics& statics = StaticsOf<Event_t>();
    // The master event is created on first use and then kept for later calls, so scripts that hold
    // on to the current event see the same object again with new contents.
    if (statics.s_MasterEvent == nullptr)
    {
        Event_t* master = static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>()));
        Event_ctorDisplay(master, displayIndex);
        // Stored only after the constructor has returned, so if construction throws, the static
        // stays null and the next call tries again.
        statics.s_MasterEvent = master;
    }
    // The reused object may still carry the display of an earlier call, so the index is set each
    // time, not just at creation.
    Event_set_displayIndex(statics.s_MasterEvent, displayIndex);
    statics.s_Current = statics.s_MasterEvent;
    Event_Internal_SetNativeEvent(statics.s_MasterEvent->m_NativeEvent);
}

int32_t Event_get_rawType(Event_t* self) { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::get_rawType()")(self); }
int32_t Event_get_type(Event_t* self) { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::get_type()")(self); }
Vector2_t Event_get_mousePosition(Event_t* self)
{
    VURDEL_METHOD_FRAME(Event_get_mousePosition);
    // Zeroed first because the native call delivers the position through an out parameter rather
    // than a return value.
    Vector2_t value{};
    Event_Internal_GetMousePosition(self, &value);
    return value;
}
int32_t Event_get_modifiers(Event_t* self) { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::get_modifiers()")(self); }
char16_t Event_get_character(Event_t* self)
{
    return static_cast<char16_t>(KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::get_character()")(self));
}
int32_t Event_get_keyCode(Event_t* self) { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::get_keyCode()")(self); }
VurdelString* Event_get_commandName(Event_t* self)
{
    return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::get_commandName()")(self);
}
bool Event_get_isKey(Event_t* self)
{
    VURDEL_METHOD_FRAME(Event_get_isKey);
    return IsKeyType(Event_get_type(self));
}
bool Event_get_isMouse(Event_t* self)
{
    VURDEL_METHOD_FRAME(Event_get_isMouse);
    return IsMouseType(Event_get_type(self));
}
bool Event_PopEvent(Event_t* outEvent) { return KESTU_ICALL(IMGUIEventsInternalCalls, "KestuEngine.Event::PopEvent(KestuEngine.Event)")(outEvent); }

int32_t Event_GetHashCode(Event_t* self)
{
    VURDEL_METHOD_FRAME(Event_GetHashCode);
    // Starting value for events that are neither key nor mouse. They hash to 37 ORed with their
    // modifiers, whatever their type.
    int32_t hash = 1;
    if (Event_get_isKey(self))
        hash = static_cast<uint16_t>(Event_get_keyCode(self));
    if (Event_get_isMouse(self))
    {
        Vector2_t position = Event_get_mousePosition(self);
        // Hashes the position through a pointer to the local copy, since Vector2_GetHashCode takes
        // its value by address.
        hash = Vector2_GetHashCode(&position);
    }
    // The multiplication is done unsigned because signed overflow is undefined in C++, while
    // unsigned wraps. For key code 97 with Control (2), 97 * 37 is 3589, and 3589 | 2 gives 3591.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * kEventHashPrime) | Event_get_modifiers(self);
}

bool Event_Equals(Event_t* self, VurdelObject* obj)
{
    VURDEL_METHOD_FRAME(Event_Equals);
    if (obj == nullptr)
        return false;
    // Identity is settled before the type rules. A Repaint event therefore equals itself, although
    // two separate Repaint events end at the final return and compare unequal.
    if (obj == self)
        return true;
    // Requires the very same class, which also makes the static_cast below valid.
    if (obj->klass != self->klass)
        return false;
    Event_t* other = static_cast<Event_t*>(obj);
    if (Event_get_type(self) != Event_get_type(other))
        return false;
    // XOR leaves the bits that differ, and the mask then drops bit 32. Modifiers 33 and 1 differ
    // by 32 and count as equal; 3 and 1 differ by 2 and do not.
    if (((Event_get_modifiers(self) ^ Event_get_modifiers(other)) & ~kEqualityIgnoredModifier) != 0)
        return false;
    // The types already match, so classifying self classifies other as well. For key events the
    // character plays no part in the comparison.
    if (Event_get_isKey(self))
        return Event_get_keyCode(self) == Event_get_keyCode(other);
    if (Event_get_isMouse(self))
        return Vector2_op_Equality(Event_get_mousePosition(self), Event_get_mousePosition(other));
    return false;
}

VurdelString* Event_ToString(Event_t* self)
{
    VURDEL_METHOD_FRAME(Event_ToString);
    VurdelClass* klass = vurdel::ClassOf<Event_t>();
    if (Event_get_isKey(self))
    {
        const int32_t character = Event_get_character(self);
        // Key events without a character use the shorter format, for example "Event KeyDown,
        // modifiers None, key code 97".
        if (character == 0)
            return FormatEventText("KeyFormatText",
                                   {BoxedEventType(Event_get_type(self)), BoxedModifiers(Event_get_modifiers(self)), BoxedInt(Event_get_keyCode(self))});
        // The character is boxed as an integer, so its numeric code is printed: the letter a gives
        // "Event KeyDown, character 97, modifiers None, key code 97".
        return ConcatTexts({ClassLiteral(klass, "EventLabel"), BoxedEventType(Event_get_type(self)), ClassLiteral(klass, "CharacterLabel"),
                            BoxedInt(character), ClassLiteral(klass, "ModifiersLabel"), BoxedModifiers(Event_get_modifiers(self)),
                            ClassLiteral(klass, "KeyCodeLabel"), BoxedInt(Event_get_keyCode(self))});
    }
    if (Event_get_isMouse(self))
    {
        Vector2_t position = Event_get_mousePosition(self);
        return FormatEventText("MouseFormatText", {BoxedEventType(Event_get_type(self)), vurdel::Box(vurdel::ClassOf<Vector2_t>(), &position),
                                                   BoxedModifiers(Event_get_modifiers(self))});
    }
    const int32_t type = Event_get_type(self);
    // The command name is read just for these two types, giving for example "Event
    // ValidateCommand, command Copy".
    if (type == kGUIEventValidateCommand || type == kGUIEventExecuteCommand)
        return FormatEventText("CommandFormatText", {BoxedEventType(type), Event_get_commandName(self)});
    // Remaining types print as their bare enum name, such as "Repaint".
    return vurdel::ObjectToString(BoxedEventType(Event_get_type(self)));
}

// The values must agree with GUIEventTypeValue in the header, which lists just those the native
// code names. Types such as ScrollWheel (6) and Used (12) exist here alone.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.EventType { MouseDown = 0, MouseUp = 1, MouseMove = 2, MouseDrag = 3, KeyDown = 4, "
                               "KeyUp = 5, ScrollWheel = 6, Repaint = 7, Layout = 8, DragUpdated = 9, DragPerform = 10, Ignore = 11, Used = 12, "
                               "ValidateCommand = 13, ExecuteCommand = 14, DragExited = 15, ContextClick = 16, MouseEnterWindow = 20, "
                               "MouseLeaveWindow = 21 }")
{
}
// The values are single bits, so they can be combined and masked. CapsLock is the bit that
// Event_Equals leaves out, so its value has to stay equal to kEqualityIgnoredModifier.
VURDEL_TYPE("KestuEngine.dll", "[Flags] public enum KestuEngine.EventModifiers { None = 0, Shift = 1, Control = 2, Alt = 4, Command = 8, "
                               "Numeric = 16, CapsLock = 32, FunctionKey = 64 }")
{
}

VURDEL_CLASS(Event_t, "KestuEngine.dll", "public sealed class KestuEngine.Event")
{
    // The placeholders follow the argument order in Event_ToString; reordering one side alone
    // would swap the printed values.
    VURDEL_CONSTANT("private const string KeyFormatText = \"Event {0}, modifiers {1}, key code {2}\"");
    VURDEL_CONSTANT("private const string MouseFormatText = \"Event {0} at {1}, modifiers {2}\"");
    VURDEL_CONSTANT("private const string CommandFormatText = \"Event {0}, command {1}\"");
    VURDEL_CONSTANT("private const string EventLabel = \"Event \"");
    VURDEL_CONSTANT("private const string CharacterLabel = \", character \"");
    VURDEL_CONSTANT("private const string ModifiersLabel = \", modifiers \"");
    VURDEL_CONSTANT("private const string KeyCodeLabel = \", key code \"");
    // Has to stay the first instance field, as the static_assert at the top demands.
    VURDEL_FIELD("internal IntPtr m_NativeEvent", m_NativeEvent);
    VURDEL_STATIC_FIELD("private static Event s_Current", s_Current);
    VURDEL_STATIC_FIELD("private static Event s_MasterEvent", s_MasterEvent);
    VURDEL_METHOD("public .ctor()", Event_ctor);
    VURDEL_METHOD("public .ctor(int displayIndex)", Event_ctorDisplay);
    VURDEL_METHOD("protected override void Finalize()", Event_Finalize);
    VURDEL_METHOD("private void Init(int displayIndex)", Event_Init);
    VURDEL_METHOD("private void Cleanup()", Event_Cleanup);
    VURDEL_METHOD("public static Event get_current()", Event_get_current);
    VURDEL_METHOD("private static void Internal_MakeMasterEventCurrent(int displayIndex)", Event_Internal_MakeMasterEventCurrent);
    VURDEL_METHOD("public EventType get_rawType()", Event_get_rawType);
    VURDEL_METHOD("public EventType get_type()", Event_get_type);
    VURDEL_METHOD("public Vector2 get_mousePosition()", Event_get_mousePosition);
    VURDEL_METHOD("private void Internal_GetMousePosition(out Vector2 value)", Event_Internal_GetMousePosition);
    VURDEL_METHOD("public EventModifiers get_modifiers()", Event_get_modifiers);
    VURDEL_METHOD("public char get_character()", Event_get_character);
    VURDEL_METHOD("public string get_commandName()", Event_get_commandName);
    VURDEL_METHOD("public int get_keyCode()", Event_get_keyCode);
    VURDEL_METHOD("public void set_displayIndex(int value)", Event_set_displayIndex);
    VURDEL_METHOD("private static void Internal_SetNativeEvent(IntPtr ptr)", Event_Internal_SetNativeEvent);
    VURDEL_METHOD("public static bool PopEvent(Event outEvent)", Event_PopEvent);
    VURDEL_METHOD("public bool get_isKey()", Event_get_isKey);
    VURDEL_METHOD("public bool get_isMouse()", Event_get_isMouse);
    VURDEL_METHOD("public override int GetHashCode()", Event_GetHashCode);
    VURDEL_METHOD("public override bool Equals(object obj)", Event_Equals);
    VURDEL_METHOD("public override string ToString()", Event_ToString);
}
}
