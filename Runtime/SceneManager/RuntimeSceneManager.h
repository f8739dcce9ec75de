#pragma once
#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"

class AwakeAfterLoadQueue;
class LoadSceneOperation;
class Object;

// The name of the scene that keeps objects across single-scene loads.
constexpr const char kDontDestroyOnLoadSceneName[] = "DontDestroyOnLoad";

// Where a scene asked for by name or build index lives.
struct ResolvedScene
{
    bool found = false;
    core::string path;             // as listed in the build settings
    core::string levelFile;        // "level%d"
    core::string sharedAssetsPath; // "sharedassets%d.assets"
    int32_t buildIndex = -1;
};

// The scenes of the running player: the start-up scene, the scenes loaded
// from the build's level files, and the scene "DontDestroyOnLoad" (never in
// the list) that keeps objects across single-scene loads. It resolves scenes,
// makes their records and load operations, tracks the active scene, keeps
// each scene's root transforms and unloads scenes.
//
// Main thread only. The loading thread reads a scene's paths through its load
// operation but never the manager's lists.
//
// Entry points of the player:
// - start-up: LoadFirstScene (below), after the global managers with the
//   build settings are loaded;
// - every frame: the player loop's PreloadManager::UpdatePreloading
//   integrates queued loads within its budget;
// - quit: PreloadManager::Stop, then UnloadAllScenesAtQuit; at clean-up
//   DestroyPreloadManager.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // The first listed scene with the handle, else the DontDestroyOnLoad
    // scene when the handle is its own, else null.
    virtual RuntimeScene* GetSceneByHandle(int32_t handle);
    // Moves the source's roots to the end of the destination's, then unloads
    // the source. Refused (false, nothing moved) for a missing scene or a
    // scene merged into itself.
    virtual bool MergeScenes(RuntimeScene* source, RuntimeScene* destination);

    // ---- Loading

    // A build index of -1 resolves the name; otherwise the index alone counts.
    ResolvedScene ResolveScene(const char* name, int32_t buildIndex);
    // Resolves and queues a single (or additive) load; null with an error when
    // the scene is not in the build. The caller owns one reference.
    LoadSceneOperation* LoadSceneAsync(const char* name, int32_t buildIndex, bool isAdditive, bool mustCompleteNextFrame);
    // Makes the scene record and queues its load operation (a single-scene
    // load queues the unload of unused assets right after it). The caller
    // owns one reference on the operation.
    LoadSceneOperation* QueueSceneLoad(const char* path, const char* levelFile, const char* sharedAssetsPath, int32_t buildIndex,
                                       int32_t mode, bool mustCompleteNextFrame);
    // QueueSceneLoad, then every queued operation is completed before it returns.
    void LoadSceneSynchronously(const char* path, const char* levelFile, const char* sharedAssetsPath, int32_t buildIndex, int32_t mode,
                                bool mustCompleteNextFrame);
    // The empty, active scene of the player's start.
    RuntimeScene* CreateStartupScene();

    // ---- Scenes

    // Refused unless the scene is loaded and not active already.
    bool SetActiveScene(RuntimeScene* scene);
    // The active scene, else the scene being integrated, else null.
    RuntimeScene* GetActiveScene() const;
    // The top of the integration stack, null while no load integrates.
    RuntimeScene* GetIntegratingScene() const;
    bool CanUnloadScene(RuntimeScene* scene);
    bool UnloadScene(RuntimeScene* scene);
    // During the destruction of the world: every loaded scene is dropped,
    // loading ones stay; no scene is active afterwards.
    void UnloadAllScenes();
    void UnloadAllScenesAtQuit();
    // Every scene whose state is not "not loaded".
    void ListScenes(dynamic_array<RuntimeScene*>& scenes) const;
    int32_t GetSceneCount() const { return static_cast<int32_t>(m_Scenes.size()); }
    RuntimeScene* GetSceneAt(int32_t index) const { return m_Scenes[index]; }
    const dynamic_array<RuntimeScene*>& GetLoadingScenes() const { return m_LoadingScenes; }
    RuntimeScene& GetDontDestroyOnLoadScene() { return m_DontDestroyOnLoadScene; }

    // ---- Objects kept across loads

    // A root game object (or a component on one) moves to the
    // DontDestroyOnLoad scene; a child warns.
    bool DontDestroyOnLoad(Object* object);
    // Empties the set, then adds the game object of every root of the
    // DontDestroyOnLoad scene and everything reachable from it.
    void CollectDontDestroyOnLoadObjects(std::set<InstanceID>& objects);

    // ---- Called by the scene's load operation

    void PushIntegratingScene(RuntimeScene* scene);
    // The scene is loaded: it leaves the loading list and the integration
    // stack, becomes active when none is, and the script side is told.
    void SceneLoaded(RuntimeScene* scene, int32_t mode);

    // ---- Level managers (manager slots 24 to 27)

    void MakeLevelManagersCurrent(RuntimeScene* scene);
    void DestroyLevelManagers(RuntimeScene* scene);
    // Looked up by instance ID, loaded from its file when needed.
    Object* GetLevelManager(RuntimeScene* scene, int32_t managerSlot);

private:
    void RemoveFromSceneList(RuntimeScene* scene);
    // State unloading, the active scene moved on, the roots destroyed, the
    // listeners told, the level managers destroyed, state not loaded.
    void UnloadSceneContents(RuntimeScene* scene);

    dynamic_array<RuntimeScene*> m_Scenes;
    dynamic_array<RuntimeScene*> m_LoadingScenes;
    RuntimeScene* m_ActiveScene = nullptr;
    dynamic_array<RuntimeScene*> m_IntegrationStack;
    RuntimeScene m_DontDestroyOnLoadScene;
};

// The one manager, made by a runtime initialise step and destroyed by its
// clean-up; null outside that span.
RuntimeSceneManager& GetSceneManager();
RuntimeSceneManager* GetSceneManagerPtr();

// The four level managers of a scene: for each level-manager class the first
// of exactly that class in the queue's game-manager bucket (a second live one
// is reported as "Multiple managers are loaded of type: %s"), else a new one
// with the class defaults. The queue may be null.
void InstallLevelManagers(RuntimeScene& scene, const AwakeAfterLoadQueue* queue);

// The player's first-scene start: CreateStartupScene, then the first scene
// of the build settings from "level0" and "sharedassets0.assets" with build
// index 0 in mode kLoadSceneFirst. Queued, the caller owning one reference on
// the operation (which the player's frames then integrate), or loaded before
// the call returns (null is returned). Main thread.
LoadSceneOperation* LoadFirstScene(bool synchronously);

// The native body of KestuEngine.SceneManagement.SceneManager::
// LoadSceneAsyncNameIndexInternal; the binding wraps the operation in a
// managed AsyncOperation, which takes over the caller's reference.
LoadSceneOperation* SceneManager_LoadSceneAsyncNameIndexInternal(const char* name, int32_t buildIndex, bool isAdditive,
                                                                 bool mustCompleteNextFrame);

// The native body of KestuEngine.Object::DontDestroyOnLoad.
bool Object_DontDestroyOnLoad(Object* object);
