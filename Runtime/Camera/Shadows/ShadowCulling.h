#pragma once
// The shadow record of a cull: made from the camera values camera culling
// filled (CameraShadowCullSetup.h), with the fade values receivers read and
// the quality level's cascade inputs. Main thread.
#include <cstdint>

#include "Runtime/Core/Math/Vector4.h"

class Camera;
struct CameraShadowCullInfo;
struct CullResults;
struct ShadowCullData;

// Makes results.shadowCullData (TempJobAlloc) with a copy of the cull's
// camera values (results.shadowCullInfo; no record without them), the fade
// values and the quality level's cascade inputs.
void SetupShadowCulling(Camera& camera, CullResults& results, int32_t shadowProjection, float shadowDistance);
// Waits for the caster culling jobs and frees the record and its lists.
void ReleaseShadowCullData(CullResults& results);

// (sphere centre, 1) and the radius as fade distance with a cull sphere,
// else (0, 0, 0, 0) and the shadow distance (GetShadowFadeParams).
void GetShadowFadeCenterAndType(const CameraShadowCullInfo& info, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance);
// (1 - strength, far / distance, 1 / fade range, -start / fade range):
// shadows fade out over the last fifth of the shadow distance before the
// fade distance (ComputeShadowFadeScaleBias).
Vector4f CalculateShadowFade(const Camera& camera, float strength, float shadowDistance, float fadeDistance);
Vector4f CalculateShadowFade(float farClip, float strength, float shadowDistance, float fadeDistance);
