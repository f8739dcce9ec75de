/*
 * Renders a camera's depth and depth-normals textures ahead of its main pass and publishes them as
 * shader properties. UpdateDepthTextures decides which of the two are needed from the camera's
 * mode, the rendering path, shadows and soft particles, then calls one render method per texture
 * and restores the camera's target. The textures are pool temporaries that the camera remembers by
 * instance ID; each is returned to the pool when its replacement is requested. The CullResults
 * passed in must come from a finished cull, since its replacement shader and active lights affect
 * the choice.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDepthTextureNames.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kKeywordSoftParticles = 21;  // "SOFTPARTICLES_ON"
// This and the next constant are bits of one mask, so a mode of 3 asks for both textures and 0 for
// neither.
constexpr int32_t kDepthTextureBit = 1;
constexpr int32_t kDepthNormalsTextureBit = 2;
constexpr int32_t kRenderTextureFormatDepth = 1;
constexpr int32_t kRenderTextureFormatARGB32 = 0;
constexpr int32_t kDepthBufferBits24 = 2;
constexpr int32_t kReadWriteLinear = 1;
constexpr int32_t kPointFilter = 0;
// Camera events around the two textures.
constexpr int32_t kEventBeforeDepthTexture = 0;
constexpr int32_t kEventAfterDepthTexture = 1;
constexpr int32_t kEventBeforeDepthNormalsTexture = 2;
constexpr int32_t kEventAfterDepthNormalsTexture = 3;

// True only if the device has native shadow maps and the current quality level has shadows
// switched on with a distance above zero. A missing quality level counts as shadows off.
bool ShadowsEnabled()
{
    const QualitySetting* level = GetCurrentQualityLevel();
    return GetGraphicsCaps().hasNativeShadowMap && level != nullptr && level->shadows != 0 && level->shadowDistance > 0.0f;
}

// Gives null when there are no graphics settings or no shader is assigned; the callers take that
// as the feature being unavailable.
Shader* BuiltinShader(int32_t type)
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr ? settings->GetBuiltinShaderSettings(type).m_Shader.Get() : nullptr;
}

void RunDepthEvent(Camera& camera, int32_t event)
{
    if (const auto run = GetCameraRenderStageFunctions().runCameraEvent)
        run(camera, event);
}

RenderTexture* TextureOf(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<RenderTexture>(object);
}

// Hands the texture back if it still exists and clears the ID in either case, so a second call
// cannot release the same texture twice.
void ReleaseToPool(InstanceID& id)
{
    RenderTexture* texture = TextureOf(id);
    RenderTexturePool* pool = GetRenderTexturePool();
    if (texture != nullptr && pool != nullptr)
        pool->ReleaseTempBuffer(texture);
    id = kInstanceIDNone;
}

// A screen-sized temporary made the active target, cleared; null when the
// pool gives none.
RenderTexture* BeginDepthTarget(InstanceID& slot, int32_t colorFormat, const char* name, const ColorRGBAf& clearColor)
{
    // The previous texture goes back before a new one is requested. If the request then fails, the
    // slot stays empty and the camera's getter does not return an outdated texture.
    ReleaseToPool(slot);
    RenderTexturePool* pool = GetRenderTexturePool();
    GfxDevice* device = GetGfxDevicePtr();
    RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(-1, -1, kDepthBufferBits24, colorFormat, 0, kReadWriteLinear, 1, 0) : nullptr;
    if (texture == nullptr || device == nullptr)
        return nullptr;
    slot = texture->GetInstanceID();
    texture->SetName(name);
    texture->SetFilterMode(kPointFilter);
    // The clear acts on the active target, so the texture has to be made active first; otherwise
    // whatever was bound before would be wiped.
    RenderTexture::SetActive(texture, 0, -1, 0, 0);
    device->Clear(kGfxClearAll, clearColor, 1.0f, 0);
    return texture;
}
}

const CameraDepthTextureNames& GetCameraDepthTextureNames()
{
    // A function-local static is initialised once, at the first call, so the property names are
    // not looked up again for later cameras or frames.
    static const CameraDepthTextureNames s_Names = [] {
        CameraDepthTextureNames names;
        names.depth.Init("_CameraDepthTexture");
        names.lastDepth.Init("_LastCameraDepthTexture");
        names.depthNormals.Init("_CameraDepthNormalsTexture");
        names.lastDepthNormals.Init("_LastCameraDepthNormalsTexture");
        return names;
    }();
    return s_Names;
}

RenderTexture* Camera::GetDepthTexture() const { return TextureOf(m_DepthTexture); }
RenderTexture* Camera::GetDepthNormalsTexture() const { return TextureOf(m_DepthNormalsTexture); }

// Must run after the cull and before the passes that sample these textures.
void Camera::UpdateDepthTextures(CullResults& results, RenderNodeQueue& queue, ShaderPassContext& passContext)
{
    // Switched off first, so an early return below leaves soft particles off. On the non-deferred
    // paths they come back on only when a depth texture is about to be rendered, because they fade
    // against it.
    passContext.keywords.Disable(kKeywordSoftParticles);
    const QualitySetting* quality = GetCurrentQualityLevel();
    const bool softParticles = !m_Orthographic && quality != nullptr && quality->softParticles;
    // A local copy: the adjustments below hold for this render only and do not alter the mode set
    // on the camera.
    int32_t mode = m_DepthTextureMode;
    const int32_t path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    if (deferred)
    {
        if (softParticles)
            passContext.keywords.Enable(kKeywordSoftParticles);
        // The deferred paths supply depth and normals from their G-buffer.
        if (GetGraphicsCaps().deferredSuppliesDepthTexture)
            mode &= ~kDepthTextureBit;
        else
            mode |= kDepthTextureBit;
        // With a mode of 3, a deferred path that supplies depth ends at 0 and renders nothing
        // here; one that does not supply it ends at 1 and renders depth alone.
        mode &= ~kDepthNormalsTextureBit;
    }
    else
    {
        // Screen-space shadows are worked out from scene depth, so they force the depth texture
        // even if the camera did not ask for it: a mode of 0 becomes 1. All the conditions must
        // hold, and a replacement shader rules it out.
        const bool replacementAllows = results.replacementShader == nullptr;
        if (replacementAllows && GetActiveTierGraphicsSettings().useCascadedShadowMaps && BuiltinShader(kBuiltinShaderScreenSpaceShadows) != nullptr &&
            results.activeLights.screenSpaceShadows && ShadowsEnabled())
            mode |= kDepthTextureBit;
    }
    // Leaving here is harmless to the render target, since no depth target has been made active
    // yet and SetupRenderTarget is not needed.
    if ((mode & (kDepthTextureBit | kDepthNormalsTextureBit)) == 0 || !GetGraphicsCaps().hasNativeDepthTexture || !IsValidToRender())
        return;
    if ((mode & kDepthTextureBit) != 0)
    {
        if (softParticles)
            passContext.keywords.Enable(kKeywordSoftParticles);
        RenderDepthTexture(results, queue, passContext);
    }
    if ((mode & kDepthNormalsTextureBit) != 0)
        RenderDepthNormalsTexture(results, queue, passContext);
    // OpenGL ES keeps no separate depth target: the camera's own comes back.
    SetupRenderTarget();
}

// Draws the depth of the culled scene into a fresh temporary. When no texture can be had it
// returns before the camera events, so neither event runs without a target.
void Camera::RenderDepthTexture(CullResults& results, RenderNodeQueue& queue, ShaderPassContext& passContext)
{
    RenderTexture* texture = BeginDepthTarget(m_DepthTexture, kRenderTextureFormatDepth, "Camera DepthTexture", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    if (texture == nullptr)
        return;
    SetupRender(passContext, GetCameraRenderState(), 0);
    RunDepthEvent(*this, kEventBeforeDepthTexture);
    // The replacement shader and tag from the cull are passed along, so depth can be drawn for the
    // same replacement as the main pass.
    if (const auto depthPass = GetCameraRenderStageFunctions().depthPass)
        depthPass(queue, results.replacementShader, results.replacementTag, passContext);
    // Drawing mirrored objects can leave the winding inverted, so it is reset before anything else
    // draws.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetInvertWindingFromTransform(false);
    if (passContext.properties != nullptr)
    {
        // Set only after the pass, so the pass does not sample the texture it is writing. The
        // current and the last name both get this texture.
        passContext.properties->SetTexture(TexturePropertyKey(GetCameraDepthTextureNames().depth), texture);
        passContext.properties->SetTexture(TexturePropertyKey(GetCameraDepthTextureNames().lastDepth), texture);
    }
    RunDepthEvent(*this, kEventAfterDepthTexture);
}

// Draws the scene with the built-in depth-normals shader, picking variants by the "RenderType"
// tag. The cull results are not consulted, so a replacement shader chosen for the camera has no
// effect here.
void Camera::RenderDepthNormalsTexture(CullResults&, RenderNodeQueue& queue, ShaderPassContext& passContext)
{
    Shader* shader = BuiltinShader(kBuiltinShaderDepthNormals);
    // Checked before a target is requested, so a missing shader leaves the active target and the
    // camera's texture slot as they were.
    if (shader == nullptr)
        return;
    RenderTexture* texture =
        BeginDepthTarget(m_DepthNormalsTexture, kRenderTextureFormatARGB32, "Camera DepthNormalsTexture", ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f));
    if (texture == nullptr)
        return;
    SetupRender(passContext, GetCameraRenderState(), 0);
    RunDepthEvent(*this, kEventBeforeDepthNormalsTexture);
    if (const auto replacementPass = GetCameraRenderStageFunctions().replacementPass)
        replacementPass(queue, *shader, "RenderType", passContext);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetInvertWindingFromTransform(false);
    if (passContext.properties != nullptr)
    {
        // As with depth, both names receive the new texture once the drawing is done.
        passContext.properties->SetTexture(TexturePropertyKey(GetCameraDepthTextureNames().depthNormals), texture);
        passContext.properties->SetTexture(TexturePropertyKey(GetCameraDepthTextureNames().lastDepthNormals), texture);
    }
    RunDepthEvent(*this, kEventAfterDepthNormalsTexture);
}
