/*
 * Passes script calls for keys, axes, buttons, touches, text composition and the on-screen
 * keyboard on to native internal calls, each named by its full signature text, and declares the
 * script types and methods that lead here. A getter that returns a struct works in two steps: it
 * zeroes a local and hands its address to an INTERNAL function, whose native call fills it. No
 * input state is kept here. A keyboard object goes through Open, the constructor and the native
 * helper, and ends in Finalize, which calls Destroy; the shorter Open forms fill in the missing
 * arguments and use the full one.
 */
#include "Scripts/Engine/Input.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Input/Touch/KestuTouch.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/NativeValueViews.h"

namespace KestuEngine
{
// Input_INTERNAL_CALL_GetTouch casts a Touch_t pointer to a Touch pointer, so both records need
// the same layout. The size, one offset in the middle (36 for the phase) and the last one (64 for
// the azimuth angle) are compared, and a field added or removed on one side alone stops the build.
static_assert(sizeof(Touch_t) == sizeof(Touch) && offsetof(Touch_t, m_Phase) == offsetof(Touch, phase) &&
                  offsetof(Touch_t, m_AzimuthAngle) == offsetof(Touch, azimuthAngle),
              "scripts copy the engine's touch record");
// The constructor helper casts this record in the same way. The size alone is compared here, so
// the order of the five fields has to be kept equal by hand.
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments_t) == sizeof(TouchScreenKeyboardArguments));

namespace
{
// The text names the native function together with its parameter types, and has to match the name
// it is registered under. The result comes back through the pointer, so the caller provides the
// storage.
void Input_INTERNAL_get_mousePosition(Vector3_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::INTERNAL_get_mousePosition(KestuEngine.Vector3&)")(Out(value));
}
void Input_INTERNAL_get_mouseScrollDelta(Vector2_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::INTERNAL_get_mouseScrollDelta(KestuEngine.Vector2&)")(Out(value));
}
void Input_INTERNAL_get_acceleration(Vector3_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::INTERNAL_get_acceleration(KestuEngine.Vector3&)")(Out(value));
}
// The index goes to the native side as it is, with no range check here. The cast lets the native
// call write straight into the script's record and relies on the layout assertion above.
void Input_INTERNAL_CALL_GetTouch(int32_t index, Touch_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,KestuEngine.Touch&)")(
        index, reinterpret_cast<Touch*>(value));
}
void Input_INTERNAL_get_compositionCursorPos(Vector2_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::INTERNAL_get_compositionCursorPos(KestuEngine.Vector2&)")(Out(value));
}
// Takes an address as the getter does, but the vector is input here: it is wrapped with In instead
// of Out and declared to scripts as ref, not out.
void Input_INTERNAL_set_compositionCursorPos(Vector2_t* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::INTERNAL_set_compositionCursorPos(KestuEngine.Vector2&)")(In(value));
}
// The native lookup behind Input_GetKey, kept as a function of its own because scripts see
// GetKeyString as a separate private method. The name is passed on without a null check here.
bool Input_GetKeyString(VurdelString* name)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetKeyString(System.String)")(name);
}
bool Input_GetKeyDownString(VurdelString* name)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetKeyDownString(System.String)")(name);
}

// These take a pointer because an instance method of a value type receives the address of the
// struct, not a copy of it.
int32_t Touch_get_fingerId(Touch_t* self) { return self->m_FingerId; }
Vector2_t Touch_get_position(Touch_t* self) { return self->m_Position; }
int32_t Touch_get_phase(Touch_t* self) { return self->m_Phase; }
int32_t Touch_get_type(Touch_t* self) { return self->m_Type; }

