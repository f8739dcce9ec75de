#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The native bodies of the loading calls: asynchronous operations, resources
// by path and built-in, unloading unused assets and starting scene loads. A
// managed AsyncOperation holds its operation's native pointer and one
// reference to it, which InternalDestroy (the finaliser) drops. Main thread,
// except InternalDestroy (the finaliser thread).

namespace AsyncOperationBindings
{
// Nothing for a null object or pointer; releases the reference and clears
// the pointer, so a second call releases nothing.
void InternalDestroy(ScriptingObjectPtr self);
// The accessors raise System.NullReferenceException "GetRef" without an operation.
bool get_isDone(ScriptingObjectPtr self);
float get_progress(ScriptingObjectPtr self);
int32_t get_priority(ScriptingObjectPtr self);
// A negative value logs "Priority can't be set to negative value" and sets 0.
void set_priority(ScriptingObjectPtr self, int32_t priority);
bool get_allowSceneActivation(ScriptingObjectPtr self);
void set_allowSceneActivation(ScriptingObjectPtr self, bool allow);
}

namespace AssetBundleCreateRequestBindings
{
// Runs the preload manager until the request is done, then the bundle's wrapper or null.
ScriptingObjectPtr get_assetBundle(ScriptingObjectPtr self);
void DisableCompatibilityChecks(ScriptingObjectPtr self);
}

namespace AssetBundleRequestBindings
{
// The first loaded asset's wrapper, or null; all of them as an Object array.
ScriptingObjectPtr get_asset(ScriptingObjectPtr self);
ScriptingArrayPtr get_allAssets(ScriptingObjectPtr self);
}

namespace ResourcesBindings
{
// The first object stored under the path (any letter case, backslashes as
// slashes) that is of the type, or the first such component of a stored
// game object; null for none. A null type raises "(null)".
ScriptingObjectPtr Load(ScriptingStringPtr path, ScriptingSystemTypeObjectPtr type);
// The built-in resource of the type and name; an empty path raises
// System.ArgumentException "Invalid path".
ScriptingObjectPtr GetBuiltinResource(ScriptingSystemTypeObjectPtr type, ScriptingStringPtr path);
// Queues an unload and answers its operation.
ScriptingObjectPtr UnloadUnusedAssets();
}

namespace SceneManagerBindings
{
// The load operation, or null (the scene manager logs why) when the scene
// is not in the build.
ScriptingObjectPtr LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName, int32_t buildIndex, bool isAdditive, bool mustCompleteNextFrame);
}

// The script object of the built-in resource for the script type, null when
// there is none or it is of another script class.
ScriptingObjectPtr GetBuiltinResourceForScripting(ScriptingSystemTypeObjectPtr type, const char* path);

#define ICALL_FAMILY LoadingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/LoadingBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
