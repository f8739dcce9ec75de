#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Camera and Display. Camera's members are the rendering family's internal
// calls with the structured results unpacked, and the three per-camera
// callbacks the engine fires before and after rendering. Display is a
// managed object over a native display handle with the static list the
// engine rebuilds when displays come and go.
namespace KestuEngine
{
struct Display_t : VurdelObject
{
    void* nativeDisplay;
    struct Statics
    {
        VurdelArray* displays;       // Display[], never empty
        Display_t* mainDisplay;      // displays[0]
        VurdelObject* onDisplaysUpdated;  // Display.DisplaysUpdatedDelegate, or null
    };
};

// Each invokes its callback with the camera when it is set; nothing otherwise.
void Camera_FireOnPreCull(Camera_t* camera);
void Camera_FireOnPreRender(Camera_t* camera);
void Camera_FireOnPostRender(Camera_t* camera);
float Camera_get_depth(Camera_t* self);
float Camera_get_nearClipPlane(Camera_t* self);
float Camera_get_farClipPlane(Camera_t* self);
int32_t Camera_get_cullingMask(Camera_t* self);
int32_t Camera_get_eventMask(Camera_t* self);
Rect_t Camera_get_pixelRect(Camera_t* self);
RenderTexture_t* Camera_get_targetTexture(Camera_t* self);
int32_t Camera_get_clearFlags(Camera_t* self);
int32_t Camera_get_allCamerasCount();
// Writes the engine's cameras, in its order, into the array; their number.
int32_t Camera_GetAllCameras(VurdelArray* cameras);
// The game object a 3D (2D) physics ray query hits first, or null.
GameObject_t* Camera_RaycastTry(Camera_t* self, Ray_t ray, float distance, int32_t layerMask);
GameObject_t* Camera_RaycastTry2D(Camera_t* self, Ray_t ray, float distance, int32_t layerMask);
void Camera_set_fieldOfView(Camera_t* self, float value);
// The ray from the camera through a screen point (x, y in pixels, z 0).
Ray_t Camera_ScreenPointToRay(Camera_t* self, Vector3_t position);

// x and y truncated toward zero; (relative x, relative y, display index).
Vector3_t Display_RelativeMouseAt(Vector3_t position);
// Display i over handle i. An empty list keeps one display over handle 0:
// the main display never goes away.
void Display_RecreateDisplayList(VurdelArray* handles);
void Display_FireDisplaysUpdated();
}
