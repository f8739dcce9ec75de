/*
 * Groups enabled cameras into runs that share a target and works out which texture the cameras of
 * a run draw into. BeginCameraStackRendering clears a caller-owned state, makes it current and
 * copies into it what the stack needs; the target kind computed from that then steers the
 * functions that return a texture. The intermediate texture is taken from the render texture pool
 * on first request and handed back at the end. Calls must come in the order begin, set camera,
 * render, end, because the end step releases the textures and drops the current pointer. A camera
 * rendered alone is set up through InitForCamera instead.
 */
#include "Runtime/Camera/CameraStacks.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
// Not owned. It points at a state held by the code doing the rendering, so it has to be cleared or
// replaced before that state goes out of scope.
CameraRenderingState* s_CurrentRenderingState = nullptr;

// The descriptor flag word and depth setting of a stack's intermediate texture.
constexpr uint32_t kIntermediateTextureFlags = 0x86;
constexpr int32_t kIntermediateDepthFormat = 2;
// Picked when hdrMode is 1, and also the fallback when the format for the configured mode is not
// supported.
constexpr int32_t kHDRFormatHalf = 2;
constexpr int32_t kHDRFormatPacked = 22;
constexpr int32_t kIntermediateFormat8 = 8;

// The range test comes first because the format is used as an index into the caps array; a
// negative or too large value gives false instead of a read outside it.
bool IsFormatSupported(int32_t format)
{
    return format >= 0 && format < static_cast<int32_t>(kRenderTextureFormatCount) && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// Stacks hold instance IDs, not pointers, so a camera is looked up afresh each time and callers
// must be ready for null.
Camera* ResolveStackCamera(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<Camera>(object);
}

bool IsCameraEnabled(const Camera& camera)
{
    return camera.GetEnabled() && camera.IsActive();
}

bool IsDeferredPath(int32_t path)
{
    return path == kRenderPathLegacyDeferred || path == kRenderPathDeferredShading;
}
} // namespace

bool CameraTargetDescription::operator==(const CameraTargetDescription& other) const
{
    if (targetDisplay != other.targetDisplay || stereo != other.stereo || viewport != other.viewport || targetTexture != other.targetTexture ||
        !(depthSurface == other.depthSurface))
        return false;
    for (int32_t i = 0; i < kCameraMaxColorTargets; ++i)
    {
        if (!(colorSurfaces[i] == other.colorSurfaces[i]))
            return false;
    }
    return true;
}

// Overwrites every field, so one description object can be reused for camera after camera, as
// BuildCameraStacks does. The count has to restart from zero for the same reason.
void GetCameraTargetDescription(const Camera& camera, CameraTargetDescription& description)
{
    description.viewport = camera.GetNormalizedViewportRect();
    description.targetTexture = camera.GetTargetTexture();
    description.explicitColorCount = 0;
    for (int32_t i = 0; i < kCameraMaxColorTargets; ++i)
    {
        description.colorSurfaces[i] = camera.GetTargetColorSurface(i);
        const RenderSurfaceBase* surface = description.colorSurfaces[i].object;
        // A back buffer surface counts as no explicit target; ComputeTargetKind relies on this to
        // tell a camera with its own buffers from one that draws to the screen.
        if (surface != nullptr && !surface->backBuffer)
            ++description.explicitColorCount;
    }
    description.depthSurface = camera.GetTargetDepthSurface();
    description.targetDisplay = camera.GetTargetDisplay();
    description.stereo = camera.IsStereoEnabled();
}

