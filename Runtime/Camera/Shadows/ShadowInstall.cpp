// Puts the shadow code into camera culling and the forward loop at start-up
// and takes it out again at clean-up.
#include "Runtime/Camera/Shadows/ShadowInstall.h"

#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/Geometry/AABB.h"

// The function pointers are plain overwrites, so installing twice leaves the same state as
// installing once.
void InstallShadowHooks()
{
    ShadowCullingHooks& culling = GetShadowCullingHooks();
    culling.setupShadowCulling = &SetupShadowCulling;
    culling.scheduleShadowCasterCulling = &ScheduleCullShadowCasters;
    culling.releaseShadowCullData = &ReleaseShadowCullData;
    ForwardShadowHooks& forward = GetForwardShadowHooks();
    forward.renderShadowMaps = [](CullResults& results, const ActiveLight& light, const AABB& receivers) {
        // The box is a local passed by address, so the pointer is good only until
        // RenderShadowMapsForLight returns.
        const MinMaxAABB box(receivers);
        return RenderShadowMapsForLight(results, light, &box);
    };
    forward.releaseShadowMapJob = &ReleaseShadowMapJob;
}

void RemoveShadowHooks()
{
    // The culling hooks are reset as a whole, while just the two forward hooks set above are
    // cleared; other members of that struct keep their values.
    GetShadowCullingHooks() = ShadowCullingHooks();
    ForwardShadowHooks& forward = GetForwardShadowHooks();
    forward.renderShadowMaps = nullptr;
    forward.releaseShadowMapJob = nullptr;
}

namespace
{
// The object exists for its constructor, which takes the install and remove callbacks during
// static initialisation.
const RegisterRuntimeInitializeAndCleanup s_ShadowsInstall([](void*) { InstallShadowHooks(); }, [](void*) { RemoveShadowHooks(); });
}
