/*
 * Declares one namespace of free functions for each scripting class, then expands the family's
 * list to define its internal calls. Instance calls take the managed object as self, while the
 * rest work on engine-wide state or on their arguments alone. Results that are structs come back
 * through a trailing pointer, and plain numbers, Booleans and managed references are returned
 * directly.
 */
#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The native bodies of the application, time, input, screen and utility
// internal calls (one source file per scripting class). Value types travel
// by pointer. Main thread unless a body says otherwise.

struct Vector2f;
// Forward declarations are enough here because these types appear only behind pointers; a body
// that reads or writes one needs the full definition.
struct Vector3f;
struct Quaternionf;
namespace KestuEngine
{
// Declared inside its namespace, unlike the vector types: a global declaration would name a
// different type and the GetTouch signature would no longer match.
struct Touch;
}

// The record TouchScreenKeyboard's constructor hands over: five int32 in
// this order, the last four Booleans (non-zero is true).
struct TouchScreenKeyboardArguments
{
    // Starts at offset 0, with the others at 4, 8, 12 and 16, 20 bytes in all. Adding, removing or
    // reordering a field shifts what the managed side's record is read as.
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;
};

namespace ApplicationBindings
{
// Follows the state of the world, as IsWorldPlaying reports it.
bool get_isPlaying();
// Always false: the body is a constant.
bool get_isEditor();
// Always 8, the value for the iPhone player.
int32_t get_platform();
void set_targetFrameRate(int32_t value);
}

namespace SystemInfoBindings
{
int32_t get_operatingSystemFamily();
ScriptingStringPtr get_deviceModel();
}

namespace TimeBindings
{
float get_deltaTime();
float get_unscaledTime();
float get_unscaledDeltaTime();
int32_t get_frameCount();
float get_realtimeSinceStartup();
}

namespace InputBindings
{
bool GetKeyString(ScriptingStringPtr name);
bool GetKeyDownString(ScriptingStringPtr name);
float GetAxis(ScriptingStringPtr axisName);
float GetAxisRaw(ScriptingStringPtr axisName);
bool GetButton(ScriptingStringPtr buttonName);
bool GetButtonDown(ScriptingStringPtr buttonName);
bool GetButtonUp(ScriptingStringPtr buttonName);
bool GetMouseButton(int32_t button);
bool GetMouseButtonDown(int32_t button);
bool GetMouseButtonUp(int32_t button);
// The caller provides the storage and the body fills it, as for the other getters here that return
// void.
void INTERNAL_get_mousePosition(Vector3f* value);
void INTERNAL_get_mouseScrollDelta(Vector2f* value);
bool get_mousePresent();
void INTERNAL_get_acceleration(Vector3f* value);
// The index comes straight from the script as a signed number, so it can be negative or past the
// last touch.
void INTERNAL_CALL_GetTouch(int32_t index, KestuEngine::Touch* value);
int32_t get_touchCount();
bool get_touchSupported();
int32_t get_imeCompositionMode();
void set_imeCompositionMode(int32_t value);
ScriptingStringPtr get_compositionString();
void INTERNAL_get_compositionCursorPos(Vector2f* value);
// The setter's pointer is const: the value is input only, whereas the getter writes through its
// pointer.
void INTERNAL_set_compositionCursorPos(const Vector2f* value);
}

namespace ScreenBindings
{
int32_t get_width();
int32_t get_height();
float get_dpi();
}

namespace CursorBindings
{
void set_visible(bool value);
int32_t get_lockState();
}

namespace DisplayBindings
{
// The display is an opaque pointer held by the script; width and height are both outputs.
void GetSystemExtImpl(void* nativeDisplay, int32_t* width, int32_t* height);
void GetRenderingExtImpl(void* nativeDisplay, int32_t* width, int32_t* height);
// Has three results: the returned number and the two relative coordinates written through the
// pointers.
int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY);
}

namespace QualitySettingsBindings
{
void set_vSyncCount(int32_t value);
}

namespace TouchScreenKeyboardBindings
{
void Destroy(ScriptingObjectPtr self);
// The options come as one record by pointer, while the two strings stay separate managed
// references.
void TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self, const TouchScreenKeyboardArguments* arguments, ScriptingStringPtr text,
                                                   ScriptingStringPtr textPlaceholder);
ScriptingStringPtr get_text(ScriptingObjectPtr self);
void set_text(ScriptingObjectPtr self, ScriptingStringPtr value);
void set_hideInput(bool value);
bool get_active(ScriptingObjectPtr self);
void set_active(ScriptingObjectPtr self, bool value);
bool get_done(ScriptingObjectPtr self);
bool get_wasCanceled(ScriptingObjectPtr self);
bool get_canGetSelection();
// Takes no self, so it cannot tell one keyboard object from another; both numbers are outputs.
void GetSelectionInternal(int32_t* start, int32_t* length);
}

namespace RandomBindings
{
float Range(float min, float max);
int32_t RandomRangeInt(int32_t min, int32_t max);
}

namespace QuaternionBindings
{
// In this group the inputs are const pointers and the result is the last argument.
void INTERNAL_CALL_AngleAxis(float angle, const Vector3f* axis, Quaternionf* value);
void INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* upwards, Quaternionf* value);
void INTERNAL_CALL_Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* value);
void INTERNAL_CALL_Inverse(const Quaternionf* rotation, Quaternionf* value);
void INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler, Quaternionf* value);
}

namespace MathfBindings
{
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
}

namespace DebugLogHandlerBindings
{
// Any thread: a context object counts only on the main thread.
void Internal_Log(int32_t level, ScriptingStringPtr message, ScriptingObjectPtr context);
void Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context);
}

namespace KestuLogWriterBindings
{
// Any thread.
void WriteStringToKestuLog(ScriptingStringPtr text);
}

namespace UnhandledExceptionHandlerBindings
{
// Any thread; only the main thread records the exception in the crash
// context and ends the process.
void NativeUnhandledExceptionHandler(ScriptingStringPtr exceptionType, ScriptingStringPtr message, ScriptingStringPtr stackTrace);
}

// Both macros must be set before the include that follows. The registration source sets the same
// pair before its own include, so the family name and the list path have to stay equal in both
// places.
#define ICALL_FAMILY ApplicationAndInputInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/ApplicationAndInputBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
