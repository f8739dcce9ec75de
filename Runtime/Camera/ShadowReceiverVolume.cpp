/*
 * Answers two questions about shadow receivers from a cull's camera values: where real-time
 * shadows fade out, and whether bounds lie in the receiver volume. Both take their branch from
 * useCullSphere, so the fade centre and the receiver test describe the same volume.
 */
#include "Runtime/Camera/ShadowReceiverVolume.h"

#include <limits>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/Ray.h"

ShadowFadeParams GetShadowFadeParams(const CameraShadowCullInfo& info)
{
    ShadowFadeParams params;
    params.shadowDistance = info.shadowDistance;
    if (info.useCullSphere)
    {
        params.centerAndType = Vector4f(info.cullSphereCenter.x, info.cullSphereCenter.y, info.cullSphereCenter.z, 1.0f);
        params.fadeDistance = info.cullSphereRadius;
    }
    else
    {
        params.fadeDistance = info.shadowDistance;
    }
    return params;
}

Vector4f ComputeShadowFadeScaleBias(float farClip, float strength, float shadowDistance, float fadeDistance)
{
    // A fade distance implies a shadow distance (the sphere's radius is a
    // share of it), so the divisions below have a divisor above 0.
    if (fadeDistance <= 0.0f || shadowDistance <= 0.0f)
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    // With both distances 100, the scale is 0.05 and the bias -4: a receiver at 80 gets 0 and one
    // at 100 gets 1.
    return Vector4f(1.0f - strength, farClip / shadowDistance, 5.0f / shadowDistance, 1.0f - 5.0f * fadeDistance / shadowDistance);
}

bool IsInShadowReceiverVolume(const CameraShadowCullInfo& info, const AABB& bounds)
{
    if (!info.useCullSphere)
        return IntersectAABBPlanes(bounds, info.shadowPlanes, kMaxCullingPlanes);
    // A centre inside the sphere settles it early; a box centred outside can still reach in.
    if (SqrMagnitude(bounds.GetCenter() - info.cullSphereCenter) < info.cullSphereRadiusSq)
        return true;
    return IntersectAABBSphere(bounds, Sphere(info.cullSphereCenter, info.cullSphereRadius));
}
