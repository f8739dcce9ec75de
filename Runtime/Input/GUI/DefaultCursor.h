#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;

struct CursorSettings
{
    int32_t mode = 0;
    InstanceID texture = kInstanceIDNone;
    Vector2f hotspot = Vector2f(0.0f, 0.0f);
};

// The cursor the player settings name, and the cursor in use.
struct DefaultCursorRecord
{
    CursorSettings defaults;
    CursorSettings current;
    bool changed = false;
};

// Mode 0 with the texture (null for none) and hotspot, also as the current
// cursor; made on first use. Main thread.
void SetDefaultCursor(Object* texture, const Vector2f& hotspot);
// Null before the first SetDefaultCursor. The cursor code applies the
// current cursor and clears the changed flag.
DefaultCursorRecord* GetDefaultCursorRecord();
