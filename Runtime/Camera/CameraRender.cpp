/*
 * Draws one camera from start to finish: it refuses nested renders, tells scripts, sets the
 * target, matrices and shader parameters, runs the render function, then the halos, image effects,
 * GUI layer and last camera event. DoRender holds that order; SetupRender, SetupRenderTarget and
 * SetupShaderParameters put the camera's state on the device, and Clear empties its rectangle by
 * the clear flags. Other layers join through hooks kept in static variables, and a missing hook is
 * skipped. Callbacks may destroy the camera, so its instance ID is kept and looked up again before
 * members are touched.
 */
#include <cmath>

#include "Runtime/Camera/Billboards.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Shaders/GrabCamera.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Built-in keywords a camera render switches.
constexpr int32_t kKeywordHDROn = 22;  // "KESTU_HDR_ON"

// Camera clear flags.

// Camera events this unit runs.
constexpr int32_t kCameraEventAfterEverything = 20;

CameraRenderStageFunctions s_Stages;
CameraGUILayerRender s_GUILayerRender = nullptr;

void RunEvent(Camera& camera, int32_t event)
{
    if (s_Stages.runCameraEvent != nullptr)
        s_Stages.runCameraEvent(camera, event);
}


// Scripts run inside this call and may destroy the camera, so callers look its ID up again before
// using it. A camera without a game object sends nothing.
void SendToGameObject(Camera& camera, const MessageIdentifier& message)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }
}

// 0 without stereo; the pool's stereo request otherwise (single-pass devices
// render both eyes at once).
int32_t StereoModeOf(const Camera& camera)
{
    if (!camera.IsStereoEnabled())
        return 0;
    GfxDevice* device = GetGfxDevicePtr();
    // Gives 2 only when the device reports single-pass stereo; a stereo camera without a device
    // still gets 1.
    return device != nullptr && device->GetRenderState().singlePassStereo != 0 ? 2 : 1;
}

// The mode belongs to the pool, not to a camera, so it stays until the next call.
// SetupRenderTarget reads it back to place the viewport.
void SetPoolStereoMode(int32_t mode)
{
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->SetStereoMode(mode);
}

FastPropertyName ReflectionProperty()
{
    // Filled on first use rather than at static initialisation, then kept for later renders.
    static FastPropertyName s_Name;
    if (!s_Name.IsValid())
        s_Name.Init("_Reflection");
    return s_Name;
}

Matrix4x4f MultipliedMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out.MultiplyInPlace(b);
    return out;
}

// Removes the hide-flag bit on every way out of the pre-render step, unless
// the camera carried it before.
class RenderingHideFlagScope
{
public:
    // The old state of the bit is read before the body sets it; in a nested scope the inner one
    // then leaves the bit for the outer one to remove.
    explicit RenderingHideFlagScope(Camera& camera) : m_Camera(camera), m_HadFlag((camera.GetHideFlags() & kCameraRenderingHideFlag) != 0)
    {
        m_Camera.SetHideFlags(m_Camera.GetHideFlags() | kCameraRenderingHideFlag);
    }
    ~RenderingHideFlagScope()
    {
        // The ID is looked up first because the callbacks inside the scope may have destroyed the
        // camera; only then is the reference used.
        if (!m_HadFlag && Object::IDToPointer(m_ID) == &m_Camera)
            m_Camera.SetHideFlags(m_Camera.GetHideFlags() & ~kCameraRenderingHideFlag);
    }
    RenderingHideFlagScope(const RenderingHideFlagScope&) = delete;
    RenderingHideFlagScope& operator=(const RenderingHideFlagScope&) = delete;

private:
    Camera& m_Camera;
    // Initialised from m_Camera, so it must stay declared after it.
    InstanceID m_ID = m_Camera.GetInstanceID();
    bool m_HadFlag;
};
}

// Replaces the whole table, so a hook left null here drops the one installed before. To change a
// single hook, copy the table from the getter, edit it and set it again.
void SetCameraRenderStageFunctions(const CameraRenderStageFunctions& functions) { s_Stages = functions; }

void SetCameraGUILayerRender(CameraGUILayerRender render) { s_GUILayerRender = render; }
const CameraRenderStageFunctions& GetCameraRenderStageFunctions() { return s_Stages; }

