/*
 * Tears down the loaded world before a new scene replaces it and resets shared state once the new
 * scene is active. The teardown works from a snapshot of instance IDs, not pointers, and looks
 * each one up again just before use, since destroying one object can take others with it. The
 * reset runs in a fixed order and skips any manager that does not exist.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/SceneManager/SceneLoadCompletion.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Loading/LoadingClock.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
// Delayed calls that wait for the end of a scene load.
constexpr int32_t kDelayedCallsAfterSceneLoad = 16;

GameObject* LiveGameObject(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<GameObject>(object);
}
}

void CollectSceneGameObjectIDs(dynamic_array<InstanceID>& ids)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, gameObjects);
    for (Object* object : gameObjects)
    {
        if ((object->GetHideFlags() & kSurviveSceneLoadHideFlag) == 0 && !object->IsPersistent())
            ids.push_back(object->GetInstanceID());
    }
}

void UnloadPreviousSceneObjects()
{
    const uint64_t start = GetLoadingTicks();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectIDs(ids);
    // Roots first: a child in the list normally goes with its parent, so its ID may name nothing
    // by the time the loop reaches it.
    for (InstanceID id : ids)
    {
        GameObject* gameObject = LiveGameObject(id);
        const Kestu::Component* transform = gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
        // A game object without a transform component does not count as a root and is left to the
        // second loop.
        if (transform != nullptr && TransformLinks::GetParent(*transform) == nullptr)
            DestroyObjectChecked(gameObject);
    }
    // Catches what the root pass skipped, for instance a child whose parent survives the load: the
    // parent was never collected, and the child is no root.
    for (InstanceID id : ids)
        DestroyObjectChecked(Object::IDToPointer(id));
    // Scenes still loading keep their records here, so the scene that is about to take over is not
    // dropped with the old ones.
    if (RuntimeSceneManager* manager = GetSceneManagerPtr())
        manager->UnloadAllScenes();
    GlobalCallbacks::Get().sceneUnloaded.Invoke();
    PrintConsoleMessage("UnloadTime: %f ms\n", LoadingTicksToMilliseconds(GetLoadingTicks() - start));
}

void AfterSceneLoadCleanup()
{
    GlobalCallbacks::Get().sceneLoadCleanup.Invoke();
    // Every free temporary render texture goes: the new scene's effects ask
    // for their own.
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->GarbageCollect(0);
    // Invalidating the device's cached state and resetting the fixed-block
    // pool are not done here yet.
    ScriptingGCCollect(ScriptingGCMaxGeneration());
    if (GameManager* physics = GetGameManager(kManagerSlotPhysicsManager))
        physics->AwakeAfterLoad(0);
    // Comes after the heap collection and the physics awakening, so delayed calls of this mode
    // find both done.
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->Update(kDelayedCallsAfterSceneLoad);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings();
}
