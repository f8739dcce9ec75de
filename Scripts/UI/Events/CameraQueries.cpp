/*
 * Answers the raycasters' questions about a camera by calling the Camera class's own methods,
 * found by name and parameter count. Each method's body is kept in a function-local static, so the
 * lookup runs on the first call and later calls go straight through the pointer. The last two
 * functions add a little vector arithmetic on top.
 */
#include "Scripts/UI/Events/CameraQueries.h"

#include <cmath>
#include <limits>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::EventSystems
{
namespace
{
// Function must match the method's real signature, with the camera as first argument for instance
// methods; parameterCount leaves that camera out.
template <typename Function>
Function CameraBody(const char* name, int32_t parameterCount)
{
    return UI::ClassBody<Function>(vurdel::ClassOf<Camera_t>(), name, parameterCount);
}
}

Camera_t* CameraQueries_Main()
{
    static const auto main = CameraBody<Camera_t* (*)()>("get_main", 0);
    return main();
}

int32_t CameraQueries_CullingMask(Camera_t* camera)
{
    static const auto cullingMask = CameraBody<int32_t (*)(Camera_t*)>("get_cullingMask", 0);
    return cullingMask(camera);
}

int32_t CameraQueries_TargetDisplay(Camera_t* camera)
{
    static const auto targetDisplay = CameraBody<int32_t (*)(Camera_t*)>("get_targetDisplay", 0);
    return targetDisplay(camera);
}

Rect_t CameraQueries_PixelRect(Camera_t* camera)
{
    static const auto pixelRect = CameraBody<Rect_t (*)(Camera_t*)>("get_pixelRect", 0);
    return pixelRect(camera);
}

Vector3_t CameraQueries_ScreenToViewportPoint(Camera_t* camera, Vector3_t point)
{
    static const auto toViewport = CameraBody<Vector3_t (*)(Camera_t*, Vector3_t)>("ScreenToViewportPoint", 1);
    return toViewport(camera, point);
}

float CameraQueries_ReachAlong(Camera_t* camera, Ray_t ray)
{
    if (Mathf_Approximately(ray.direction.z, 0.0f))
        return std::numeric_limits<float>::infinity();
    static const auto nearClip = CameraBody<float (*)(Camera_t*)>("get_nearClipPlane", 0);
    static const auto farClip = CameraBody<float (*)(Camera_t*)>("get_farClipPlane", 0);
    // Dividing the clip depth by the direction's z turns depth into length along the ray: near 1,
    // far 101 and z 0.5 give 200. fabs keeps the result positive when z is negative.
    return std::fabs((farClip(camera) - nearClip(camera)) / ray.direction.z);
}

Vector3_t CameraQueries_Facing(Transform_t* transform)
{
    return Quaternion_op_MultiplyVector(Transform_get_rotation(transform), Vector3_t{0.0f, 0.0f, 1.0f});
}
}
