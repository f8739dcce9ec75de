/*
 * Copies the camera's values and the cull's parameters into one record, so light culling can read
 * them there without going back to the camera. The one value worked out here is the shadow far
 * plane.
 */
#include "Runtime/Camera/StandIns/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"

void SetupShadowCulling(Camera& camera, CullResults&, SceneCullingParameters& parameters, int32_t shadowProjection, float shadowDistance,
                        ShadowCullData& record)
{
    record.shadowProjection = shadowProjection;
    record.shadowDistance = shadowDistance;
    CameraShadowCullInfo& info = record.cameraInfo;
    info.position = camera.GetPosition();
    info.forward = camera.GetForward();
    info.cullingMask = parameters.cullingMask;
    info.nearClip = camera.GetNearClipPlane();
    info.farClip = camera.GetFarClipPlane();
    info.projectionNear = camera.GetProjectionNear();
    info.worldToClip = camera.GetWorldToClipMatrix();
    info.stereo = parameters.stereo;
    for (int eye = 0; eye < 2; ++eye)
        info.eyeWorldToClip[eye] = camera.GetStereoWorldToClipMatrix(eye);
    // The distance also places the plane below. With the camera at the origin looking along +z and
    // a distance of 50, a point at z 40 evaluates to 10 and lies in front, while z 60 gives -10
    // and lies behind.
    info.shadowDistance = shadowDistance;
    // Receivers lie in front of the plane at the shadow distance along the view.
    info.shadowFarPlane = Plane(-info.forward, Dot(info.forward, info.position) + shadowDistance);
    for (int layer = 0; layer < kNumLayers; ++layer)
        info.layerCullDistances[layer] = parameters.layerCullDistances[layer];
    info.layerCullSpherical = parameters.layerCullMode == 2;
    info.useCullSphere = false;
}
