/*
 * Copies a camera's matrices, distances and planes into one record for light and shadow culling,
 * then derives the culling volumes from them. The view used for culling is the camera's own when
 * its frustum is a plain one, else one rebuilt from field of view or orthographic size. Planes,
 * the optional cull sphere and the layer distances follow from that, so the basic values must be
 * filled first.
 */
#include "Runtime/Camera/CameraShadowCullSetup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/MatrixKernels.h"

namespace
{
// Whether the camera's frustum is a plain one: every side edge, with its near
// corner pushed out by far / near along the camera ray, ends at its far
// corner. An oblique near plane fails this.
bool HasStandardFrustum(const Matrix4x4f& worldToClip, const Vector3f& position, float projectionNear, float projectionFar)
{
    Matrix4x4f clipToWorld;
    if (!Matrix4x4f::InvertFull(worldToClip, clipToWorld))
        return false;
    Vector3f corners[kFrustumCornerCount];
    GetFrustumCorners(clipToWorld, corners);
    // A near distance of 0 gives scale 0, which pushes each corner onto the camera and so normally
    // fails the test.
    const float scale = projectionNear != 0.0f ? projectionFar / projectionNear : 0.0f;
    for (int edge = 0; edge < 4; ++edge)
    {
        const Vector3f& nearCorner = corners[edge];
        const Vector3f& farCorner = corners[edge + 4];
        const Vector3f pushed = position + (nearCorner - position) * scale;
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge's length.
        if (SqrMagnitude(pushed - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
            return false;
    }
    return true;
}

Matrix4x4f StandardProjection(const CameraShadowCullInfo& info)
{
    Matrix4x4f projection;
    if (info.orthographic)
    {
        // The size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5 to 5 up.
        const float height = info.orthographicSize;
        const float width = height * info.aspect;
        projection.SetOrtho(-width, width, -height, height, info.projectionNear, info.projectionFar);
    }
    else
    {
        projection.SetPerspective(info.fieldOfView, info.aspect, info.projectionNear, info.projectionFar);
    }
    return projection;
}

float CullSphereOffset(const CameraShadowCullInfo& info)
{
    // A fraction of the shadow distance. The wider the view, the nearer the sphere's centre moves
    // to the camera: 60 degrees gives about 0.27, 180 gives 0.
    return info.orthographic ? 0.4f : 0.4f * std::clamp(1.0f - info.fieldOfView / 180.0f, 0.0f, 1.0f);
}
} // namespace

void SetupCameraShadowCullInfo(const Camera& camera, Shader* replacementShader, int32_t replacementTag, const SceneCullingParameters& parameters,
                               int32_t shadowProjection, CameraShadowCullInfo& info, float shadowDistance)
{
    info.cameraToWorld = camera.GetCameraToWorldMatrix();
    info.worldToClip = camera.GetWorldToClipMatrix();
    info.cachedWorldToClip = info.worldToClip;
    info.cullingMask = parameters.cullingMask;
    info.position = camera.GetPosition();
    const Vector3f axisZ = info.cameraToWorld.GetAxisZ();
    const float length = Magnitude(axisZ);
    // The camera looks along negative z. A collapsed axis gives a zero vector instead of a
    // division by almost nothing.
    info.forward = length > 1e-5f ? -axisZ / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Rectf pixels = camera.GetPixelRect();
    info.viewportWidth = pixels.width;
    info.viewportHeight = pixels.height;
    info.viewportPixelHeight = static_cast<int32_t>(pixels.height);
    info.stereo = parameters.stereo;
    info.orthographic = camera.GetOrthographic();
    info.orthographicSize = camera.GetOrthographicSize();
    info.projectionNear = camera.GetProjectionNear();
    info.projectionFar = camera.GetProjectionFar();
    info.nearClip = camera.GetNearClipPlane();
    info.farClip = camera.GetFarClipPlane();
    info.fieldOfView = camera.GetFieldOfView();
    info.aspect = camera.GetAspect();
    info.shadowDistance = shadowDistance;
    info.shadowDistanceFraction = info.projectionFar != 0.0f ? shadowDistance / info.projectionFar : 0.0f;

    info.standardProjection = StandardProjection(info);
    if (HasStandardFrustum(info.worldToClip, info.position, info.projectionNear, info.projectionFar))
    {
        info.cullWorldToClip = info.worldToClip;
    }
    else
    {
        // Orthographic cameras usually land here too, since their edges don't spread from the
        // camera position; their rebuilt projection is orthographic as well.
        MultiplyMatrices4x4(&info.standardProjection, &camera.GetWorldToCameraMatrix(), &info.cullWorldToClip);
    }
    if (!Matrix4x4f::InvertFull(info.cullWorldToClip, info.cullClipToWorld))
        info.cullClipToWorld.SetIdentity();
    for (int eye = 0; eye < 2; ++eye)
        info.eyeWorldToClip[eye] = parameters.stereo ? camera.GetStereoWorldToClipMatrix(eye) : info.worldToClip;

    ExtractProjectionPlanes(info.cullWorldToClip, info.shadowPlanes);
    const float base = Dot(info.forward, info.position);
    // Near and far are replaced by planes square to the view. A point passes when its depth along
    // forward lies between the near clip and the shadow distance.
    info.shadowPlanes[4] = Plane(info.forward, -base - info.nearClip);
    info.shadowPlanes[5] = Plane(-info.forward, base + shadowDistance);
    info.farPlaneBaseDistance = base;
    for (int i = 0; i < kMaxCullingPlanes; ++i)
        info.cameraPlanes[i] = info.shadowPlanes[i];
    // The camera's planes differ from the shadow planes only here: they reach to the far clip.
    info.cameraPlanes[5].distance = base + info.farClip;
    info.shadowFarPlane = info.shadowPlanes[5];

    if (shadowProjection == 1)
    {
        const float h = CullSphereOffset(info);
        info.cullSphereCenter = info.position + info.forward * (h * shadowDistance);
        // Centre offset plus radius equals the shadow distance, so the sphere ends exactly there.
        // At 60 degrees and distance 150 the centre lies 40 ahead and the radius is 110.
        info.cullSphereRadius = (1.0f - h) * shadowDistance;
        info.useCullSphere = true;
    }
    else
    {
        info.cullSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
        // Large enough to hold any ordinary scene, even for code that doesn't look at
        // useCullSphere.
        info.cullSphereRadius = 1e15f;
        info.useCullSphere = false;
    }
    info.cullSphereRadiusSq = info.cullSphereRadius * info.cullSphereRadius;

    // Planar distances of the culling parameters already hold the far
    // plane's base; the shadow tests add it themselves, so it is taken off
    // here (else a camera far from the origin culls casters by twice it).
    info.layerCullSpherical = parameters.layerCullMode == kLayerCullSpherical;
    // With a base of 1000, a stored planar distance of 1050 becomes 50.
    const float layerBase = parameters.layerCullMode == kLayerCullPlanar ? base : 0.0f;
    for (int layer = 0; layer < kNumLayers; ++layer)
        info.layerCullDistances[layer] = parameters.layerCullMode == 0 ? 0.0f : parameters.layerCullDistances[layer] - layerBase;
    info.replacementShader = replacementShader;
    info.replacementTag = replacementShader != nullptr ? replacementTag : 0;
    // Keeps a pointer, not a copy, so the parameters must outlive the record.
    info.sceneCulling = &parameters;
}
