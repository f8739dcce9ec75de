/*
 * Holds the active and the integrating scene and moves transforms in and out of a scene's root
 * list. List membership and the transform's scene pointer change together here.
 */
#include "Runtime/Core/GameObjects/Transform/StandIns/RuntimeSceneStandIn.h"

#include "Runtime/Core/GameObjects/Transform/Transform.h"

namespace
{
RuntimeScene* s_ActiveScene = nullptr;
RuntimeScene* s_IntegratingScene = nullptr;
}

RuntimeScene* GetActiveScene() { return s_ActiveScene; }
void SetActiveScene(RuntimeScene* scene) { s_ActiveScene = scene; }
RuntimeScene* GetIntegratingScene() { return s_IntegratingScene; }
void SetIntegratingScene(RuntimeScene* scene) { s_IntegratingScene = scene; }

void AddRootToScene(RuntimeScene& scene, Transform& transform)
{
    // The list takes the link stored inside the transform, which is how removal needs no scene
    // argument.
    scene.GetRoots().push_back(transform.GetSceneRootLink());
    transform.SetScene(&scene);
}

void RemoveRootFromScene(Transform& transform)
{
    transform.GetSceneRootLink().RemoveFromList();
    transform.SetScene(nullptr);
}