// Hands the keyboard object itself to the native side along with the texts, since the call has no
// return value and its result is stored in the object. The argument record is read through a
// pointer to the native type, which the size assertion above makes possible.
void TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_t* self,
                                                                      TouchScreenKeyboard_InternalConstructorHelperArguments_t* arguments,
                                                                      VurdelString* text, VurdelString* textPlaceholder)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls,
                "KestuEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
                "KestuEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")(
        self, reinterpret_cast<const TouchScreenKeyboardArguments*>(arguments), text, textPlaceholder);
}
// Reached through Finalize and declared to scripts as a private method, so script code outside the
// class has no direct way to release the keyboard.
void TouchScreenKeyboard_Destroy(TouchScreenKeyboard_t* self)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::Destroy()")(self);
}
// Takes no keyboard object, in line with the static declaration below; the two results come back
// through the pointers.
void TouchScreenKeyboard_GetSelectionInternal(int32_t* start, int32_t* length)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)")(start, length);
}
}

bool Input_GetKey(VurdelString* name) { return Input_GetKeyString(name); }
bool Input_GetKeyDown(VurdelString* name) { return Input_GetKeyDownString(name); }
float Input_GetAxis(VurdelString* axisName) { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetAxis(System.String)")(axisName); }
// Differs from Input_GetAxis in nothing but the internal call it names; any difference between the
// two values arises on the native side.
float Input_GetAxisRaw(VurdelString* axisName)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetAxisRaw(System.String)")(axisName);
}
bool Input_GetButton(VurdelString* buttonName)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetButton(System.String)")(buttonName);
}
bool Input_GetButtonDown(VurdelString* buttonName)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetButtonDown(System.String)")(buttonName);
}
bool Input_GetButtonUp(VurdelString* buttonName)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetButtonUp(System.String)")(buttonName);
}
// SendMouseEvents_SendEvents asks for button 0 here and in Input_GetMouseButtonDown once per
// channel, so three times in a pass. The button number is not checked here.
bool Input_GetMouseButton(int32_t button)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetMouseButton(System.Int32)")(button);
}
bool Input_GetMouseButtonDown(int32_t button)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetMouseButtonDown(System.Int32)")(button);
}
bool Input_GetMouseButtonUp(int32_t button)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::GetMouseButtonUp(System.Int32)")(button);
}
// The local starts at zero, so the result is (0, 0, 0) rather than random memory if the native
// call writes nothing. The other struct getters follow the same pattern.
Vector3_t Input_get_mousePosition()
{
    Vector3_t value{};
    Input_INTERNAL_get_mousePosition(&value);
    return value;
}
Vector2_t Input_get_mouseScrollDelta()
{
    Vector2_t value{};
    Input_INTERNAL_get_mouseScrollDelta(&value);
    return value;
}
bool Input_get_mousePresent() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::get_mousePresent()")(); }
Vector3_t Input_get_acceleration()
{
    Vector3_t value{};
    Input_INTERNAL_get_acceleration(&value);
    return value;
}
int32_t Input_get_touchCount() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::get_touchCount()")(); }
bool Input_get_touchSupported() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::get_touchSupported()")(); }
// Returns the record by value, so the caller's copy does not follow later changes of the touch.
Touch_t Input_GetTouch(int32_t index)
{
    Touch_t value{};
    Input_INTERNAL_CALL_GetTouch(index, &value);
    return value;
}
// Builds the array from one native count and one native read per touch: two touches cost one count
// call and two GetTouch calls. With no touches the result is an array of length 0, not null. As
// each read allocates, a loop should fetch the array once and keep it.
VurdelArray* Input_get_touches()
{
    // The count is read once and used for both the length and the loop, so the writes can't run
    // past the end of the array.
    const int32_t count = Input_get_touchCount();
    VurdelArray* touches = vurdel::NewArray(vurdel::ClassOf<Touch_t>(), count);
    // Entry i is the touch with index i, so positions in the array agree with the argument of
    // Input_GetTouch. The index is not the finger id, which is a field of the record.
    for (int32_t i = 0; i < count; ++i)
        vurdel::ArrayAt<Touch_t>(touches, i) = Input_GetTouch(i);
    return touches;
}
int32_t Input_get_imeCompositionMode() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::get_imeCompositionMode()")(); }
// The mode travels as a plain int32_t, although scripts see the enum IMECompositionMode (0, 1 or
// 2). Other numbers are not refused here.
void Input_set_imeCompositionMode(int32_t value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::set_imeCompositionMode(KestuEngine.IMECompositionMode)")(value);
}
VurdelString* Input_get_compositionString()
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Input::get_compositionString()")();
}
// Where the composition cursor was placed, read back from the native side; nothing is cached from
// the setter.
Vector2_t Input_get_compositionCursorPos()
{
    Vector2_t value{};
    Input_INTERNAL_get_compositionCursorPos(&value);
    return value;
}
// The parameter is already a copy, so its address can be passed on without exposing the caller's
// vector.
void Input_set_compositionCursorPos(Vector2_t value) { Input_INTERNAL_set_compositionCursorPos(&value); }