namespace
{
// The camera as grab passes see it while it renders; the camera it
// interrupted (a render from a script's callback) is seen again after.
class GrabCameraScope
{
public:
    GrabCameraScope(const Camera& camera, InstanceID target) : m_Previous(GetCurrentGrabCamera())
    {
        const Rectf rect = camera.GetPixelRect();
        // Rounded to the nearest pixel, not cut off: a rectangle starting at 99.6 gives 100.
        m_Grab.pixelX = static_cast<int32_t>(std::lround(rect.x));
        m_Grab.pixelY = static_cast<int32_t>(std::lround(rect.y));
        m_Grab.pixelWidth = static_cast<int32_t>(std::lround(rect.width));
        m_Grab.pixelHeight = static_cast<int32_t>(std::lround(rect.height));
        // With no render texture as target the cast gives null and the format keeps its default.
        if (const auto* texture = dynamic_cast<const RenderTexture*>(Object::IDToPointer(target)))
            m_Grab.targetColorFormat = texture->GetColorFormat();
        // Publishes the address of a member, so the scope must stay where it was built until its
        // destructor restores the previous pointer; that is why copying is deleted.
        SetCurrentGrabCamera(&m_Grab);
    }
    ~GrabCameraScope() { SetCurrentGrabCamera(m_Previous); }
    GrabCameraScope(const GrabCameraScope&) = delete;
    GrabCameraScope& operator=(const GrabCameraScope&) = delete;

private:
    GrabCamera m_Grab;
    const GrabCamera* m_Previous;
};
}  // namespace

void Camera::Render(CullResults& results, ShaderPassContext& passContext, int32_t renderFlags, AfterRenderCallback afterRender)
{
    DoRender(results, passContext, renderFlags, GetDefaultPerformRenderFunction(), afterRender);
}

// False means the caller must stop at once: either this camera is already rendering, or a callback
// destroyed it and its members may no longer be read.
bool Camera::BeginRendering()
{
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do "
                            "this.",
                            GetInstanceID());
        return false;
    }
    GfxDevice* device = GetGfxDevicePtr();
    // A render started outside the frame loop opens the frame itself; one started inside leaves it
    // alone.
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    // Set before the callbacks, so a callback that renders this same camera gets the warning above
    // instead of recursing.
    m_IsRendering = true;
    const InstanceID self = GetInstanceID();
    GlobalCallbacks::Get().beforeCameraRender.Invoke(this);
    return Object::IDToPointer(self) == this;
}

