/*
 * Forwards script calls about GUI state, windows, the copy buffer and the default skin to the GUI
 * module and keeps no state of its own. Calls that go through GetGUIState ask for it anew each
 * time, so the answer follows whichever state is current at that moment.
 */
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Utilities/SystemCopyBuffer.h"
#include "Runtime/IMGUI/Module/GUIBuiltinSkin.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUIWindows.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Seconds of one blink of the text cursor.
constexpr float kCursorFlashSpeed = 2.0f;
}

// The native field is a number rather than a bool, so the flag is stored as exactly 1 or 0.
void GUIBindings::set_changed(bool changed) { GetGUIState().changed = changed ? 1 : 0; }

void GUILayoutUtilityBindings::INTERNAL_CALL_Internal_GetWindowRect(int32_t windowID, Rectf* rect) { *rect = GetGUIWindowRect(windowID); }
void GUILayoutUtilityBindings::INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, const Rectf* rect) { MoveGUIWindow(windowID, *rect); }

float GUISettingsBindings::Internal_GetCursorFlashSpeed() { return kCursorFlashSpeed; }

float GUIUtilityBindings::Internal_GetPixelsPerPoint() { return GetGUIState().pixelsPerPoint; }
// Read through the state's global pointer, whereas keyboard control and depth below are fields of
// the state itself.
int32_t GUIUtilityBindings::Internal_GetHotControl() { return GetGUIState().global->hotControl; }
int32_t GUIUtilityBindings::Internal_GetKeyboardControl() { return GetGUIState().keyboardControl; }
int32_t GUIUtilityBindings::Internal_GetGUIDepth() { return GetGUIState().onGUIDepth; }

// Passed on as a C string, so text after an embedded zero character does not reach the script.
ScriptingStringPtr GUIUtilityBindings::get_systemCopyBuffer() { return ScriptingStringNew(GetSystemCopyBuffer().c_str()); }
void GUIUtilityBindings::set_systemCopyBuffer(ScriptingStringPtr text) { SetSystemCopyBuffer(ScriptingStringToString(text)); }

ScriptingObjectPtr GUIUtilityBindings::Internal_GetDefaultSkin(int32_t)
{
    // The skin's managed object exists from its load; none is made here.
    Object* skin = GetBuiltinGUISkin();
    // Without a skin the result is null, so callers have to allow for that.
    return skin != nullptr ? skin->GetScriptingObjectHandle().Resolve() : nullptr;
}

void GUIUtilityBindings::Internal_ExitGUI() {}
