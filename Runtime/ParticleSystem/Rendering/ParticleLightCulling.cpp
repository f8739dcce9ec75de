/*
 * Feeds the lights of visible particle systems into light culling through a registered callback.
 * For each cull, the callback takes the particle renderers from the cull results, finds the
 * ParticleSystem on each one's GameObject and lets its Lights module append to the shared light
 * list. Registration and removal use the same function pointer, so the two calls pair up.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleLightCulling.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"

namespace
{
void CullParticleLights(const LightCullingParameters& parameters, CullResults* results, dynamic_array<ActiveLight>& lights, uint64_t* added,
                        int32_t type)
{
    // Without cull results there is no visible list to walk, so nothing is added.
    if (results == nullptr)
        return;
    const dynamic_array<BaseRenderer*>& visible = results->visibleRenderersByType[kRendererParticleSystem];
    AddParticleLights(visible.data(), visible.size(), parameters, lights, added, type);
}
} // namespace

void AddParticleLights(BaseRenderer* const* visible, size_t count, const LightCullingParameters& parameters, dynamic_array<ActiveLight>& lights,
                       uint64_t* added, int32_t type)
{
    for (size_t i = 0; i < count; ++i)
    {
        // This test has to come before the downcasts below, which are unchecked and hold only for
        // a particle renderer.
        if (visible[i] == nullptr || visible[i]->GetRendererType() != kRendererParticleSystem)
            continue;
        const ParticleSystemRenderer& renderer = *static_cast<const ParticleSystemRenderer*>(static_cast<const Renderer*>(visible[i]));
        const GameObject* gameObject = renderer.GetGameObjectPtr();
        const ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
        if (system != nullptr && system->GetModules().lights.enabled)
            system->GetModules().lights.AddVisibleLights(parameters, lights, added, type);
    }
}

void RegisterParticleLightCulling()
{
    LightCullingCallbacks& callbacks = GetLightCullingCallbacks();
    // Repeated calls leave one registration; a second would gather the same lights twice per cull.
    if (!callbacks.IsRegistered(&CullParticleLights))
        callbacks.Register(&CullParticleLights);
}

void UnregisterParticleLightCulling() { GetLightCullingCallbacks().Unregister(&CullParticleLights); }
