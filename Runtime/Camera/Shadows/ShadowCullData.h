#pragma once
// The shadow record of one camera cull: the camera values shadow work reads
// (copied from the cull), the fade values, the cascade inputs, and one caster
// culling record per shadow-casting light. Made by SetupShadowCulling under
// TempJobAlloc and freed with the cull's results.
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Shadows/ShadowLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

struct ActiveLight;

// One shadow-casting light's caster cull: the light's culling parameters (the
// camera's scene parameters with the light's caster-culling planes), the
// visible casters per culling source and the world bounds of them all. The
// lists and bounds are written by the caster culling jobs until fence is done.
struct LightShadowCullRecord
{
    int32_t lightIndex = -1;  // in the cull's active lights
    SceneCullingParameters cullParameters;
    // The caster volume: more planes than a camera's, so kept apart.
    Plane casterPlanes[kMaxShadowCasterCullingPlanes] = {};
    int32_t casterPlaneCount = 0;
    ShadowCullParameters shadowParameters;
    CullingOutput visible;
    JobFence fence;
    const void* occlusionQuery = nullptr;
    bool usedOcclusion = false;
    // Each source's jobs write their own box; casterBounds is their union
    // once SyncLightShadowCull has run.
    MinMaxAABB sourceBounds[kCullingSourceCount];
    MinMaxAABB casterBounds;
    bool boundsFinal = false;
};

struct ShadowCullData
{
    ShadowCullData() : lights(kMemTempJobAlloc) {}
    ShadowCullData(const ShadowCullData&) = delete;
    ShadowCullData& operator=(const ShadowCullData&) = delete;

    int32_t shadowProjection = 0;  // the quality level's: 1 = receiver sphere
    float shadowDistance = 0.0f;   // min(camera far clip, quality distance)
    // A copy of the cull's camera values: job headers and caster records
    // point at or copy it while the record lives.
    CameraShadowCullInfo cameraInfo;

    // Receiver fade: (sphere centre, 1) with the sphere radius as fade
    // distance, or (0, 0, 0, 0) with the shadow distance.
    Vector4f fadeCenterAndType = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float fadeDistance = 0.0f;

    // The quality level's cascade inputs: count (1, 2 or 4) and split
    // fractions of the shadow range.
    int32_t cascadeCount = 1;
    float cascade2Split = 1.0f / 3.0f;
    Vector3f cascade4Split = Vector3f(0.067f, 0.2f, 0.467f);

    dynamic_array<LightShadowCullRecord> lights;
    JobFence casterCullingFence;  // every light's caster culling
};

// Waits for the record's jobs and settles its caster bounds. Main thread.
void SyncLightShadowCull(LightShadowCullRecord& record);

// The record of the light (through its shadowedLightIndex), null when it was
// not culled for shadows.
LightShadowCullRecord* FindLightShadowCullRecord(ShadowCullData& data, const ActiveLight& light);
