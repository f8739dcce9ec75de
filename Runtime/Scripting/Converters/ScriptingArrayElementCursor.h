#pragma once
#include <cstdint>

#include "Runtime/Scripting/Converters/ScriptingArraySlot.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// How the script field serialization walks arrays whose elements are
// serializable script classes or structs, and reads reference fields of
// values that may lie unboxed inside other objects or arrays. Main thread,
// or a loading thread attached to the scripting runtime.

// One step of a script class's field serialization (defined by the field
// serialization).
struct SerializationCommand;

// A range over field serialization commands; the runner runs them from
// current to end, advancing current and recomputing remaining before each.
struct FieldCommandRange
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* current = nullptr;
    const SerializationCommand* end = nullptr;
    int32_t remaining = 0;
    int32_t total = 0; // the commands between begin and end
};

// Where a script value lies. A field with runtime offset f of the value lies
// at base + f for an object base, and at base + offset + f - 16 for a value
// stored unboxed (without the 16-byte header that field offsets count).
struct ScriptingFieldLocation
{
    uint8_t isObject = 1;             // 1: base is the value's own object; 0: the value lies inside base
    ScriptingObjectPtr base = nullptr; // the object, or the object or array holding the unboxed value
    ScriptingClassPtr klass = nullptr;
    int32_t offset = -1;              // -1 for an object base; else the value's byte offset in base
};

// An array field whose elements are serializable script classes or structs.
struct ArrayFieldRequest
{
    ScriptingArraySlot* slot;
    ScriptingClassPtr elementClass;
    const FieldCommandRange* commands; // the commands that transfer one element
};

struct ScriptingArrayElementCursor
{
    ScriptingArraySlot* slot;   // the array is read from it at every positioning
    uint8_t isValueType;
    int32_t elementSize;        // of one element in the array's storage
    int32_t index;              // the current element; the caller advances it
    ScriptingClassPtr elementClass;
    FieldCommandRange* commands; // the cursor's own range once positioned
    ScriptingFieldLocation location;
    FieldCommandRange range;
};

// The reference stored in the field of the value at the location; null for a
// location without a base.
ScriptingObjectPtr ReadReferenceField(const ScriptingFieldLocation& location, ScriptingFieldPtr field);

// Gives the request's slot a new array of the element class with length
// elements (their previous values not carried over) unless its length is
// already that. A negative length counts as 0.
void EnsureScriptingArrayLength(const ArrayFieldRequest& request, int32_t length);

// A cursor at index 0 over the request's slot, with a copy of its command
// range rewound to the start.
ScriptingArrayElementCursor BeginArrayElementCursor(const ArrayFieldRequest& request);

// Points the cursor's location at its current element and rewinds its
// command range. A value-type element is addressed in place; a null element
// of a reference class gets a new constructed object, stored into the array.
// Past the array's end, or without an array, the location has no base.
void PositionArrayElementCursor(ScriptingArrayElementCursor& cursor);
