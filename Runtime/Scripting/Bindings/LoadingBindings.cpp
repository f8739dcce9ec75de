/*
 * Lets scripts start, watch and collect the results of loading work: asynchronous operations,
 * asset-bundle requests, resources and scene loads. A started operation is wrapped in a managed
 * AsyncOperation that holds its reference in the cached pointer until InternalDestroy gives it
 * back, and the accessors in between resolve that pointer and raise if it is gone. Reading the
 * result of an unfinished bundle request drives the preload manager on the calling thread until
 * the result is there. Resource lookups return an object only when its script class fits the
 * requested type.
 */
#include "Runtime/Scripting/Bindings/LoadingBindings.h"

#include <atomic>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Misc/AssetBundleRequests.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/Bindings/BindingSupport.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/Manager/ComponentsOfScriptingType.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Raises both for a null object and for one whose operation InternalDestroy has already released.
AsyncOperation& OperationOrThrow(ScriptingObjectPtr self)
{
    AsyncOperation* operation = self != nullptr ? static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (operation == nullptr)
        RaiseNullReferenceException("GetRef");
    return *operation;
}

// A new managed AsyncOperation owning the operation's reference; null (and
// the reference dropped) when the class is missing.
ScriptingObjectPtr NewScriptOperation(AsyncOperation* operation)
{
    // Callers may pass the result of a queueing function straight in; a null operation becomes a
    // null script object.
    if (operation == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetCoreModuleScriptingClasses().asyncOperation;
    ScriptingObjectPtr managed = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (managed == nullptr)
    {
        // No managed object will ever call InternalDestroy for this operation, so its reference
        // has to be dropped here or it would leak.
        operation->Release();
        return nullptr;
    }
    // From here on the managed object owns the reference, and InternalDestroy is where it ends.
    ScriptingObjectSetCachedPtr(managed, operation);
    return managed;
}

// The object's wrapper when its class is the requested one or derives from it.
ScriptingObjectPtr WrapperOfClass(Object& object, ScriptingClassPtr requested)
{
    // The test needs the wrapper's script class, so the wrapper is fetched or created first, even
    // for an object that is then turned down.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&object);
    if (wrapper == nullptr || requested == nullptr)
        return nullptr;
    return ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested) ? wrapper : nullptr;
}
} // namespace

// ---- AsyncOperation

void AsyncOperationBindings::InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    // Read directly rather than through OperationOrThrow, since destroying an object that holds no
    // operation must pass quietly.
    AsyncOperation* operation = static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(self));
    if (operation == nullptr)
        return;
    AsyncOperation_InternalDestroy(operation);
    // A finaliser run twice must not release twice.
    ScriptingObjectSetCachedPtr(self, nullptr);
}

bool AsyncOperationBindings::get_isDone(ScriptingObjectPtr self) { return AsyncOperation_get_isDone(OperationOrThrow(self)); }
float AsyncOperationBindings::get_progress(ScriptingObjectPtr self) { return AsyncOperation_get_progress(OperationOrThrow(self)); }
int32_t AsyncOperationBindings::get_priority(ScriptingObjectPtr self) { return AsyncOperation_get_priority(OperationOrThrow(self)); }

void AsyncOperationBindings::set_priority(ScriptingObjectPtr self, int32_t priority)
{
    if (priority < 0)
    {
        // Logged before the pointer is checked.
        ErrorString("Priority can't be set to negative value");
        // A value such as -5 is logged and then applied as 0; the call still takes effect.
        priority = 0;
    }
    AsyncOperation_set_priority(OperationOrThrow(self), priority);
}

bool AsyncOperationBindings::get_allowSceneActivation(ScriptingObjectPtr self)
{
    return AsyncOperation_get_allowSceneActivation(OperationOrThrow(self));
}

void AsyncOperationBindings::set_allowSceneActivation(ScriptingObjectPtr self, bool allow)
{
    AsyncOperation_set_allowSceneActivation(OperationOrThrow(self), allow);
}

// ---- Asset-bundle requests

ScriptingObjectPtr AssetBundleCreateRequestBindings::get_assetBundle(ScriptingObjectPtr self)
{
    // The cast is unchecked: the cached pointer must really be an AssetBundleCreateRequest. The
    // other request accessors rely on the same rule for their own types.
    auto& request = static_cast<AssetBundleCreateRequest&>(OperationOrThrow(self));
    // Blocks the caller by pumping the preload manager one update at a time, and stops as soon as
    // this request is done.
    while (!request.IsDone())
        GetPreloadManager().UpdatePreloading();
    // The request stores the bundle as an ID, so it is resolved here; if no object is found the
    // script gets null.
    Object* bundle = PPtr<Object>(request.assetBundle).Get();
    return bundle != nullptr ? GetOrCreateScriptingWrapper(bundle) : nullptr;
}

void AssetBundleCreateRequestBindings::DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    static_cast<AssetBundleCreateRequest&>(OperationOrThrow(self)).checkCompatibility = false;
}

