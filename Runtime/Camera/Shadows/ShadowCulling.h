#pragma once
// The camera half of shadow culling: the shadow record of a cull with the
// camera's values, its receiver volume (far plane at the shadow distance, or
// the cull sphere) and the fade values receivers read. Main thread.
#include <cstdint>

#include "Runtime/Core/Math/Vector4.h"

class Camera;
class Shader;
struct CameraShadowCullInfo;
struct CullResults;
struct SceneCullingParameters;
struct ShadowCullData;

// Fills the camera values. shadowDistance is min(far clip, quality distance).
void SetupCameraShadowCullInfo(const Camera& camera, Shader* replacementShader, int32_t replacementTag, const SceneCullingParameters& parameters,
                               int32_t shadowProjection, CameraShadowCullInfo& info, float shadowDistance);
// Makes results.shadowCullData (TempJobAlloc) with the camera values, fade
// values and the quality level's cascade inputs; points
// results.shadowCullInfo at its camera values.
void SetupShadowCulling(Camera& camera, CullResults& results, int32_t shadowProjection, float shadowDistance);
// Waits for the caster culling jobs and frees the record and its lists.
void ReleaseShadowCullData(CullResults& results);

// (sphere centre, 1) and the radius as fade distance with a cull sphere,
// else (0, 0, 0, 0) and the shadow distance.
void GetShadowFadeCenterAndType(const CameraShadowCullInfo& info, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance);
// (1 - strength, far / distance, 1 / fade range, -start / fade range):
// shadows fade out over the last fifth of the fade distance.
Vector4f CalculateShadowFade(const Camera& camera, float strength, float shadowDistance, float fadeDistance);
Vector4f CalculateShadowFade(float farClip, float strength, float shadowDistance, float fadeDistance);
