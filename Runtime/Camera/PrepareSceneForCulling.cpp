/*
 * Finishes the work that culling depends on, in a fixed order: particle jobs, renderer updates,
 * lights, then light probe proxy volumes. The steps held as function pointers may be null and are
 * then skipped.
 */
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Objects/IParticleSystem.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"

ScenePreparationSteps& GetScenePreparationSteps()
{
    static ScenePreparationSteps s_Steps;
    return s_Steps;
}

void PrepareSceneForCulling()
{
    // No particle job may write while renderers read particle bounds and data.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncAll();
    const ScenePreparationSteps& steps = GetScenePreparationSteps();
    if (steps.rendererPreUpdate != nullptr)
        steps.rendererPreUpdate();
    if (steps.rendererUpdateAll != nullptr)
    {
        // Looked up only after rendererPreUpdate has run. Without a scene just this update is left
        // out, and the light steps still follow.
        if (RendererScene* scene = GetRendererScenePtr())
            steps.rendererUpdateAll(*scene);
    }
    UpdateChangedLights();
    if (steps.updateChangedLights != nullptr)
        steps.updateChangedLights();
    if (steps.updateLightProbeProxyVolumes != nullptr)
        steps.updateLightProbeProxyVolumes();
}
