#pragma once
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/Object.h"

// The live object of the class under the instance ID, or null. Main thread.
template <class T>
T* FindSubstanceObject(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<T>(object);
}
