#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptValueTypes.h"

namespace KestuEngine
{
struct Camera_t;
struct Transform_t;
}

// The camera members the raycasters read that the engine's camera header
// leaves out, each looked up once by name. Main thread.
namespace KestuEngine::EventSystems
{
Camera_t* CameraQueries_Main();
int32_t CameraQueries_CullingMask(Camera_t* camera);
int32_t CameraQueries_TargetDisplay(Camera_t* camera);
Rect_t CameraQueries_PixelRect(Camera_t* camera);
Vector3_t CameraQueries_ScreenToViewportPoint(Camera_t* camera, Vector3_t point);
// The distance along the camera's ray to its far clip plane: infinite when
// the ray runs (nearly) parallel to the image plane.
float CameraQueries_ReachAlong(Camera_t* camera, Ray_t ray);
// The transform's rotation applied to (0, 0, 1).
Vector3_t CameraQueries_Facing(Transform_t* transform);
}
