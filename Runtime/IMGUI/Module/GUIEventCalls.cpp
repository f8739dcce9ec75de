/*
 * Creates and frees the native events that scripts hold, and ties each to the GUI state of the
 * display it names. NewScriptEvent and DeleteScriptEvent must keep using the same memory label.
 */
#include "Runtime/IMGUI/Module/GUIEventCalls.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Runtime/Input/InputLimits.h"

InputEvent* NewScriptEvent(int32_t display) { return KESTU_NEW(InputEvent, kMemEditorGui)(display); }

void DeleteScriptEvent(InputEvent* event)
{
    // All displays are asked, since the event's display index can change after it was made
    // current. This has to precede the delete, or a state could keep a pointer to freed memory.
    if (GUIStatesExist())
        for (int32_t display = 0; display < kGUIDisplayCount; ++display)
            GetGUIStateForDisplay(display).ForgetEvent(event);
    KESTU_DELETE(event, kMemEditorGui);
}

int32_t GetScriptEventType(const InputEvent& event)
{
    const GUIState& state = GetGUIStateForDisplay(event.displayIndex);
    return FilterGUIEventType(event.type, state.enabled != 0, state.clip.mouseInsideClip != 0);
}

const char* GetScriptEventCommandName(const InputEvent& event) { return event.commandName != nullptr ? event.commandName : ""; }

bool PopQueuedGUIEvent(InputEvent& event)
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    return queue != nullptr && queue->PopEvent(event);
}

void MakeScriptEventCurrent(InputEvent& event) { GetGUIStateForDisplay(event.displayIndex).SetCurrentEvent(&event); }
