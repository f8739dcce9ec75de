#pragma once
// Stand-in: the default cursor of the GUI layer, until it brings
// SetDefaultCursor itself. It keeps what it was given, for the cursor code
// (and tests) to read.
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;

// texture may be null (no cursor image).
void SetDefaultCursor(Object* texture, const Vector2f& hotspot);

struct DefaultCursorState
{
    InstanceID texture = kInstanceIDNone;
    Vector2f hotspot = Vector2f(0.0f, 0.0f);
    int setCount = 0;
};
const DefaultCursorState& GetDefaultCursorState();
void ResetDefaultCursorState();
