/*
 * Loads a scene in two phases. Perform reads the preload list, the shared assets and the level
 * file on the loading thread and collects the scene's own objects in m_AwakeQueue.
 * IntegrateMainThread later awakens that queue, in the non-additive modes after the old world has
 * been unloaded. Level managers are installed before the queued objects awaken, and the activation
 * callbacks run on both sides of the awakening. SetScene must come before Perform, which uses the
 * scene without a null test.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include <set>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Input/Keyboard/Keyboard.h"
#include "Runtime/Loading/LoadedObjectChecks.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Misc/AssetBundleManager.h"
#include "Runtime/Loading/PreloadLimits.h"
#include "Runtime/SceneManager/RuntimeInitializeOnLoadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoadCompletion.h"
#include "Runtime/SceneManager/SceneLoadModes.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Time/TimeManager.h"

MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", kMessageSendToScripts, &NativeType::Int);

namespace
{
// The preload data of a shared-assets file, live or read now; loading thread.
void CollectPreloadList(const char* sharedAssetsPath, dynamic_array<InstanceID>& preloadList)
{
    PersistentManager& manager = GetPersistentManager();
    const InstanceID id = manager.GetInstanceIDForPath(sharedAssetsPath, kPreloadDataPathID);
    Object* object = Object::InstanceIDToObjectThreadSafe(id, 1);
    if (object == nullptr)
    {
        LoadProgress progress;
        manager.LoadObjects(&id, 1, progress);
        object = manager.FindReadObject(id);
    }
    // A shared-assets file without preload data is no error; the list just stays empty.
    if (object == nullptr || !object->IsDerivedFrom(&NativeType::PreloadData))
        return;
    for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->m_Assets)
        preloadList.push_back(asset.GetInstanceID());
    // What bundles add for the assets, without duplicates, in reading order.
    if (AssetBundleManager* bundles = GetAssetBundleManagerPtr())
        bundles->CollectPreloadDependencies(nullptr, {}, preloadList);
}
}

LoadSceneOperation::LoadSceneOperation(MemoryLabel label) : LoadOperation(label), m_LevelFilePath(label), m_AwakeQueue(label) {}

LoadSceneOperation::~LoadSceneOperation()
{
    if (m_Scene != nullptr)
        m_Scene->Release();
}

void LoadSceneOperation::SetScene(RuntimeScene* scene)
{
    // The new scene is retained before the old one is released, so setting the same scene again
    // cannot drop its last reference.
    if (scene != nullptr)
        scene->Retain();
    if (m_Scene != nullptr)
        m_Scene->Release();
    m_Scene = scene;
}

void LoadSceneOperation::Perform()
{
    // On the loading thread: only reads happen here, no awakening.
    LoadedDataErrorScope damage;
    PersistentManager& manager = GetPersistentManager();
    const char* levelPath = m_LevelFilePath.c_str();
    const core::string& sharedAssetsPath = m_Scene->GetSharedAssetsPath();

    dynamic_array<InstanceID> preloadList(kMemTempAlloc);
    if (!sharedAssetsPath.empty())
        CollectPreloadList(sharedAssetsPath.c_str(), preloadList);

    dynamic_array<int64_t> keptPathIDs(kMemTempAlloc);
    // Holds positions in keptPathIDs, because the instance IDs are known only after the level is
    // read. For file objects 1 (ordinary), 2 (asset), 3 (global manager) and 4 (ordinary),
    // keptPathIDs becomes 1, 2, 4 and this list 0, 2.
    dynamic_array<size_t> awakenTogether(kMemTempAlloc);
    {
        Mutex::AutoLock lock(manager.GetLoadMutex());
        dynamic_array<int64_t> pathIDs(kMemTempAlloc);
        dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
        manager.GetObjectsOfFile(levelPath, pathIDs, classes);
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            const TypeRecord* type = classes[i];
            // Global managers are left out of the list of objects to read, so they take no
            // position in it.
            if (type != nullptr && type->IsDerivedFrom(&NativeType::GlobalGameManager))
                continue;
            // Asset objects of the level file are finished one by one, like
            // the shared assets; the rest awake together when the scene activates.
            if (type == nullptr || !IsSceneLoadAssetType(type))
                awakenTogether.push_back(keptPathIDs.size());
            keptPathIDs.push_back(pathIDs[i]);
        }
    }
    // Asked once the level file was opened above, so a file that failed to
    // open is reported.
    const core::string loadError = manager.GetLoadErrorMessage(levelPath);
    if (!loadError.empty())
        ErrorString(loadError);

    LoadProgress progress;
    InitializeProgress(progress, static_cast<float>(preloadList.size() + keptPathIDs.size()));
    // Preloaded assets are read first, then the shared assets and last the level, whose objects
    // may refer to both.
    manager.LoadObjects(preloadList.data(), static_cast<int32_t>(preloadList.size()), progress);
    preloadList.clear_dealloc();

    if (SerializedFile* levelFile = manager.GetSerializedFileByPath(levelPath))
        levelFile->SetObjectLabel(m_Scene->GetContentLabel());
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    if (!sharedAssetsPath.empty())
        manager.LoadFileCompletely(sharedAssetsPath.c_str(), nullptr, ids, false, progress);
    QueueObjectsAwaitingIntegration();

    // Held until Perform returns, so reading the level, taking out its objects and closing the
    // files form one step for other users of this mutex.
    Mutex::AutoLock lock(manager.GetLoadMutex());
    if (SerializedFile* levelFile = manager.GetSerializedFileByPath(levelPath))
        levelFile->SetObjectLabel(m_Scene->GetContentLabel());
    ids.clear();
    manager.LoadFileCompletely(levelPath, &keptPathIDs, ids, true, progress);
    dynamic_array<InstanceID> together(kMemTempAlloc);
    // Relies on ids having the order of keptPathIDs; a position past the end of a shorter result
    // is skipped.
    for (size_t position : awakenTogether)
    {
        if (position < ids.size())
            together.push_back(ids[position]);
    }
    // Must come before the objects are queued for integration: what is taken here waits in
    // m_AwakeQueue for the scene's activation, while the level's asset objects stay behind for the
    // ordinary integration.
    manager.TakeLoadedObjects(together.data(), static_cast<int32_t>(together.size()), m_AwakeQueue);
    QueueObjectsAwaitingIntegration();

    if (!manager.IsKeptOpen(levelPath))
        manager.CloseFile(levelPath, true);
    if (!sharedAssetsPath.empty() && !manager.IsKeptOpen(sharedAssetsPath.c_str()))
        manager.CloseFile(sharedAssetsPath.c_str(), true);
    m_Progress = kLoadReadProgressShare;
}

// When the base class first reports that it is done in the performed state, this still answers
// false. The next call passes the base result on, so the operation finishes one call later.
bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    const bool done = LoadOperation::IntegrateTimeSliced(budgetMs);
    if (done && !m_DelayedOnce && GetState() == kPreloadOperationPerformed)
    {
        m_DelayedOnce = true;
        return false;
    }
    return done;
}

void LoadSceneOperation::IntegrateMainThread()
{
    RepairIntegratedObjects();
    RuntimeSceneManager& sceneManager = GetSceneManager();
    sceneManager.PushIntegratingScene(m_Scene);
    FreeQueues();
    // An additive scene awakens beside the existing world: nothing is unloaded, and neither
    // OnLevelWasLoaded nor DidLoadLevel follows from here.
    if (m_Mode == kLoadSceneAdditive)
    {
        ActivateAwakeQueue();
    }
    else
    {
        DestroyWorldKeepingDontDestroyOnLoad();
        if (m_Mode == kLoadSceneFirst)
        {
            // The first scene's objects are already awake here, since the call above has activated
            // the queue.
            if (GameManager* physics = GetGameManager(kManagerSlotPhysicsManager))
                physics->AwakeAfterLoad(0);
        }
    }
    sceneManager.SceneLoaded(m_Scene, m_Mode);
    // These methods run after the scene has been reported as loaded, so they find it in place.
    if (m_Mode == kLoadSceneFirst || m_Mode == kLoadSceneRunsInitializeOnLoad)
    {
        if (RuntimeInitializeOnLoadManager* initializeOnLoad = GetRuntimeInitializeOnLoadManagerPtr())
            initializeOnLoad->ExecuteMethods(false);
    }
    m_Progress = 1.0f;
}

// Replaces the old world: marks the objects to keep, unloads the rest, removes the marks and only
// then awakens the new scene, so its objects do not awaken among those of the old one.
void LoadSceneOperation::DestroyWorldKeepingDontDestroyOnLoad()
{
    KeyboardHide();
    std::set<InstanceID> kept;
    GetSceneManager().CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<InstanceID> marked(kMemTempAlloc);
    for (InstanceID id : kept)
    {
        Object* object = Object::IDToPointer(id);
        // Objects that already carry the flag are not recorded in marked; otherwise the loop after
        // the unload would take away a flag that was not set here.
        if (object == nullptr || (object->GetHideFlags() & kSurviveSceneLoadHideFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kSurviveSceneLoadHideFlag);
        marked.push_back(id);
    }
    // The audio module's level-change hook would run here; no audio module
    // is part of this build yet.
    UnloadPreviousSceneObjects();
    for (InstanceID id : marked)
    {
        // Looked up again by ID, because an object may have gone during the unload and a pointer
        // kept from before would dangle.
        if (Object* object = Object::IDToPointer(id))
            object->SetHideFlags(object->GetHideFlags() & ~kSurviveSceneLoadHideFlag);
    }
    ActivateAwakeQueue();
    AfterSceneLoadCleanup();
    // Sent after the activation, so the new scene's active objects get the build index as well as
    // the kept ones. The first scene load sends no such message.
    if (m_Mode != kLoadSceneFirst)
    {
        MessageData data(&NativeType::Int, static_cast<int32_t>(m_Scene->GetBuildIndex()));
        SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, data);
    }
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidLoadLevel();
}

void LoadSceneOperation::ActivateAwakeQueue()
{
    // Registration comes first so that the queued objects' instance IDs resolve while the level
    // managers are installed and the objects awaken.
    m_AwakeQueue.RegisterObjects();
    ActivateScene();
}

void LoadSceneOperation::ActivateScene()
{
    // Finds the managers among the queued items, so it has to run before the queue is cleared
    // below.
    InstallLevelManagers(*m_Scene, &m_AwakeQueue);
    // An additive scene gets its own level managers too, but those in use stay current.
    if (m_Mode != kLoadSceneAdditive)
        GetSceneManager().MakeLevelManagersCurrent(m_Scene);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneActivation.Invoke(m_Scene, m_AwakeQueue, m_Mode);
    m_AwakeQueue.AwakeAll(kAwakeAfterLoadFromFile);
    callbacks.sceneActivationLate.Invoke(m_Scene, m_AwakeQueue, m_Mode);
    // Cleared only now, because the late callbacks are still handed the queue.
    m_AwakeQueue.Clear();
}
