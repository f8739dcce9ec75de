#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Runtime/Input/InputLimits.h"

class GUIWindowList;
class VurdelBehaviour;
struct GUIState;
struct ObjectGUIState;

// A layout behaviour of one event, with the GUI depth its layout pass left.
struct GUIDepthNode
{
    int32_t depth;
    VurdelBehaviour* behaviour;
    InstanceID instanceID;
};

// Sends the queued input events and each display's repaint through the
// OnGUI calls of the behaviours that have one. One per process; main thread.
class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // The player loop's GUI step: every queued event but mouse moves; those
    // used leave the queue.
    void SendQueuedEvents();
    // One repaint of the display from its newest event.
    void RepaintDisplay(int32_t display);
    // One event through the behaviours; the event's type becomes the type it
    // ended with (12 when used). input is false for repaints.
    void DoGUIEvent(InputEvent& event, bool input);

    List<VurdelBehaviour>& GetBehaviours() { return m_Behaviours; }
    bool GetMouseUsedByGUI() const { return m_MouseUsedByGUI; }
    float GetLastInputTime(int32_t display) const;
    const InputEvent& GetLastEvent(int32_t display) const;
    // What a display keeps between events.
    struct Persistent
    {
        int32_t keyboardControl = 0;
        int32_t focusedContainer = 1;
        GUIWindowList* windows = nullptr;
    };
    Persistent& GetPersistent(int32_t display);

private:
    // Runs one behaviour's GUI unless it was destroyed meanwhile.
    static bool RunIfAlive(VurdelBehaviour* behaviour, InstanceID instanceID, int32_t useGUILayout, int32_t display);
    void LendPersistent(GUIState& state, int32_t display);
    void ReturnPersistent(GUIState& state, int32_t display);
    bool DispatchInput(GUIState& state, int32_t display, bool hasModal, bool used, int32_t originalType);
    void DispatchRepaint(GUIState& state, int32_t display, bool hasModal);
    void MoveKeyboardFocus(GUIState& state, int32_t direction);

    List<VurdelBehaviour> m_Behaviours;
    bool m_MouseUsedByGUI = false;
    dynamic_array<GUIDepthNode> m_DepthList;
    float m_LastInputTime[kGUIDisplayCount] = {};
    InputEvent m_LastEvent[kGUIDisplayCount];
    Persistent m_Persistent[kGUIDisplayCount];
};

GUIManager* GetGUIManagerPtr();
void SetGUIManager(GUIManager* manager);
