#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// What the generic forms of the scripting API share: a generic method is a
// template over the translated class T, instantiated where a translated
// caller names it, and reaches its non-generic form with typeof(T) and a
// type-tested cast of the result.
namespace KestuEngine
{
// The System.Type object of a translated class.
template <typename T>
VurdelReflectionType* TypeOf()
{
    return vurdel_type_get_object(vurdel_class_get_type(vurdel::ClassOf<T>()));
}

// C#'s (T)x of a reference: null stays null, another class raises
// System.InvalidCastException.
template <typename T>
T* CastTo(VurdelObject* object)
{
    return static_cast<T*>(vurdel::CastClass(object, vurdel::ClassOf<T>()));
}
template <typename T>
VurdelArray* CastToArrayOf(VurdelObject* array)
{
    return static_cast<VurdelArray*>(vurdel::CastClass(array, vurdel::ArrayClassOf(vurdel::ClassOf<T>())));
}
}
