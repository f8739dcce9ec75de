#pragma once
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"

// The plain native record (event, style, style state) whose address a script
// object keeps in its first field, or given as an IntPtr by the scripting
// API's own wrappers. A null object or address raises
// System.NullReferenceException "GetRef".
template <class T>
T& NativeRecordOrThrow(void* record)
{
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<T*>(record);
}

template <class T>
T& NativeRecordOfObjectOrThrow(ScriptingObjectPtr self)
{
    return NativeRecordOrThrow<T>(self != nullptr ? ScriptingObjectGetCachedPtr(self) : nullptr);
}

// Null for a null object or address.
template <class T>
T* NativeRecordOfObject(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<T*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
}
