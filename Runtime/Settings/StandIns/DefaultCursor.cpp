/*
 * Keeps the last cursor texture as an instance ID, not a pointer, with its hotspot, and counts the
 * calls since the last reset.
 */
#include "Runtime/Settings/StandIns/DefaultCursor.h"

#include "Runtime/Core/Objects/Object.h"

namespace
{
DefaultCursorState s_State;
}

void SetDefaultCursor(Object* texture, const Vector2f& hotspot)
{
    s_State.texture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    s_State.hotspot = hotspot;
    ++s_State.setCount;
}

const DefaultCursorState& GetDefaultCursorState() { return s_State; }
void ResetDefaultCursorState() { s_State = DefaultCursorState(); }
