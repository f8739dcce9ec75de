#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUIState.h"

// A floating GUI panel whose contents a managed window function draws. The
// managed GUI declares it again every layout pass.
struct GUIWindow
{
    GUIWindow();
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // The function, skin and style handles go; the next layout sets them again.
    void ReleaseReferences();

    int32_t id = 0;
    int32_t ownerID = 0;
    ObjectGUIState objectGUIState;
    Rectf rect;
    int32_t order = 0;  // 0 is the front; -1 brings the window to the front
    GUIContent title;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    ScriptingObjectHandle function;
    ScriptingObjectHandle skin;
    ScriptingObjectHandle style;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf backgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf contentColor = ColorRGBAf(1, 1, 1, 1);
    Matrix4x4f matrix;
    bool enabled = true;
};

// One display's windows, front first, and its modal window apart.
class GUIWindowList
{
public:
    GUIWindowList();
    ~GUIWindowList();
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;

    // Takes ownership; the list sorts before its next use.
    void AddWindow(GUIWindow* window);
    void SetModalWindow(GUIWindow* window);
    // In the array, then the modal window; null when no window has the ID.
    GUIWindow* FindWindow(int32_t id) const;
    // By order, then each order becomes its index.
    void Sort();
    void ReleaseReferences();

    dynamic_array<GUIWindow*> windows;
    int32_t focusedWindowID = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;
};

void DestroyGUIWindowList(GUIWindowList* list);
bool GUIWindowsHaveModal(const GUIWindowList* list);
void ReleaseGUIWindowReferences(GUIWindowList* list);
// The keyboard bookkeeping of the focused window, or null.
ObjectGUIState* GetFocusedWindowGUIState(GUIWindowList* list);

// The dispatch's three window steps (ignoreModal: the list has no modal
// window): the event to the window it targets, all windows drawn (repaint)
// or laid out with the undeclared ones dropped (layout), the modal window on top.
void WindowsForEvent(GUIState& state, bool withClip, bool ignoreModal);
void WindowsPass(GUIState& state, bool ignoreModal);
void ModalWindowPass(GUIState& state);
// Runs one window's function inside its clip and container state.
void RunWindow(GUIWindow& window, GUIState& state);

// The internal calls' bodies: the rect of a window of the current state, or
// zeros; a move to a different rect sets the moved flag.
Rectf GetGUIWindowRect(int32_t id);
void MoveGUIWindow(int32_t id, const Rectf& rect);
