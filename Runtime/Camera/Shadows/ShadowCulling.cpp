/*
 * Creates, finds and frees the shadow record attached to a camera's cull results, and forwards the
 * fade calculations to shared helpers. Setup copies the camera values first, because the fade
 * values are computed from that copy. Release is the counterpart and must wait for the culling
 * jobs, which write into the record's lists.
 */
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Settings/QualitySettings.h"

void SetupShadowCulling(Camera&, CullResults& results, int32_t shadowProjection, float shadowDistance)
{
    if (results.shadowCullInfo == nullptr)
        return;
    ShadowCullData* data = KESTU_NEW(ShadowCullData, kMemTempJobAlloc)();
    data->shadowProjection = shadowProjection;
    data->shadowDistance = shadowDistance;
    data->cameraInfo = *results.shadowCullInfo;
    // Receives the helper's shadow distance and is then dropped; the record keeps the caller's
    // shadowDistance.
    float distance = 0.0f;
    GetShadowFadeCenterAndType(data->cameraInfo, data->fadeCenterAndType, distance, data->fadeDistance);
    // Without a quality level the record keeps its defaults, a single cascade among them.
    if (const QualitySetting* quality = GetCurrentQualityLevel())
    {
        data->cascadeCount = quality->shadowCascades;
        data->cascade2Split = quality->shadowCascade2Split;
        data->cascade4Split = quality->shadowCascade4Split;
    }
    results.shadowCullData = data;
}

void ReleaseShadowCullData(CullResults& results)
{
    ShadowCullData* data = results.shadowCullData;
    if (data == nullptr)
        return;
    // Both this fence and each record's own are waited on before its output is freed, since a
    // running job could still write there.
    SyncFence(data->casterCullingFence);
    for (LightShadowCullRecord& record : data->lights)
    {
        SyncFence(record.fence);
        FreeCullingOutput(record.visible);
    }
    KESTU_DELETE(data, kMemTempJobAlloc);
    // Cleared so that a second release finds null and returns.
    results.shadowCullData = nullptr;
}

LightShadowCullRecord* FindLightShadowCullRecord(ShadowCullData& data, const ActiveLight& light)
{
    const int32_t index = light.shadowedLightIndex;
    // An index of -1, or one past the end, gives null. The result points into the array, so it
    // holds only while lights is not resized.
    return index >= 0 && static_cast<size_t>(index) < data.lights.size() ? &data.lights[index] : nullptr;
}

void GetShadowFadeCenterAndType(const CameraShadowCullInfo& info, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance)
{
    const ShadowFadeParams params = GetShadowFadeParams(info);
    centerAndType = params.centerAndType;
    shadowDistance = params.shadowDistance;
    fadeDistance = params.fadeDistance;
}

Vector4f CalculateShadowFade(float farClip, float strength, float shadowDistance, float fadeDistance)
{
    return ComputeShadowFadeScaleBias(farClip, strength, shadowDistance, fadeDistance);
}

Vector4f CalculateShadowFade(const Camera& camera, float strength, float shadowDistance, float fadeDistance)
{
    return CalculateShadowFade(camera.GetFarClipPlane(), strength, shadowDistance, fadeDistance);
}
