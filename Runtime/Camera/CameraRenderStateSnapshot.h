#pragma once
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

struct CameraStackState;
struct CameraRenderingState;

// What a render outside the frame's camera loop (standalone, cubemap)
// changes and must give back: the device's viewport, scissor, target, sRGB
// write and matrices, the registry's current camera and rendering state,
// and the two global camera depth textures (kept only when the global
// sheet had them). Filled by Camera::SaveRenderState.
struct CameraRenderStateSnapshot
{
    RectInt viewport{0, 0, 0, 0};
    RectInt scissor{0, 0, 0, 0};
    bool scissorEnabled = false;
    InstanceID activeTexture = kInstanceIDNone;
    bool sRGBWrite = false;
    InstanceID currentCamera = kInstanceIDNone;
    CameraStackState* stackState = nullptr;
    CameraRenderingState* renderingState = nullptr;
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
    bool hasDepthTexture = false;
    bool hasDepthNormalsTexture = false;
    TexturePropertyValue depthTexture{};
    TexturePropertyValue depthNormalsTexture{};
};
