/*
 * Fills gaps in the shared core class table from one image, by expanding the table's own entry
 * list with two local macros.
 */
#include "Tests/Support/Scripting/MissingEngineEntries.h"

#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

void FillMissingCoreModuleEntries(ScriptingImagePtr image)
{
    CoreModuleScriptingClasses& table = GetCoreModuleScriptingClasses();
// An entry already set is kept, so repeated calls with different images add up.
#define SCRIPTING_CLASS(member, namespaze, name, flag) \
    if (table.member == nullptr)                       \
        table.member = ScriptingClassFromName(image, namespaze, name);
// When the image lacks the owning class, the method entry stays null.
#define SCRIPTING_METHOD(member, namespaze, className, method, flag)                        \
    if (table.member == nullptr)                                                            \
        if (ScriptingClassPtr owner = ScriptingClassFromName(image, namespaze, className)) \
            table.member = ScriptingFindMethod(owner, method, -1);
#include "Runtime/Scripting/CoreModuleScriptingClasses.inc"
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD
}
