#pragma once
// The light half of shadow culling: each shadow-casting light's caster
// volume (the camera's view swept away from the light) and the jobs that
// cull the renderers into it. Main thread unless said otherwise.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

struct ActiveLight;
struct CameraShadowCullInfo;
struct CullResults;
struct LightShadowCullRecord;
struct Plane;
struct SceneCullingParameters;
struct ShadowCullData;
class RenderNodeQueue;

// The volume whose casters can shadow what the planes bound: the planes that
// face away from the light (directional: light vector = direction) or hold
// it (others: light vector = position), then the planes through the
// silhouette edges and the light. At most 10 planes; skip[i] leaves camera
// plane i out. nearScale and farScale move a perspective camera's edge end
// points along their rays. Any thread.
int32_t CalculateShadowCasterCullingPlanes(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                           int32_t lightType, const Vector3f& lightVector, Plane* outPlanes, const bool skip[6], float nearScale,
                                           float farScale);

// The light's culling parameters: the camera's scene parameters with the
// light's caster planes and room in its visible lists.
void SetupLightCasterCulling(const ActiveLight& light, const CameraShadowCullInfo& info, SceneCullingParameters& parameters,
                             LightShadowCullRecord& record);
// One record per shadowed light among the cull's first lightCount active
// lights (the light's shadowedLightIndex is set), each culled by jobs.
void ScheduleShadowCasterCulling(int32_t lightCount, const SceneCullingParameters& parameters, CullResults& results);
// The same for records first..end-1 added afterwards, their casters also
// tested against the light's own volume (spot frustum, point sphere).
void ScheduleAdditionalShadowCasterCulling(int32_t first, int32_t end, bool shadowmask, CullResults& results);
// The hook camera culling calls: waits for light culling and schedules the
// caster culling of every shadowed light.
void ScheduleCullShadowCasters(CullResults& results);
// Fills the render-node data of the record's visible casters through the
// renderer types' preparation callbacks.
void PrepareShadowCasterRenderNodes(const LightShadowCullRecord& record, const CameraShadowCullInfo& info, const ActiveLight& light);
