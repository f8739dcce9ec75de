#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"

class Camera;
struct CullResults;
struct SceneCullingParameters;

// Stand-in for the shadow-culling record and its set-up, until the shadows
// unit brings them: the record keeps what the camera hands on (the quality
// level's shadow projection and the shadow distance) and the camera values
// light culling reads; no shadow cull sphere is set up and nothing culls
// shadow casters yet. The set-up runs on the main thread during the cull.
struct ShadowCullData
{
    int32_t shadowProjection = 0;
    float shadowDistance = 0.0f;
    CameraShadowCullInfo cameraInfo;
};

void SetupShadowCulling(Camera& camera, CullResults& results, SceneCullingParameters& parameters, int32_t shadowProjection, float shadowDistance,
                        ShadowCullData& record);
