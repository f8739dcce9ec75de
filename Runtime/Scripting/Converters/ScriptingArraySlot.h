#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The array of an array or list field as the script field serialization
// presents it, and the native vectors its elements convert to.

// For a list: its item array and its count, which may be below the array's
// length. Length -1: the field holds no array.
struct ScriptingArraySlot
{
    ScriptingArrayPtr array = nullptr;
    int32_t length = -1;
};

// An engine-object reference as the field serialization carries it. The
// converters write only the instance ID.
struct ObjectReferenceRecord
{
    InstanceID instanceID = kInstanceIDNone;
    // The field serialization's own; null as made.
    void* serializationData[2] = {nullptr, nullptr};
};

// The native side of an array field, owned by the caller: the items (new ones
// default-constructed), the script class of the array's elements, and for
// object references the running transfer's flags.
template <class T>
struct NativeElementVector
{
    explicit NativeElementVector(ScriptingClassPtr elementClass_ = nullptr, int32_t transferFlags_ = 0,
                                 MemoryLabel label = kMemDynamicArray)
        : items(label), elementClass(elementClass_), transferFlags(transferFlags_)
    {
    }

    dynamic_array<T> items;
    ScriptingClassPtr elementClass;
    int32_t transferFlags;
};
