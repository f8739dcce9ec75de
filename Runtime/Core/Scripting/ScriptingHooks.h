#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Core/Strings/String.h"

// What the core and the object model need of the scripting runtime: handles
// to managed counterparts, a few class and value operations and the errors
// raised into a calling script. The scripting bridge lives above them, so it
// fills this table while the program starts; without the bridge no managed
// object exists and nothing here is reached.
struct ScriptingHooks
{
    // A pinned strong handle, or a weak one; 0 when the runtime gives none.
    uint32_t (*newHandle)(ScriptingObjectPtr target, bool weak);
    void (*freeHandle)(uint32_t handle);
    // Null once a weak handle's object was collected.
    ScriptingObjectPtr (*handleTarget)(uint32_t handle);

    // A class of the class library by namespace and name; null when missing.
    ScriptingClassPtr (*corlibClass)(const char* nameSpace, const char* name);
    const char* (*className)(ScriptingClassPtr klass);
    const char* (*classNamespace)(ScriptingClassPtr klass);
    ScriptingClassPtr (*classOf)(ScriptingObjectPtr object);
    int32_t (*instanceSize)(ScriptingClassPtr klass);
    // The class is the base, derives from it or implements it.
    bool (*isSubclassOf)(ScriptingClassPtr klass, ScriptingClassPtr base);

    ScriptingObjectPtr (*box)(ScriptingClassPtr klass, const void* value);
    ScriptingStringPtr (*newString)(const char* bytes, size_t length);
    core::string (*stringToUTF8)(ScriptingStringPtr string);
    ScriptingArrayPtr (*newArray)(ScriptingClassPtr elementClass, size_t length);
    void (*arraySetReference)(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object);

    // Raise System.ArgumentException or the engine's script exception with
    // the message; neither returns (the runtime unwinds to the managed caller).
    void (*raiseArgumentException)(const char* message);
    void (*raiseKestuException)(const char* message);
};

// Called once at start-up by the scripting bridge; null removes the table.
void SetScriptingHooks(const ScriptingHooks* hooks);
// The table; every entry is null until the bridge fills it.
const ScriptingHooks& GetScriptingHooks();

// The errors of the table, formatted by printf rules. Never return.
[[noreturn]] void RaiseScriptArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseScriptKestuException(const char* format, ...) __attribute__((format(printf, 1, 2)));
