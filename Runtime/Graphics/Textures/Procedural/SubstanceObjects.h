#pragma once
#include "Runtime/Core/Objects/Object.h"

// The live object of the class under the instance ID, or null. Main thread.
template <class T>
T* FindSubstanceObject(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
}
