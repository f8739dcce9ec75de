#pragma once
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
    ScriptingMethodPtr sceneManager_Internal_SceneLoaded = nullptr;
    ScriptingMethodPtr sceneManager_Internal_SceneUnloaded = nullptr;
    ScriptingMethodPtr sceneManager_Internal_ActiveSceneChanged = nullptr;
};

// Built on first use, from the loaded images; read from any thread that runs
// managed code, written on the main thread only.
CoreModuleScriptingClasses& GetCoreModuleScriptingClasses();
// Looks every entry up again, for when the scripting classes were set up anew.
void RebuildCoreModuleScriptingClasses();