void Camera::DoRender(CullResults& results, ShaderPassContext& passContext, int32_t renderFlags, PerformRenderFunction& renderFunction,
                      AfterRenderCallback afterRender)
{
    if (!IsValidToRender() || !results.isCulled)
        return;
    if (!BeginRendering())
        return;
    // Compared with the pointer after each round of callbacks. The lookup goes by ID, so it never
    // reads through a camera that is gone.
    const InstanceID self = GetInstanceID();

    if ((renderFlags & kCameraRenderFlagNoMessages) == 0)
    {
        RendererScene& scene = GetRendererScene();
        // Held for just the pre-render callbacks and released before the destroyed check below, so
        // the early return can't leave the scene locked.
        scene.Lock();
        {
            RenderingHideFlagScope hideFlag(*this);
            const InstanceID targetBefore = m_CurrentTargetTexture;
            SendToGameObject(*this, kOnPreRender);
            // A script that switched the target during the message left the device on the old one,
            // so the target is bound again before the next callback.
            if (Object::IDToPointer(self) == this && m_CurrentTargetTexture != targetBefore)
                SetupRenderTarget();
            // Checked again because the message above may already have destroyed the camera.
            if (Object::IDToPointer(self) == this)
                FireCameraScriptEvent(*this, GetCoreModuleScriptingClasses().camera_FireOnPreRender);
        }
        scene.Unlock();
        // A script may have destroyed the camera outright.
        if (Object::IDToPointer(self) != this)
            return;
    }
    // Scripts may have changed the camera since the first check. The rendering flag is cleared on
    // this way out, or every later render of the camera would be refused.
    if (!IsValidToRender())
    {
        WarningStringObject("After executing OnPreRender callback Camera is no longer valid to render.", GetInstanceID());
        m_IsRendering = false;
        return;
    }

    // Read again after the scripts, which may have given the camera another target.
    SetCurrentTargetTexture(GetTargetTexture());
    // The nodes and depth textures come before the target is set up: the
    // depth passes draw into textures of their own.
    if (s_Stages.prepareRender != nullptr)
        s_Stages.prepareRender(*this, results, passContext);
    // The rendering state may send the camera into a texture of its own; SetupRender must see that
    // one, since it picks the HDR keyword from it and may bind it.
    if (CameraRenderingState* state = GetCurrentCameraRenderingState())
        SetCurrentTargetTexture(state->GetTargetTexture());
    // The matrices are taken here, after the pre-render scripts, so a camera they moved is drawn
    // from its new place, though the cull results still come from before the move.
    SetupRender(passContext, GetCameraRenderState(), renderFlags);

    // Read before the post-render scripts, so a script that disables the camera there doesn't
    // cancel the steps after the main pass.
    const bool enabledOrForced = (renderFlags & kCameraRenderFlagForce) != 0 || GetEnabled();
    if (IsValidToRender())
    {
        {
            const GrabCameraScope grab(*this, m_CurrentTargetTexture);
            renderFunction(this, results.sceneCullParameters.renderPath, &results);
        }
        // Before the post-render scripts, which may destroy the camera.
        if (s_Stages.finishRender != nullptr)
            s_Stages.finishRender(*this);
        if ((renderFlags & kCameraRenderFlagNoMessages) == 0)
        {
            SendToGameObject(*this, kOnPostRender);
            if (Object::IDToPointer(self) == this)
                FireCameraScriptEvent(*this, GetCoreModuleScriptingClasses().camera_FireOnPostRender);
            if (Object::IDToPointer(self) != this)
                return;
        }
        if (GfxDevice* device = GetGfxDevicePtr())
            device->SetInvertWindingFromTransform(false);
    }
    else if (s_Stages.finishRender != nullptr)
    {
        // Both branches call finishRender, so it follows prepareRender even when the camera became
        // invalid in between and nothing was drawn.
        s_Stages.finishRender(*this);
    }

    if (enabledOrForced)
    {
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->Render(results, passContext, GetWorldToCameraMatrix());
        // The after-render step is left out of replacement shader renders.
        if (results.replacementShader == nullptr && afterRender != nullptr)
            afterRender(*this);
        // SetupRender left the pool's mode at 0, so the camera's own is set again for the image
        // effects.
        SetPoolStereoMode(StereoModeOf(*this));
        if (s_Stages.renderFinalImageEffects != nullptr)
            s_Stages.renderFinalImageEffects(m_RenderLoop);
    }
    // Undoes the targets set during the render, such as the rendering state's texture, before the
    // GUI layer and the last event run.
    SetCurrentTargetTexture(GetTargetTexture());
    // Cleared before the GUI layer and the last event, so a render of this camera started from
    // them is accepted.
    m_IsRendering = false;
    if (enabledOrForced && (renderFlags & kCameraRenderFlagNoMessages) == 0 && s_GUILayerRender != nullptr)
        s_GUILayerRender(*this);
    if (enabledOrForced)
        RunEvent(*this, kCameraEventAfterEverything);
    CleanupAfterRendering(&results);
}

// The position comes from the inverted view matrix, not from the transform, so it agrees with
// whatever view matrix the camera reports.
Camera::RenderState Camera::GetCameraRenderState() const
{
    RenderState state;
    state.worldToCamera = GetWorldToCameraMatrix();
    state.projection = GetProjectionMatrix();
    Matrix4x4f cameraToWorld;
    Matrix4x4f::InvertAffine(state.worldToCamera, cameraToWorld);
    state.position = cameraToWorld.GetPosition();
    return state;
}

