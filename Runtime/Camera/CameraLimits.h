#pragma once
#include <cstdint>

// The numbers the camera, its stacks and its temporary textures are built around.

// Colour surfaces a camera can render into at once.
constexpr int32_t kCameraMaxColorTargets = 8;
// Camera events that command buffers can be attached to.
constexpr int32_t kCameraEventCount = 25;
// Slots of built-in temporary render textures in one camera rendering state.
constexpr int32_t kBuiltinTempTextureCount = 20;
// The serialized layout of the camera.
constexpr int32_t kCameraTransferVersion = 2;
// The serialized layout of the graphics settings.
constexpr int32_t kGraphicsSettingsVersion = 12;
// Quality tiers of the graphics settings.
constexpr int32_t kGraphicsTierCount = 3;
// Built-in shader settings of the graphics settings.
constexpr int32_t kBuiltinShaderTypeCount = 8;
// Anti-aliasing samples an intermediate target takes at most.
constexpr int32_t kCameraMaxAntiAliasing = 8;
// Flag bits of one camera render.
constexpr int32_t kCameraRenderFlagForce = 1;          // render even when the camera is not enabled
constexpr int32_t kCameraRenderFlagSetupTarget = 4;    // set the target and viewport up while preparing
constexpr int32_t kCameraRenderFlagKeepDeviceState = 16; // standalone: the caller saves the device state
constexpr int32_t kCameraRenderFlagNoMessages = 64;    // no pre/post-render messages and no GUI layer
// Hide-flag bit a camera carries while its pre-render scripts run.
constexpr int32_t kCameraRenderingHideFlag = 0x40;
// Hide flags of the engine's hidden internal objects.
constexpr int32_t kCameraHiddenObjectFlags = 61;
// The tag of the main camera ("MainCamera").
constexpr uint16_t kMainCameraTag = 5;

// Rendering paths.
enum RenderingPath : int32_t
{
    kRenderPathUseGraphicsSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathLegacyDeferred = 2,
    kRenderPathDeferredShading = 3,
};

// Bits of a camera's depth-texture mode.
enum DepthTextureModeBits : int32_t
{
    kDepthTexDepthBit = 1,
    kDepthTexDepthNormalsBit = 2,
    kDepthTexMotionVectorsBit = 4,
};

// Camera kinds; kind 8 is an eye camera of a VR device. A camera of kind 4
// renders outside the frame's camera loop without the canvases' hooks; kind
// 16 is the realtime reflection probes' camera.
constexpr int32_t kCameraKindGame = 1;
constexpr int32_t kCameraKindWithoutCanvases = 4;
constexpr int32_t kCameraKindVR = 8;
constexpr int32_t kCameraKindReflectionProbe = 16;
