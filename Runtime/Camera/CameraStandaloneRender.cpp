/*
 * Renders one camera outside the normal camera walk, either into its own target or into the faces
 * of a cubemap. Both routes save the device, current camera and active texture state, render
 * through the scripted pipeline if one is live or else by culling and DoRender, and then put the
 * state back. Scope objects do most of the clean-up, so their order of declaration decides the
 * order in which things are restored. Callbacks and pipelines can destroy the camera while it
 * renders, which is why its instance ID is noted beforehand and compared afterwards.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDepthTextureNames.h"
#include "Runtime/Camera/CameraRenderStateSnapshot.h"
#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/ScriptableRenderLoop.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kCubeFaceCount = 6;
constexpr int32_t kCubeDimension = 4;
// The force and target setup flags are passed for each face, whatever flags the camera would use
// elsewhere.
constexpr uint32_t kCubemapRenderFlags = kCameraRenderFlagForce | kCameraRenderFlagSetupTarget;
constexpr int32_t kPipelineEventAfterEverything = 20;

// Asked anew for each render and each cubemap face. Missing graphics settings count as no
// pipeline, which selects the built-in path.
bool HasLiveScriptedPipeline()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr && settings->HasLiveObjectReference();
}

// A missing sheet or property gives has = false and leaves value alone, so the restore step knows
// there is nothing to write back.
void SaveTexture(const ShaderPropertySheet* sheet, FastPropertyName name, bool& has, TexturePropertyValue& value)
{
    const int32_t offset = sheet != nullptr ? sheet->FindTexture(name) : -1;
    has = offset >= 0;
    if (has)
        value = sheet->GetTextureValueAt(offset);
}

// Rows of the rotation of each cube face: right, up, and the camera axis
// that points away from the view.
const Vector3f kFaceBases[kCubeFaceCount][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Moves the world so the camera is at the origin, then turns it onto the face axes. For face 0
// with the camera at (5, 0, 0), the point (8, 0, 0) becomes (3, 0, 0) and then (0, 0, -3), which
// is straight ahead because the view looks down negative z.
Matrix4x4f FaceWorldToCamera(int32_t face, const Vector3f& position)
{
    Matrix4x4f rotation;
    rotation.SetBasisTransposed(kFaceBases[face][0], kFaceBases[face][1], kFaceBases[face][2]);
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    rotation.MultiplyInPlace(translation);
    return rotation;
}

// Puts the camera's view settings back on every way out of a cubemap render.
class CubemapCameraScope
{
public:
    // Must be built before the cubemap code changes the target, field of view or aspect, as it
    // captures the values of that moment.
    explicit CubemapCameraScope(Camera& camera)
        : m_Camera(camera), m_Path(camera.GetRenderingPath()), m_FieldOfView(camera.GetFieldOfView()), m_Aspect(camera.GetAspect()),
          m_ImplicitAspect(camera.IsAspectImplicit()), m_Target(camera.GetTargetTexture())
    {
        camera.SaveMatrices(m_Matrices);
    }
    ~CubemapCameraScope()
    {
        m_Camera.RestoreMatrices(m_Matrices);
        m_Camera.SetRenderingPath(m_Path);
        m_Camera.SetFieldOfView(m_FieldOfView);
        // An aspect that followed the target has to be reset, not set: writing the old number back
        // would turn it into a fixed aspect.
        if (m_ImplicitAspect)
            m_Camera.ResetAspect();
        else
            m_Camera.SetAspect(m_Aspect);
        m_Camera.SetTargetTexture(m_Target);
    }
    CubemapCameraScope(const CubemapCameraScope&) = delete;
    CubemapCameraScope& operator=(const CubemapCameraScope&) = delete;

private:
    Camera& m_Camera;
    int32_t m_Path;
    float m_FieldOfView;
    float m_Aspect;
    bool m_ImplicitAspect;
    RenderTexture* m_Target;
    Camera::MatrixSnapshot m_Matrices;
};

// Ties SaveRenderState and RestoreRenderState to a block. It keeps a reference to the pass
// context, which must outlive it.
class DeviceStateScope
{
public:
    explicit DeviceStateScope(ShaderPassContext& context) : m_Context(context) { Camera::SaveRenderState(m_Snapshot, context); }
    ~DeviceStateScope() { Camera::RestoreRenderState(m_Snapshot, m_Context); }
    DeviceStateScope(const DeviceStateScope&) = delete;
    DeviceStateScope& operator=(const DeviceStateScope&) = delete;

private:
    ShaderPassContext& m_Context;
    CameraRenderStateSnapshot m_Snapshot;
};

// Ends the device frame it began, on every way out.
class FrameScope
{
public:
    // Inside a frame that is already running it does nothing at either end, so a render started
    // from within another one doesn't close the outer frame early.
    explicit FrameScope(GfxDevice& device) : m_Device(device), m_Began(!device.IsInsideFrame())
    {
        if (m_Began)
            device.BeginFrame();
    }
    ~FrameScope()
    {
        if (m_Began)
            m_Device.EndFrame();
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Began;
};

// The copy function is looked up at call time; when none is registered, nothing is copied. Callers
// pass -1 for a plain 2D destination and the face index for a cubemap.
void CopyWithBlitMaterial(Texture* source, RenderTexture* destination, int32_t face)
{
    if (const auto copy = GetCameraRenderStageFunctions().blitCopy)
        copy(source, destination, face);
}

void ReleaseTemporary(RenderTexture* texture)
{
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->ReleaseTempBuffer(texture);
}

// One face into a cubemap texture: read back at the size asked, through a
// second temporary when supersampled. False when that temporary is refused.
bool ReadFaceIntoCubemap(Cubemap& cubemap, int32_t face, RenderTexture& rendered, int32_t size, int32_t factor, const Camera& camera)
{
    RenderTexture* readFrom = &rendered;
    RenderTexture* small = nullptr;
    // With size 128 and factor 2 the face was rendered at 256 x 256, so it is first scaled down
    // into a 128 x 128 temporary. At factor 1 the rendered texture already has the right size and
    // is read directly.
    if (factor >= 2)
    {
        RenderTexturePool* pool = GetRenderTexturePool();
        small = pool != nullptr ? pool->GetTempBuffer(size, size, 0, rendered.GetColorFormat(), 0, 0, 1, 0) : nullptr;
        if (small == nullptr)
        {
            ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", camera.GetInstanceID());
            return false;
        }
        CopyWithBlitMaterial(&rendered, small, -1);
        readFrom = small;
    }
    // ReadPixels takes its pixels from the active render texture, so this has to come first. The
    // temporary goes back to the pool only after the read.
    RenderTexture::SetActive(readFrom, 0, -1, 0, 0);
    cubemap.ReadPixels(face, 0, 0, size, size, 0, 0, 0);
    if (small != nullptr)
        ReleaseTemporary(small);
    return true;
}
}

// Textures and cameras are recorded by instance ID, so an object destroyed before the restore is
// looked up again and not reached through an old pointer. The snapshot starts from defaults, which
// remain for the parts whose device or registry does not exist.
void Camera::SaveRenderState(CameraRenderStateSnapshot& snapshot, ShaderPassContext& passContext)
{
    snapshot = CameraRenderStateSnapshot();
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        snapshot.viewport = device->GetViewport();
        snapshot.scissorEnabled = device->IsScissorEnabled();
        // The rectangle is read only when scissoring is on; the restore step uses the flag to
        // choose between setting it and disabling the scissor.
        if (snapshot.scissorEnabled)
            snapshot.scissor = device->GetScissorRect();
        snapshot.sRGBWrite = device->GetSRGBWrite();
        snapshot.view = device->GetViewMatrix();
        snapshot.world = device->GetWorldMatrix();
        snapshot.projection = device->GetProjectionMatrix();
    }
    RenderTexture* active = RenderTexture::GetActive(0);
    snapshot.activeTexture = active != nullptr ? active->GetInstanceID() : kInstanceIDNone;
    if (RenderManager* registry = GetRenderManagerPtr())
    {
        Object* current = registry->GetCurrentCamera();
        snapshot.currentCamera = current != nullptr ? current->GetInstanceID() : kInstanceIDNone;
        snapshot.stackState = registry->GetCurrentStackState();
    }
    // Lets a standalone render run in the middle of a camera stack: the outer stack's state
    // becomes current again after it.
    snapshot.renderingState = GetCurrentCameraRenderingState();
    SaveTexture(passContext.properties, GetCameraDepthTextureNames().depth, snapshot.hasDepthTexture, snapshot.depthTexture);
    SaveTexture(passContext.properties, GetCameraDepthTextureNames().depthNormals, snapshot.hasDepthNormalsTexture, snapshot.depthNormalsTexture);
}

// Goes from the general to the specific: current camera first, then its render setup, then the
// active texture, and the raw device values after that. SetupRender run later could replace the
// saved viewport and matrices.
void Camera::RestoreRenderState(const CameraRenderStateSnapshot& snapshot, ShaderPassContext& passContext)
{
    Object* object = Object::IDToPointer(snapshot.currentCamera);
    Camera* camera = CheckedObjectCast<Camera>(object);
    if (RenderManager* registry = GetRenderManagerPtr())
        registry->SetCurrentCamera(camera, snapshot.stackState);
    SetCurrentCameraRenderingState(snapshot.renderingState);
    if (camera != nullptr)
        camera->SetupRender(passContext, camera->GetCameraRenderState(), 0);
    Object* active = Object::IDToPointer(snapshot.activeTexture);
    RenderTexture::SetActive(CheckedObjectCast<RenderTexture>(active), 0,
                             -1, 0, 0);
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        device->SetSRGBWrite(snapshot.sRGBWrite);
        device->SetViewport(snapshot.viewport);
        if (snapshot.scissorEnabled)
            device->SetScissorRect(snapshot.scissor);
        else
            device->DisableScissor();
        device->SetProjectionMatrix(snapshot.projection);
        device->SetViewMatrix(snapshot.view);
        device->SetWorldMatrix(snapshot.world);
        // Follows the projection matrix, so that the clip planes are set with the restored
        // projection in place.
        Camera::SetCameraClipPlanes(*device);
    }
    if (passContext.properties != nullptr)
    {
        // A property that was absent at save time is not written, since there is no saved value
        // for it.
        if (snapshot.hasDepthTexture)
            passContext.properties->SetTextureValue(TexturePropertyKey(GetCameraDepthTextureNames().depth), snapshot.depthTexture);
        if (snapshot.hasDepthNormalsTexture)
            passContext.properties->SetTextureValue(TexturePropertyKey(GetCameraDepthTextureNames().depthNormals), snapshot.depthNormalsTexture);
    }
}

// Returns without drawing if there is no device or pass context. The inner block ends the frame
// and the camera's rendering scope before the saved state is put back.
void Camera::StandaloneRender(int32_t renderFlags, Shader* replacementShader, const char* replacementTag, PerformRenderFunction& renderFunction)
{
    GfxDevice* device = GetGfxDevicePtr();
    ShaderPassContext* passContext = GetGlobalPassContextPtr();
    if (device == nullptr || passContext == nullptr)
        return;
    PrepareSceneForCulling();
    // Canvases are brought up to date and those this camera sees queued
    // into it before it culls.
    if (GetCameraKind() != kCameraKindWithoutCanvases)
    {
        RunCanvasUpdateHooks();
        // The hooks invoked below can run code that destroys this camera. The ID is taken first,
        // and afterwards only the pointer value is compared, so no member is read from an object
        // that may be gone.
        const InstanceID self = GetInstanceID();
        GlobalCallbacks::Get().beforeStandaloneRender.Invoke(this);
        if (Object::IDToPointer(self) != this)
            return;
    }
    // State is saved and restored when the flag is clear; with the flag set, the device stays as
    // the render left it.
    const bool keepState = (renderFlags & kCameraRenderFlagKeepDeviceState) == 0;
    CameraRenderStateSnapshot snapshot;
    if (keepState)
        SaveRenderState(snapshot, *passContext);
    {
        CameraRenderingScope scope(*this);
        // Recomputed for each render so that it follows the present target; an aspect set by hand
        // is left alone.
        if (IsAspectImplicit())
            ResetAspect();
        FrameScope frame(*device);
        if (device->IsValidState())
        {
            UpdateVelocity();
            if (HasLiveScriptedPipeline())
            {
                RenderWithScriptedPipeline(*passContext, nullptr, nullptr);
            }
            else
            {
                CullResults results;
                CullWithReplacementTag(replacementShader, replacementTag, results);
                // Rendering is forced whatever the caller passed. A replacement shader also adds
                // the flag that suppresses messages.
                const int32_t flags = renderFlags | kCameraRenderFlagForce | (replacementShader != nullptr ? kCameraRenderFlagNoMessages : 0);
                DoRender(results, *passContext, flags, renderFunction, nullptr);
                ClearIntermediateRenderers(0);
            }
        }
    }
    if (keepState)
        RestoreRenderState(snapshot, *passContext);
}

// Expects the caller to have set up the frame and the target. Every exit after BeginRendering
// succeeds clears m_IsRendering, except when the camera itself no longer exists.
void Camera::RenderWithScriptedPipeline(ShaderPassContext&, ScriptedRenderCallback callback, void* argument)
{
    if (!IsValidToRender())
        return;
    if (!BeginRendering())
        return;
    // Asked a second time because BeginRendering runs the OnPreRender callback, and that can
    // change the camera enough to make it unfit to render.
    if (!IsValidToRender())
    {
        WarningStringObject("After executing OnPreRender callback Camera is no longer valid to render.", GetInstanceID());
        m_IsRendering = false;
        return;
    }
    PrepareSceneForCulling();
    const InstanceID self = GetInstanceID();
    Camera* cameras[] = {this};
    DoScriptedRenderLoop(cameras, 1, callback, argument);
    // The pipeline may have destroyed the camera.
    if (Object::IDToPointer(self) != this)
        return;
    // The pipeline may have switched the current target, so it is set back to the camera's own.
    // This touches members and so must stay below the check that the camera still exists.
    SetCurrentTargetTexture(GetTargetTexture());
    m_IsRendering = false;
    // The GUI layer, drawn here with the pass context, comes with its own unit.
    if (const auto runEvent = GetCameraRenderStageFunctions().runCameraEvent)
        runEvent(*this, kPipelineEventAfterEverything);
}

void Camera::StandaloneRenderDefault(int32_t renderFlags, Shader* replacementShader, const char* replacementTag)
{
    StandaloneRender(renderFlags, replacementShader, replacementTag, GetDefaultPerformRenderFunction());
}

// Draws the faces one by one into a square temporary texture, then copies each into a render
// texture or reads it back into a Cubemap. The result is false when an argument is rejected, a
// resource is missing or a read-back fails.
bool Camera::RenderToCubemap(Texture* texturePtr, int32_t faceMask, ScriptedRenderCallback callback, void* argument, int32_t factor)
{
    Camera& camera = *this;
    GfxDevice* device = GetGfxDevicePtr();
    ShaderPassContext* passContext = GetGlobalPassContextPtr();
    RenderTexturePool* pool = GetRenderTexturePool();
    const InstanceID self = camera.GetInstanceID();
    // At most one of the two casts gives a pointer, and that choice decides the rest of the
    // function. The checks come before the frame begins and before a temporary is taken, so their
    // early returns have nothing to undo.
    Cubemap* cubemap = CheckedObjectCast<Cubemap>(texturePtr);
    RenderTexture* cubeTarget =
        CheckedObjectCast<RenderTexture>(texturePtr);
    int32_t format = device != nullptr ? static_cast<int32_t>(device->GetDefaultRenderTextureFormat()) : 0;
    int32_t antiAliasing = 1;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorString("Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        if (device == nullptr || !IsReadPixelsFormatSupported(cubemap->GetEffectiveFormat(), device->GetRenderer()))
        {
            ErrorStringObject("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", self);
            return false;
        }
    }
    else if (cubeTarget != nullptr)
    {
        if (cubeTarget->GetDimension() != kCubeDimension)
        {
            ErrorStringObject("Render texture must be a cubemap", self);
            return false;
        }
        // The temporary takes over the format and sample count of the target, while a Cubemap gets
        // the device's default format and one sample.
        format = cubeTarget->GetColorFormat();
        antiAliasing = cubeTarget->GetAntiAliasing();
    }
    else
    {
        ErrorStringObject("A valid Cubemap texture or render texture must be provided", self);
        return false;
    }
    if (device == nullptr || passContext == nullptr || pool == nullptr)
        return false;
    FrameScope frame(*device);
    if (!device->IsValidState())
        return false;

    PrepareSceneForCulling();
    const int32_t size = texturePtr->GetDataWidth();
    // Values below 1 are raised to 1, so the temporary is never smaller than a face. A face of 256
    // with factor 2 is rendered at 512.
    factor = factor < 1 ? 1 : factor;
    RenderTexture* temporary = pool->GetTempBuffer(size * factor, size * factor, 2, format, 0, 0, antiAliasing, 0);
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", self);
        return false;
    }

    bool everyFace = true;
    {
        // Declared before the camera scope and therefore destroyed after it: the camera has its
        // own matrices and target back by the time RestoreRenderState sets up the current camera
        // again.
        DeviceStateScope deviceState(*passContext);
        CubemapCameraScope cameraSettings(camera);
        camera.SetTargetTexture(temporary);
        CameraRenderingScope scope(camera);
        if (RenderManager* registry = GetRenderManagerPtr())
            registry->SetCurrentCamera(&camera, registry->GetCurrentStackState());
        // Six square views of 90 degrees meet exactly at their edges and cover the whole sphere
        // around the camera.
        camera.SetFieldOfView(90.0f);
        camera.SetAspect(1.0f);
        const int32_t path = camera.CalculateRenderingPath();
        // Any other path, legacy deferred for instance, is replaced by forward for the faces; the
        // scope above puts the original back.
        if (path != kRenderPathForward && path != kRenderPathDeferredShading)
            camera.SetRenderingPath(kRenderPathForward);
        const Vector3f position = camera.GetPosition();
        device->SetUserBackfaceMode(true);
        if (cubeTarget != nullptr && cubeTarget->IsCreated())
            RenderTexture::DiscardContents(cubeTarget, true, true);

        for (int32_t face = 0; face < kCubeFaceCount; ++face)
        {
            // One bit per face: a mask of 5 (binary 101) renders faces 0 and 2 and skips the rest.
            if ((faceMask & (1 << face)) == 0)
                continue;
            // Set for each face, as rendering the one before may have changed the current target.
            camera.SetCurrentTargetTexture(temporary);
            camera.SetWorldToCameraMatrix(FaceWorldToCamera(face, position));
            if (HasLiveScriptedPipeline())
            {
                camera.UpdateVelocity();
                camera.RenderWithScriptedPipeline(*passContext, callback, argument);
            }
            else
            {
                // Culled separately for each face, since every face looks in a different
                // direction.
                CullResults results;
                camera.CullWithReplacementTag(nullptr, "", results);
                camera.UpdateVelocity();
                camera.DoRender(results, *passContext, kCubemapRenderFlags, Camera::GetDefaultPerformRenderFunction(), nullptr);
                camera.ClearIntermediateRenderers(0);
            }
            if (Object::IDToPointer(self) != &camera)
                break;
            if (cubeTarget != nullptr)
            {
                RenderTexture::SetActive(cubeTarget, 0, face, 0, 0);
                CopyWithBlitMaterial(temporary, cubeTarget, face);
            }
            else if (!ReadFaceIntoCubemap(*cubemap, face, *temporary, size, factor, camera))
            {
                // A failed face does not stop the loop. The remaining ones are still tried, and
                // the failure is reported through the return value.
                everyFace = false;
            }
        }
        device->SetUserBackfaceMode(false);
    }
    // Comes after the block, when the camera no longer has the temporary as its target.
    pool->ReleaseTempBuffer(temporary);
    if (cubemap != nullptr)
    {
        // The colour space is only recorded here, so it has to precede Apply. One Apply after the
        // loop uploads all the faces read back, which saves an upload per face.
        cubemap->SetStoredColorSpaceNoApply(1);
        cubemap->Apply();
    }
    return everyFace;
}