// Fills an object that has been allocated already; it doesn't create one. Scripts reach it as the
// .ctor, and TouchScreenKeyboard_Open calls it directly after the allocation.
void TouchScreenKeyboard_ctor(TouchScreenKeyboard_t* self, VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                              bool alert, VurdelString* textPlaceholder)
{
    // The initialisers go by position, so they must stay in the order of the struct's fields. Each
    // bool becomes a whole 32-bit 1 or 0, as the record has no bool fields: type 0 with
    // autocorrection and secure set gives 0, 1, 0, 1, 0.
    TouchScreenKeyboard_InternalConstructorHelperArguments_t arguments{static_cast<uint32_t>(keyboardType), autocorrection ? 1u : 0u, multiline ? 1u : 0u,
                                                                      secure ? 1u : 0u, alert ? 1u : 0u};
    // The record lives on this stack frame and is gone after the call, whereas the two texts are
    // passed separately as string objects.
    TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(self, &arguments, text, textPlaceholder);
}
// System.Object's own finaliser does nothing, so the base call after Destroy
// is left out.
void TouchScreenKeyboard_Finalize(TouchScreenKeyboard_t* self) { TouchScreenKeyboard_Destroy(self); }
// The full form, to which the two shorter ones lead. Allocation and construction are separate
// steps: NewObject is given just the class, so the constructor has to be called by hand before the
// object is handed out.
TouchScreenKeyboard_t* TouchScreenKeyboard_Open(VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                                VurdelString* textPlaceholder)
{
    auto* keyboard = static_cast<TouchScreenKeyboard_t*>(vurdel::NewObject(vurdel::ClassOf<TouchScreenKeyboard_t>()));
    TouchScreenKeyboard_ctor(keyboard, text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}
// The form without alert and placeholder: alert is off and a new string is made for the
// placeholder, so the full form receives a string object rather than null.
TouchScreenKeyboard_t* TouchScreenKeyboard_OpenNoPlaceholder(VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure)
{
    return TouchScreenKeyboard_Open(text, keyboardType, autocorrection, multiline, secure, false, vurdel::NewString(""));
}
// Leaves out secure as well, which is off then. It goes to the full form directly, not through the
// five-argument one.
TouchScreenKeyboard_t* TouchScreenKeyboard_OpenPlain(VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline)
{
    return TouchScreenKeyboard_Open(text, keyboardType, autocorrection, multiline, false, false, vurdel::NewString(""));
}
// The numbers are Application.platform values. Whatever is not listed counts as having no
// keyboard, so 11 gives true and 12 gives false, and a further platform needs a case of its own
// here.
bool TouchScreenKeyboard_SupportsPlatform(int32_t platform)
{
    switch (platform)
    {
    case 8:
    case 11:
    case 23:
    case 26:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}
// Asks for the platform at each call and leaves the decision to the switch above. It tells about
// the platform alone; no keyboard object is needed or opened.
bool TouchScreenKeyboard_get_isSupported()
{
    return TouchScreenKeyboard_SupportsPlatform(KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Application::get_platform()")());
}
// Reads the text from the native side at each call; the script object holds no copy of it. As in
// the other instance methods here, self is passed on without a null check.
VurdelString* TouchScreenKeyboard_get_text(TouchScreenKeyboard_t* self)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::get_text()")(self);
}
void TouchScreenKeyboard_set_text(TouchScreenKeyboard_t* self, VurdelString* value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::set_text(System.String)")(self, value);
}
// Takes no object, unlike the text and active setters: the setting is not tied to a single
// keyboard and can be made before one is opened.
void TouchScreenKeyboard_set_hideInput(bool value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(value);
}
bool TouchScreenKeyboard_get_active(TouchScreenKeyboard_t* self)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::get_active()")(self);
}
// Changes the native state only. The object stays valid, and its native keyboard is released by
// the finaliser, not by setting this to false.
void TouchScreenKeyboard_set_active(TouchScreenKeyboard_t* self, bool value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::set_active(System.Boolean)")(self, value);
}
// Done and wasCanceled are two separate native queries, and neither is derived from the other
// here.
bool TouchScreenKeyboard_get_done(TouchScreenKeyboard_t* self)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::get_done()")(self);
}
bool TouchScreenKeyboard_get_wasCanceled(TouchScreenKeyboard_t* self)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::get_wasCanceled()")(self);
}
// One platform keyboard serves every object: the answer is the platform's.
bool TouchScreenKeyboard_get_canGetSelection(TouchScreenKeyboard_t*)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.TouchScreenKeyboard::get_canGetSelection()")();
}
// The object is ignored, as in get_canGetSelection. Both numbers start at 0, so the range is empty
// if the native call writes nothing. The method doesn't ask get_canGetSelection itself; that is
// left to the caller.
IntRange_t TouchScreenKeyboard_get_selection(TouchScreenKeyboard_t*)
{
    int32_t start = 0;
    int32_t length = 0;
    TouchScreenKeyboard_GetSelectionInternal(&start, &length);
    return IntRange_t{start, length};
}

