#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"

ScenePreparationSteps& GetScenePreparationSteps()
{
    static ScenePreparationSteps s_Steps;
    return s_Steps;
}

void PrepareSceneForCulling()
{
    if (GetIParticleSystem() != nullptr)
    {
        // The particle module's pre-culling sync joins here once it exists.
    }
    const ScenePreparationSteps& steps = GetScenePreparationSteps();
    if (steps.rendererPreUpdate != nullptr)
        steps.rendererPreUpdate();
    if (steps.rendererUpdateAll != nullptr)
    {
        if (RendererScene* scene = GetRendererScenePtr())
            steps.rendererUpdateAll(*scene);
    }
    UpdateChangedLights();
    if (steps.updateChangedLights != nullptr)
        steps.updateChangedLights();
    if (steps.updateLightProbeProxyVolumes != nullptr)
        steps.updateLightProbeProxyVolumes();
}
