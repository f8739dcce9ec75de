#pragma once
// Stand-in: what the input side asks of the immediate-mode GUI, until that
// module brings its own: the GUI state of each display, the GUI manager's
// blocking flag and the GUI's script entry points. The module replaces these
// definitions; callers keep the names.
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Input/GUI/InputEvent.h"

// The GUI state of one display.
struct GUIState
{
    InputEvent* currentEvent = nullptr;
    // Set to 1 whenever the state is set up for an event.
    int32_t setUpForEvent = 0;
    // With it, scripts see every event type as it is.
    bool passAllEventTypes = false;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf backgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf contentColor = ColorRGBAf(1, 1, 1, 1);

    // Pushed current events, innermost last.
    static constexpr int kMaxPushed = 16;
    InputEvent* pushed[kMaxPushed] = {};
    int32_t pushedCount = 0;
    int32_t restoreCount = 0;
};

// Displays 0-7; other indices get display 0's state.
GUIState& GetGUIState(int32_t display);
// Keeps the current event and makes another one current.
void PushGUIStateEvent(GUIState& state, InputEvent* event);
void PopGUIStateEvent(GUIState& state);
// Current event set, colours white, the first flag 1, the second cleared.
void SetUpGUIStateForEvent(GUIState& state, InputEvent* event);
// After a GUI call.
void RestoreGUIState(GUIState& state);

// While set, no behaviour's GUI method is called.
bool GetGUIBlockingFlag();
void SetGUIBlockingFlag(bool blocking);

// The script side of a GUI call: the GUI's script methods and the call of a
// behaviour's method. Each call answers the exception it raised, or null; a
// null entry is not called and raises nothing.
struct IMGUIScriptCalls
{
    ScriptingExceptionPtr (*beginGUI)(int32_t skinMode, int32_t instanceID, int32_t useLayout) = nullptr;
    ScriptingExceptionPtr (*invokeMethod)(ScriptingObjectPtr target, ScriptingMethodPtr method, int32_t callOptions) = nullptr;
    ScriptingExceptionPtr (*endGUI)(int32_t layoutType) = nullptr;
    // True when the GUI dealt with the exception itself.
    bool (*endGUIFromException)(ScriptingExceptionPtr exception) = nullptr;
    // Logs a script exception for the instance ID (LogScriptingException).
    void (*logScriptingException)(ScriptingExceptionPtr exception, int32_t instanceID) = nullptr;
};
IMGUIScriptCalls& GetIMGUIScriptCalls();

// What a GUI label shows: text and an optional image.
struct GUIContent
{
    core::string text;
    bool hasImage = false;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
};

// The style values the GUI passes through to the text module untouched.
struct GUITextStyleValues
{
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool richText = false;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
};

// The width the GUI fixes for content images; 0 for none.
float GetGUIFixedImageWidth();
void SetGUIFixedImageWidth(float width);
