#pragma once
// Stand-in: what transforms need of the runtime scene manager until scenes
// land: a scene with its list of root transforms, the active scene and the
// scene being integrated.
#include "Runtime/Core/GameObjects/Transform/TransformRootList.h"

class Transform;

class RuntimeScene
{
public:
    TransformRootList& GetRoots() { return m_Roots; }
    const TransformRootList& GetRoots() const { return m_Roots; }

private:
    TransformRootList m_Roots;
};

// Null when no scene is active.
RuntimeScene* GetActiveScene();
void SetActiveScene(RuntimeScene* scene);
// The top of the integration stack, null when no load is integrating.
RuntimeScene* GetIntegratingScene();
void SetIntegratingScene(RuntimeScene* scene);

// Enters the transform in the scene's root list and records the scene in it.
void AddRootToScene(RuntimeScene& scene, Transform& transform);
// Takes the transform out of its root list and clears its scene.
void RemoveRootFromScene(Transform& transform);
