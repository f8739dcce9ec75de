/*
 * Keeps one process-wide cursor record, created by the first SetDefaultCursor and overwritten by
 * later calls.
 */
#include "Runtime/Input/GUI/DefaultCursor.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"

namespace
{
DefaultCursorRecord* s_DefaultCursor = nullptr;

// The record lives to the end of the process.
DefaultCursorRecord& MakeDefaultCursorRecord()
{
    if (s_DefaultCursor == nullptr)
        s_DefaultCursor = KESTU_NEW(DefaultCursorRecord, kMemPermanent)();
    return *s_DefaultCursor;
}
}

void SetDefaultCursor(Object* texture, const Vector2f& hotspot)
{
    DefaultCursorRecord& record = MakeDefaultCursorRecord();
    record.defaults.mode = 0;
    // Stored as an instance ID, so the record holds no pointer to the texture.
    record.defaults.texture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    record.defaults.hotspot = hotspot;
    // Copied only after all three defaults are set.
    record.current = record.defaults;
    record.changed = true;
}

DefaultCursorRecord* GetDefaultCursorRecord()
{
    return s_DefaultCursor;
}
