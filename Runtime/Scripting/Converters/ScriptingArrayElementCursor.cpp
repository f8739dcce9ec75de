/*
 * Walks the elements of a managed array for field serialization, one position at a time. The slot
 * is sized first, a cursor is then built over it, and each positioning turns the current index
 * into a location through which fields can be reached. Request and cursor share the slot by
 * pointer, so an array swapped into it is seen at the next positioning.
 */
#include "Runtime/Scripting/Converters/ScriptingArrayElementCursor.h"

#include <cstring>

#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Scripting/Converters/ManagedValueConverters.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"

ScriptingObjectPtr ReadReferenceField(const ScriptingFieldLocation& location, ScriptingFieldPtr field)
{
    if (location.base == nullptr)
        return nullptr;
    int64_t offset = ScriptingFieldGetOffset(field);
    // Field offsets count an object header that an unboxed value lacks, so it is taken off again:
    // a value at offset 48 with a field at 24 is read from 48 + 24 - 16 = 56.
    if (location.isObject == 0)
        offset += location.offset - static_cast<int64_t>(kVurdelObjectHeaderSize);
    // An unboxed value inside an array need not place its references on
    // pointer-aligned addresses.
    ScriptingObjectPtr reference;
    std::memcpy(&reference, reinterpret_cast<const char*>(location.base) + offset, sizeof(reference));
    return reference;
}

void EnsureScriptingArrayLength(const ArrayFieldRequest& request, int32_t length)
{
    if (length < 0)
        length = 0;
    ScriptingArraySlot& slot = *request.slot;
    // An empty slot carries length -1, so a request for 0 still gets past this test and leaves an
    // empty array instead of null.
    if (slot.length == length)
        return;
    ScriptingArrayPtr array = ScriptingArrayNew(request.elementClass, static_cast<size_t>(length));
    if (array == nullptr)
        return;
    slot.array = array;
    slot.length = length;
}

ScriptingArrayElementCursor BeginArrayElementCursor(const ArrayFieldRequest& request)
{
    ScriptingArrayElementCursor cursor;
    cursor.slot = request.slot;
    cursor.isValueType = ScriptingClassIsValueType(request.elementClass) ? 1 : 0;
    const ScriptingArrayPtr array = request.slot->array;
    cursor.elementSize = array != nullptr ? ScriptingArrayElementSizeOfClass(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array))) : 0;
    cursor.index = 0;
    cursor.elementClass = request.elementClass;
    // Set only on positioning, because a pointer to the range of this local could dangle once the
    // cursor is returned or copied.
    cursor.commands = nullptr;
    cursor.location = ScriptingFieldLocation{};
    if (request.commands != nullptr)
    {
        cursor.range = *request.commands;
        cursor.range.current = cursor.range.begin;
        cursor.range.remaining = cursor.range.total;
    }
    else
    {
        cursor.range = FieldCommandRange{};
    }
    return cursor;
}

void PositionArrayElementCursor(ScriptingArrayElementCursor& cursor)
{
    cursor.range.current = cursor.range.begin;
    cursor.range.remaining = cursor.range.total;
    cursor.commands = &cursor.range;

    // Read anew: the array may have been replaced since the cursor was built.
    const ScriptingArrayPtr array = cursor.slot->array;
    // The bound is the array's real length, not the slot's, which may be lower for a list.
    if (array == nullptr || cursor.index < 0 || static_cast<uint32_t>(cursor.index) >= ScriptingArrayLengthNonNull(array))
    {
        cursor.location = ScriptingFieldLocation{1, nullptr, cursor.elementClass, -1};
        return;
    }
    if (cursor.isValueType != 0)
    {
        // With 12-byte elements, index 3 starts 36 bytes after the array header.
        const int32_t offset = cursor.elementSize * cursor.index + static_cast<int32_t>(kVurdelArrayHeaderSize);
        cursor.location = ScriptingFieldLocation{0, reinterpret_cast<ScriptingObjectPtr>(array), cursor.elementClass, offset};
        return;
    }
    ScriptingObjectPtr* cell = ScriptingArrayGetReference(array, static_cast<size_t>(cursor.index));
    cursor.location = ScriptingFieldLocation{1, GetOrCreateScriptingObjectInCell(cursor.elementClass, cell), cursor.elementClass, -1};
}
