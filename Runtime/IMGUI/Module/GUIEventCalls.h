#pragma once
#include <cstdint>

struct InputEvent;

// The native side of the managed Event class: each instance owns one native
// event. The display index a script sets picks a GUI state; one outside
// 0..7 picks display 0's.

// A new event of type ignore for the display, freed by DeleteScriptEvent
// (a GUI state it is current in gets an event of its own again).
InputEvent* NewScriptEvent(int32_t display);
void DeleteScriptEvent(InputEvent* event);
// The type as the GUI of the event's display sees it: filtered by the
// state's enabled flag and whether the mouse is inside its innermost clip.
int32_t GetScriptEventType(const InputEvent& event);
// The command name, or the empty text.
const char* GetScriptEventCommandName(const InputEvent& event);
// Moves the oldest queued input event into the event; false when none is queued.
bool PopQueuedGUIEvent(InputEvent& event);
// The event becomes the current event of its display's GUI state.
void MakeScriptEventCurrent(InputEvent& event);
