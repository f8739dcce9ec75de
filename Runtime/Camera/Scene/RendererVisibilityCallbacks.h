#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RendererFlags.h"

template <typename... Args>
class CallbackArray;
class BaseRenderer;
class Matrix4x4f;
class Object;

// One list per renderer type 0 to 10, invoked with the visible renderers of
// that type, their count, the camera and its world-to-camera matrix: by
// culling for everything a camera sees, and by a renderer drawn alone.
// Main thread.
using RendererVisibilityCallbacks = CallbackArray<BaseRenderer* const*, int32_t, Object*, const Matrix4x4f&>;
// Null for a type outside 0 to 10.
RendererVisibilityCallbacks* GetRendererVisibilityCallbacks(uint32_t rendererType);

// The camera registry's current camera with its world-to-camera matrix
// (recomputed when dirty), or false without one. Installed by the camera
// side; without it no camera is current.
using CurrentCameraViewFunction = bool (*)(Object*& camera, Matrix4x4f& worldToCamera);
CurrentCameraViewFunction& GetCurrentCameraViewFunction();
