#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct ObjectGUIState;

// The managed GUI's entry points the native side calls, found by name in the
// GUI module's class table; a missing entry is not called.

// Event.Internal_MakeMasterEventCurrent(display).
void MakeMasterEventCurrent(int32_t display);
// The master event that Event.Internal_MakeMasterEventCurrent made lives in
// a static field, which no collection ever finalises: its native record is
// released here when the module stops, and the field cleared, so a later
// start makes a new one. Main thread, before the scripting runtime stops.
void ReleaseMasterEvent();
// SendMouseEvents.SetMouseMoved().
void CallSetMouseMoved();
// GUITargetAttribute.GetGUITargetAttrValue(type, "OnGUI") as a display
// mask: 1 for a null class, a missing method, -1 or an exception.
uint32_t GetGUITargetDisplayMask(ScriptingClassPtr klass);
// GUIUtility.EndGUIFromException(exception): true when the GUI dealt with it.
bool CallEndGUIFromException(ScriptingExceptionPtr exception);

// One OnGUI call on the display's state between GUIUtility.BeginGUI and
// EndGUI, inside its own clip stack: true when the event ended as used. An
// exception goes to EndGUIFromException and is logged unless that dealt
// with it; the clip stack is then emptied.
bool RunOnGUICall(int32_t display, ObjectGUIState& objectState, int32_t useGUILayout, int32_t skinMode, ScriptingObjectPtr instance,
                  ScriptingMethodPtr onGUI, InstanceID behaviour);
