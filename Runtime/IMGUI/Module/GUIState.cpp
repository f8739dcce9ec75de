/*
 * Keeps one GUI state per display, the record they share and a stack that says which display is
 * being handled. CreateGUIStates has to run before the getters, which dereference a state without
 * a check. DestroyGUIStates frees the states first and the shared record last, as the states point
 * to it. A state either owns its current event or borrows it, and ownsEvent decides who frees it.
 * BeginOnGUI and EndOnGUI bracket one container's GUI call on a state.
 */
#include "Runtime/IMGUI/Module/GUIState.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Input/InputLimits.h"

namespace
{
GUIGlobalState* s_Global = nullptr;
GUIState* s_States[kGUIDisplayCount] = {};

// Nested events (a window inside a behaviour's call, a call made from inside
// an event) find their display here.
constexpr int32_t kMaxDisplayStack = 32;
int32_t s_DisplayStack[kMaxDisplayStack];
// Index of the top entry; -1 when the stack is empty, which GetCurrentGUIDisplay reports as
// display 0.
int32_t s_DisplayTop = -1;

const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

void FreeText(UTF16String*& text)
{
    KESTU_DELETE(text, kMemManager);
    text = nullptr;
}
}

GUIGlobalState& GetGUIGlobalState()
{
    if (s_Global == nullptr)
        s_Global = KESTU_NEW(GUIGlobalState, kMemManager)();
    return *s_Global;
}

void DestroyGUIGlobalState()
{
    KESTU_DELETE(s_Global, kMemManager);
    s_Global = nullptr;
}

GUIState::GUIState(int32_t display)
    : global(&GetGUIGlobalState()), currentEvent(KESTU_NEW(InputEvent, kMemInput)(display)), ownsEvent(true), displayIndex(display)
{
}

GUIState::~GUIState()
{
    ClearTooltips();
    if (ownsEvent)
        KESTU_DELETE(currentEvent, kMemInput);
}

void GUIState::SetCurrentEvent(InputEvent* event)
{
    // Setting an owned event again must change nothing: going on would free it and then keep the
    // freed pointer.
    if (event == currentEvent)
        return;
    if (ownsEvent)
        KESTU_DELETE(currentEvent, kMemInput);
    ownsEvent = false;
    currentEvent = event;
}

void GUIState::ForgetEvent(const InputEvent* event)
{
    // The state frees an event of its own itself, so only a borrowed one is replaced here.
    if (event != currentEvent || ownsEvent)
        return;
    currentEvent = KESTU_NEW(InputEvent, kMemInput)(displayIndex);
    ownsEvent = true;
}

void GUIState::ClearTooltips()
{
    FreeText(mouseTooltip);
    FreeText(keyboardTooltip);
}

void GUIState::SetMouseTooltip(const UTF16String& text)
{
    // Copied before the old tooltip is freed, so text may be the tooltip itself.
    UTF16String* copy = KESTU_NEW(UTF16String, kMemManager)(text);
    FreeText(mouseTooltip);
    mouseTooltip = copy;
}

void CreateGUIStates()
{
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        if (s_States[display] == nullptr)
            s_States[display] = KESTU_NEW(GUIState, kMemManager)(display);
    s_DisplayTop = -1;
}

void DestroyGUIStates()
{
    for (GUIState*& state : s_States)
    {
        KESTU_DELETE(state, kMemManager);
        state = nullptr;
    }
    s_DisplayTop = -1;
    DestroyGUIGlobalState();
}

// Display 0 stands for the rest, since they are made and freed together.
bool GUIStatesExist() { return s_States[0] != nullptr; }

GUIState& GetGUIStateForDisplay(int32_t display)
{
    return *s_States[display >= 0 && display < kGUIDisplayCount ? display : 0];
}

GUIState& GetGUIState() { return GetGUIStateForDisplay(GetCurrentGUIDisplay()); }

void PushGUIDisplay(int32_t display)
{
    if (s_DisplayTop + 1 < kMaxDisplayStack)
        s_DisplayStack[++s_DisplayTop] = display;
}

void PopGUIDisplay()
{
    if (s_DisplayTop >= 0)
        --s_DisplayTop;
}

int32_t GetCurrentGUIDisplay() { return s_DisplayTop >= 0 ? s_DisplayStack[s_DisplayTop] : 0; }

void BeginOnGUI(GUIState& state, ObjectGUIState& objectState)
{
    state.objectGUIState = &objectState;
    state.color = state.backgroundColor = state.contentColor = kWhite;
    state.enabled = 1;
    state.changed = 0;
    state.depth = 1;
    // Back to the same start for each call, so nothing from the container's last event carries
    // over.
    objectState.firstKeyboardControl = objectState.lastKeyboardControl = -1;
    objectState.previousKeyboardControl = objectState.nextKeyboardControl = -1;
    objectState.hasKeyboardControl = false;
    objectState.idCounter = 1;
    objectState.idListCount = 0;
    ++state.onGUIDepth;
}

void EndOnGUI(GUIState& state)
{
    state.ClearTooltips();
    state.objectGUIState = nullptr;
    --state.onGUIDepth;
}
