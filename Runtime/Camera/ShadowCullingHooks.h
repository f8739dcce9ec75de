#pragma once
// Camera culling's side of shadows. The shadow code sits above the camera
// and the render loops and installs itself through ShadowCullingHooks; while
// the hooks are empty a cull gets no shadow record and no shadow casters are
// culled for it (its lights still are, with the camera values camera
// culling fills itself).
#include <cstdint>

class Camera;
struct CullResults;

struct ShadowCullingHooks
{
    // Builds the cull's shadow record (results.shadowCullData) once the
    // scene culling parameters and the camera values (results.shadowCullInfo)
    // are set. Main thread.
    void (*setupShadowCulling)(Camera& camera, CullResults& results, int32_t shadowProjection, float shadowDistance) = nullptr;
    // After light culling is scheduled: the caster culling of the shadowed
    // lights it finds. Main thread.
    void (*scheduleShadowCasterCulling)(CullResults& results) = nullptr;
    // Waits for the record's jobs and frees it. Main thread.
    void (*releaseShadowCullData)(CullResults& results) = nullptr;
};
ShadowCullingHooks& GetShadowCullingHooks();
