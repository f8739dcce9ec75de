#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/Input/GUI/InputEvent.h"

class GUIWindowList;
class UTF16String;

// The keyboard bookkeeping of one GUI container (a behaviour's OnGUI or a
// window), filled by the managed control-ID allocation; -1 means none.
struct ObjectGUIState
{
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    bool hasKeyboardControl = false;
    // Control-ID bookkeeping of the managed side, only reset here.
    int32_t idCounter = 1;
    int32_t idListCount = 0;
};

// Shared by all displays; made on first use.
struct GUIGlobalState
{
    int32_t hotControl = 0;
    bool allowHover = true;
    bool suspended = false;  // while set no OnGUI call runs
};
GUIGlobalState& GetGUIGlobalState();
void DestroyGUIGlobalState();

// The GUI state of one display.
struct GUIState
{
    explicit GUIState(int32_t display);
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    int32_t keyboardControl = 0;
    GUIWindowList* windows = nullptr;  // lent from the manager for one event
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf backgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf contentColor = ColorRGBAf(1, 1, 1, 1);
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 1;
    int32_t focusedContainer = 1;
    UTF16String* mouseTooltip = nullptr;
    UTF16String* keyboardTooltip = nullptr;
    ObjectGUIState* objectGUIState = nullptr;
    GUIClipState clip;
    int32_t mouseOverGUI = 0;
    GUIGlobalState* global = nullptr;
    InputEvent* currentEvent = nullptr;
    bool ownsEvent = false;
    int32_t onGUIDepth = 0;
    float pixelsPerPoint = 1.0f;
    int32_t displayIndex = 0;

    // The event becomes current; an event the state owned is freed.
    void SetCurrentEvent(InputEvent* event);
    // An event about to be freed elsewhere stops being current: the state
    // makes an ignore event of its own in its place.
    void ForgetEvent(const InputEvent* event);
    // Frees both tooltips.
    void ClearTooltips();
    // The mouse tooltip becomes a copy of the text.
    void SetMouseTooltip(const UTF16String& text);
};

// The eight display states exist between these calls (the module's start
// and clean-up); outside them the getters must not be used.
void CreateGUIStates();
void DestroyGUIStates();
bool GUIStatesExist();
// The state of a display; an index outside 0..7 gets display 0's.
GUIState& GetGUIStateForDisplay(int32_t display);
// The state of the display on top of the display stack (display 0 when empty).
GUIState& GetGUIState();
void PushGUIDisplay(int32_t display);
void PopGUIDisplay();
int32_t GetCurrentGUIDisplay();

// A container's GUI call begins and ends on the state.
void BeginOnGUI(GUIState& state, ObjectGUIState& objectState);
void EndOnGUI(GUIState& state);
