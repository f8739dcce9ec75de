#pragma once
#include "Runtime/Core/Objects/Object.h"

// The one way to turn an object reached through an instance ID or a
// reference into one of its classes: the object when its class is T or
// derives from T, else null. A reference read from a file may name an object
// of any class, so the class is tested against the type registry first.
template <class T>
T* CheckedObjectCast(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* CheckedObjectCast(const Object* object)
{
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<const T*>(object) : nullptr;
}

// The same where the class is known only by its type record (code below the
// class's own library): the object, or null when it is not of that class.
inline const Object* CheckedObjectCast(const Object* object, const TypeRecord* type)
{
    return object != nullptr && object->IsDerivedFrom(type) ? object : nullptr;
}

inline Object* CheckedObjectCast(Object* object, const TypeRecord* type)
{
    return object != nullptr && object->IsDerivedFrom(type) ? object : nullptr;
}
