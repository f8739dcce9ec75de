/*
 * Runs a camera's image filters as a chain: a filter reads the current image and writes the next
 * texture, and the temporary it read goes back to the pool. The camera entry points take source
 * and destination from the current rendering state when it belongs to that camera, otherwise from
 * the camera itself, and pass a copy of the list to the chain runner. The chain owns the
 * temporaries it takes from the pool; source and destination stay the caller's. Old contents of a
 * target are discarded just before it is written, and a multisampled destination gets its store
 * mode set first.
 */
#include "Runtime/Camera/RenderLoops/ImageEffects.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
constexpr const char kImageEffectTempName[] = "ImageEffects Temp";
// Store mode of a multisampled destination's surfaces.
constexpr uint32_t kMultisampledStoreMode = 4;
constexpr uint32_t kTempCreateLazily = 1u << 5;

RenderTexture* NamedTemp(RenderTextureDescriptor& desc)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    RenderTexture* texture = pool != nullptr ? pool->GetTempBufferWithDesc(desc) : nullptr;
    if (texture == nullptr)
        return nullptr;
    // Marked as it will be drawn: upside down only where the device turns
    // its projection over (activation marks it again).
    GfxDevice* device = GetGfxDevicePtr();
    texture->SetUVVerticalFlip(texture->IsFlipped() && device != nullptr && device->InvertsProjection());
    texture->SetName(kImageEffectTempName);
    return texture;
}

void ReleaseTemp(RenderTexture* texture)
{
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->ReleaseTempBuffer(texture);
}

// A multisampled destination keeps what the filter writes.
void SetTargetStoreMode(GfxDevice& device, RenderTexture* destination)
{
    // A null destination stands for the back buffer, whose surfaces come from the device instead
    // of a texture.
    const RenderSurfaceHandle color = destination != nullptr ? destination->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = destination != nullptr ? destination->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    // Single-sampled targets keep the store mode they have. The validity test has to come first,
    // because the sample count is read through the surface object.
    if (!color.IsValid() || color.object->samples <= 1)
        return;
    device.SetRenderSurfaceStoreMode(color.object, kMultisampledStoreMode);
    if (depth.IsValid())
        device.SetRenderSurfaceStoreMode(depth.object, kMultisampledStoreMode);
}

// What the texture held before does not matter: the next writer covers it.
void DiscardTargetContents(GfxDevice& device, RenderTexture* texture)
{
    // Create comes before the surface handle is taken, so that there is a surface to discard; when
    // creation fails the discard is skipped. Null again stands for the back buffer.
    if (texture != nullptr && !texture->Create())
        return;
    RenderSurfaceHandle color = texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    if (color.IsValid())
        device.DiscardContents(color);
}

// The back buffer (null) has no descriptor to copy, so the temporary then takes the camera's size,
// with no depth and one sample.
RenderTexture* TempLike(RenderTexture* like, bool hdr)
{
    return like != nullptr ? GetImageEffectTemp(*like, hdr) : GetImageEffectTempDefault(false, hdr, 1, false, false, false);
}

