#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/GameObjects/Transform/TransformRootList.h"

class Transform;

// Load states of a scene.
enum RuntimeSceneLoadState : int32_t
{
    kSceneNotLoaded = 0,
    kSceneLoading = 1,
    kSceneLoaded = 2,
    kSceneUnloading = 3,
};

// Level-manager slots a scene keeps, in manager-slot order from 24.
constexpr int kSceneLevelManagerCount = 4;

// One scene of the running player: the records the scene manager keeps and
// the list of its root transforms. The scene manager (Runtime/SceneManager)
// owns the records; transforms only join and leave root lists, so the record
// lives here, below both. Reference-counted: each list and each load
// operation holding it owns one reference; the last release frees it.
// Main thread, except that a loading thread reads the paths of a scene its
// load operation holds.
class RuntimeScene
{
public:
    // A record held by value or on the stack, with one reference that is
    // never released.
    explicit RuntimeScene(MemoryLabel contentLabel);
    ~RuntimeScene();
    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;

    // A record allocated under the SceneManager label, one reference held by
    // the caller. The name is the path's last component without extension.
    static RuntimeScene* Create(MemoryLabel contentLabel, int32_t handle, const char* path, const char* sharedAssetsPath, int32_t buildIndex);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    MemoryLabel GetContentLabel() const { return m_ContentLabel; }
    int32_t GetHandle() const { return m_Handle; }
    void SetHandle(int32_t handle) { m_Handle = handle; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }
    const core::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    int32_t GetLoadState() const { return m_LoadState; }
    void SetLoadState(int32_t state) { m_LoadState = state; }

    // Slot i holds the manager of manager slot 24 + i.
    InstanceID GetLevelManager(int index) const { return m_LevelManagers[index]; }
    void SetLevelManager(int index, InstanceID id) { m_LevelManagers[index] = id; }

    TransformRootList& GetRoots() { return m_Roots; }
    const TransformRootList& GetRoots() const { return m_Roots; }

private:
    MemoryLabel m_ContentLabel;
    std::atomic<int32_t> m_RefCount{1};
    int32_t m_Handle = 0;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsPath;
    int32_t m_BuildIndex = -1;
    int32_t m_LoadState = kSceneNotLoaded;
    InstanceID m_LevelManagers[kSceneLevelManagerCount] = {};
    TransformRootList m_Roots;
};

// Appends the transform to the scene's roots and points it to the scene,
// then tells the root-changed-scene listeners about its game object; nothing
// when the transform is in a root list already.
void AddRootToScene(RuntimeScene& scene, Transform& transform);
// Takes the transform out of its root list and clears its scene.
void RemoveRootFromScene(Transform& transform);

// What transforms ask of the scene manager, which lives above them and
// installs its answers at its creation. Without one there are no scenes.
struct SceneRootQueries
{
    // The active scene, else the top of the integration stack, else null.
    RuntimeScene* (*activeScene)();
    // The top of the integration stack, null while no load integrates.
    RuntimeScene* (*integratingScene)();
};
// Null withdraws the answers. Main thread.
void SetSceneRootQueries(const SceneRootQueries* queries);
RuntimeScene* GetActiveScene();
RuntimeScene* GetIntegratingScene();
