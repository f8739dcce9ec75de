// The core's table of scripting operations, filled while the program starts:
// wherever the bridge is linked, the object model reaches the runtime.
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

// Both sides keep their own header constant, so the build must stop if they ever differ.
static_assert(kVurdelObjectHeaderSize == kScriptingObjectHeaderSize, "the core writes native pointers right after the runtime's header");

namespace
{
uint32_t NewHandleHook(ScriptingObjectPtr target, bool weak)
{
    // A weak handle lets its target be collected, while a strong one keeps it alive until the
    // handle is freed.
    return weak ? vurdel_gchandle_new_weakref(target, false) : vurdel_gchandle_new(target, true);
}

ScriptingClassPtr ClassLibraryClass(const char* nameSpace, const char* name)
{
    return ScriptingClassFromName(ScriptingGetCorlibImage(), nameSpace, name);
}

// The message goes in as an argument, not as the format, so a text such as "50% done" arrives
// unchanged.
void RaiseArgumentHook(const char* message) { RaiseArgumentException("%s", message); }
void RaiseKestuHook(const char* message) { RaiseKestuException("%s", message); }

// Designated initialisers must follow the member order of the hooks struct. The table has static
// storage, so the pointer handed to the core stays valid.
constexpr ScriptingHooks kHooks{
    .newHandle = &NewHandleHook,
    .freeHandle = &vurdel_gchandle_free,
    .handleTarget = &vurdel_gchandle_get_target,
    .corlibClass = &ClassLibraryClass,
    .className = &ScriptingClassGetName,
    .classNamespace = &ScriptingClassGetNamespace,
    .classOf = &ScriptingObjectGetClass,
    .instanceSize = &ScriptingClassGetInstanceSize,
    .isSubclassOf = &ScriptingClassIsSubclassOf,
    .box = &ScriptingObjectBox,
    .newString = &ScriptingStringNewWithLength,
    .stringToUTF8 = &ScriptingStringToString,
    .newArray = &ScriptingArrayNew,
    .arraySetReference = &ScriptingArraySetReference,
    .raiseArgumentException = &RaiseArgumentHook,
    .raiseKestuException = &RaiseKestuHook,
};

// The variable exists to run the installation during static initialisation; the comma expression
// discards the call's result and yields true. Initialisers in other source files have no
// guaranteed order against this one.
[[maybe_unused]] const bool s_Installed = (SetScriptingHooks(&kHooks), true);
}