void CopyInto(GfxDevice& device, ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination)
{
    SetTargetStoreMode(device, destination);
    DiscardTargetContents(device, destination);
    Blit(passContext, source, destination, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// Once per cut chain, not once per filter left out.
void ReportRefusedTemporary()
{
    ErrorString("Image effects skipped: no temporary render texture for the next filter; the image so far goes to the camera's target");
}

CameraRenderingState* StateOf(Camera& camera)
{
    // The current state counts only while it is rendering this very camera. Null makes the callers
    // fall back to the camera's own targets.
    CameraRenderingState* state = GetCurrentCameraRenderingState();
    return state != nullptr && state->currentCamera == &camera ? state : nullptr;
}
}

RenderTexture* GetImageEffectTemp(const RenderTexture& like, bool hdr)
{
    // The whole descriptor is copied and three parts are then replaced: a texture with 4 samples
    // and a depth buffer still gives a temporary with one sample and no depth.
    RenderTextureDescriptor desc = like.GetRenderTextureDesc();
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.colorFormat = ChooseIntermediateFormat(hdr, false, true);
    return NamedTemp(desc);
}

RenderTexture* GetImageEffectTempDefault(bool needsDepth, bool hdr, int32_t antiAliasing, bool halfWidth, bool halfHeight, bool twoSliceArray)
{
    RenderTextureDescriptor desc;
    // Negative sizes are relative to the camera, -1 for full and -2 for half, so halving only the
    // width asks for -2 by -1.
    desc.width = halfWidth ? -2 : -1;
    desc.height = halfHeight ? -2 : -1;
    desc.depthFormat = needsDepth ? 2 : 0;
    desc.colorFormat = ChooseIntermediateFormat(hdr, false, true);
    desc.antiAliasing = antiAliasing;
    desc.flags = kTempCreateLazily;
    if (twoSliceArray)
    {
        desc.dimension = 5;
        desc.volumeDepth = 2;
    }
    return NamedTemp(desc);
}

// With filters A, B and C, A reads the source and writes T1, B reads T1 and writes T2, T1 is
// released, C reads T2 and writes the destination, and T2 is released. At most two temporaries are
// held at once.
void RenderImageEffects(const dynamic_array<ImageFilter>& filters, ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    if (filters.empty())
    {
        if (source != destination)
            CopyInto(device, passContext, source, destination);
        return;
    }

    bool hdr = source != nullptr && IsFloatRenderTextureFormat(static_cast<RenderTextureFormat>(source->GetColorFormat()));
    RenderTexture* current = source;
    const size_t last = filters.size() - 1;
    for (size_t i = 0; i < last; ++i)
    {
        const ImageFilter& filter = filters[i];
        // Once a filter brings the image down to low range, later targets stay low range too. With
        // an HDR source and filters A, B, C, D where B transforms, A's target is HDR and those of
        // B and C are not.
        hdr = hdr && !filter.transformsToLDR;
        RenderTexture* target = TempLike(current, hdr);
        if (target == nullptr)
        {
            // Writing the back buffer mid-chain would show a half-processed
            // frame: stop here and hand on what there is.
            ReportRefusedTemporary();
            CopyInto(device, passContext, current, destination);
            if (current != source)
                ReleaseTemp(current);
            return;
        }
        DiscardTargetContents(device, target);
        filter.callback(filter.owner, current, target);
        // Released only after the callback has read it. The source belongs to the caller and must
        // not go back to the pool.
        if (current != source)
            ReleaseTemp(current);
        current = target;
    }

    // The last filter stays out of the loop because it writes the destination, whose format is
    // already fixed; its transformsToLDR is therefore not consulted.
    const ImageFilter& filter = filters[last];
    // This happens with a single filter whose source and destination are the same texture, as the
    // opaque list passes them. After a loop step, current is a temporary instead.
    if (current == destination)
    {
        RenderTexture* copy = TempLike(destination, hdr);
        if (copy == nullptr)
        {
            // The filter cannot read and write the same texture: the image
            // stays as it is.
            ReportRefusedTemporary();
            return;
        }
        SetTargetStoreMode(device, destination);
        DiscardTargetContents(device, copy);
        Blit(passContext, destination, copy, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        // The copy now differs from the source, so the release at the end returns it to the pool
        // as well.
        current = copy;
    }
    SetTargetStoreMode(device, destination);
    DiscardTargetContents(device, destination);
    filter.callback(filter.owner, current, destination);
    if (current != source)
        ReleaseTemp(current);
}

RenderTexture* RenderOpaqueImageEffects(Camera& camera, const ImageFilters& filters)
{
    const dynamic_array<ImageFilter> list(filters.opaque);
    CameraRenderingState* state = StateOf(camera);
    RenderTexture* target = state != nullptr ? state->GetImageEffectDestination(true) : camera.GetCurrentTargetTexture();
    RenderImageEffects(list, GetGlobalPassContext(), target, target);
    return state != nullptr ? state->GetTargetTexture() : target;
}

RenderTexture* RenderAllImageEffects(Camera& camera, const ImageFilters& filters)
{
    const dynamic_array<ImageFilter> list(filters.afterEverything);
    CameraRenderingState* state = StateOf(camera);
    RenderTexture* source = state != nullptr ? state->GetImageEffectDestination(true) : camera.GetCurrentTargetTexture();
    RenderTexture* destination = state != nullptr ? state->GetImageEffectDestination(false) : camera.GetTargetTexture();
    RenderImageEffects(list, GetGlobalPassContext(), source, destination);
    if (state == nullptr)
        return destination;
    // The last camera of the stack leaves its result in the final target; an earlier one hands on
    // the state's target.
    return state->lastCamera == &camera ? state->GetFinalTarget() : state->GetTargetTexture();
}
