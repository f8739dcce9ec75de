/*
 * Hands out a camera render's temporary textures and sets up device state around passes. Textures
 * are cached by type in the camera's rendering state, which the scope creates, makes current and
 * finally empties while restoring the previous camera and state. The matrix helpers build
 * orthographic projections for full-screen or pixel drawing. The snapshots save device matrices
 * and put them back, then run the installed clip-plane hook so that shader values follow the
 * restored matrices.
 */
#include "Runtime/Camera/BuiltinTempTextures.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
CameraClipPlanesUpdate s_ClipPlanesUpdate = nullptr;

// Full-screen passes draw between these planes.
constexpr float kRectOrthoNear = -1.0f;
constexpr float kRectOrthoFar = 100.0f;

void UpdateClipPlanes(GfxDevice& device)
{
    if (s_ClipPlanesUpdate != nullptr)
        s_ClipPlanesUpdate(device);
}
} // namespace

void SetCameraClipPlanesUpdate(CameraClipPlanesUpdate update) { s_ClipPlanesUpdate = update; }

RenderTexture* GetBuiltinTempRenderTexture(CameraRenderingState& state, int32_t type, int32_t width, int32_t height, int32_t depthFormat,
                                           int32_t colorFormat, uint32_t flags, int32_t readWrite, int32_t antiAliasing, int32_t)
{
    // The active texture is looked up on each request, because it can change during the render and
    // a cached one would go stale.
    if (type == kBuiltinTempActive)
        return RenderTexture::GetActive(0);
    if (type < 0 || type >= kBuiltinTempTextureCount)
        return nullptr;
    if (state.temporaryTextures[type] != nullptr)
        return state.temporaryTextures[type];
    // Stereo rendering through a VR module would resize against its eye
    // texture here; without one the sizes pass unchanged.
    RenderTexturePool* pool = GetRenderTexturePool();
    RenderTexture* texture =
        pool != nullptr ? pool->GetTempBufferFromDescriptor(width, height, depthFormat, colorFormat, flags, 1, readWrite, antiAliasing, 0) : nullptr;
    if (texture == nullptr)
    {
        ErrorString(Format("Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth format %i)", type, width,
                           height, colorFormat, depthFormat));
    }
    // A failure stores null, which the cache test above reads as not made yet, so no separate
    // failure flag is needed.
    state.temporaryTextures[type] = texture;
    return texture;
}

CameraRenderingScope::CameraRenderingScope(Camera& camera) : m_PreviousCamera(kInstanceIDNone), m_PreviousState(GetCurrentCameraRenderingState())
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
    {
        Object* current = manager->GetCurrentCamera();
        // Kept as an ID, not a pointer, so the destructor looks the camera up again and holds no
        // stale address if it was destroyed meanwhile.
        m_PreviousCamera = current != nullptr ? current->GetInstanceID() : kInstanceIDNone;
        manager->SetCurrentCamera(&camera, manager->GetCurrentStackState());
    }
    SetCurrentCameraRenderingState(&m_State);
    m_State.InitForCamera(camera);
}

CameraRenderingScope::~CameraRenderingScope()
{
    // Textures are given back while this state is still current; the previous state becomes
    // current last, before the member state dies.
    m_State.ReleaseTemporaryTextures();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(Object::IDToPointer(m_PreviousCamera), manager->GetCurrentStackState());
    SetCurrentCameraRenderingState(m_PreviousState);
}

void SetUnitOrthoProjection(GfxDevice& device, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void SetOrthoProjectionForRect(const Rectf& rect, GfxDevice& device, bool setIdentityView)
{
    Matrix4x4f projection;
    // A rectangle at (100, 50) sized 800 by 600 maps x 100 to 900 and y 50 to 650 across the
    // viewport, so vertices can be given in pixels.
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, kRectOrthoNear, kRectOrthoFar);
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void SetupPixelOrthoForDisplay(int32_t displayIndex)
{
    GfxDevice* device = GetGfxDevicePtr();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (device == nullptr || screen == nullptr)
        return;
    const Rectf rect = screen->GetDisplayRect(displayIndex);
    // The viewport is rounded to whole pixels, while the projection keeps the unrounded rectangle.
    device->SetViewport(RoundRectToPixelRect(rect));
    SetOrthoProjectionForRect(rect, *device, true);
}

void SetViewportFromRect(const Rectf& rect)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetViewport(RoundRectToPixelRect(rect));
}

void GfxMatrixSnapshot::Capture(GfxMatrixSnapshot& snapshot, GfxDevice& device)
{
    // Holds the device by address, so the device must outlive the snapshot; Restore follows this
    // pointer and therefore needs a Capture first.
    snapshot.device = &device;
    snapshot.viewMatrix = device.GetViewMatrix();
    snapshot.worldMatrix = device.GetWorldMatrix();
    snapshot.projectionMatrix = device.GetProjectionMatrix();
}

void GfxMatrixSnapshot::Restore(const GfxMatrixSnapshot& snapshot)
{
    GfxDevice& device = *snapshot.device;
    // The view first resets the world: the world goes last.
    device.SetProjectionMatrix(snapshot.projectionMatrix);
    device.SetViewMatrix(snapshot.viewMatrix);
    device.SetWorldMatrix(snapshot.worldMatrix);
    UpdateClipPlanes(device);
}

void GfxViewProjectionSnapshot::Capture(GfxViewProjectionSnapshot& snapshot, GfxDevice& device)
{
    snapshot.device = &device;
    snapshot.viewMatrix = device.GetViewMatrix();
    snapshot.projectionMatrix = device.GetProjectionMatrix();
}

void GfxViewProjectionSnapshot::Restore(const GfxViewProjectionSnapshot& snapshot)
{
    GfxDevice& device = *snapshot.device;
    device.SetProjectionMatrix(snapshot.projectionMatrix);
    // Setting the view also resets the world matrix, and this snapshot does not hold one; a pass
    // that needs its world matrix back must use the larger snapshot.
    device.SetViewMatrix(snapshot.viewMatrix);
    UpdateClipPlanes(device);
}