// Order matters more than equality. With cameras A and B on the screen, C on a texture and D on
// the screen again, the result is three stacks, {A, B}, {C} and {D}, since merging D into the
// first would draw it before C.
void BuildCameraStacks(const dynamic_array<InstanceID>& cameras, dynamic_array<CameraStack*>& stacks)
{
    // The array owns its stacks: whatever it holds on entry is deleted, so it must be empty or
    // filled by an earlier call.
    DestroyCameraStacks(stacks);
    CameraTargetDescription description;
    for (InstanceID id : cameras)
    {
        Camera* camera = ResolveStackCamera(id);
        if (camera == nullptr || !IsCameraEnabled(*camera))
            continue;
        GetCameraTargetDescription(*camera, description);
        if (stacks.empty() || stacks.back()->targetDescription != description)
            stacks.push_back(KESTU_NEW(CameraStack, kMemRenderer)());
        CameraStack& stack = *stacks.back();
        stack.cameras.push_back(id);
        // The flags are gathered by OR, so a single camera that needs an intermediate texture, HDR
        // or MSAA switches it on for the whole stack.
        if (!stack.needsIntermediate)
            stack.needsIntermediate = camera->HasImageEffects() || camera->GetForceIntoRT();
        stack.hdr = stack.hdr || camera->GetHDR();
        stack.msaa = stack.msaa || camera->GetAllowMSAA();
        stack.commandBuffers = stack.commandBuffers || camera->HasCommandBuffers();
        stack.deferred = stack.deferred || IsDeferredPath(camera->CalculateRenderingPath());
        // For a new stack this stores the key that the next camera is compared with; for an
        // existing one the description is already equal.
        stack.targetDescription = description;
    }
    const bool useHDR = GetActiveTierGraphicsSettings().useHDR;
    const int32_t samples = GetAntiAliasingSampleCount();
    for (CameraStack* stack : stacks)
    {
        // Done after the grouping, because a later camera can still turn a stack deferred. One
        // deferred camera takes MSAA away from all the others in its stack.
        if (stack->deferred || samples <= 1)
            stack->msaa = false;
        if (!useHDR)
            stack->hdr = false;
    }
}

void DestroyCameraStacks(dynamic_array<CameraStack*>& stacks)
{
    for (CameraStack* stack : stacks)
        KESTU_DELETE(stack, kMemRenderer);
    stacks.clear();
}

