/*
 * Keeps a native RectOffset behind each managed object, held in the object's cached pointer. Init
 * allocates it, the accessors read and write it in place, and Cleanup frees it. The managed object
 * is the owner, so an accessor called before Init or after Cleanup finds a null pointer and
 * raises.
 */
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"

// Adding or resizing a field in RectOffset stops the build here.
static_assert(sizeof(RectOffset) == 16, "left, right, top and bottom as four int32");

namespace
{
// The reference points into the owned allocation and is valid only until Cleanup or another Init
// on the same object.
RectOffset& OffsetsOrThrow(ScriptingObjectPtr self)
{
    RectOffset* offsets = static_cast<RectOffset*>(ScriptingObjectGetCachedPtr(self));
    if (offsets == nullptr)
        RaiseNullReferenceException("GetRef");
    return *offsets;
}
}

void RectOffsetBindings::Init(ScriptingObjectPtr self)
{
    ThrowIfNullWithNullText(self);
    // Frees the offsets of an earlier Init, which would leak when the pointer is overwritten
    // below.
    Cleanup(self);
    ScriptingObjectSetCachedPtr(self, new RectOffset());
}

void RectOffsetBindings::Cleanup(ScriptingObjectPtr self)
{
    RectOffset* offsets = static_cast<RectOffset*>(ScriptingObjectGetCachedPtr(self));
    // Makes a repeated Cleanup, or one on an object that was not initialised, do nothing.
    if (offsets == nullptr)
        return;
    // Cleared before the delete, so the object does not hold a pointer to freed memory.
    ScriptingObjectSetCachedPtr(self, nullptr);
    delete offsets;
}

int32_t RectOffsetBindings::get_left(ScriptingObjectPtr self) { return OffsetsOrThrow(self).m_Left; }
void RectOffsetBindings::set_left(ScriptingObjectPtr self, int32_t value) { OffsetsOrThrow(self).m_Left = value; }
int32_t RectOffsetBindings::get_right(ScriptingObjectPtr self) { return OffsetsOrThrow(self).m_Right; }
void RectOffsetBindings::set_right(ScriptingObjectPtr self, int32_t value) { OffsetsOrThrow(self).m_Right = value; }
int32_t RectOffsetBindings::get_top(ScriptingObjectPtr self) { return OffsetsOrThrow(self).m_Top; }
void RectOffsetBindings::set_top(ScriptingObjectPtr self, int32_t value) { OffsetsOrThrow(self).m_Top = value; }
int32_t RectOffsetBindings::get_bottom(ScriptingObjectPtr self) { return OffsetsOrThrow(self).m_Bottom; }
void RectOffsetBindings::set_bottom(ScriptingObjectPtr self, int32_t value) { OffsetsOrThrow(self).m_Bottom = value; }

// Sums in unsigned arithmetic: extreme offsets wrap instead of overflowing.
int32_t RectOffsetBindings::get_horizontal(ScriptingObjectPtr self)
{
    const RectOffset& offsets = OffsetsOrThrow(self);
    // A left of 2147483647 and a right of 1 give -2147483648; signed addition would be undefined
    // behaviour there.
    return static_cast<int32_t>(static_cast<uint32_t>(offsets.m_Left) + static_cast<uint32_t>(offsets.m_Right));
}

int32_t RectOffsetBindings::get_vertical(ScriptingObjectPtr self)
{
    const RectOffset& offsets = OffsetsOrThrow(self);
    return static_cast<int32_t>(static_cast<uint32_t>(offsets.m_Top) + static_cast<uint32_t>(offsets.m_Bottom));
}
