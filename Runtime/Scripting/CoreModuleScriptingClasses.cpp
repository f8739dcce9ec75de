#include "Runtime/Scripting/CoreModuleScriptingClasses.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
constexpr const char kCoreAssembly[] = "KestuEngine.dll";

CoreModuleScriptingClasses* s_Table = nullptr;

ScriptingMethodPtr FindMethod(const char* namespaze, const char* className, const char* method)
{
    return ScriptingFindMethod(GetScriptingClass(kCoreAssembly, namespaze, className), method, -1);
}

void Fill(CoreModuleScriptingClasses& table)
{
    table = CoreModuleScriptingClasses();
    table.attributeHelperEngine_GetDefaultExecutionOrderFor = FindMethod("KestuEngine", "AttributeHelperEngine", "GetDefaultExecutionOrderFor");
    table.attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion =
        FindMethod("KestuEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion");
    table.attributeHelperEngine_GetRequiredComponents = FindMethod("KestuEngine", "AttributeHelperEngine", "GetRequiredComponents");
    table.stackTraceUtility_ExtractStackTrace = FindMethod("KestuEngine", "StackTraceUtility", "ExtractStackTrace");
    table.stackTraceUtility_PostprocessStacktrace = FindMethod("KestuEngine", "StackTraceUtility", "PostprocessStacktrace");
    table.stackTraceUtility_ExtractStringFromExceptionInternal = FindMethod("KestuEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal");
    table.stackTraceUtility_SetProjectFolder = FindMethod("KestuEngine", "StackTraceUtility", "SetProjectFolder");
    table.application_CallLowMemory = FindMethod("KestuEngine", "Application", "CallLowMemory");
    table.application_InvokeOnBeforeRender = FindMethod("KestuEngine", "Application", "InvokeOnBeforeRender");
    table.sendMouseEvents_DoSendMouseEvents = FindMethod("KestuEngine", "SendMouseEvents", "DoSendMouseEvents");
    table.kestuSynchronizationContext_ExecuteTasks = FindMethod("KestuEngine", "KestuSynchronizationContext", "ExecuteTasks");
    table.display_FireDisplaysUpdated = FindMethod("KestuEngine", "Display", "FireDisplaysUpdated");
    table.sceneManager_Internal_SceneLoaded = FindMethod("KestuEngine.SceneManagement", "SceneManager", "Internal_SceneLoaded");
    table.sceneManager_Internal_SceneUnloaded = FindMethod("KestuEngine.SceneManagement", "SceneManager", "Internal_SceneUnloaded");
    table.sceneManager_Internal_ActiveSceneChanged = FindMethod("KestuEngine.SceneManagement", "SceneManager", "Internal_ActiveSceneChanged");
}
}

CoreModuleScriptingClasses& GetCoreModuleScriptingClasses()
{
    if (s_Table == nullptr)
    {
        // Lives until the process ends.
        s_Table = KESTU_NEW(CoreModuleScriptingClasses, kMemScriptManager)();
        Fill(*s_Table);
    }
    return *s_Table;
}

void RebuildCoreModuleScriptingClasses()
{
    Fill(GetCoreModuleScriptingClasses());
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