// The two enums have no C++ type, hence the empty bodies. Functions in this file carry their
// values as int32_t, while the declared signatures use the enum names.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.IMECompositionMode { Auto = 0, On = 1, Off = 2 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.TouchScreenKeyboardType { Default = 0 }") {}

// Ties the script's field names to the members of Touch_t. Scripts get accessors for four of the
// fields; the remaining ones are declared as private fields without an accessor here.
VURDEL_CLASS(Touch_t, "KestuEngine.dll", "public struct KestuEngine.Touch")
{
    VURDEL_FIELD("private int m_FingerId", m_FingerId);
    VURDEL_FIELD("private Vector2 m_Position", m_Position);
    VURDEL_FIELD("private Vector2 m_RawPosition", m_RawPosition);
    VURDEL_FIELD("private Vector2 m_PositionDelta", m_PositionDelta);
    VURDEL_FIELD("private float m_TimeDelta", m_TimeDelta);
    VURDEL_FIELD("private int m_TapCount", m_TapCount);
    VURDEL_FIELD("private int m_Phase", m_Phase);
    VURDEL_FIELD("private int m_Type", m_Type);
    VURDEL_FIELD("private float m_Pressure", m_Pressure);
    VURDEL_FIELD("private float m_maximumPossiblePressure", m_maximumPossiblePressure);
    VURDEL_FIELD("private float m_Radius", m_Radius);
    VURDEL_FIELD("private float m_RadiusVariance", m_RadiusVariance);
    VURDEL_FIELD("private float m_AltitudeAngle", m_AltitudeAngle);
    VURDEL_FIELD("private float m_AzimuthAngle", m_AzimuthAngle);
    VURDEL_METHOD("public int get_fingerId()", Touch_get_fingerId);
    VURDEL_METHOD("public Vector2 get_position()", Touch_get_position);
    VURDEL_METHOD("public int get_phase()", Touch_get_phase);
    VURDEL_METHOD("public int get_type()", Touch_get_type);
}

