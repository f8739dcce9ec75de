#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Classes and methods by name in an assembly among the loaded images. A name
// holding "/" is a nested class path: the first part is looked up in the
// namespace, each further part among the nested classes of the one before,
// by exact name; any missing part gives null. Main thread or an attached one.

ScriptingClassPtr FindScriptingClassSilent(const char* assemblyName, const char* namespaze, const char* name);
// Logs "Unable to find type [assembly]namespace.name" when missing.
ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* namespaze, const char* name);
// The class as above, then the method by name with any parameter count in it
// and its base classes.
ScriptingMethodPtr FindScriptingMethodSilent(const char* assemblyName, const char* namespaze, const char* className, const char* methodName);
// Logs "Unable to find method m in [assembly]namespace.class" when the class
// or the method is missing.
ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* namespaze, const char* className, const char* methodName);
