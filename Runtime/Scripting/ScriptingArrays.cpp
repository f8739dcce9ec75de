/*
 * Wraps the Vurdel array functions in the engine's scripting types; two of the length queries read
 * the array's header directly instead of calling the runtime.
 */
#include "Runtime/Scripting/ScriptingArrays.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t length)
{
    return vurdel_array_new(elementClass, length);
}

ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank)
{
    // Checked before the cast, which would turn a negative rank into a huge unsigned one.
    return rank > 0 ? vurdel_array_class_get(elementClass, static_cast<uint32_t>(rank)) : nullptr;
}

uint32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return static_cast<uint32_t>(vurdel_array_length(array));
}

uint32_t ScriptingArrayLengthNonNull(ScriptingArrayPtr array)
{
    // Dereferences at once, so the caller must have ruled out null.
    return static_cast<uint32_t>(array->maxLength);
}

int32_t ScriptingArrayElementSizeOfClass(ScriptingClassPtr arrayClass)
{
    return vurdel_array_element_size(arrayClass);
}

size_t ScriptingArrayByteLength(ScriptingArrayPtr array)
{
    // Read in place: the meshes the UI rebuilds every frame ask this of nine
    // arrays each.
    if (array == nullptr || array->maxLength == 0)
        return 0;
    // Both factors are widened before multiplying, so the product is not cut to 32 bits: 100
    // elements of 12 bytes give 1200.
    return static_cast<size_t>(array->maxLength) * static_cast<size_t>(array->klass->elementClass->arrayElementSize);
}
