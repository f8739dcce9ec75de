#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingClassTableEntries.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The core module's table of managed classes and methods that native code
// calls or checks against, looked up once by name in "KestuEngine.dll", in
// the order of CoreModuleScriptingClasses.inc. A missing entry stays null:
// users check before calling.
struct CoreModuleScriptingClasses
{
#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_MEMBER
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_MEMBER
#include "Runtime/Scripting/CoreModuleScriptingClasses.inc"
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD
};

// Calls a static method of the table without arguments (or with one int);
// nothing when the entry is null. A script exception is logged and the
// caller goes on.
void CallCoreModuleStaticMethod(ScriptingMethodPtr method);
void CallCoreModuleStaticMethod(ScriptingMethodPtr method, int32_t argument);

// Built on first use, from the loaded images, and built afresh whenever the
// scripting classes are set up again (RebuildScriptingClassCaches). Read from
// any thread that runs managed code, built on the main thread only.
CoreModuleScriptingClasses& GetCoreModuleScriptingClasses();
// Looks every entry up again now.
void RebuildCoreModuleScriptingClasses();