// The order matters: the pool's stereo mode comes before the target, whose viewport depends on it,
// and the device matrices come before the shader parameters, whose clip planes are read from the
// device.
void Camera::SetupRender(ShaderPassContext& passContext, const RenderState& state, int32_t renderFlags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    SetPoolStereoMode(StereoModeOf(*this));
    const RenderTexture* target = GetCurrentTargetTexture();
    // Decided by the target's format alone, so drawing to the back buffer, with no target texture,
    // turns the keyword off.
    const bool hdr = target != nullptr && IsFloatRenderTextureFormat(static_cast<RenderTextureFormat>(target->GetColorFormat()));
    passContext.keywords.Set(kKeywordHDROn, hdr);
    if ((renderFlags & kCameraRenderFlagSetupTarget) != 0)
        SetupRenderTarget();
    device->SetProjectionMatrix(state.projection);
    device->SetViewMatrix(state.worldToCamera);
    SetupShaderParameters(passContext, state);
    const QualitySetting* quality = GetCurrentQualityLevel();
    SetBillboardCameraParams(passContext.keywords, device->GetBuiltinParamValues(), quality != nullptr && quality->billboardsFaceCameraPosition,
                             state.worldToCamera, state.position);
    // Stereo holds for the setup only; DoRender asks for it again later.
    SetPoolStereoMode(0);
}

// Binds the camera's target and sets the viewport. A target texture wins; without one the camera's
// colour and depth surfaces are used, with the back buffer in place of a missing first colour or
// depth.
void Camera::SetupRenderTarget()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    RenderTexture* target = RenderTexture::EnsureCreated(GetCurrentTargetTexture());
    SetCurrentTargetTexture(target);
    if (target != nullptr)
    {
        RenderSurfaceHandle color = target->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), target, 0, -1, 0, 0);
    }
    else
    {
        RenderSurfaceHandle colors[kCameraMaxColorTargets];
        // At least one slot is bound even when no colour surfaces were set, which leaves room for
        // the back buffer.
        const int32_t count = m_TargetColorCount > 0 ? m_TargetColorCount : 1;
        for (int32_t i = 0; i < count; ++i)
            colors[i] = m_TargetColorSurfaces[i];
        if (!colors[0].IsValid())
            colors[0] = device->GetBackBufferColorSurface();
        const RenderSurfaceHandle depth = m_TargetDepthSurface.IsValid() ? m_TargetDepthSurface : device->GetBackBufferDepthSurface();
        RenderTexture* first = GetTargetColorTexture(0);
        RenderTexture::SetActiveSurfaces(count, colors, depth, first, 0, -1, 0, 0);
        // Records the texture behind the first colour surface, so later reads of the current
        // target match what was bound.
        SetCurrentTargetTexture(first);
    }
    const RenderSurfaceHandle active = device->GetActiveRenderColorSurface(0);
    // Judged by the surface now bound, not by the texture pointer; an invalid surface counts as
    // the back buffer. The back buffer takes the camera's pixel rectangle, a texture its render
    // rectangle.
    const bool backBuffer = !active.IsValid() || active.object->backBuffer;
    Rectf rect = backBuffer ? GetPixelRect() : GetRenderRectangle();
    const RenderTexturePool* pool = GetRenderTexturePool();
    if (pool != nullptr && pool->GetStereoMode() != 0)
    {
        // In stereo the viewport starts at the corner of the target and keeps only the camera's
        // size.
        rect.x = 0.0f;
        rect.y = 0.0f;
    }
    device->SetViewport(RoundRectToPixelRect(rect));
}

