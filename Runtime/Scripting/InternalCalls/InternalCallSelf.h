#pragma once
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"

// The native object behind a managed engine object, for bodies that need it:
// the managed object is read from the address of the body's argument, and a
// null object or one whose native object is gone (its pointer cache was
// cleared) raises System.NullReferenceException with an empty message, so
// both look alike to scripts. One instance per native class.
template <class T>
T* ScriptingObjectToNativeOrThrow(const ScriptingObjectPtr* managedAddress)
{
    void* native = ScriptingObjectGetCachedPtr(*managedAddress);
    if (native == nullptr)
        RaiseNullReferenceExceptionEmpty();
    return static_cast<T*>(native);
}

// Optional engine-object arguments: null for a null or destroyed object.
template <class T>
T* ScriptingObjectToNativeOrNull(ScriptingObjectPtr managed)
{
    return static_cast<T*>(ScriptingObjectGetCachedPtr(managed));
}
