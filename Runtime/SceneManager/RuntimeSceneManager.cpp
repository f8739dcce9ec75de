/*
 * Keeps the list of scenes and carries each one from queued load to unload. A load resolves a name
 * or index to files, creates a listed scene record and queues an operation, which later reports
 * back through the integration stack and SceneLoaded. The load state decides what may happen to a
 * scene: only a loaded one can become active, and one still loading can't be unloaded on request.
 * Scene records are reference counted, with one reference for the scene list and another for the
 * loading list. Making a scene active also puts its level managers into the global manager slots.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Loading/CollectReferencedObjects.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Misc/AssetBundleManager.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneLoadModes.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
// Null until CreateSceneManager has returned from the constructor and again after
// DestroySceneManager, so functions that can be called outside that span test it first.
RuntimeSceneManager* s_SceneManager = nullptr;

// A static script-side method, its arguments added by the caller. The
// script side identifies a scene by a struct holding its handle.
template <class AddArguments>
void CallScriptSide(ScriptingMethodPtr method, AddArguments addArguments)
{
    // Without the script method the call is dropped before any argument is added.
    if (method == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(method);
    addArguments(call);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void CallSceneUnloaded(int32_t handle)
{
    // The arguments are added and the call made before CallScriptSide returns, so the address of a
    // by-value parameter lives long enough.
    CallScriptSide(GetCoreModuleScriptingClasses().sceneManager_Internal_SceneUnloaded, [&](ScriptMethodCall& call) { call.AddStruct(&handle); });
}

void CallActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    CallScriptSide(GetCoreModuleScriptingClasses().sceneManager_Internal_ActiveSceneChanged, [&](ScriptMethodCall& call) {
        call.AddStruct(&previousHandle);
        call.AddStruct(&newHandle);
    });
}

// The level managers of every listed scene stay while their scene does.
void MarkLevelManagersAsRoots(GarbageCollectorWalker& walker)
{
    // The constructor registers this callback before s_SceneManager is assigned, so null has to be
    // expected here.
    if (s_SceneManager == nullptr)
        return;
    for (int32_t i = 0; i < s_SceneManager->GetSceneCount(); ++i)
    {
        const RuntimeScene* scene = s_SceneManager->GetSceneAt(i);
        for (int slot = 0; slot < kSceneLevelManagerCount; ++slot)
            GenericSlowGarbageCollector::MarkInstanceID(scene->GetLevelManager(slot), walker);
    }
}

RuntimeScene* QueryActiveScene() { return s_SceneManager != nullptr ? s_SceneManager->GetActiveScene() : nullptr; }
RuntimeScene* QueryIntegratingScene() { return s_SceneManager != nullptr ? s_SceneManager->GetIntegratingScene() : nullptr; }
const SceneRootQueries kSceneRootQueries = {&QueryActiveScene, &QueryIntegratingScene};

void CreateSceneManager(void*) { s_SceneManager = KESTU_NEW(RuntimeSceneManager, kMemSceneManager)(); }

void DestroySceneManager(void*)
{
    // The pointer still leads to the manager while its destructor runs; it is cleared only
    // afterwards.
    KESTU_DELETE(s_SceneManager, kMemSceneManager);
    s_SceneManager = nullptr;
}

// Constructing this static object hands over both functions, which ties the manager's life to the
// runtime's start and cleanup.
const RegisterRuntimeInitializeAndCleanup s_SceneManagerLifetime(&CreateSceneManager, &DestroySceneManager);

bool Contains(const dynamic_array<RuntimeScene*>& scenes, const RuntimeScene* scene)
{
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

// Takes out the first match and leaves the list alone if there is none. The reference that the
// list entry stood for isn't released here; that is up to the caller.
void Remove(dynamic_array<RuntimeScene*>& scenes, const RuntimeScene* scene)
{
    auto found = std::find(scenes.begin(), scenes.end(), scene);
    if (found != scenes.end())
        scenes.erase(found);
}

// Unlinks every root of the scene without touching the game objects.
void DetachRoots(RuntimeScene& scene)
{
    // Unlinking changes the list being walked, so the loop takes the front again each time until
    // nothing is left.
    while (Transform* root = scene.GetRoots().Front())
        RemoveRootFromScene(*root);
}
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemDynamicArray), m_LoadingScenes(kMemDynamicArray), m_IntegrationStack(kMemDynamicArray),
      m_DontDestroyOnLoadScene(kMemSceneManager)
{
    // This scene is a member and never enters m_Scenes. It therefore doesn't count as a loaded
    // scene in CanUnloadScene, and UnloadAllScenes leaves its roots alone. It needs a handle of
    // its own so that GetSceneByHandle can find it.
    m_DontDestroyOnLoadScene.SetHandle(AllocateRuntimeInstanceID());
    m_DontDestroyOnLoadScene.SetName(kDontDestroyOnLoadSceneName);
    m_DontDestroyOnLoadScene.SetLoadState(kSceneLoaded);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.extraUnloadRoots.Register(&MarkLevelManagersAsRoots);
    callbacks.runtimeSceneUnloaded.Register(&CallSceneUnloaded);
    callbacks.activeSceneChanged.Register(&CallActiveSceneChanged);
    SetSceneRootQueries(&kSceneRootQueries);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    // Withdrawn first, since the queries go through s_SceneManager, which still points here while
    // the lists below are taken apart.
    SetSceneRootQueries(nullptr);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.extraUnloadRoots.Unregister(&MarkLevelManagersAsRoots);
    callbacks.runtimeSceneUnloaded.Unregister(&CallSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&CallActiveSceneChanged);
    // A scene that is still loading stands in both lists and is released once for each, matching
    // the Retain in QueueSceneLoad and the reference from its creation.
    for (RuntimeScene* scene : m_LoadingScenes)
        scene->Release();
    for (RuntimeScene* scene : m_Scenes)
    {
        // Roots must be unlinked while the record is certain to exist, as the Release after it may
        // be the last one.
        DetachRoots(*scene);
        scene->Release();
    }
    DetachRoots(m_DontDestroyOnLoadScene);
}

RuntimeScene* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    // The kept-objects scene isn't in the list, so it is compared separately; an unknown handle
    // gives null.
    return handle == m_DontDestroyOnLoadScene.GetHandle() ? &m_DontDestroyOnLoadScene : nullptr;
}

bool RuntimeSceneManager::MergeScenes(RuntimeScene* source, RuntimeScene* destination)
{
    // Moving a scene's roots into itself would cycle them forever, then
    // unload the scene that was to receive them.
    if (source == nullptr || destination == nullptr || source == destination)
        return false;
    // The game objects move over undestroyed, so the unload that follows finds no roots in the
    // source. With both scenes listed and loaded, the loaded count is at least 2 and the rule
    // about the last loaded scene doesn't stop that unload.
    while (Transform* root = source->GetRoots().Front())
    {
        RemoveRootFromScene(*root);
        AddRootToScene(*destination, *root);
    }
    return UnloadScene(source);
}

// ---------------------------------------------------------------------------
// Loading

ResolvedScene RuntimeSceneManager::ResolveScene(const char* name, int32_t buildIndex)
{
    // An explicit index skips the bundles and goes straight to the build settings; a name is tried
    // in the bundles first and then in the settings.
    ResolvedScene result;
    BuildSettings* settings = GetBuildSettingsPtr();
    // A scene of a loaded bundle comes first, when its level file is open.
    if (buildIndex == -1 && name != nullptr)
        if (AssetBundleManager* bundles = GetAssetBundleManagerPtr())
        {
            SceneInBundle inBundle = bundles->FindSceneInBundles(name);
            if (inBundle.found && GetPersistentManager().IsKeptOpen(inBundle.levelFile.c_str()))
            {
                result.found = true;
                result.path = inBundle.scenePath;
                result.levelFile = inBundle.levelFile;
                // A bundle scene leaves without a build index or shared assets path being set;
                // both keep the defaults of ResolvedScene.
                return result;
            }
        }
    if (buildIndex == -1)
        result.buildIndex = settings != nullptr ? settings->GetSceneIndexByName(name) : -1;
    else
        result.buildIndex = buildIndex;
    // With 3 scenes in the build, index 2 fills in scenes[2] and its level file, and the shared
    // assets become sharedassets2.assets. Index 3, or -1 for an unknown name, fills in neither
    // string, and the scene counts as not found.
    if (settings != nullptr && result.buildIndex >= 0 && result.buildIndex < settings->GetSceneCount())
    {
        result.path = settings->scenes[result.buildIndex];
        result.levelFile = settings->GetLevelFileName(result.buildIndex);
    }
    result.found = !result.path.empty() || !result.levelFile.empty();
    if (result.found)
        result.sharedAssetsPath = Format("sharedassets%d.assets", result.buildIndex);
    return result;
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const char* name, int32_t buildIndex, bool isAdditive, bool mustCompleteNextFrame)
{
    const ResolvedScene scene = ResolveScene(name, buildIndex);
    if (scene.found)
        return QueueSceneLoad(scene.path.c_str(), scene.levelFile.c_str(), scene.sharedAssetsPath.c_str(), scene.buildIndex,
                              isAdditive ? kLoadSceneAdditive : kLoadSceneSingle, mustCompleteNextFrame);
    // Nothing has been queued at this point. The message follows the index first: a value of 0 or
    // more is reported by index even if a name was given, and a name is reported only with a
    // negative index.
    if (buildIndex >= 0)
        ErrorString(Format("Scene with build index: %d couldn't be loaded because it has not been added to the build settings.\nTo add a scene "
                           "to the build settings use the menu File->Build Settings...",
                           buildIndex));
    else if (name != nullptr && name[0] != '\0')
        ErrorString(Format("Scene '%s' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been "
                           "loaded.\nTo add a scene to the build settings use the menu File->Build Settings...",
                           name));
    else
        ErrorString(Format("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex));
    return nullptr;
}

LoadSceneOperation* RuntimeSceneManager::QueueSceneLoad(const char* path, const char* levelFile, const char* sharedAssetsPath,
                                                        int32_t buildIndex, int32_t mode, bool mustCompleteNextFrame)
{
    RuntimeScene* scene = RuntimeScene::Create(kMemSceneLoad, AllocateRuntimeInstanceID(), path, sharedAssetsPath, buildIndex);
    // The list takes over the reference from Create, which RemoveFromSceneList gives back. The
    // scene is listed from here on, although nothing of it is loaded yet.
    m_Scenes.push_back(scene);

    LoadSceneOperation* operation = KESTU_NEW(LoadSceneOperation, kMemFile)(kMemFile);
    operation->SetScene(scene);
    operation->SetLevelFilePath(levelFile);
    operation->SetMode(mode);
    operation->SetMustCompleteNextFrame(mustCompleteNextFrame);

    // Has to be set before the operation is queued: UnloadAllScenes spares only scenes in this
    // state, and a scene without it would be released together with the old ones.
    scene->SetLoadState(kSceneLoading);
    // This second reference belongs to m_LoadingScenes. SceneLoaded releases it when the load
    // ends, or UnloadAllScenesAtQuit if that comes first.
    scene->Retain();
    m_LoadingScenes.push_back(scene);

    GetPreloadManager().AddToQueue(operation);
    // Only the plain single mode asks for unused assets to be unloaded; additive and first loads
    // don't. The request is queued after the load, and its operation isn't needed here, so the
    // reference is given back at once.
    if (mode == kLoadSceneSingle)
        QueueUnloadUnusedAssetsOperation(true)->Release();
    // The caller receives a reference to the operation and has to release it, as
    // LoadSceneSynchronously does.
    return operation;
}

void RuntimeSceneManager::LoadSceneSynchronously(const char* path, const char* levelFile, const char* sharedAssetsPath, int32_t buildIndex,
                                                 int32_t mode, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = QueueSceneLoad(path, levelFile, sharedAssetsPath, buildIndex, mode, mustCompleteNextFrame);
    // Finishes everything in the preload queue, not just this scene, so loads queued earlier are
    // completed by this call as well.
    GetPreloadManager().CompleteAllOperations();
    operation->Release();
}

RuntimeScene* RuntimeSceneManager::CreateStartupScene()
{
    RuntimeScene* scene = RuntimeScene::Create(kMemSceneManager, AllocateRuntimeInstanceID(), "", "", -1);
    m_Scenes.push_back(scene);
    // The order matters: SetActiveScene refuses a scene that isn't marked loaded, and it makes the
    // level managers current, so they have to be installed before it.
    InstallLevelManagers(*scene, nullptr);
    scene->SetLoadState(kSceneLoaded);
    SetActiveScene(scene);
    return scene;
}

// ---------------------------------------------------------------------------
// Scenes

bool RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    // Choosing the scene that is already active also returns false, so no change event is sent for
    // it.
    if (scene == nullptr || scene->GetLoadState() != kSceneLoaded || scene == m_ActiveScene)
        return false;
    RuntimeScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    // The slots are switched before the event, so listeners already find the new scene's managers.
    // A previous handle of 0 tells them that no scene was active.
    MakeLevelManagersCurrent(scene);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous != nullptr ? previous->GetHandle() : 0, scene->GetHandle());
    return true;
}

RuntimeScene* RuntimeSceneManager::GetActiveScene() const
{
    // Between a world's removal and the end of the next load no scene is active; the one being
    // integrated then stands in for it.
    return m_ActiveScene != nullptr ? m_ActiveScene : GetIntegratingScene();
}

RuntimeScene* RuntimeSceneManager::GetIntegratingScene() const
{
    // The scene pushed last wins when one integration starts inside another.
    return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
}

bool RuntimeSceneManager::CanUnloadScene(RuntimeScene* scene)
{
    // Compares pointers only, so null or a scene that has already left the list is refused without
    // being read.
    if (!Contains(m_Scenes, scene))
        return false;
    switch (scene->GetLoadState())
    {
        case kSceneNotLoaded:
            // A scene without contents can go without the count below, since removing it doesn't
            // lower the number of loaded scenes.
            return true;
        case kSceneLoaded:
            break;
        default:
            return false;
    }
    int loaded = 0;
    // The count includes the scene itself: 2 means another loaded scene remains and the unload may
    // go on, 1 means this is the last and only the warning follows.
    for (RuntimeScene* other : m_Scenes)
        loaded += other->GetLoadState() == kSceneLoaded ? 1 : 0;
    if (loaded > 1)
        return true;
    WarningString(Format("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                         "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                         scene->GetPath().c_str(), scene->GetBuildIndex()));
    return false;
}

void RuntimeSceneManager::UnloadSceneContents(RuntimeScene* scene)
{
    // Tests nothing itself; UnloadScene has asked CanUnloadScene before, while
    // UnloadAllScenesAtQuit comes here without asking. Changing the state first keeps
    // SetActiveScene from choosing this scene again while it is being emptied.
    scene->SetLoadState(kSceneUnloading);
    if (scene == m_ActiveScene)
    {
        bool switched = false;
        for (RuntimeScene* other : m_Scenes)
        {
            if (other != scene && other->GetLoadState() == kSceneLoaded)
            {
                // The first other loaded scene in list order takes over. The loop ends right
                // after, which matters because SetActiveScene runs callbacks that could change the
                // list being walked.
                switched = SetActiveScene(other);
                break;
            }
        }
        // With no successor the pointer is cleared without a change event, so it doesn't go on
        // naming a scene that is about to be released.
        if (!switched)
            m_ActiveScene = nullptr;
    }
    while (Transform* root = scene->GetRoots().Front())
    {
        GameObject* gameObject = root->GetGameObjectPtr();
        if (gameObject != nullptr)
            DestroyObjectChecked(gameObject);
        // A root whose destruction was refused, or without game object, must
        // still leave, or this would never end.
        if (scene->GetRoots().Front() == root)
            RemoveRootFromScene(*root);
    }
    // Listeners hear of the unload once the roots are gone, but while the record and its handle
    // still exist. The level managers go after that, and the state changes last.
    GlobalCallbacks::Get().runtimeSceneUnloaded.Invoke(scene->GetHandle());
    DestroyLevelManagers(scene);
    scene->SetLoadState(kSceneNotLoaded);
}

void RuntimeSceneManager::RemoveFromSceneList(RuntimeScene* scene)
{
    // The list's reference is released only if the scene was listed, so a second call for the same
    // scene doesn't release twice. After the Release the record may be gone.
    if (!Contains(m_Scenes, scene))
        return;
    Remove(m_Scenes, scene);
    scene->Release();
}

bool RuntimeSceneManager::UnloadScene(RuntimeScene* scene)
{
    if (!CanUnloadScene(scene))
        return false;
    UnloadSceneContents(scene);
    // When this returns true the caller's pointer may be dead, unless the caller holds a reference
    // of its own.
    RemoveFromSceneList(scene);
    return true;
}

void RuntimeSceneManager::UnloadAllScenes()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // A separate pass sends the events first, so listeners still find every scene with its roots
    // and level managers in place.
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoaded)
            callbacks.runtimeSceneUnloaded.Invoke(scene->GetHandle());
    }
    dynamic_array<RuntimeScene*> kept(kMemDynamicArray);
    for (RuntimeScene* scene : m_Scenes)
    {
        // With A loaded and B loading, A is announced, emptied and released, and the list ends up
        // holding just B, with its reference untouched.
        if (scene->GetLoadState() == kSceneLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == kSceneLoaded)
        {
            DestroyLevelManagers(scene);
            // Roots are only unlinked here, not destroyed as in UnloadSceneContents, so their game
            // objects outlive this call unless they are destroyed elsewhere.
            DetachRoots(*scene);
        }
        scene->Release();
    }
    m_Scenes.swap(kept);
    // No change event is sent. The empty pointer is also what lets SceneLoaded make the next
    // finished scene active.
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::UnloadAllScenesAtQuit()
{
    dynamic_array<RuntimeScene*> loading(kMemDynamicArray);
    // Emptying the member first means that callbacks run during the unload find no scenes in the
    // loading list. Scenes that have finished loading aren't touched by this method.
    loading.swap(m_LoadingScenes);
    for (RuntimeScene* scene : loading)
    {
        // The scenes list still holds a reference while the contents go.
        scene->Release();
        UnloadSceneContents(scene);
        RemoveFromSceneList(scene);
    }
}

void RuntimeSceneManager::ListScenes(dynamic_array<RuntimeScene*>& scenes) const
{
    // Appends to what the caller's array already holds. Scenes that are loading or unloading are
    // included.
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() != kSceneNotLoaded)
            scenes.push_back(scene);
    }
}

// ---------------------------------------------------------------------------
// Objects kept across loads

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    if (object == nullptr)
        return false;
    GameObject* gameObject = nullptr;
    if (object->IsDerivedFrom(&NativeType::GameObject))
        gameObject = static_cast<GameObject*>(object);
    else if (object->IsDerivedFrom(&NativeType::Component))
        gameObject = static_cast<Kestu::Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    Transform* transform = static_cast<Transform*>(gameObject->GetTransformComponent());
    // A scene links its roots only, and children follow their parent, so a child can't be moved on
    // its own.
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningStringObject("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.", object->GetInstanceID());
        return false;
    }
    // A transform has to leave its present root list before it joins another. For an object that
    // is already kept, this merely links it again and returns true.
    RemoveRootFromScene(*transform);
    AddRootToScene(m_DontDestroyOnLoadScene, *transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<InstanceID>& objects)
{
    objects.clear();
    // The game objects are gathered first, so the root list isn't being walked while references
    // are collected.
    dynamic_array<GameObject*> gameObjects(kMemTempAlloc);
    m_DontDestroyOnLoadScene.GetRoots().ForEach([&](Transform* root) {
        if (GameObject* gameObject = root->GetGameObjectPtr())
            gameObjects.push_back(gameObject);
    });
    for (GameObject* gameObject : gameObjects)
        CollectReferencedObjects(*gameObject, objects);
}

// ---------------------------------------------------------------------------
// Called by the scene's load operation

void RuntimeSceneManager::PushIntegratingScene(RuntimeScene* scene) { m_IntegrationStack.push_back(scene); }

void RuntimeSceneManager::SceneLoaded(RuntimeScene* scene, int32_t mode)
{
    // The state has to change before SetActiveScene below, which accepts loaded scenes only.
    if (RuntimeScene* top = GetIntegratingScene())
        top->SetLoadState(kSceneLoaded);
    // The loading list may already have been emptied by UnloadAllScenesAtQuit; the reference is
    // released only if the scene is still in it.
    if (Contains(m_LoadingScenes, scene))
    {
        Remove(m_LoadingScenes, scene);
        scene->Release();
    }
    RuntimeScene* popped = nullptr;
    if (!m_IntegrationStack.empty())
    {
        popped = m_IntegrationStack.back();
        m_IntegrationStack.pop_back();
    }
    // After a single load the active pointer was cleared, so the new scene takes over. An additive
    // load normally finds a scene already active and leaves it so.
    if (m_ActiveScene == nullptr && popped != nullptr)
        SetActiveScene(popped);
    // Scripts are told last, when the state, the integration stack and the active scene are
    // settled.
    int32_t handle = scene->GetHandle();
    CallScriptSide(GetCoreModuleScriptingClasses().sceneManager_Internal_SceneLoaded, [&](ScriptMethodCall& call) {
        call.AddStruct(&handle);
        call.AddInt(mode);
    });
}

// ---------------------------------------------------------------------------
// Level managers

void RuntimeSceneManager::MakeLevelManagersCurrent(RuntimeScene* scene)
{
    // Level managers fill consecutive global slots: index 0 goes to the occlusion culling slot,
    // index 2 two slots further. An entry with no object, or one of another type, leaves whatever
    // its slot held before.
    for (int i = 0; i < kSceneLevelManagerCount; ++i)
    {
        Object* manager = Object::IDToPointer(scene->GetLevelManager(i));
        if (manager != nullptr && manager->IsDerivedFrom(&NativeType::GameManager))
            SetGameManager(kManagerSlotOcclusionCullingSettings + i, static_cast<GameManager*>(manager));
    }
}

void RuntimeSceneManager::DestroyLevelManagers(RuntimeScene* scene)
{
    for (int i = 0; i < kSceneLevelManagerCount; ++i)
    {
        DestroyObjectChecked(Object::IDToPointer(scene->GetLevelManager(i)));
        // Clearing the ID keeps a later pass over the scene, such as MarkLevelManagersAsRoots,
        // from meeting the destroyed manager.
        scene->SetLevelManager(i, kInstanceIDNone);
    }
}

Object* RuntimeSceneManager::GetLevelManager(RuntimeScene* scene, int32_t managerSlot)
{
    // Only slots in the level-manager range map to an index, which is the slot minus the first
    // one; any other slot gives null.
    if (managerSlot < kManagerSlotOcclusionCullingSettings || managerSlot >= kManagerSlotOcclusionCullingSettings + kSceneLevelManagerCount)
        return nullptr;
    return ResolveInstanceID(scene->GetLevelManager(managerSlot - kManagerSlotOcclusionCullingSettings));
}

// Dereferences without a test, so it may be called only while the manager exists;
// GetSceneManagerPtr is for callers that can't be sure.
RuntimeSceneManager& GetSceneManager() { return *s_SceneManager; }
RuntimeSceneManager* GetSceneManagerPtr() { return s_SceneManager; }

LoadSceneOperation* LoadFirstScene(bool synchronously)
{
    RuntimeSceneManager& manager = GetSceneManager();
    // The empty startup scene comes first, so there is an active scene with level managers before
    // the first load is queued.
    manager.CreateStartupScene();
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings or listed scenes the path is empty, but level0 is still loaded by its
    // fixed name.
    const char* path = settings != nullptr && settings->GetSceneCount() > 0 ? settings->scenes[0].c_str() : "";
    constexpr const char kFirstLevelFile[] = "level0";
    constexpr const char kFirstSharedAssets[] = "sharedassets0.assets";
    if (synchronously)
    {
        manager.LoadSceneSynchronously(path, kFirstLevelFile, kFirstSharedAssets, 0, kLoadSceneFirst, false);
        // The synchronous path has already released its operation, so there is none to return; the
        // other path passes its reference on to the caller.
        return nullptr;
    }
    return manager.QueueSceneLoad(path, kFirstLevelFile, kFirstSharedAssets, 0, kLoadSceneFirst, false);
}

LoadSceneOperation* SceneManager_LoadSceneAsyncNameIndexInternal(const char* name, int32_t buildIndex, bool isAdditive,
                                                                 bool mustCompleteNextFrame)
{
    // Null becomes an empty name, so with index -1 and no match it ends in the invalid-name error
    // and a null result.
    return GetSceneManager().LoadSceneAsync(name != nullptr ? name : "", buildIndex, isAdditive, mustCompleteNextFrame);
}

bool Object_DontDestroyOnLoad(Object* object)
{
    // Returns false while no manager exists, where GetSceneManager would dereference null.
    return s_SceneManager != nullptr && s_SceneManager->DontDestroyOnLoad(object);
}
