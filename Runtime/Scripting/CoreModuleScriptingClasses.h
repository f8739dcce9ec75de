#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// The core module's table of managed classes and methods that native code
// calls, looked up once by name in "KestuEngine.dll". It holds the entries
// the exception, stack-trace and attribute code uses so far; the full table
// grows here, in its lookup order. A missing entry stays null: users check
// before calling.
struct CoreModuleScriptingClasses
{
    ScriptingMethodPtr attributeHelperEngine_GetDefaultExecutionOrderFor = nullptr;
    ScriptingMethodPtr attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion = nullptr;
    ScriptingMethodPtr attributeHelperEngine_GetRequiredComponents = nullptr;
    ScriptingMethodPtr stackTraceUtility_ExtractStackTrace = nullptr;
    ScriptingMethodPtr stackTraceUtility_PostprocessStacktrace = nullptr;
    ScriptingMethodPtr stackTraceUtility_ExtractStringFromExceptionInternal = nullptr;
    ScriptingMethodPtr stackTraceUtility_SetProjectFolder = nullptr;
    ScriptingMethodPtr application_CallLowMemory = nullptr;
    ScriptingMethodPtr application_InvokeOnBeforeRender = nullptr;
    ScriptingMethodPtr sendMouseEvents_DoSendMouseEvents = nullptr;
    ScriptingMethodPtr kestuSynchronizationContext_ExecuteTasks = nullptr;
    ScriptingMethodPtr display_FireDisplaysUpdated = nullptr;
    ScriptingMethodPtr sceneManager_Internal_SceneLoaded = nullptr;
    ScriptingMethodPtr sceneManager_Internal_SceneUnloaded = nullptr;
    ScriptingMethodPtr sceneManager_Internal_ActiveSceneChanged = nullptr;
};

// Calls a static method of the table without arguments (or with one int);
// nothing when the entry is null. A script exception is logged and the
// caller goes on.
void CallCoreModuleStaticMethod(ScriptingMethodPtr method);
void CallCoreModuleStaticMethod(ScriptingMethodPtr method, int32_t argument);

// Built on first use, from the loaded images; read from any thread that runs
// managed code, written on the main thread only.
CoreModuleScriptingClasses& GetCoreModuleScriptingClasses();
// Looks every entry up again, for when the scripting classes were set up anew.
void RebuildCoreModuleScriptingClasses();
