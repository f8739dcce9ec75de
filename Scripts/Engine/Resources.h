#pragma once
#include "Scripts/Engine/AsyncOperations.h"
#include "Scripts/Engine/ManagedCasts.h"

// Assets loaded by path and the built-in resources.
namespace KestuEngine
{
// A load by path whose asset is looked up again on every read.
struct ResourceRequest_t : AsyncOperation_t
{
    vurdel::Ref<VurdelString> m_Path;
    vurdel::Ref<VurdelReflectionType> m_Type;
};

void ResourceRequest_ctor(ResourceRequest_t* self);
Object_t* ResourceRequest_get_asset(ResourceRequest_t* self);

Object_t* Resources_Load(VurdelString* path, VurdelReflectionType* systemTypeInstance);
Object_t* Resources_LoadPath(VurdelString* path);
Object_t* Resources_GetBuiltinResource(VurdelReflectionType* type, VurdelString* path);
// The engine's unload of every asset nothing references; null without an
// operation to wait on.
AsyncOperation_t* Resources_UnloadUnusedAssets();

// CastObjectArray<T> of the element class T: null for null, else a new T
// array whose elements are cast one by one (null stays null, another class
// raises System.InvalidCastException).
VurdelArray* Resources_CastObjectArray(VurdelClass* elementClass, VurdelArray* objects);

// ---- generic forms ------------------------------------------------------------
template <typename T>
T* Resources_GetBuiltinResource_T(VurdelString* path)
{
    return CastTo<T>(Resources_GetBuiltinResource(TypeOf<T>(), path));
}
template <typename T>
VurdelArray* Resources_CastObjectArray_T(VurdelArray* objects)
{
    return Resources_CastObjectArray(vurdel::ClassOf<T>(), objects);
}
}
