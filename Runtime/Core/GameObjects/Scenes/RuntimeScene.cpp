/*
 * Creates and frees scene records, links root transforms into them, and forwards questions about
 * the current scenes to an installed table of functions. Until a table is installed, both
 * questions answer null.
 */
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/PathNameUtility.h"

namespace
{
const SceneRootQueries* s_Queries = nullptr;
}

RuntimeScene::RuntimeScene(MemoryLabel contentLabel) : m_ContentLabel(contentLabel) {}

RuntimeScene::~RuntimeScene() = default;

RuntimeScene* RuntimeScene::Create(MemoryLabel contentLabel, int32_t handle, const char* path, const char* sharedAssetsPath,
                                   int32_t buildIndex)
{
    RuntimeScene* scene = KESTU_NEW(RuntimeScene, kMemSceneManager)(contentLabel);
    scene->m_Handle = handle;
    scene->m_Path = path;
    scene->m_Name = StripPathExtension(GetLastPathComponent(path));
    scene->m_SharedAssetsPath = sharedAssetsPath;
    scene->m_BuildIndex = buildIndex;
    return scene;
}

void RuntimeScene::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes writes done under other references visible before the record
    // is deleted.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, kMemSceneManager);
}

void AddRootToScene(RuntimeScene& scene, Transform& transform)
{
    if (transform.IsInSceneRootList())
        return;
    // List link and scene pointer are both set before the listeners run, so they see the finished
    // state.
    scene.GetRoots().push_back(transform.GetSceneRootLink());
    transform.SetScene(&scene);
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        GlobalCallbacks::Get().rootChangedScene.Invoke(gameObject);
}

void RemoveRootFromScene(Transform& transform)
{
    // Unlike joining, leaving a scene notifies no listeners here.
    transform.GetSceneRootLink().RemoveFromList();
    transform.SetScene(nullptr);
}

void SetSceneRootQueries(const SceneRootQueries* queries) { s_Queries = queries; }

RuntimeScene* GetActiveScene() { return s_Queries != nullptr ? s_Queries->activeScene() : nullptr; }

RuntimeScene* GetIntegratingScene() { return s_Queries != nullptr ? s_Queries->integratingScene() : nullptr; }
