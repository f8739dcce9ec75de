/*
 * Gives script event objects a native input event and reads or changes its fields for them. Init
 * creates the event and stores its address in the script object, the accessors fetch it from there
 * and raise when it is missing, and Cleanup detaches and deletes it. Internal_SetNativeEvent works
 * on a bare event address instead and makes that event the current one.
 */
#include "Runtime/IMGUI/Module/GUIEventCalls.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"
#include "Runtime/Scripting/Bindings/IMGUI/NativeRecordSelf.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
InputEvent& EventOrThrow(ScriptingObjectPtr self) { return NativeRecordOfObjectOrThrow<InputEvent>(self); }
}

void EventBindings::Init(ScriptingObjectPtr self, int32_t displayIndex)
{
    ThrowIfNullWithNullText(self);
    // A second Init would otherwise leak the first event.
    Cleanup(self);
    ScriptingObjectSetCachedPtr(self, NewScriptEvent(displayIndex));
}

void EventBindings::Cleanup(ScriptingObjectPtr self)
{
    // Uses the lookup that does not raise, so cleaning up an object without an event is harmless
    // and Init can call this on a fresh one.
    InputEvent* event = NativeRecordOfObject<InputEvent>(self);
    if (event == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    DeleteScriptEvent(event);
}

int32_t EventBindings::get_rawType(ScriptingObjectPtr self) { return EventOrThrow(self).type; }
// Unlike the raw type, which is the stored field, this type is worked out by the GUI module and
// may differ from it.
int32_t EventBindings::get_type(ScriptingObjectPtr self) { return GetScriptEventType(EventOrThrow(self)); }
void EventBindings::Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* position) { *position = EventOrThrow(self).mousePosition; }
int32_t EventBindings::get_modifiers(ScriptingObjectPtr self) { return EventOrThrow(self).modifiers; }
uint16_t EventBindings::get_character(ScriptingObjectPtr self) { return EventOrThrow(self).character; }
int32_t EventBindings::get_keyCode(ScriptingObjectPtr self) { return EventOrThrow(self).keyCode; }

ScriptingStringPtr EventBindings::get_commandName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(GetScriptEventCommandName(EventOrThrow(self)));
}

void EventBindings::set_displayIndex(ScriptingObjectPtr self, int32_t displayIndex) { EventOrThrow(self).displayIndex = displayIndex; }

void EventBindings::Internal_SetNativeEvent(void* nativeEvent)
{
    // A null address is ignored, and no other event is made current.
    if (nativeEvent != nullptr)
        MakeScriptEventCurrent(*static_cast<InputEvent*>(nativeEvent));
}

bool EventBindings::PopEvent(ScriptingObjectPtr event) { return PopQueuedGUIEvent(EventOrThrow(event)); }