// Input has static methods only and no instance data, so it is declared by name without a C++
// struct. A declared signature has to agree with its C++ function in parameter order and kind: a
// string is a VurdelString pointer, an out or ref struct is a pointer, and an enum is an int32_t.
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Input")
{
    VURDEL_METHOD("public static bool GetKey(string name)", Input_GetKey);
    VURDEL_METHOD("public static bool GetKeyDown(string name)", Input_GetKeyDown);
    VURDEL_METHOD("private static bool GetKeyString(string name)", Input_GetKeyString);
    VURDEL_METHOD("private static bool GetKeyDownString(string name)", Input_GetKeyDownString);
    VURDEL_METHOD("public static float GetAxis(string axisName)", Input_GetAxis);
    VURDEL_METHOD("public static float GetAxisRaw(string axisName)", Input_GetAxisRaw);
    VURDEL_METHOD("public static bool GetButton(string buttonName)", Input_GetButton);
    VURDEL_METHOD("public static bool GetButtonDown(string buttonName)", Input_GetButtonDown);
    VURDEL_METHOD("public static bool GetButtonUp(string buttonName)", Input_GetButtonUp);
    VURDEL_METHOD("public static bool GetMouseButton(int button)", Input_GetMouseButton);
    VURDEL_METHOD("public static bool GetMouseButtonDown(int button)", Input_GetMouseButtonDown);
    VURDEL_METHOD("public static bool GetMouseButtonUp(int button)", Input_GetMouseButtonUp);
    VURDEL_METHOD("public static Vector3 get_mousePosition()", Input_get_mousePosition);
    // The INTERNAL functions are declared beside their public getters, so the script class shows
    // the same two-step structure as the C++ code.
    VURDEL_METHOD("private static void INTERNAL_get_mousePosition(out Vector3 value)", Input_INTERNAL_get_mousePosition);
    VURDEL_METHOD("public static Vector2 get_mouseScrollDelta()", Input_get_mouseScrollDelta);
    VURDEL_METHOD("private static void INTERNAL_get_mouseScrollDelta(out Vector2 value)", Input_INTERNAL_get_mouseScrollDelta);
    VURDEL_METHOD("public static bool get_mousePresent()", Input_get_mousePresent);
    VURDEL_METHOD("public static Vector3 get_acceleration()", Input_get_acceleration);
    VURDEL_METHOD("private static void INTERNAL_get_acceleration(out Vector3 value)", Input_INTERNAL_get_acceleration);
    VURDEL_METHOD("public static int get_touchCount()", Input_get_touchCount);
    VURDEL_METHOD("public static bool get_touchSupported()", Input_get_touchSupported);
    VURDEL_METHOD("public static Touch GetTouch(int index)", Input_GetTouch);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetTouch(int index, out Touch value)", Input_INTERNAL_CALL_GetTouch);
    VURDEL_METHOD("public static Touch[] get_touches()", Input_get_touches);
    VURDEL_METHOD("public static IMECompositionMode get_imeCompositionMode()", Input_get_imeCompositionMode);
    VURDEL_METHOD("public static void set_imeCompositionMode(IMECompositionMode value)", Input_set_imeCompositionMode);
    VURDEL_METHOD("public static string get_compositionString()", Input_get_compositionString);
    VURDEL_METHOD("public static Vector2 get_compositionCursorPos()", Input_get_compositionCursorPos);
    VURDEL_METHOD("public static void set_compositionCursorPos(Vector2 value)", Input_set_compositionCursorPos);
    VURDEL_METHOD("private static void INTERNAL_get_compositionCursorPos(out Vector2 value)", Input_INTERNAL_get_compositionCursorPos);
    VURDEL_METHOD("private static void INTERNAL_set_compositionCursorPos(ref Vector2 value)", Input_INTERNAL_set_compositionCursorPos);
}

