/*
 * Runs the GUI behaviours and windows for queued input and for repaints, one display at a time.
 * SendQueuedEvents and RepaintDisplay each pass a copied event to DoGUIEvent, which lends the
 * display's saved focus and windows to its GUI state, runs a layout pass and then DispatchRepaint
 * or DispatchInput, and takes the saved values back. The layout pass fills m_DepthList, which the
 * dispatchers and MoveKeyboardFocus walk, so it must come first. m_MouseUsedByGUI carries the
 * mouse-over-GUI answer from one event to the next.
 */
#include "Runtime/IMGUI/Module/GUIManager.h"

#include <algorithm>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/IMGUI/Module/GUIKeyboardFocus.h"
#include "Runtime/IMGUI/Module/GUIScriptCalls.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUIWindows.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
GUIManager* s_Manager = nullptr;

// Tab (9) and the back-tab character (25) differ in bit 4 only.
constexpr uint16_t kBackTabCharacter = 25;
constexpr int32_t kShiftModifier = 1;
constexpr float kLockedMouse = -10000.0f;

// Display -1 or kGUIDisplayCount falls back to 0, so the per-display arrays can be indexed with
// the result.
int32_t ValidDisplay(int32_t display) { return display >= 0 && display < kGUIDisplayCount ? display : 0; }

// +1 for Tab or back-tab, -1 with Shift held, 0 for every other event.
int32_t TabDirection(const InputEvent& event)
{
    if (event.type != kEventKeyDown || (event.character | 16) != kBackTabCharacter)
        return 0;
    return (event.modifiers & kShiftModifier) != 0 ? -1 : 1;
}

bool IsInputTimeEvent(int32_t type) { return type == kEventMouseDown || type == kEventMouseUp || type == kEventKeyDown; }
}

GUIManager* GetGUIManagerPtr() { return s_Manager; }
void SetGUIManager(GUIManager* manager) { s_Manager = manager; }

GUIManager::GUIManager() : m_DepthList(kMemManager) {}

GUIManager::~GUIManager()
{
    // Behaviours outlive the manager only at shut-down; they must not point here.
    while (ListNode<VurdelBehaviour>* node = m_Behaviours.front())
        node->RemoveFromList();
    for (Persistent& persistent : m_Persistent)
    {
        DestroyGUIWindowList(persistent.windows);
        persistent.windows = nullptr;
    }
}

float GUIManager::GetLastInputTime(int32_t display) const { return m_LastInputTime[ValidDisplay(display)]; }
const InputEvent& GUIManager::GetLastEvent(int32_t display) const { return m_LastEvent[ValidDisplay(display)]; }
GUIManager::Persistent& GUIManager::GetPersistent(int32_t display) { return m_Persistent[ValidDisplay(display)]; }

void GUIManager::SendQueuedEvents()
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    if (queue == nullptr)
        return;
    // Stored before any event is dispatched, so a repaint, even one during the dispatch, starts
    // from the newest event of its display.
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        if (const InputEvent* last = queue->FindLastEventForDisplay(display))
            m_LastEvent[display] = *last;

    // Used events are noted by position and erased after the loop, because erasing at once would
    // shift the events still to be visited.
    dynamic_array<size_t> usedPositions(kMemTempAlloc);
    for (size_t position = 0; position < queue->GetEventCount(); ++position)
    {
        InputEvent event(queue->GetEvent(position));
        // Mouse moves stay queued for the scripts, which pop them themselves.
        if (event.type == kEventMouseMove)
            continue;
        if (IsInputTimeEvent(event.type))
            m_LastInputTime[ValidDisplay(event.displayIndex)] = static_cast<float>(GetTimeSinceStartup());
        // Works on a copy of the queued event; DoGUIEvent reports back through its type alone.
        DoGUIEvent(event, true);
        if (event.type == kEventUsed)
            usedPositions.push_back(position);
    }
    // Erasing from the back keeps the remaining positions valid: with 1 and 3 used, erasing 1
    // first would move the event at 3 to 2.
    for (size_t i = usedPositions.size(); i-- > 0;)
        queue->EraseEvent(usedPositions[i]);
}

void GUIManager::RepaintDisplay(int32_t display)
{
    // The last event supplies the mouse position and modifiers; only its type and display are
    // replaced.
    InputEvent event(m_LastEvent[ValidDisplay(display)]);
    event.type = kEventRepaint;
    event.displayIndex = display;
    DoGUIEvent(event, false);
}

