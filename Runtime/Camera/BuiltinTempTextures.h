#pragma once
#include <cstdint>

#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

class Camera;
class GfxDevice;
class RenderTexture;

// The built-in temporary render textures of a camera render.
enum BuiltinTempTextureType : int32_t
{
    kBuiltinTempActive = 1,  // the active render texture, never cached
    kBuiltinTempDepthNormals = 4,
    kBuiltinTempDeferredDepth = 5,
    kBuiltinTempBasePassDepth = 6,
    kBuiltinTempLegacyNormals = 7,
    kBuiltinTempLegacyLightBuffer = 8,
    kBuiltinTempGBuffer0 = 10,
    kBuiltinTempGBuffer3 = 13,
    kBuiltinTempReflections = 14,
    kBuiltinTempMotionVectors = 15,
    kBuiltinTempGBuffer4 = 16,
};

// The texture of the type for the render of the state: the first request
// takes it from the temporary pool, later ones (also by later cameras of the
// stack) get the same texture whatever they ask for. Sizes may be the
// pool's negative screen fractions. Null when the pool cannot make it (the
// failure is logged and the next request tries again). Main thread.
RenderTexture* GetBuiltinTempRenderTexture(CameraRenderingState& state, int32_t type, int32_t width, int32_t height, int32_t depthFormat,
                                           int32_t colorFormat, uint32_t flags, int32_t readWrite, int32_t antiAliasing,
                                           int32_t ignored = 0);

// One camera rendered outside the frame's camera loop (stand-alone or cube
// map) with its own state: current for the scope's life, after which the
// registry's camera and state before it are current again.
class CameraRenderingScope
{
public:
    explicit CameraRenderingScope(Camera& camera);
    ~CameraRenderingScope();
    CameraRenderingScope(const CameraRenderingScope&) = delete;
    CameraRenderingScope& operator=(const CameraRenderingScope&) = delete;

    CameraRenderingState& GetState() { return m_State; }

private:
    CameraRenderingState m_State;
    InstanceID m_PreviousCamera;
    CameraRenderingState* m_PreviousState;
};

// Full-screen and pixel-space drawing set-ups.
void SetUnitOrthoProjection(GfxDevice& device, float nearPlane, float farPlane);
void SetOrthoProjectionForRect(const Rectf& rect, GfxDevice& device, bool setIdentityView);
void SetupPixelOrthoForDisplay(int32_t displayIndex);
void SetViewportFromRect(const Rectf& rect);

// The device's world, view and projection matrices around a pass that
// changes them; restore on every way out.
struct GfxMatrixSnapshot
{
    GfxDevice* device = nullptr;
    Matrix4x4f worldMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;

    static void Capture(GfxMatrixSnapshot& snapshot, GfxDevice& device);
    static void Restore(const GfxMatrixSnapshot& snapshot);
};

struct GfxViewProjectionSnapshot
{
    GfxDevice* device = nullptr;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;

    static void Capture(GfxViewProjectionSnapshot& snapshot, GfxDevice& device);
    static void Restore(const GfxViewProjectionSnapshot& snapshot);
};

// The camera clip-plane shader values, recomputed from the device's
// matrices after a restore; the camera rendering unit installs it (null: nothing).
using CameraClipPlanesUpdate = void (*)(GfxDevice& device);
void SetCameraClipPlanesUpdate(CameraClipPlanesUpdate update);
