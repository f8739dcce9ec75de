/*
 * Gives scripts access to asset loading, mostly by forwarding to engine calls selected by their
 * full managed signature. The shorter Load and the asset property of ResourceRequest both end in
 * the two-argument Resources_Load. CastObjectArray works purely on the script side, copying an
 * object array into one of a narrower element type.
 */
#include "Scripts/Engine/Resources.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/LoadingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
Object_t* Resources_Load(VurdelString* path, VurdelReflectionType* systemTypeInstance)
{
    return static_cast<Object_t*>(KESTU_ICALL(LoadingInternalCalls, "KestuEngine.Resources::Load(System.String,System.Type)")(path, systemTypeInstance));
}
// Asks for the base type Object, for callers that name no particular asset type.
Object_t* Resources_LoadPath(VurdelString* path)
{
    VURDEL_METHOD_FRAME(Resources_LoadPath);
    return Resources_Load(path, TypeObject(vurdel::ClassOf<Object_t>()));
}
Object_t* Resources_GetBuiltinResource(VurdelReflectionType* type, VurdelString* path)
{
    return static_cast<Object_t*>(
        KESTU_ICALL(LoadingInternalCalls, "KestuEngine.Resources::GetBuiltinResource(System.Type,System.String)")(type, path));
}

AsyncOperation_t* Resources_UnloadUnusedAssets()
{
    return static_cast<AsyncOperation_t*>(KESTU_ICALL(LoadingInternalCalls, "KestuEngine.Resources::UnloadUnusedAssets()")());
}

// Sets up only the AsyncOperation part; m_Path and m_Type must be filled in before get_asset is
// read.
void ResourceRequest_ctor(ResourceRequest_t* self)
{
    VURDEL_METHOD_FRAME(ResourceRequest_ctor);
    AsyncOperation_ctor(self);
}
// Keeps no result: each read issues a new load with the stored path and type.
Object_t* ResourceRequest_get_asset(ResourceRequest_t* self)
{
    VURDEL_METHOD_FRAME(ResourceRequest_get_asset);
    return Resources_Load(self->m_Path, self->m_Type);
}

// Null gives null and an empty array gives a new empty one. Otherwise the result has the same
// length and order, each element is cast to elementClass, and the source array is left unchanged.
VurdelArray* Resources_CastObjectArray(VurdelClass* elementClass, VurdelArray* objects)
{
    if (objects == nullptr)
        return nullptr;
    const auto length = static_cast<intptr_t>(vurdel_array_length(objects));
    VurdelArray* result = vurdel::NewArray(elementClass, length);
    for (intptr_t i = 0; i < length; ++i)
        vurdel::ArraySetReference(result, i, vurdel::CastClass(vurdel::ArrayAt<VurdelObject*>(objects, i), elementClass));
    return result;
}

VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Resources")
{
    // The generic methods are declared by signature alone, with no C++ function bound;
    // Resources_CastObjectArray takes the element class as an ordinary argument instead.
    VURDEL_ABSTRACT_METHOD("internal static T[] CastObjectArray<T>(Object[] objects)");
    VURDEL_METHOD("public static Object Load(string path)", Resources_LoadPath);
    VURDEL_METHOD("public static Object Load(string path, Type systemTypeInstance)", Resources_Load);
    VURDEL_METHOD("public static Object GetBuiltinResource(Type type, string path)", Resources_GetBuiltinResource);
    VURDEL_ABSTRACT_METHOD("public static T GetBuiltinResource<T>(string path)");
    VURDEL_METHOD("public static AsyncOperation UnloadUnusedAssets()", Resources_UnloadUnusedAssets);
}

// Interop refuses it for its type field, as it does any reference field.
VURDEL_CLASS(ResourceRequest_t, "KestuEngine.dll", "public class KestuEngine.ResourceRequest : AsyncOperation")
{
    VURDEL_FIELD("internal string m_Path", m_Path);
    VURDEL_FIELD("internal Type m_Type", m_Type);
    VURDEL_METHOD("public .ctor()", ResourceRequest_ctor);
    VURDEL_METHOD("public Object get_asset()", ResourceRequest_get_asset);
}
}