// Needs the view and projection already set on the device, because the clip planes are derived
// from them there.
void Camera::SetupShaderParameters(ShaderPassContext& passContext, const RenderState& state)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    SetShaderTimeParameters(-1.0f);
    BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    builtins.Vector(kShaderVecWorldSpaceCameraPos) = Vector4f(state.position.x, state.position.y, state.position.z, 0.0f);

    // The camera looks down its negative z axis. Negating the third row makes depth grow forwards:
    // a point 5 units ahead goes from z = -5 to z = 5.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f worldToCamera = MultipliedMatrix(flipZ, state.worldToCamera);
    builtins.Matrix(kShaderMatWorldToCamera) = worldToCamera;
    Matrix4x4f::InvertAffine(worldToCamera, builtins.Matrix(kShaderMatCameraToWorld));

    if (passContext.properties != nullptr)
    {
        Matrix4x4f reflection = worldToCamera;
        // Only the rotation matters for reflections, so the translation is dropped.
        reflection.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        Matrix4x4f flipY;
        flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        passContext.properties->SetMatrix(ReflectionProperty(), MultipliedMatrix(reflection, flipY));
    }
    SetCameraClipPlanes(*device);

    const float n = GetProjectionNear();
    const float f = GetProjectionFar();
    const float flip = device->GetRenderState().invertProjectionMatrix ? -1.0f : 1.0f;
    // A far distance of 0 would divide by zero, so its reciprocal becomes 1.
    builtins.Vector(kShaderVecProjectionParams) = Vector4f(flip, n, f, f != 0.0f ? 1.0f / f : 1.0f);
    const Rectf pixels = GetPixelRect();
    builtins.Vector(kShaderVecScreenParams) = Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height);
    const float r = n != 0.0f ? f / n : f;
    // Chosen so that 1 / (x * depth + y) gives distance as a fraction of far. With near 0.5 and
    // far 100, r is 200: the usual depth gets x = -199, y = 200, so depth 0 gives 1/200 and depth
    // 1 gives 1. Reversed depth gets x = 199, y = 1, which gives the same results with the ends
    // swapped.
    builtins.Vector(kShaderVecZBufferParams) = GetGraphicsCaps().usesReverseZ ? Vector4f(r - 1.0f, 1.0f, (r - 1.0f) / f, 1.0f / f)
                                                                             : Vector4f(1.0f - r, r, (1.0f - r) / f, r / f);
    const Matrix4x4f& p = state.projection;
    // Read from the matrix, so a custom projection is judged by what it does: a last row of 0, 0,
    // 0, 1 leaves w at 1, while a perspective one makes w depend on depth.
    const bool orthographic = p.Get(3, 0) == 0.0f && p.Get(3, 1) == 0.0f && p.Get(3, 2) == 0.0f && p.Get(3, 3) == 1.0f;
    builtins.Vector(kShaderVecOrthoParams) = Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f);
    builtins.Matrix(kShaderMatCameraProjection) = state.projection;
    Matrix4x4f::InvertFull(state.projection, builtins.Matrix(kShaderMatCameraInvProjection));
    // The values were written straight into the block, so the device has to be told that they
    // changed.
    builtins.dirty = true;
}

void Camera::SetCameraClipPlanes(GfxDevice& device)
{
    // Takes the device's form of the projection, so SetProjectionMatrix and SetViewMatrix must
    // have run for this camera first.
    const Matrix4x4f worldToClip = MultipliedMatrix(device.GetDeviceProjectionMatrix(), device.GetViewMatrix());
    Plane planes[kMaxCullingPlanes];
    ExtractProjectionPlanes(worldToClip, planes);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    for (int32_t i = 0; i < 6; ++i)
    {
        const Plane& plane = planes[i];
        // The six plane parameters must stay next to each other in the enum, since they are
        // reached by adding i to the first.
        builtins.Vector(static_cast<BuiltinShaderVectorParam>(kShaderVecCameraWorldClipPlanes0 + i)) =
            Vector4f(plane.normal.x, plane.normal.y, plane.normal.z, plane.distance);
    }
    builtins.dirty = true;
}

// Null without render settings or without a sky; Clear then fills the background colour even under
// the skybox flag.
Material* Camera::GetSkyboxMaterial() const
{
    // No skybox component exists yet: the render settings' sky.
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

// Picks colour and buffers from the clear flags, then clears only inside the camera's rectangle.
// With colorOnly, flags that keep the colour leave nothing to do, so the device isn't touched.
void Camera::Clear(bool colorOnly) const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const bool sky = GetSkyboxMaterial() != nullptr;
    uint32_t mode = m_ClearFlags;
    ColorRGBAf color = m_BackGroundColor;
    if (sky && mode == kClearFlagSkybox)
        color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    else if (GetActiveColorSpace() == kLinearColorSpace)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);

    uint32_t bits = kGfxClearAll;
    if (mode == kClearFlagSkybox)
        bits = sky && !GetGraphicsCaps().needsFullClears ? (kGfxClearDepth | kGfxClearStencil) : kGfxClearAll;
    else if (mode == kClearFlagDepthOnly)
        bits = kGfxClearDepth | kGfxClearStencil;
    else if (mode == kClearFlagNothing)
        bits = 0;
    if (colorOnly)
        bits &= kGfxClearColor;
    if (bits == 0)
        return;
    // The scissor keeps the clear off other cameras' parts of a shared target and is switched off
    // again so that later draws aren't cut.
    device->SetScissorRect(RoundRectToPixelRect(GetRenderRectangle()));
    device->Clear(bits, color, 1.0f, 0);
    device->DisableScissor();
}