ScriptingObjectPtr AssetBundleRequestBindings::get_asset(ScriptingObjectPtr self)
{
    auto& request = static_cast<AssetBundleRequest&>(OperationOrThrow(self));
    // Finishes all operations the preload manager holds, not just this request, so reading the
    // asset early can stall on unrelated loads.
    if (!request.IsDone())
        GetPreloadManager().CompleteAllOperations();
    // Returns the first ID that still resolves: if the first of two assets is gone, the second is
    // returned. Null means that none was left.
    for (InstanceID id : request.loadedAssets)
        if (Object* object = PPtr<Object>(id).Get())
            return GetOrCreateScriptingWrapper(object);
    return nullptr;
}

ScriptingArrayPtr AssetBundleRequestBindings::get_allAssets(ScriptingObjectPtr self)
{
    auto& request = static_cast<AssetBundleRequest&>(OperationOrThrow(self));
    if (!request.IsDone())
        GetPreloadManager().CompleteAllOperations();
    // Unresolvable IDs are left out, so the array has no gaps but can be shorter than
    // loadedAssets: three IDs with one gone give two elements.
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (InstanceID id : request.loadedAssets)
        if (Object* object = PPtr<Object>(id).Get())
            objects.push_back(object);
    return NewWrapperArray(GetCoreModuleScriptingClasses().object, objects.data(), objects.size());
}

// ---- Resources

ScriptingObjectPtr ResourcesBindings::Load(ScriptingStringPtr path, ScriptingSystemTypeObjectPtr type)
{
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    ScriptingClassPtr requested = ScriptingClassFromSystemType(type);
    ResourceManager* resources = static_cast<ResourceManager*>(GetGameManagerIfExists(kManagerSlotResourceManager));
    // The slot lookup returns a general manager pointer, so the type is confirmed before the
    // object is used as a ResourceManager.
    if (resources == nullptr || !resources->IsDerivedFrom(&NativeType::ResourceManager))
        return nullptr;
    // A modifiable copy, because backslashes are replaced before the lookup: "UI\Icons\Star" is
    // looked up as "UI/Icons/Star".
    core::string key = ScriptingStringToString(path);
    for (char& c : key)
        if (c == '\\')
            c = '/';
    // Several objects can share one path, so the whole range is walked in order and the first that
    // fits the requested type wins.
    auto [first, last] = resources->GetPathRange(key);
    for (auto entry = first; entry != last; ++entry)
    {
        Object* object = entry->second.Get();
        if (object == nullptr)
            continue;
        // Runs before the type is tested, so dependencies are also requested for an entry that
        // turns out not to match.
        resources->PreloadDependencies(object->GetInstanceID());
        if (ScriptingObjectPtr wrapper = WrapperOfClass(*object, requested))
            return wrapper;
        // Reached when the object itself does not fit. If it is a GameObject, one of its
        // components may: asking for a component type with the path of a GameObject returns that
        // component. The type comparison is exact, which is what permits the static_cast.
        if (object->GetTypeRecord() == &NativeType::GameObject)
            if (ScriptingObjectPtr component = GetComponentOfScriptingType(static_cast<GameObject*>(object), type))
                return component;
    }
    return nullptr;
}

ScriptingObjectPtr GetBuiltinResourceForScripting(ScriptingSystemTypeObjectPtr type, const char* path)
{
    // Covers both a null pointer from a native caller and an empty path from a script.
    if (path == nullptr || path[0] == '\0')
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr requested = ScriptingClassFromSystemType(type);
    // Narrows the lookup to the native type behind the script class. WrapperOfClass still checks
    // the result, because the native type alone does not prove that the script class fits.
    const TypeRecord* nativeType = requested != nullptr ? NativeTypeForScriptingClass(requested) : nullptr;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Object* object = resources != nullptr ? resources->GetResource(nativeType, path) : nullptr;
    return object != nullptr ? WrapperOfClass(*object, requested) : nullptr;
}

ScriptingObjectPtr ResourcesBindings::GetBuiltinResource(ScriptingSystemTypeObjectPtr type, ScriptingStringPtr path)
{
    // The type is checked before the path, so a call with both missing raises the null reference
    // and not "Invalid path".
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    const core::string name = ScriptingStringToString(path);
    return GetBuiltinResourceForScripting(type, name.c_str());
}

ScriptingObjectPtr ResourcesBindings::UnloadUnusedAssets()
{
    // Returns as soon as the work is queued; scripts follow its progress through the returned
    // operation.
    return NewScriptOperation(QueueUnloadUnusedAssetsOperation(true));
}

// ---- SceneManager

ScriptingObjectPtr SceneManagerBindings::LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName, int32_t buildIndex, bool isAdditive,
                                                                          bool mustCompleteNextFrame)
{
    // Without a scene manager nothing is queued and the script receives null instead of an
    // exception.
    if (GetSceneManagerPtr() == nullptr)
        return nullptr;
    const core::string name = ScriptingStringToString(sceneName);
    // If no operation comes back, NewScriptOperation passes the null on, so callers must test the
    // result before waiting on it.
    return NewScriptOperation(SceneManager_LoadSceneAsyncNameIndexInternal(name.c_str(), buildIndex, isAdditive, mustCompleteNextFrame));
}
