/*
 * Keeps the GUI state of each display, the blocking flag, the fixed image width and the table of
 * script calls in static storage, so callers share one copy of each.
 */
#include "Runtime/Input/GUI/StandIns/IMGUIServices.h"

#include "Runtime/Input/InputLimits.h"

namespace
{
GUIState s_States[kGUIDisplayCount];
bool s_Blocking = false;
float s_FixedImageWidth = 0.0f;
}

GUIState& GetGUIState(int32_t display)
{
    // Display 8 or -1 shares state 0, so changes made through such an index show up on display 0.
    return s_States[display >= 0 && display < kGUIDisplayCount ? display : 0];
}

void PushGUIStateEvent(GUIState& state, InputEvent* event)
{
    if (state.pushedCount < GUIState::kMaxPushed)
        state.pushed[state.pushedCount++] = state.currentEvent;
    state.currentEvent = event;
}

void PopGUIStateEvent(GUIState& state)
{
    // With nothing pushed, the current event stays as it is.
    if (state.pushedCount > 0)
        state.currentEvent = state.pushed[--state.pushedCount];
}

// Resetting the colours keeps a tint set during one GUI call from carrying into the next. The
// pushed events are left alone.
void SetUpGUIStateForEvent(GUIState& state, InputEvent* event)
{
    state.currentEvent = event;
    state.color = state.backgroundColor = state.contentColor = ColorRGBAf(1, 1, 1, 1);
    state.setUpForEvent = 1;
    state.passAllEventTypes = false;
}

void RestoreGUIState(GUIState& state)
{
    ++state.restoreCount;
}

bool GetGUIBlockingFlag() { return s_Blocking; }
void SetGUIBlockingFlag(bool blocking) { s_Blocking = blocking; }

IMGUIScriptCalls& GetIMGUIScriptCalls()
{
    static IMGUIScriptCalls calls;
    return calls;
}

float GetGUIFixedImageWidth() { return s_FixedImageWidth; }
void SetGUIFixedImageWidth(float width) { s_FixedImageWidth = width; }
