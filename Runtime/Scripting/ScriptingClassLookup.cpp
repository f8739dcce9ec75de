/*
 * Finds managed classes and methods by name, with nested classes written as Outer/Inner. The
 * silent functions do the searching and return null on a miss; the other two call them and add an
 * error message. Methods find their class the same way, so nested names work there too.
 */
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
ScriptingClassPtr FindNested(ScriptingClassPtr outer, const char* name, size_t length)
{
    dynamic_array<ScriptingClassPtr> nested(kMemTempAlloc);
    ScriptingClassGetNestedTypes(outer, nested);
    for (ScriptingClassPtr klass : nested)
    {
        const char* nestedName = ScriptingClassGetName(klass);
        // The name is a piece of a longer path and need not end at length, hence the bounded
        // compare. The length test rejects prefixes: without it, Foo would match FooBar.
        if (std::strlen(nestedName) == length && std::strncmp(nestedName, name, length) == 0)
            return klass;
    }
    return nullptr;
}
}

ScriptingClassPtr FindScriptingClassSilent(const char* assemblyName, const char* namespaze, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* slash = std::strchr(name, '/');
    if (slash == nullptr)
        return GetScriptingClass(assemblyName, namespaze, name);
    // Copied because the class lookup needs a terminated string and the outer name ends at a
    // slash.
    const core::string outerName(name, static_cast<size_t>(slash - name));
    ScriptingClassPtr klass = GetScriptingClass(assemblyName, namespaze, outerName.c_str());
    // For A/B/C, A is found above; the first pass finds B with length 1, the second finds C and
    // leaves slash null, which ends the loop. A missing level ends it early with null.
    while (klass != nullptr && slash != nullptr)
    {
        const char* part = slash + 1;
        slash = std::strchr(part, '/');
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - part) : std::strlen(part);
        klass = FindNested(klass, part, length);
    }
    return klass;
}

ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = FindScriptingClassSilent(assemblyName, namespaze, name);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assemblyName, namespaze, name).c_str());
    return klass;
}

ScriptingMethodPtr FindScriptingMethodSilent(const char* assemblyName, const char* namespaze, const char* className, const char* methodName)
{
    // Any parameter count is accepted, so the name alone does not choose between overloads.
    return ScriptingFindMethod(FindScriptingClassSilent(assemblyName, namespaze, className), methodName, -1);
}

ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* namespaze, const char* className, const char* methodName)
{
    // The class is looked up silently as well, so a missing class gives this one message rather
    // than two.
    ScriptingMethodPtr method = FindScriptingMethodSilent(assemblyName, namespaze, className, methodName);
    if (method == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, namespaze, className).c_str());
    return method;
}
