/*
 * Helpers with which native tests call managed methods by name and look at the boxed results. The
 * hashtable and count helpers go through one invoker, which finds the method by name and parameter
 * count on the receiver's class. The class table has to be built before a hashtable is made,
 * because the hashtable's class is read from it.
 */
#pragma once
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/CapturedLog.h"

// The class table from the class library alone, and managed calls as a script makes them.
inline void BuildClassLibraryTable()
{
    CapturedLog missingEngineClasses;
    BuildCommonScriptingClasses();
}

inline ScriptingObjectPtr Invoke(ScriptingObjectPtr self, const char* name, int32_t parameterCount, void** arguments = nullptr)
{
    ScriptingMethodPtr method = ScriptingFindMethod(ScriptingObjectGetClass(self), name, parameterCount);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingMethodInvoke(method, self, arguments, &exception);
    // A managed exception becomes a null result, which a caller can't tell from a method that
    // returned null.
    return exception == nullptr ? result : nullptr;
}

inline ScriptingObjectPtr NewHashtable()
{
    ScriptingObjectPtr table = ScriptingObjectNew(GetCommonScriptingClasses().hashtable);
    ScriptingObjectInvokeDefaultConstructor(table);
    return table;
}

inline void HashtableAdd(ScriptingObjectPtr table, const char* key, ScriptingObjectPtr value)
{
    void* arguments[] = {ScriptingStringNew(key), value};
    Invoke(table, "Add", 2, arguments);
}

inline ScriptingObjectPtr HashtableGet(ScriptingObjectPtr table, const char* key)
{
    // The key is a new managed string on each call, so a hit rests on string equality, not on
    // identity.
    void* arguments[] = {ScriptingStringNew(key)};
    return Invoke(table, "get_Item", 1, arguments);
}

inline int32_t CountOf(ScriptingObjectPtr collection)
{
    int32_t count = -1;
    std::memcpy(&count, ScriptingObjectUnbox(Invoke(collection, "get_Count", 0)), sizeof(count));
    return count;
}

template <typename T>
T UnboxAs(ScriptingObjectPtr box)
{
    T value{};
    // The bytes are copied as they lie, so T must be trivially copyable and no wider than the
    // boxed value. A DateTime can be read as its int64_t ticks this way.
    std::memcpy(&value, ScriptingObjectUnbox(box), sizeof(T));
    return value;
}

inline std::string ClassNameOf(ScriptingObjectPtr object)
{
    return object != nullptr ? vurdel_class_get_name(ScriptingObjectGetClass(object)) : "<null>";
}