int32_t GetAntiAliasingSampleCount()
{
    if (!GetGraphicsCaps().hasMultisampledRenderTextures)
        return 1;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The quality index is checked at both ends before it is used; without valid settings the
    // answer is one sample, which callers treat as no MSAA.
    if (quality == nullptr || quality->m_CurrentQuality < 0 || static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return 1;
    // A setting of 0 becomes 1, so the result can be passed on as a sample count without a further
    // check.
    return std::clamp(quality->m_QualitySettings[quality->m_CurrentQuality].antiAliasing, 1, kCameraMaxAntiAliasing);
}

// Tries the HDR formats first, then format 8 unless the caller skips it, then the default. With
// hdrMode 2 and no support for 22, the result is 2 if that is supported; otherwise the choice
// falls through to the non-HDR part.
int32_t ChooseIntermediateFormat(bool hdr, bool deferred, bool skipFormat8)
{
    const TierGraphicsSettings& tier = GetActiveTierGraphicsSettings();
    const GfxDevice* device = GetGfxDevicePtr();
    // Deferred rendering on OpenGL ES 2.0 gets no HDR format, even when both the tier and the
    // stack ask for HDR.
    const bool legacyDeviceDeferred = device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20 && deferred;
    if (tier.useHDR && hdr && !legacyDeviceDeferred)
    {
        if (tier.hdrMode == 1 && IsFormatSupported(kHDRFormatHalf))
            return kHDRFormatHalf;
        if (tier.hdrMode == 2 && IsFormatSupported(kHDRFormatPacked))
            return kHDRFormatPacked;
        if (IsFormatSupported(kHDRFormatHalf))
            return kHDRFormatHalf;
    }
    if (!skipFormat8 && IsFormatSupported(kIntermediateFormat8))
        return kIntermediateFormat8;
    // Without a VR device interface there is no eye texture to match.
    return kRTFormatDefault;
}

// ---- the state

void StackIntermediateTexture::Release()
{
    // Makes a second call harmless. The pointers and the flag are cleared even when the pool is
    // already gone, so no stale texture can be returned later.
    if (!allocated)
        return;
    RenderTexturePool* pool = GetRenderTexturePool();
    for (RenderTexture*& texture : textures)
    {
        if (pool != nullptr && texture != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    allocated = false;
}

// Overwrites the texture pointers without giving them to the pool, so ReleaseTemporaryTextures has
// to run first on a state that has been used.
void CameraRenderingState::Reset()
{
    *this = CameraRenderingState();
}

// Copies values out of the stack and keeps no reference to it, which lets the caller delete the
// stack straight afterwards. An empty stack leaves the first and last camera null.
void CameraRenderingState::InitFromStack(const CameraStack& stack, bool isFirstStack)
{
    needsIntermediate = stack.needsIntermediate;
    hdr = stack.hdr;
    deferred = stack.deferred;
    msaa = stack.msaa;
    commandBuffers = stack.commandBuffers;
    targetDescription = stack.targetDescription;
    firstStack = isFirstStack;
    firstCamera = stack.cameras.empty() ? nullptr : ResolveStackCamera(stack.cameras.front());
    lastCamera = stack.cameras.empty() ? nullptr : ResolveStackCamera(stack.cameras.back());
    leftEyeCamera = rightEyeCamera = nullptr;
    if (lastCamera != nullptr)
    {
        if (lastCamera->GetTargetEye() == 1)
            leftEyeCamera = lastCamera;
        else if (lastCamera->GetTargetEye() == 2)
            rightEyeCamera = lastCamera;
        // Two cameras can share the work of a stereo pair. If the last one targets eye 1 and the
        // one before it is stereo, the last becomes the left eye camera and the other the right.
        Camera* before = stack.cameras.size() >= 2 ? ResolveStackCamera(stack.cameras[stack.cameras.size() - 2]) : nullptr;
        if (before != nullptr && before->IsStereoEnabled())
        {
            if (leftEyeCamera == lastCamera)
                rightEyeCamera = before;
            else if (rightEyeCamera == lastCamera)
                leftEyeCamera = before;
        }
    }
    // Must come last, since it reads the flags and the target description set above.
    ComputeTargetKind();
}

void CameraRenderingState::InitForCamera(Camera& camera)
{
    needsIntermediate = camera.HasImageEffects() || camera.GetForceIntoRT();
    hdr = camera.GetHDR() && GetActiveTierGraphicsSettings().useHDR;
    deferred = IsDeferredPath(camera.CalculateRenderingPath());
    // Applies the same rules as the end of BuildCameraStacks, so a camera rendered alone gets the
    // same MSAA decision as a stack of one.
    msaa = !deferred && camera.GetAllowMSAA() && GetAntiAliasingSampleCount() > 1;
    commandBuffers = camera.HasCommandBuffers();
    GetCameraTargetDescription(camera, targetDescription);
    currentCamera = firstCamera = lastCamera = &camera;
    ComputeTargetKind();
    camera.SetCurrentTargetTexture(GetTargetTexture());
}

// The first match wins: stereo, then a target texture, then explicit buffers, then the need for an
// intermediate. The back buffer is what remains.
void CameraRenderingState::ComputeTargetKind()
{
    if (targetDescription.stereo)
    {
        // Only a VR device names the stereo kinds; none is registered.
        targetKind = kCameraTargetStereoFirst;
        return;
    }
    if (const RenderTexture* texture = targetDescription.targetTexture)
    {
        // A target texture is bypassed when it cannot hold what is rendered. An HDR stack aimed at
        // a colour texture without a float format draws into the intermediate first, and so does a
        // deferred stack aimed at a multisampled texture.
        const RenderTextureFormat format = static_cast<RenderTextureFormat>(texture->GetColorFormat());
        if (hdr && !IsDepthRenderTextureFormat(format) && !IsFloatRenderTextureFormat(format))
            targetKind = kCameraTargetIntermediate;
        else if (deferred && texture->GetAntiAliasing() > 1)
            targetKind = kCameraTargetIntermediate;
        else
            targetKind = kCameraTargetDirect;
        return;
    }
    if (!deferred && targetDescription.explicitColorCount > 0)
        targetKind = kCameraTargetDirect;
    else if (needsIntermediate || hdr || deferred)
        targetKind = kCameraTargetIntermediate;
    else
        targetKind = kCameraTargetBackBuffer;
}

RenderTexture* CameraRenderingState::GetTargetTexture()
{
    switch (targetKind)
    {
    case kCameraTargetDirect:
        return targetDescription.targetTexture;
    case kCameraTargetBackBuffer:
        return nullptr;
    case 4:
        // The VR device's eye texture; no device here.
        return nullptr;
    default:
        break;
    }
    // Reached by the intermediate kind and by stereo kinds 3 and 5. The texture is made once and
    // shared by the later cameras of the stack.
    if (!intermediate.allocated)
    {
        RenderTexturePool* pool = GetRenderTexturePool();
        if (pool == nullptr)
            return nullptr;
        const int32_t samples = msaa ? GetAntiAliasingSampleCount() : 1;
        intermediate.textures[0] = pool->GetTempBufferFromDescriptor(-1, -1, kIntermediateDepthFormat, ChooseIntermediateFormat(hdr, deferred, true),
                                                                     kIntermediateTextureFlags, 1, 0, samples, 0);
        // If the pool refuses, the flag stays false: this call returns null, the next one tries
        // again, and Release has nothing to do.
        intermediate.allocated = intermediate.textures[0] != nullptr;
    }
    return intermediate.Get(eye);
}

// Decides where a camera's image effects write. In an intermediate stack of A and B, A's effects
// stay in the intermediate so that B can draw on top, while B, being last, writes to its own
// target texture unless keepIntermediate is set.
RenderTexture* CameraRenderingState::GetImageEffectDestination(bool keepIntermediate)
{
    switch (targetKind)
    {
    case kCameraTargetBackBuffer:
        return nullptr;
    case kCameraTargetDirect:
        // Without a target texture this kind means explicit buffers: cameras before the last get
        // their first colour texture, the last one gets null.
        if (targetDescription.targetTexture != nullptr)
            return targetDescription.targetTexture;
        return currentCamera != nullptr && currentCamera != lastCamera ? currentCamera->GetTargetColorTexture(0) : nullptr;
    case kCameraTargetIntermediate:
        if (!keepIntermediate && currentCamera != nullptr && currentCamera == lastCamera)
            return currentCamera->GetTargetTexture();
        return GetTargetTexture();
    case 5:
        return GetTargetTexture();
    case 4:
        return nullptr;
    case 3:
        if (keepIntermediate || (currentCamera != leftEyeCamera && currentCamera != rightEyeCamera && currentCamera != lastCamera))
            return GetTargetTexture();
        return nullptr;
    default:
        ErrorString(Format("Unknown camera stack stereo target type: %d.", targetKind));
        return nullptr;
    }
}

RenderTexture* CameraRenderingState::GetFinalTarget() const
{
    if (targetKind == kCameraTargetBackBuffer)
        return nullptr;
    if (targetKind >= kCameraTargetStereoFirst && targetKind <= kCameraTargetStereoLast)
        return nullptr;
    return currentCamera != nullptr ? currentCamera->GetTargetTexture() : nullptr;
}

void CameraRenderingState::ResolveStereo()
{
    // Only the stereo kinds resolve, and they need a VR device to copy into.
}

void CameraRenderingState::ReleaseTemporaryTextures()
{
    RenderTexturePool* pool = GetRenderTexturePool();
    for (RenderTexture*& texture : temporaryTextures)
    {
        if (pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    intermediate.Release();
}

void BeginCameraStackRendering(CameraRenderingState& state, const InstanceID* cameras, size_t count, bool isFirstStack)
{
    state.Reset();
    SetCurrentCameraRenderingState(&state);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.assign(cameras, cameras + count);
    dynamic_array<CameraStack*> stacks(kMemTempAlloc);
    BuildCameraStacks(ids, stacks);
    // Equal keys are equal descriptions: one stack, or none when no camera resolves.
    const CameraStack empty;
    // The state copies what it needs from the front stack, so the stacks can be destroyed on the
    // next line. The empty stack still gives a defined state with no cameras.
    state.InitFromStack(stacks.empty() ? empty : *stacks.front(), isFirstStack);
    DestroyCameraStacks(stacks);
}

void SetCameraStackRenderingCamera(CameraRenderingState& state, InstanceID camera)
{
    state.SetCurrentCamera(ResolveStackCamera(camera));
}

void EndCameraStackRendering(CameraRenderingState& state)
{
    state.ResolveStereo();
    state.ReleaseTemporaryTextures();
    // Another state may have been made current in the meantime; that one is left in place.
    if (GetCurrentCameraRenderingState() == &state)
        SetCurrentCameraRenderingState(nullptr);
}

CameraRenderingState* GetCurrentCameraRenderingState()
{
    return s_CurrentRenderingState;
}

void SetCurrentCameraRenderingState(CameraRenderingState* state)
{
    s_CurrentRenderingState = state;
}
