#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Managed arrays: one-dimensional, elements after a four-word header.

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t length);
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank);
// 0 for null.
uint32_t ScriptingArrayLength(ScriptingArrayPtr array);
uint32_t ScriptingArrayLengthNonNull(ScriptingArrayPtr array);
int32_t ScriptingArrayElementSizeOfClass(ScriptingClassPtr arrayClass);
// The bytes an array's elements take, in one visit; 0 for null.
size_t ScriptingArrayByteLength(ScriptingArrayPtr array);

// No bounds check: callers pass 0 <= index < length.
inline void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + kVurdelArrayHeaderSize + index * elementSize;
}

// Arrays of references (element size 8).
inline ScriptingObjectPtr* ScriptingArrayGetReference(ScriptingArrayPtr array, size_t index)
{
    return static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, kVurdelReferenceSize));
}
inline void ScriptingArraySetReference(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object)
{
    *ScriptingArrayGetReference(array, index) = object;
}