// The flags are declared as uint, not bool, in keeping with the 32-bit members that the
// constructor fills with 1 or 0.
VURDEL_CLASS(TouchScreenKeyboard_InternalConstructorHelperArguments_t, "KestuEngine.dll",
             "public struct KestuEngine.TouchScreenKeyboard_InternalConstructorHelperArguments")
{
    VURDEL_FIELD("public uint keyboardType", keyboardType);
    VURDEL_FIELD("public uint autocorrection", autocorrection);
    VURDEL_FIELD("public uint multiline", multiline);
    VURDEL_FIELD("public uint secure", secure);
    VURDEL_FIELD("public uint alert", alert);
}

VURDEL_CLASS(TouchScreenKeyboard_t, "KestuEngine.dll", "public sealed class KestuEngine.TouchScreenKeyboard")
{
    // The object's one declared field. It is an IntPtr to scripts and a void pointer in C++, so
    // the runtime sees a plain address and not a reference to another object.
    VURDEL_FIELD("internal IntPtr m_NativeKeyboard", m_NativeKeyboard);
    VURDEL_METHOD("public .ctor(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, "
                  "string textPlaceholder)",
                  TouchScreenKeyboard_ctor);
    // Declared as an override of Finalize, which lets the garbage collector release the native
    // keyboard of an object that is no longer referenced. The time of that release is therefore
    // not fixed.
    VURDEL_METHOD("protected override void Finalize()", TouchScreenKeyboard_Finalize);
    VURDEL_METHOD("private void Destroy()", TouchScreenKeyboard_Destroy);
    // Static to scripts, with the keyboard as an ordinary first parameter. This agrees with the
    // C++ function, which takes self first.
    VURDEL_METHOD("private static void TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard self, "
                  "ref TouchScreenKeyboard_InternalConstructorHelperArguments arguments, string text, string textPlaceholder)",
                  TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper);
    // The three script methods named Open differ in their parameter lists alone, so the signature
    // text decides which C++ function a call reaches. The C++ names differ to keep them apart.
    VURDEL_METHOD("public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, "
                  "bool secure, bool alert, string textPlaceholder)",
                  TouchScreenKeyboard_Open);
    VURDEL_METHOD("public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, "
                  "bool secure)",
                  TouchScreenKeyboard_OpenNoPlaceholder);
    VURDEL_METHOD("public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline)",
                  TouchScreenKeyboard_OpenPlain);
    VURDEL_METHOD("public static bool get_isSupported()", TouchScreenKeyboard_get_isSupported);
    VURDEL_METHOD("public string get_text()", TouchScreenKeyboard_get_text);
    VURDEL_METHOD("public void set_text(string value)", TouchScreenKeyboard_set_text);
    VURDEL_METHOD("public static void set_hideInput(bool value)", TouchScreenKeyboard_set_hideInput);
    VURDEL_METHOD("public bool get_active()", TouchScreenKeyboard_get_active);
    VURDEL_METHOD("public void set_active(bool value)", TouchScreenKeyboard_set_active);
    VURDEL_METHOD("public bool get_done()", TouchScreenKeyboard_get_done);
    VURDEL_METHOD("public bool get_wasCanceled()", TouchScreenKeyboard_get_wasCanceled);
    // An instance method to scripts, so the C++ function has to accept an object even though it
    // makes no use of it. The same goes for get_selection.
    VURDEL_METHOD("public bool get_canGetSelection()", TouchScreenKeyboard_get_canGetSelection);
    VURDEL_METHOD("public IntRange get_selection()", TouchScreenKeyboard_get_selection);
    VURDEL_METHOD("private static void GetSelectionInternal(out int start, out int length)", TouchScreenKeyboard_GetSelectionInternal);
}
}