// The ID is looked up before the pointer is followed, since a behaviour run earlier in the same
// event may have destroyed this one. A behaviour without an ID skips the lookup. A dead one
// answers false, as if it had not used the event.
bool GUIManager::RunIfAlive(VurdelBehaviour* behaviour, InstanceID instanceID, int32_t useGUILayout, int32_t display)
{
    if (behaviour == nullptr || (instanceID != kInstanceIDNone && Object::IDToPointer(instanceID) == nullptr))
        return false;
    return behaviour->DoGUI(useGUILayout, 0, display);
}

// The window list changes hands rather than being shared: the saved pointer becomes null until
// ReturnPersistent brings the list back, so one side owns it at a time.
void GUIManager::LendPersistent(GUIState& state, int32_t display)
{
    Persistent& persistent = m_Persistent[display];
    state.keyboardControl = persistent.keyboardControl;
    state.focusedContainer = persistent.focusedContainer;
    state.windows = persistent.windows;
    persistent.windows = nullptr;
}

void GUIManager::ReturnPersistent(GUIState& state, int32_t display)
{
    Persistent& persistent = m_Persistent[display];
    persistent.keyboardControl = state.keyboardControl;
    persistent.focusedContainer = state.focusedContainer;
    persistent.windows = state.windows;
    state.windows = nullptr;
    ReleaseGUIWindowReferences(persistent.windows);
}

// Behaviours without GUI layout are called once, during the walk over the list. Those with it are
// called twice, first with a layout event and then with the real one, in depth order. Each way out
// must pass through ReturnPersistent and PopGUIDisplay, or the display would lose its windows and
// stay pushed.
void GUIManager::DoGUIEvent(InputEvent& event, bool input)
{
    const int32_t display = ValidDisplay(event.displayIndex);
    GUIState& state = GetGUIStateForDisplay(display);
    MakeMasterEventCurrent(event.displayIndex);
    *state.currentEvent = event;
    PushGUIDisplay(display);
    state.pixelsPerPoint = 1.0f;
    LendPersistent(state, display);

    if (m_Behaviours.empty())
    {
        ReturnPersistent(state, display);
        m_MouseUsedByGUI = false;
        PopGUIDisplay();
        return;
    }

    // The state's own copy of the event is what the GUI sees, so hiding a locked mouse here leaves
    // the caller's event alone.
    InputEvent& current = *state.currentEvent;
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetLockState() == 1)
        current.mousePosition = Vector2f(kLockedMouse, kLockedMouse);
    // Type and Tab direction are read now because the layout pass and the behaviours change the
    // current event.
    const int32_t originalType = current.type;
    const int32_t tabDirection = TabDirection(current);

    // Each node goes back into the list right before its visit, so a
    // behaviour another one destroys (or disables) meanwhile is not visited.
    dynamic_array<GUIDepthNode> layoutRecords(kMemTempAlloc);
    bool used = false;
    List<VurdelBehaviour> unvisited;
    unvisited.swap(m_Behaviours);
    while (ListNode<VurdelBehaviour>* node = unvisited.front())
    {
        m_Behaviours.push_back(*node);
        VurdelBehaviour* behaviour = node->GetData();
        // Bit n stands for display n, so a mask of 2 means display 1 alone. The node is already
        // back in the list when it is skipped.
        if ((behaviour->GetGUITargetDisplays() & (1u << display)) == 0)
            continue;
        if (behaviour->GetUseGUILayout())
            layoutRecords.push_back(GUIDepthNode{0, behaviour, behaviour->GetInstanceID()});
        else if (!used)
            used = behaviour->DoGUI(0, 0, display);
    }

    // Read once, so the layout pass and the dispatch agree on it even if a script opens or closes
    // a modal window in between.
    const bool hasModal = GUIWindowsHaveModal(state.windows);
    m_DepthList.clear();

    if (!layoutRecords.empty())
    {
        current.type = kEventLayout;
        WindowsForEvent(state, true, !hasModal);
        for (const GUIDepthNode& record : layoutRecords)
        {
            if (record.behaviour == nullptr)
                continue;
            RunIfAlive(record.behaviour, record.instanceID, 1, display);
            // The depth is read after the behaviour's layout call, so a value set during that call
            // counts for this same event.
            m_DepthList.push_back(GUIDepthNode{GetGUIStateForDisplay(display).depth, record.behaviour, record.instanceID});
        }
        BeginGUIClips(state.clip, current);
        WindowsPass(state, !hasModal);
        EndGUIClips(state.clip, current);
        // Lowest depth, the front, comes first; equal depths keep the order of the behaviour list.
        std::stable_sort(m_DepthList.begin(), m_DepthList.end(), [](const GUIDepthNode& a, const GUIDepthNode& b) { return a.depth < b.depth; });
        current.type = originalType;
    }

    if (!input)
        DispatchRepaint(state, display, hasModal);
    else
        used = DispatchInput(state, display, hasModal, used, originalType);

    // Tab moves the focus only if no behaviour used the key, so a control that takes Tab itself
    // keeps it.
    if (tabDirection != 0 && !used && !m_DepthList.empty())
        MoveKeyboardFocus(state, tabDirection);

    ReturnPersistent(state, display);
    m_MouseUsedByGUI = state.mouseOverGUI != 0;
    if (m_MouseUsedByGUI)
        CallSetMouseMoved();
    // Tells SendQueuedEvents whether the event was used; the replaced mouse position stays behind.
    event.type = current.type;
    PopGUIDisplay();
}

