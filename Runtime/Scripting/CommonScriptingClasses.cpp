/*
 * Fills one static table with the class library's classes and methods and hands it out by const
 * reference. The build first fires the modules' rebuild callbacks, then looks entries up one by
 * one, mostly from an include file expanded through two macros. A failed corlib lookup is logged
 * and leaves null.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
// Refilled in place, so a reference from GetCommonScriptingClasses stays valid across builds and
// sees the new entries.
CommonScriptingClasses s_Classes;

ScriptingClassPtr CorlibClass(const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = ScriptingClassFromName(ScriptingGetCorlibImage(), namespaze, name);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find corlib type %s.%s", namespaze, name).c_str());
    return klass;
}

ScriptingMethodPtr CorlibMethod(ScriptingClassPtr klass, const char* namespaze, const char* className, const char* method)
{
    ScriptingMethodPtr found = ScriptingFindMethod(klass, method, -1);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in corlib %s.%s", method, namespaze, className).c_str());
    return found;
}
}

void BuildCommonScriptingClasses()
{
    // The callbacks run before the table is reset, so one that read it here would see the previous
    // build's entries, or nulls the first time.
    RebuildScriptingClassCaches();
    CommonScriptingClasses& c = s_Classes;
    c = CommonScriptingClasses();
    c.engineImage = ScriptingClassGetImage(FindScriptingClassSilent("KestuEngine.dll", "KestuEngine", "Object"));
    c.iDisposable = CorlibClass("System", "IDisposable");
#define COMMON_CLASS(member, namespaze, name) c.member = CorlibClass(namespaze, name);
// Reads the class member already stored in the table, so in the include file a class must stand
// before its methods.
#define COMMON_METHOD(member, classMember, namespaze, className, method) c.member = CorlibMethod(c.classMember, namespaze, className, method);
#include "Runtime/Scripting/CommonScriptingClasses.inc"
#undef COMMON_CLASS
#undef COMMON_METHOD
    c.singleArray = c.single != nullptr ? ScriptingArrayClassGet(c.single, 1) : nullptr;
}

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    return s_Classes;
}
