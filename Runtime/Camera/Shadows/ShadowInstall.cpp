// Puts the shadow code into camera culling and the forward loop at start-up
// and takes it out again at clean-up.
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
void InstallShadows(void*)
{
    ShadowCullingHooks& culling = GetShadowCullingHooks();
    culling.setupShadowCulling = &SetupShadowCulling;
    culling.scheduleShadowCasterCulling = &ScheduleCullShadowCasters;
    culling.releaseShadowCullData = &ReleaseShadowCullData;
    ForwardShadowHooks& forward = GetForwardShadowHooks();
    forward.renderShadowMaps = [](CullResults& results, const ActiveLight& light, const AABB&) { return RenderShadowMapsForLight(results, light); };
    forward.releaseShadowMapJob = &ReleaseShadowMapJob;
}

void RemoveShadows(void*)
{
    GetShadowCullingHooks() = ShadowCullingHooks();
    ForwardShadowHooks& forward = GetForwardShadowHooks();
    forward.renderShadowMaps = nullptr;
    forward.releaseShadowMapJob = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_ShadowsInstall(&InstallShadows, &RemoveShadows);
} // namespace