void GUIManager::DispatchRepaint(GUIState& state, int32_t display, bool hasModal)
{
    // The mouse-over answer starts from nothing in a repaint and is built up anew while drawing.
    state.mouseOverGUI = 0;
    m_MouseUsedByGUI = false;
    WindowsForEvent(state, true, !hasModal);
    // Back to front: the lowest depth draws last, on top. The windows go in
    // front of every behaviour of depth 1 and more.
    bool windowsDrawn = false;
    for (size_t i = m_DepthList.size(); i-- > 0;)
    {
        const GUIDepthNode node = m_DepthList[i];
        RunIfAlive(node.behaviour, node.instanceID, 1, display);
        // With depths 0, 0, 2 the node of depth 2 draws first, then the windows, then the two of
        // depth 0. If no depth is below 1, the windows follow the last node.
        if (!windowsDrawn && (i == 0 || m_DepthList[i - 1].depth < 1))
        {
            windowsDrawn = true;
            BeginGUIClips(state.clip, *state.currentEvent);
            WindowsPass(state, !hasModal);
            EndGUIClips(state.clip, *state.currentEvent);
        }
    }
    // A modal window is drawn after everything else, so it covers behaviours of low depth too.
    if (hasModal)
    {
        BeginGUIClips(state.clip, *state.currentEvent);
        ModalWindowPass(state);
        EndGUIClips(state.clip, *state.currentEvent);
    }
}

bool GUIManager::DispatchInput(GUIState& state, int32_t display, bool hasModal, bool used, int32_t originalType)
{
    // Starts from the answer left by the previous event, which mouse presses and releases can add
    // to below.
    state.mouseOverGUI = m_MouseUsedByGUI ? 1 : 0;
    if (!used && !m_DepthList.empty())
    {
        // Front to back, the mirror of the repaint: the windows (a modal one
        // before all) get the event before the first node of depth 1 or more.
        bool windowsHadEvent = false;
        for (size_t i = 0; i < m_DepthList.size(); ++i)
        {
            const GUIDepthNode node = m_DepthList[i];
            // With depths 0, 1, 2 the windows take their turn at the second node; with 0, 0 at the
            // last one, so that they are not left out; with a modal window at the first.
            const bool windowsNow = !windowsHadEvent && (hasModal || i + 1 == m_DepthList.size() || node.depth >= 1);
            if (windowsNow)
            {
                windowsHadEvent = true;
                WindowsForEvent(state, true, !hasModal);
            }
            used = RunIfAlive(node.behaviour, node.instanceID, 1, display);
            // Comes before the break, so the windows pass begun for this node still runs when the
            // behaviour used the event.
            if (windowsNow)
                WindowsPass(state, !hasModal);
            if (used)
                break;
        }
    }
    // A click outside every control drops keyboard focus.
    if (originalType == kEventMouseDown && !used)
        GetGUIStateForDisplay(display).keyboardControl = 0;
    if (originalType == kEventMouseDown || originalType == kEventMouseUp)
        state.mouseOverGUI = (state.mouseOverGUI != 0 || used) ? 1 : 0;
    return used;
}

void GUIManager::MoveKeyboardFocus(GUIState& state, int32_t direction)
{
    dynamic_array<ObjectGUIState*> containers(kMemTempAlloc);
    // A focused window is the only container offered, so Tab goes round inside it and does not
    // leave for the behaviours.
    if (ObjectGUIState* window = GetFocusedWindowGUIState(state.windows))
        containers.push_back(window);
    else
    {
        for (const GUIDepthNode& node : m_DepthList)
        {
            // The list dates from the layout pass; a behaviour destroyed since then must be
            // skipped before its pointer is used.
            if (node.instanceID != kInstanceIDNone && Object::IDToPointer(node.instanceID) == nullptr)
                continue;
            if (ObjectGUIState* container = static_cast<ObjectGUIState*>(node.behaviour->GetGUIModuleState()))
                containers.push_back(container);
        }
    }
    // When no container has a control the result is 0, which also clears the present focus.
    state.keyboardControl = NextKeyboardControl(containers.data(), containers.size(), direction > 0);
}
