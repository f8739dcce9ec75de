#pragma once
#include "Scripts/Engine/EngineObject.h"

// Assets loaded by path and the built-in resources.
namespace KestuEngine
{
Object_t* Resources_Load(VurdelString* path, VurdelReflectionType* systemTypeInstance);
Object_t* Resources_LoadPath(VurdelString* path);
Object_t* Resources_GetBuiltinResource(VurdelReflectionType* type, VurdelString* path);

// CastObjectArray<T> of the element class T: null for null, else a new T
// array whose elements are cast one by one (null stays null, another class
// raises System.InvalidCastException).
VurdelArray* Resources_CastObjectArray(VurdelClass* elementClass, VurdelArray* objects);
}
