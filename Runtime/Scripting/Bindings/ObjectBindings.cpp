#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptedObjects.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

ScriptingObjectPtr ObjectBindings::Internal_CloneSingle(ScriptingObjectPtr data)
{
    Object& source = *ScriptingObjectToNativeOrThrow<Object>(&data);
    return GetOrCreateScriptingWrapper(CloneObject(source));
}

ScriptingObjectPtr ObjectBindings::Internal_CloneSingleWithParent(ScriptingObjectPtr data, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Object& source = *ScriptingObjectToNativeOrThrow<Object>(&data);
    Transform& parentTransform = *ScriptingObjectToNativeOrThrow<Transform>(&parent);
    return GetOrCreateScriptingWrapper(CloneObjectWithParent(source, parentTransform, worldPositionStays));
}

ScriptingObjectPtr ObjectBindings::INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data, const Vector3f* position,
                                                                            const Quaternionf* rotation)
{
    Object& source = *ScriptingObjectToNativeOrThrow<Object>(&data);
    return GetOrCreateScriptingWrapper(InstantiateObject(source, *ThrowIfNullWithNullText(position), *ThrowIfNullWithNullText(rotation)));
}

ScriptingObjectPtr ObjectBindings::INTERNAL_CALL_Internal_InstantiateSingleWithParent(ScriptingObjectPtr data, ScriptingObjectPtr parent,
                                                                                      const Vector3f* position, const Quaternionf* rotation)
{
    Object& source = *ScriptingObjectToNativeOrThrow<Object>(&data);
    Transform& parentTransform = *ScriptingObjectToNativeOrThrow<Transform>(&parent);
    return GetOrCreateScriptingWrapper(
        InstantiateObjectWithParent(source, parentTransform, *ThrowIfNullWithNullText(position), *ThrowIfNullWithNullText(rotation)));
}

int32_t ObjectBindings::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return Object_GetOffsetOfInstanceIDInCPlusPlusObject();
}

void ObjectBindings::EnsureRunningOnMainThread()
{
    if (!CurrentThreadIsMainThread())
        RaiseKestuException("EnsureRunningOnMainThread can only be called from the main thread");
}

void ObjectBindings::Destroy(ScriptingObjectPtr object, float delay)
{
    // A null or destroyed object gives 0, which finds nothing: scripts may
    // destroy twice without an exception.
    DestroyObjectScripted(ScriptingObjectGetInstanceID(object), delay);
}

void ObjectBindings::DestroyImmediate(ScriptingObjectPtr object, bool)
{
    DestroyObjectImmediateScripted(ScriptingObjectToNativeOrNull<Object>(object));
}

ScriptingArrayPtr ObjectBindings::FindObjectsOfType(ScriptingSystemTypeObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsInScenes);
}

ScriptingStringPtr ObjectBindings::get_name(ScriptingObjectPtr self)
{
    return ScriptingStringNew(ScriptingObjectToNativeOrThrow<Object>(&self)->GetName());
}

void ObjectBindings::set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object* object = ScriptingObjectToNativeOrThrow<Object>(&self);
    object->SetName(ScriptingStringRefToString(&name).c_str());
}

void ObjectBindings::DontDestroyOnLoad(ScriptingObjectPtr target)
{
    if (Object* object = ScriptingObjectToNativeOrNull<Object>(target))
        Object_DontDestroyOnLoad(object);
}

int32_t ObjectBindings::get_hideFlags(ScriptingObjectPtr self)
{
    return Object_GetHideFlags(ScriptingObjectToNativeOrThrow<Object>(&self));
}

void ObjectBindings::set_hideFlags(ScriptingObjectPtr self, int32_t hideFlags)
{
    Object_SetHideFlags(ScriptingObjectToNativeOrThrow<Object>(&self), hideFlags);
}

ScriptingArrayPtr ObjectBindings::FindSceneObjectsOfType(ScriptingSystemTypeObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsInScenes);
}

ScriptingArrayPtr ObjectBindings::FindObjectsOfTypeIncludingAssets(ScriptingSystemTypeObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

ScriptingStringPtr ObjectBindings::ToString(ScriptingObjectPtr object)
{
    return ScriptingStringNew(DescribeObject(ScriptingObjectToNativeOrNull<Object>(object)).c_str());
}

bool ObjectBindings::DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    return Object_DoesObjectWithInstanceIDExist(instanceID);
}
