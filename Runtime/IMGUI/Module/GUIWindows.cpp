/*
 * Routes GUI events to floating windows, lays them out, paints them and owns their memory. On
 * layout TargetWindow clears the used marks, and WindowsPass later deletes the windows still
 * unmarked and runs the rest. Repaint runs the windows from back to front, then the modal one in
 * ModalWindowPass; other events go to at most one window, chosen in WindowsForEvent. All paths
 * meet in RunWindow, which overwrites the shared GUIState with the window's own values, so
 * WindowsForEvent and WindowsPass save and restore it around their work.
 */
#include "Runtime/IMGUI/Module/GUIWindows.h"

#include <algorithm>

#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIScriptCalls.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
bool IsWindowsMouseEvent(int32_t type) { return type == kEventMouseUp || type == kEventMouseMove || type == kEventMouseDrag; }

// The types a window under the mouse takes: scroll wheel, the two drag
// events and the managed enumeration's 15.
bool IsPointedEvent(int32_t type) { return type == kEventScrollWheel || type == kEventDragUpdated || type == kEventDragPerform || type == 15; }

bool HitsRect(const Rectf& rect, const Vector2f& point) { return rect.Contains(point.x, point.y); }

// Tests a copy of the event, because SetGUIMatrix takes the event along with the matrix and the
// real one must stay as it is. The clip is not copied: it keeps the matrix of the last window
// tested until the caller's SavedGUIState puts it back.
GUIWindow* WindowUnderMouse(GUIState& state, GUIWindowList& list)
{
    InputEvent probe(*state.currentEvent);
    if (list.modalWindow != nullptr && HitsRect(list.modalWindow->rect, probe.mousePosition))
        return list.modalWindow;
    // The array is front first, so the first hit is the topmost window. This holds only while the
    // list is sorted.
    for (GUIWindow* window : list.windows)
    {
        SetGUIMatrix(state.clip, probe, window->matrix);
        if (HitsRect(window->rect, probe.mousePosition))
            return window;
    }
    return nullptr;
}

// Returns null when the event has no single target. The search also has side effects: mouse down
// changes focus and order, repaint sets the hover flag, layout clears the used marks.
GUIWindow* TargetWindow(GUIState& state, GUIWindowList& list, bool ignoreModal)
{
    GUIWindow* modal = !ignoreModal ? list.modalWindow : nullptr;
    const int32_t type = state.currentEvent->type;
    if (type == kEventMouseDown)
    {
        // Focus drops before the search, so a click outside the windows leaves none focused.
        list.focusedWindowID = -1;
        GUIWindow* target = modal != nullptr ? modal : WindowUnderMouse(state, list);
        if (target == nullptr)
            return nullptr;
        // -1 sorts ahead of the indices Sort hands out. With A, B, C at 0, 1, 2, a click on C
        // gives C, A, B, renumbered 0, 1, 2.
        target->order = -1;
        list.focusedWindowID = target->id;
        list.Sort();
        return target;
    }
    if (IsWindowsMouseEvent(type))
    {
        if (modal != nullptr)
            return modal;
        // While a control is hot the focused window gets the event wherever the mouse is, so a
        // drag that leaves the window still reaches it.
        return state.global->hotControl == 0 ? WindowUnderMouse(state, list) : list.FindWindow(list.focusedWindowID);
    }
    if (IsPointedEvent(type))
        return modal != nullptr ? modal : WindowUnderMouse(state, list);
    if (type == kEventRepaint)
    {
        // This flag is for the GUI behind the windows; WindowsPass sets it again for each window
        // it paints.
        state.global->allowHover = (ignoreModal || list.modalWindow == nullptr) && WindowUnderMouse(state, list) == nullptr;
        return nullptr;
    }
    if (type == kEventLayout)
    {
        // WindowsPass reads these marks later in the layout: a window not marked again by then is
        // deleted.
        for (GUIWindow* window : list.windows)
            window->used = false;
        if (modal != nullptr)
            modal->used = false;
        return nullptr;
    }
    // The remaining event types follow the focus, not the mouse position.
    return modal != nullptr ? modal : list.FindWindow(list.focusedWindowID);
}

