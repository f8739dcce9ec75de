/*
 * Fills the core module's table of managed classes and methods and calls static methods taken from
 * it. The table template runs the fill function, both for the shared instance and for a rebuild.
 */
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"

#include "Runtime/Scripting/ModuleScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptMethodCall.h"

namespace
{
void Fill(CoreModuleScriptingClasses& table)
{
// The list that declares the members is expanded again as lookups, so the two cannot drift apart.
#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_LOOKUP
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_LOOKUP
#include "Runtime/Scripting/CoreModuleScriptingClasses.inc"
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD
}

using CoreTable = ModuleScriptingClassTable<CoreModuleScriptingClasses, &Fill>;

// Adding or removing a list entry changes the size, 107 + 42 = 149 pointers, and needs these
// numbers updated.
static_assert(sizeof(CoreModuleScriptingClasses) == 149 * sizeof(void*), "the core table holds 107 classes and 42 methods");
}

CoreModuleScriptingClasses& GetCoreModuleScriptingClasses()
{
    return CoreTable::Get();
}

void RebuildCoreModuleScriptingClasses()
{
    GetCoreModuleScriptingClasses();
    CoreTable::Build();
}

void CallCoreModuleStaticMethod(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(method);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void CallCoreModuleStaticMethod(ScriptingMethodPtr method, int32_t argument)
{
    if (method == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddInt(argument);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
