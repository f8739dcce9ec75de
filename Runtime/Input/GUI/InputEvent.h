#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

enum InputEventType : int32_t
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventScrollWheel = 6,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventDragUpdated = 9,
    kEventDragPerform = 10,
    kEventIgnore = 11,
    kEventUsed = 12,
    kEventContextClick = 16,
};

// One GUI event. Copies duplicate the command name; each event frees its own.
struct InputEvent
{
    // Type ignore, every other field zero.
    explicit InputEvent(int32_t display = 0);
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Null clears it.
    void SetCommandName(const char* name);

    int32_t type;
    Vector2f mousePosition;  // top-left origin
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;
    int32_t displayIndex;
    char* commandName;
    int32_t reserved;  // the record's last word; nothing here reads it
};

// The type a GUI control reads: with the GUI disabled only repaint, layout
// and used pass; with the mouse outside the innermost clip mouse down and up,
// drag updated and performed and context clicks read ignore.
int32_t FilterGUIEventType(int32_t type, bool guiEnabled, bool mouseInsideClip);

static_assert(sizeof(InputEvent) == 64, "the GUI reads 64-byte event records");
