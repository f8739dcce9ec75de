#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The common class table: the class library's classes and methods the bridge
// uses everywhere, and the image of the engine's managed Object class. A
// missing entry is logged when the table is built and stays null.
struct CommonScriptingClasses
{
    ScriptingImagePtr engineImage = nullptr;
#define COMMON_CLASS(member, namespaze, name) ScriptingClassPtr member = nullptr;
#define COMMON_METHOD(member, classMember, namespaze, className, method) ScriptingMethodPtr member = nullptr;
#include "Runtime/Scripting/CommonScriptingClasses.inc"
#undef COMMON_CLASS
#undef COMMON_METHOD
    ScriptingClassPtr iDisposable = nullptr;
    ScriptingClassPtr singleArray = nullptr;  // the one-dimensional array class of Single
};

// Fires the class-table rebuild callbacks the modules registered, then fills
// the table. Main thread, when the script assemblies have opened.
void BuildCommonScriptingClasses();
const CommonScriptingClasses& GetCommonScriptingClasses();
