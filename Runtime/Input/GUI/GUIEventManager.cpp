/*
 * Holds GUI events in a deque owned through m_Queue, appended at the back and taken from the
 * front, with lookups and removals by index in between. The global instance is made and destroyed
 * by the two callbacks handed to the registration object at the end, so both accessors depend on
 * that lifetime.
 */
#include "Runtime/Input/GUI/GUIEventManager.h"

#include <deque>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"

struct GUIEventManager::Queue
{
    std::deque<InputEvent, LabelledAllocator<InputEvent>> events{LabelledAllocator<InputEvent>(kMemInput)};
};

GUIEventManager::GUIEventManager() : m_Queue(KESTU_NEW(Queue, kMemInput)())
{
}

GUIEventManager::~GUIEventManager()
{
    KESTU_DELETE(m_Queue, kMemInput);
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    m_Queue->events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& out)
{
    if (m_Queue->events.empty())
        return false;
    out = m_Queue->events.front();
    m_Queue->events.pop_front();
    return true;
}

size_t GUIEventManager::GetEventCount() const
{
    return m_Queue->events.size();
}

// The reference points into the queue. Popping or erasing that event ends its life, and erasing
// from the middle can invalidate references to the others too, so copy an event that must outlast
// such a call.
const InputEvent& GUIEventManager::GetEvent(size_t index) const
{
    AssertMsg(index < m_Queue->events.size(), "GUI event index out of range");
    if (index >= m_Queue->events.size())
    {
        static const InputEvent ignored;
        return ignored;
    }
    return m_Queue->events[index];
}

void GUIEventManager::EraseEvent(size_t index)
{
    if (index < m_Queue->events.size())
        m_Queue->events.erase(m_Queue->events.begin() + static_cast<ptrdiff_t>(index));
}

// Searches from the back, so with events for displays 0, 1, 0 a search for 0 returns the third.
// The pointer is into the queue and follows the same lifetime rule as GetEvent.
const InputEvent* GUIEventManager::FindLastEventForDisplay(int32_t display) const
{
    for (auto event = m_Queue->events.rbegin(); event != m_Queue->events.rend(); ++event)
    {
        if (event->displayIndex == display)
            return &*event;
    }
    return nullptr;
}

void GUIEventManager::ClearEvents()
{
    m_Queue->events.clear();
}

namespace
{
GUIEventManager* s_GUIEventManager = nullptr;

// Registered as "GUIEventManager".
void CreateGUIEventManager(void*)
{
    s_GUIEventManager = KESTU_NEW(GUIEventManager, kMemInput)();
}

void DestroyGUIEventManager(void*)
{
    KESTU_DELETE(s_GUIEventManager, kMemInput);
    s_GUIEventManager = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_GUIEventManagerRegistration(&CreateGUIEventManager, &DestroyGUIEventManager);
}

GUIEventManager* GetGUIEventManagerPtr()
{
    return s_GUIEventManager;
}

// Dereferences without a check: call it only between creation and destruction, and use the pointer
// form where the manager may not exist.
GUIEventManager& GetGUIEventManager()
{
    return *s_GUIEventManager;
}
