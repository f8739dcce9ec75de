#pragma once
// What a cull's camera values say about shadow receivers: whether bounds lie
// in the receiver volume (the cull sphere, or the planes with the far plane
// at the shadow distance), and the fade of real-time shadows toward its
// edge. The forward loop reads them; any thread.
#include "Runtime/Core/Math/Vector4.h"

struct AABB;
struct CameraShadowCullInfo;

// The receivers' fade inputs: the fade centre ((sphere centre, 1) with a
// cull sphere, else (0, 0, 0, 0)), the shadow distance, and the distance the
// fade ends at (the sphere's radius, else the shadow distance).
struct ShadowFadeParams
{
    Vector4f centerAndType = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float shadowDistance = 0.0f;
    float fadeDistance = 0.0f;
};
ShadowFadeParams GetShadowFadeParams(const CameraShadowCullInfo& info);

// (1 - strength, farClip / shadowDistance, scale, bias): with d the distance
// into the volume, d * scale + bias runs from 0 to 1 over the last fifth of
// the shadow distance before fadeDistance. Without a fade distance
// (1 - strength, +inf, 0, 1).
Vector4f ComputeShadowFadeScaleBias(float farClip, float strength, float shadowDistance, float fadeDistance);

bool IsInShadowReceiverVolume(const CameraShadowCullInfo& info, const AABB& bounds);
