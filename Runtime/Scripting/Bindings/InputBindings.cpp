/*
 * Answers script input queries from the input manager, the touch list and the motion sensors.
 * Names and button numbers are first turned into key codes, and bad ones raise; the state is then
 * read from the manager. While there is no manager, queries return false, zero or an empty string,
 * and setters do nothing. Output pointers are checked before they are written.
 */
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Input/InputLimits.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/Touch/KestuTouch.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Before the global managers exist no key, axis or button is set.
const InputManager* Input()
{
    return GetInputManagerPtr();
}

int32_t KeyCodeOrThrow(ScriptingStringPtr name)
{
    const core::string text = ScriptingStringRefToString(&name);
    // A null name skips the lookup and takes the same path as an unknown one: code 0 stands for
    // "no such key" and raises below.
    const int32_t code = name != nullptr ? StringToKey(text) : 0;
    if (code == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return code;
}

int32_t MouseButtonKeyOrThrow(int32_t button)
{
    // The unsigned comparison covers both ends at once: -1 becomes 4294967295 and fails just as
    // kMouseButtonCount itself does.
    if (static_cast<uint32_t>(button) >= static_cast<uint32_t>(kMouseButtonCount))
        RaiseArgumentException("Invalid mouse button index.");
    return MouseButtonKey(button);
}
}

bool InputBindings::GetKeyString(ScriptingStringPtr name)
{
    // Resolved before the manager is consulted, so an unknown name raises even while no manager
    // exists.
    const int32_t code = KeyCodeOrThrow(name);
    return Input() != nullptr && Input()->GetKey(code);
}

bool InputBindings::GetKeyDownString(ScriptingStringPtr name)
{
    const int32_t code = KeyCodeOrThrow(name);
    return Input() != nullptr && Input()->GetKeyDown(code);
}

float InputBindings::GetAxis(ScriptingStringPtr axisName)
{
    // Unlike key names, axis and button names are not checked here; without a manager the name is
    // not even converted and the result is 0.
    return Input() != nullptr ? Input()->GetAxis(ScriptingStringRefToString(&axisName)) : 0.0f;
}

float InputBindings::GetAxisRaw(ScriptingStringPtr axisName)
{
    return Input() != nullptr ? Input()->GetAxisRaw(ScriptingStringRefToString(&axisName)) : 0.0f;
}

bool InputBindings::GetButton(ScriptingStringPtr buttonName)
{
    return Input() != nullptr && Input()->GetButton(ScriptingStringRefToString(&buttonName));
}

bool InputBindings::GetButtonDown(ScriptingStringPtr buttonName)
{
    return Input() != nullptr && Input()->GetButtonDown(ScriptingStringRefToString(&buttonName));
}

bool InputBindings::GetButtonUp(ScriptingStringPtr buttonName)
{
    return Input() != nullptr && Input()->GetButtonUp(ScriptingStringRefToString(&buttonName));
}

bool InputBindings::GetMouseButton(int32_t button)
{
    // Mouse buttons share the key-code space, so the same GetKey, GetKeyDown and GetKeyUp queries
    // serve both them and the keyboard.
    const int32_t code = MouseButtonKeyOrThrow(button);
    return Input() != nullptr && Input()->GetKey(code);
}

bool InputBindings::GetMouseButtonDown(int32_t button)
{
    const int32_t code = MouseButtonKeyOrThrow(button);
    return Input() != nullptr && Input()->GetKeyDown(code);
}

bool InputBindings::GetMouseButtonUp(int32_t button)
{
    const int32_t code = MouseButtonKeyOrThrow(button);
    return Input() != nullptr && Input()->GetKeyUp(code);
}

void InputBindings::INTERNAL_get_mousePosition(Vector3f* value)
{
    Vector3f& out = *ThrowIfNullWithNullText(value);
    out = Input() != nullptr ? Input()->GetMousePosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Scripts receive a three-component vector, but only x and y carry the position; z is forced
    // to 0 whatever the manager returned.
    out.z = 0.0f;
}

void InputBindings::INTERNAL_get_mouseScrollDelta(Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = Input() != nullptr ? Input()->GetMouseScrollDelta() : Vector2f(0.0f, 0.0f);
}

bool InputBindings::get_mousePresent()
{
    // A fixed answer that does not look at any device; the mouse button and position queries work
    // independently of it.
    return false;
}

void InputBindings::INTERNAL_get_acceleration(Vector3f* value)
{
    *ThrowIfNullWithNullText(value) = GetLastAcceleration();
}

void InputBindings::INTERNAL_CALL_GetTouch(int32_t index, KestuEngine::Touch* value)
{
    KestuEngine::Touch& out = *ThrowIfNullWithNullText(value);
    // With two touches, indices 0 and 1 pass and 2 raises. The count is read at the time of the
    // call, so an index must be checked against a current touchCount.
    if (index < 0 || index >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    // The index has already passed the range check, so a failure here is reported as an internal
    // error rather than as a bad argument.
    if (!GetTouch(index, out))
        RaiseKestuException("Internal error.");
}

int32_t InputBindings::get_touchCount()
{
    return GetTouchCount();
}

bool InputBindings::get_touchSupported()
{
    return true;
}

int32_t InputBindings::get_imeCompositionMode()
{
    return Input() != nullptr ? Input()->GetIMECompositionMode() : 0;
}

void InputBindings::set_imeCompositionMode(int32_t value)
{
    // Fetched directly because Input() returns a const pointer, which does not allow the setter
    // call. Without a manager the value is dropped, not kept for later.
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(value);
}

ScriptingStringPtr InputBindings::get_compositionString()
{
    // The C string is consumed within the same statement, so it remains valid even if it comes
    // from a temporary.
    return ScriptingStringNew(Input() != nullptr ? Input()->GetCompositionString().c_str() : "");
}

void InputBindings::INTERNAL_get_compositionCursorPos(Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = Input() != nullptr ? Input()->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}

void InputBindings::INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    // Copied before the manager is looked up, so a null pointer raises whether or not a manager
    // exists.
    const Vector2f position = *ThrowIfNullWithNullText(value);
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPos(position);
}