// What a window pass changes and puts back.
struct SavedGUIState
{
    // Must be built before the pass calls SetGUIMatrix or RunWindow, since both overwrite what it
    // saves.
    explicit SavedGUIState(const GUIState& state)
        : matrix(state.clip.matrix), color(state.color), backgroundColor(state.backgroundColor), contentColor(state.contentColor), enabled(state.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        // Goes through SetGUIMatrix and not a plain assignment, so the current event follows the
        // matrix back.
        SetGUIMatrix(state.clip, *state.currentEvent, matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
};

void SortIfNeeded(GUIWindowList& list)
{
    if (list.needsSort)
        list.Sort();
}

// Windows handed to the list must come from kMemManager, as they are freed with that label.
void DestroyWindow(GUIWindow* window) { KESTU_DELETE(window, kMemManager); }
}

GUIWindow::GUIWindow() : rect(0.0f, 0.0f, 0.0f, 0.0f) { matrix.SetIdentity(); }

GUIWindow::~GUIWindow() { ReleaseReferences(); }

void GUIWindow::ReleaseReferences()
{
    function.Release();
    skin.Release();
    style.Release();
}

GUIWindowList::GUIWindowList() : windows(kMemManager) {}

GUIWindowList::~GUIWindowList()
{
    for (GUIWindow* window : windows)
        DestroyWindow(window);
    DestroyWindow(modalWindow);
}

// A window with the default order 0 ties with the front one and, standing later in the array,
// sorts just behind it: A 0, B 1, new 0 becomes A, new, B.
void GUIWindowList::AddWindow(GUIWindow* window)
{
    windows.push_back(window);
    needsSort = true;
}

// Frees the previous modal window. The new one must not also be in the array, or the destructor
// would delete it twice.
void GUIWindowList::SetModalWindow(GUIWindow* window)
{
    if (modalWindow != window)
        DestroyWindow(modalWindow);
    modalWindow = window;
}

GUIWindow* GUIWindowList::FindWindow(int32_t id) const
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

void GUIWindowList::Sort()
{
    // The sort is stable, so windows of equal order keep their relative depth.
    std::stable_sort(windows.begin(), windows.end(), [](const GUIWindow* a, const GUIWindow* b) { return a->order < b->order; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->order = static_cast<int32_t>(i);
    needsSort = false;
}

void GUIWindowList::ReleaseReferences()
{
    for (GUIWindow* window : windows)
        window->ReleaseReferences();
    if (modalWindow != nullptr)
        modalWindow->ReleaseReferences();
}

void DestroyGUIWindowList(GUIWindowList* list) { KESTU_DELETE(list, kMemManager); }

bool GUIWindowsHaveModal(const GUIWindowList* list) { return list != nullptr && list->modalWindow != nullptr; }

void ReleaseGUIWindowReferences(GUIWindowList* list)
{
    if (list != nullptr)
        list->ReleaseReferences();
}

// The result points into the window itself and is valid only until that window is deleted, which a
// layout pass can do.
ObjectGUIState* GetFocusedWindowGUIState(GUIWindowList* list)
{
    if (list == nullptr)
        return nullptr;
    GUIWindow* focused = list->FindWindow(list->focusedWindowID);
    return focused != nullptr ? &focused->objectGUIState : nullptr;
}

void WindowsForEvent(GUIState& state, bool withClip, bool ignoreModal)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    const SavedGUIState saved(state);
    if (withClip)
        BeginGUIClips(state.clip, event);
    SortIfNeeded(*list);
    GUIWindow* target = TargetWindow(state, *list, ignoreModal);
    // Once ReleaseReferences has dropped the function there is nothing to call, and the window is
    // passed over.
    if (target != nullptr && target->function.Resolve() != nullptr)
    {
        RunWindow(*target, state);
        // A modal window keeps the event from the GUI behind it.
        if (!ignoreModal && list->modalWindow != nullptr)
        {
            // The type is read again after the window ran. Mouse up, move and drag are swallowed
            // only when no control is hot.
            if (event.type == kEventMouseDown || event.type == kEventScrollWheel)
                event.type = kEventIgnore;
            else if (IsWindowsMouseEvent(event.type) && state.global->hotControl == 0)
                event.type = kEventIgnore;
        }
    }
    // Undone in reverse order: the matrix was saved before the clips began, so it returns before
    // they end.
    saved.Restore(state);
    if (withClip)
        EndGUIClips(state.clip, event);
}

void WindowsPass(GUIState& state, bool ignoreModal)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    // Kept in a local, so the checks after the windows ran still see the type the pass began with.
    const int32_t type = state.currentEvent->type;
    const SavedGUIState saved(state);
    if (type == kEventRepaint)
    {
        GUIWindow* hover = list->modalWindow != nullptr ? list->modalWindow : WindowUnderMouse(state, *list);
        // Painting from the back lets nearer windows cover farther ones.
        for (size_t i = list->windows.size(); i-- > 0;)
        {
            GUIWindow* window = list->windows[i];
            state.global->allowHover = window == hover && list->modalWindow == nullptr;
            RunWindow(*window, state);
        }
        state.global->allowHover = !(list->modalWindow != nullptr && !ignoreModal);
    }
    else if (type == kEventLayout)
    {
        // Runs backwards, so erasing an entry does not shift the ones still to be checked.
        for (size_t i = list->windows.size(); i-- > 0;)
        {
            if (list->windows[i]->used)
                continue;
            DestroyWindow(list->windows[i]);
            list->windows.erase(list->windows.begin() + i);
            list->needsSort = true;
        }
        bool focusedRemains = false;
        for (GUIWindow* window : list->windows)
            focusedRemains = focusedRemains || window->id == list->focusedWindowID;
        if (!focusedRemains)
            list->focusedWindowID = -1;
        if (!ignoreModal && list->modalWindow != nullptr && !list->modalWindow->used)
            list->SetModalWindow(nullptr);
        // Removals leave gaps in the orders; here 0, 2 becomes 0, 1 before any window function
        // runs.
        SortIfNeeded(*list);
        if (!ignoreModal && list->modalWindow != nullptr)
            RunWindow(*list->modalWindow, state);
        for (size_t i = 0; i < list->windows.size(); ++i)
            RunWindow(*list->windows[i], state);
    }
    saved.Restore(state);
    // Layout keeps the handles for the event that follows it. With a modal window in force they
    // stay too, because ModalWindowPass still has to run that window and then releases them.
    if (type != kEventLayout && (ignoreModal || list->modalWindow == nullptr))
        list->ReleaseReferences();
}

void ModalWindowPass(GUIState& state)
{
    GUIWindowList* list = state.windows;
    if (list == nullptr)
        return;
    const int32_t type = state.currentEvent->type;
    if (type == kEventRepaint)
    {
        state.global->allowHover = true;
        if (list->modalWindow != nullptr)
            RunWindow(*list->modalWindow, state);
    }
    if (type != kEventLayout)
        list->ReleaseReferences();
}

void RunWindow(GUIWindow& window, GUIState& state)
{
    GUIWindowList& list = *state.windows;
    InputEvent& event = *state.currentEvent;
    state.color = window.color;
    state.backgroundColor = window.backgroundColor;
    state.contentColor = window.contentColor;
    state.enabled = window.enabled ? 1 : 0;
    SetGUIMatrix(state.clip, event, window.matrix);
    list.currentWindow = &window;
    if (event.type == kEventRepaint && HitsRect(window.rect, event.mousePosition))
        state.mouseOverGUI = 1;
    const int32_t focusedContainerBefore = state.focusedContainer;
    const bool focused = list.focusedWindowID == window.id;
    // This value holds while the title is drawn: the window counts as focused only if its
    // container already was. The window function gets a value based on window focus alone, and the
    // old one returns at the end.
    state.focusedContainer = (focusedContainerBefore != 0 && focused) ? 1 : 0;
    // The managed style's native record draws the title in the window's rect.
    ScriptingObjectPtr styleObject = window.style.Resolve();
    if (const auto* style = styleObject != nullptr ? static_cast<const GUIStyle*>(ScriptingObjectGetCachedPtr(styleObject)) : nullptr;
        style != nullptr && event.type == kEventRepaint)
        DrawGUIStyle(*style, state, window.rect, window.title, HitsRect(window.rect, event.mousePosition), false, focused, false);

    Vector2f scroll(0.0f, 0.0f);
    // Pushed after the title style is drawn, so that drawing is not clipped to the window's rect.
    PushGUIClip(state.clip, event, window.rect, scroll, Vector2f(0.0f, 0.0f), false);
    ObjectGUIState* previousObjectState = state.objectGUIState;
    BeginOnGUI(state, window.objectGUIState);
    state.focusedContainer = focused ? 1 : 0;

    if (ScriptingMethodPtr method = GetIMGUIScriptingClasses().gUI_CallWindowDelegate)
    {
        // The arguments are positional and must keep the order of the managed method's parameters.
        ScriptMethodCall call;
        call.InitStatic(method);
        call.AddObject(window.function.Resolve());
        call.AddInt(window.id);
        call.AddInt(window.ownerID);
        call.AddObject(window.skin.Resolve());
        call.AddInt(window.forceRect ? 1 : 0);
        call.AddFloat(window.rect.width);
        call.AddFloat(window.rect.height);
        call.AddObject(window.style.Resolve());
        // The call does not log by itself; the exception comes back here, and only one that
        // CallEndGUIFromException does not take is logged, against the owner.
        call.m_LogException = 0;
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        if (exception != nullptr && !CallEndGUIFromException(exception))
            LogScriptingException(exception, window.ownerID, nullptr);
    }

    // Reached after an exception as well, so depth, object state and clip stack are level again
    // for the next window.
    state.ClearTooltips();
    --state.onGUIDepth;
    state.objectGUIState = previousObjectState;
    PopGUIClip(state.clip, event);
    list.currentWindow = nullptr;
    state.focusedContainer = focusedContainerBefore;
}

// A zero rect can mean no window list, an unknown ID or a window whose rect really is zero.
Rectf GetGUIWindowRect(int32_t id)
{
    GUIWindowList* list = GetGUIState().windows;
    GUIWindow* window = list != nullptr ? list->FindWindow(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void MoveGUIWindow(int32_t id, const Rectf& rect)
{
    GUIWindowList* list = GetGUIState().windows;
    GUIWindow* window = list != nullptr ? list->FindWindow(id) : nullptr;
    if (window == nullptr || window->rect == rect)
        return;
    window->rect = rect;
    window->moved = true;
}
