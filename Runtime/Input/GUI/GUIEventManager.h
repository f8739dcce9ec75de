#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Input/GUI/InputEvent.h"

// GUI events queued by input in arrival order, until the GUI's per-frame
// pass takes them or the end of the frame discards them. Main thread only.
class GUIEventManager
{
public:
    GUIEventManager();
    ~GUIEventManager();
    GUIEventManager(const GUIEventManager&) = delete;
    GUIEventManager& operator=(const GUIEventManager&) = delete;

    // Appends a copy.
    void QueueEvent(const InputEvent& event);
    // False, leaving out as it was, when the queue is empty; else moves the
    // first event into out.
    bool PopEvent(InputEvent& out);
    size_t GetEventCount() const;
    // Index from the front; past the end, a fresh ignore event (asserted).
    const InputEvent& GetEvent(size_t index) const;
    // The others keep their order; an index past the end is ignored.
    void EraseEvent(size_t index);
    // The last queued event of the display, or null.
    const InputEvent* FindLastEventForDisplay(int32_t display) const;
    void ClearEvents();

private:
    struct Queue;
    Queue* m_Queue;
};

// Made and destroyed by the runtime's initialise-and-clean-up registry; null
// outside.
GUIEventManager& GetGUIEventManager();
GUIEventManager* GetGUIEventManagerPtr();
