#include "Tests/Support/Scripting/MissingEngineEntries.h"

#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

// Each table's .inc expanded into "fill the entry if the lookup left it empty".
#define SCRIPTING_CLASS(member, namespaze, name, flag) \
    if (table.member == nullptr)                       \
        table.member = ScriptingClassFromName(image, namespaze, name);
#define SCRIPTING_METHOD(member, namespaze, className, method, flag)                        \
    if (table.member == nullptr)                                                            \
        if (ScriptingClassPtr owner = ScriptingClassFromName(image, namespaze, className)) \
            table.member = ScriptingFindMethod(owner, method, -1);

void FillMissingCoreModuleEntries(ScriptingImagePtr image)
{
    CoreModuleScriptingClasses& table = GetCoreModuleScriptingClasses();
#include "Runtime/Scripting/CoreModuleScriptingClasses.inc"
}

void FillMissingTextRenderingModuleEntries(ScriptingImagePtr image)
{
    TextRenderingModuleScriptingClasses& table = GetTextRenderingModuleScriptingClasses();
#include "Runtime/Scripting/TextRenderingModuleScriptingClasses.inc"
}

#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD
