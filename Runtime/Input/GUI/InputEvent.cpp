/*
 * Implements the GUI event record, whose one owned resource is the heap copy of its command name,
 * and the filter that decides which event type a control reads. Construction, assignment and
 * SetCommandName keep that name either null or a private copy, which the destructor frees.
 */
#include "Runtime/Input/GUI/InputEvent.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The extra byte is the terminator, so an empty name still gets a one-byte copy and stays
    // distinct from null.
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(KESTU_MALLOC(kMemInput, length));
    std::memcpy(copy, name, length);
    return copy;
}
}

InputEvent::InputEvent(int32_t display)
    : type(kEventIgnore),
      mousePosition(0.0f, 0.0f),
      delta(0.0f, 0.0f),
      button(0),
      modifiers(0),
      pressure(0.0f),
      clickCount(0),
      character(0),
      keyCode(0),
      displayIndex(display),
      commandName(nullptr),
      reserved(0)
{
}

// Delegates first so that commandName is null before the assignment, which frees the old name,
// runs.
InputEvent::InputEvent(const InputEvent& other) : InputEvent(other.displayIndex)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    char* name = DuplicateName(other.commandName);
    KESTU_FREE(kMemInput, commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    commandName = name;
    reserved = other.reserved;
    return *this;
}

InputEvent::~InputEvent()
{
    KESTU_FREE(kMemInput, commandName);
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old name is freed, so passing the event's own commandName works.
    char* copy = DuplicateName(name);
    KESTU_FREE(kMemInput, commandName);
    commandName = copy;
}

// The disabled check comes first, so a disabled GUI hides key presses and scrolls even with the
// mouse inside the clip; an enabled one passes them even with it outside.
int32_t FilterGUIEventType(int32_t type, bool guiEnabled, bool mouseInsideClip)
{
    if (!guiEnabled)
        return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : kEventIgnore;
    if (mouseInsideClip)
        return type;
    switch (type)
    {
        case kEventMouseDown:
        case kEventMouseUp:
        case kEventDragUpdated:
        case kEventDragPerform:
        case kEventContextClick: return kEventIgnore;
        default: return type;
    }
}
