#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct Rectf;
struct Vector2f;

// The native bodies of Event, GUI, GUILayoutUtility, GUISettings and
// GUIUtility. A script Event holds its native event's address in its first
// field; a null object or address raises System.NullReferenceException
// "GetRef". The GUI state is the one of the display being processed, an
// event's state the one of its display. Main thread.

namespace EventBindings
{
// An event the object already had is freed first.
void Init(ScriptingObjectPtr self, int32_t displayIndex);
// Nothing for a null object or address.
void Cleanup(ScriptingObjectPtr self);
int32_t get_rawType(ScriptingObjectPtr self);
// Filtered by the GUI state of the event's display.
int32_t get_type(ScriptingObjectPtr self);
void Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* position);
int32_t get_modifiers(ScriptingObjectPtr self);
uint16_t get_character(ScriptingObjectPtr self);
int32_t get_keyCode(ScriptingObjectPtr self);
// "" for an event without command name.
ScriptingStringPtr get_commandName(ScriptingObjectPtr self);
void set_displayIndex(ScriptingObjectPtr self, int32_t displayIndex);
// The native event, from the scripting API's own wrappers, becomes current
// in its display's GUI state; a null pointer changes nothing.
void Internal_SetNativeEvent(void* nativeEvent);
// False, the event unchanged, when no GUI event is queued.
bool PopEvent(ScriptingObjectPtr event);
}

namespace GUIBindings
{
void set_changed(bool changed);
}

namespace GUILayoutUtilityBindings
{
// Zeros for an ID no window has.
void INTERNAL_CALL_Internal_GetWindowRect(int32_t windowID, Rectf* rect);
// Only a changed rectangle marks the window as moved.
void INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, const Rectf* rect);
}

namespace GUISettingsBindings
{
float Internal_GetCursorFlashSpeed();
}

namespace GUIUtilityBindings
{
float Internal_GetPixelsPerPoint();
// Shared by all displays.
int32_t Internal_GetHotControl();
int32_t Internal_GetKeyboardControl();
int32_t Internal_GetGUIDepth();
// The engine's own copy buffer; the desktop's clipboard is never touched.
ScriptingStringPtr get_systemCopyBuffer();
void set_systemCopyBuffer(ScriptingStringPtr text);
// The built-in skin's existing managed object, whatever the skin mode;
// null without one.
ScriptingObjectPtr Internal_GetDefaultSkin(int32_t skinMode);
void Internal_ExitGUI();
}

#define ICALL_FAMILY IMGUIEventsInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
