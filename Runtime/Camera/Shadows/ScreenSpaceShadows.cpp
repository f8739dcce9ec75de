/*
 * Turns a light's shadow map into a screen-sized mask by drawing one quad, then switches the pass
 * context so that receivers read the mask. RenderScreenSpaceShadows drives the rest: it prepares
 * the shared material, sizes and clears the mask, picks the pass, and gives the shadow map back to
 * the pool unless it is kept for a VR eye. The collection works on a copy of the pass context; the
 * caller's own context gets the receiver keywords once the quad is drawn. The material outlives a
 * call and is dropped by the registered clean-up.
 */
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/CommandBufferExecute.h"
#include "Runtime/Camera/Shadows/ShadowReceiverValues.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr const char* kDisabledMessage = "Screenspace cascaded shadow map support is disabled in graphics settings";
constexpr const char* kMaskName = "Screenspace ShadowMap";
constexpr uint32_t kTempArrayFlag = 32;
constexpr float kCollectQuadDepth = 0.1f;

// The process-wide collection material, made on first use; by reference, as
// the object clean-up may destroy it first.
PPtr<Material> s_Material;

// A shader without a runtime form or sub-shaders counts as 0 passes, so PrepareMaterial turns it
// down like one with too few.
int32_t ActivePassCount(const Shader& shader)
{
    const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetSubShader(runtime->GetActiveSubShaderIndex())->GetPassCount();
}

// The material on the setting's shader; null while there is none to use.
Material* PrepareMaterial(const BuiltinShaderSettings& setting)
{
    // Null before the first use and after the object was destroyed; both lead to a new material
    // below.
    Material* material = s_Material.Get();
    Shader* shader = setting.m_Shader;
    if (shader == nullptr)
        return material;
    if (ActivePassCount(*shader) < kScreenSpaceShadowsShaderPasses)
    {
        ErrorStringObject(Format("This custom render path shader needs to have at least %i passes.", kScreenSpaceShadowsShaderPasses),
                          shader->GetInstanceID());
        // The shader is refused, but a material made earlier keeps its previous shader and stays
        // in use.
        return material;
    }
    if (material == nullptr)
    {
        material = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
        s_Material = PPtr<Material>(material);
    }
    else if (material->GetShader() != shader)
    {
        // The setting now names another shader: the one shared material is switched over, so no
        // second one has to be tracked and destroyed.
        material->SetShader(shader);
    }
    return material;
}

// Tag names and values are compared as IDs. Returns the first matching pass, or -1, which the
// caller uses to try another value.
int32_t FindPassWithFilter(const Plexform::SubShader& subShader, const char* value)
{
    const int32_t tag = Plexform::GetShaderTagID("ShadowmapFilter");
    const int32_t wanted = Plexform::GetShaderTagID(value);
    for (int32_t i = 0; i < subShader.GetPassCount(); ++i)
    {
        if (subShader.GetPass(i)->GetTag(tag) == wanted)
            return i;
    }
    return -1;
}

// The collection samples the shadow map itself, hence depth on and screen off; SetReceiverKeywords
// turns these two round for the receivers.
void SetCollectionKeywords(ShaderPassContext& context, int32_t shadowType, int32_t shadowProjection)
{
    context.keywords.Enable(kShadowKeywordDepth);
    context.keywords.Disable(kShadowKeywordScreen);
    context.keywords.Disable(kShadowKeywordCube);
    context.keywords.Disable(kShadowKeywordSoft);
    context.keywords.Set(kShadowKeywordSplitSpheres, shadowType != 0 && shadowProjection == 1);
}

void SetReceiverKeywords(ShaderPassContext& context, int32_t shadowType, int32_t shadowProjection)
{
    context.keywords.Set(kShadowKeywordSoft, shadowType == 2);
    context.keywords.Set(kShadowKeywordSplitSpheres, shadowType != 0 && shadowProjection == 1);
    context.keywords.Enable(kShadowKeywordScreen);
    context.keywords.Disable(kShadowKeywordDepth);
    context.keywords.Disable(kShadowKeywordCube);
}

void ReleaseToPool(RenderTexture* texture)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(texture);
}

// Needs the unit orthographic projection and the material pass to be set already. Each corner
// carries its viewport position and a view-space ray to the far plane, from which a fragment's
// view position can be rebuilt with its depth.
void DrawCollectionQuad(GfxDevice& device, const Camera& camera, uint32_t channels)
{
    static const float kCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const float far = camera.GetProjectionFar();
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    const int32_t stereoMode = device.GetRenderState().singlePassStereo;
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const float* corner : kCorners)
    {
        // The far point through the corner in view space, z growing away from the camera.
        const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], far));
        Vector3f ray = worldToCamera.MultiplyPoint3(world);
        // View space looks down negative z: with a far plane of 1000 the point has z = -1000, and
        // the ray gets 1000.
        ray.z = -ray.z;
        device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
        device.ImmediateTexCoord(1, ray.x, ray.y, ray.z);
        // Only the stereo variants read the third set: the eye's share of the quad.
        if (stereoMode == 2 || stereoMode == 3)
            device.ImmediateTexCoord(2, corner[0], corner[1], 0.0f);
        // The corners run from 0 to 1 to fill the unit projection, at a depth within its -1 to 100
        // range.
        device.ImmediateVertex(corner[0], corner[1], kCollectQuadDepth);
    }
    device.ImmediateEnd();
}

const RegisterRuntimeInitializeAndCleanup s_ScreenSpaceShadowsCleanup(nullptr, [](void*) { CleanupScreenSpaceShadows(); });
} // namespace

// One failed condition gives hard collection, even for a light of soft type. Missing build or
// quality settings count as a failure too.
bool ScreenSpaceShadowsAreSoft(int32_t shadowType)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    const QualitySetting* quality = GetCurrentQualityLevel();
    const GraphicsCaps& caps = GetGraphicsCaps();
    return build != nullptr && build->hasShadows && build->hasSoftShadows && shadowType == 2 && quality != nullptr && quality->shadowDistance > 0.0f &&
           !caps.hasSoftShadowsUnsupported && quality->shadows > 1 && caps.hasSoftShadowSampling;
}

bool ScreenSpaceShadowsForceInverseProjection(const Camera& camera)
{
    Camera::MatrixSnapshot snapshot;
    camera.SaveMatrices(snapshot);
    if (snapshot.implicitProjection)
        return false;
    const Matrix4x4f& p = snapshot.projection;
    // The matrix is stored by columns, so elements 3, 7, 11 and 15 are its last row. An explicit
    // perspective matrix has a non-zero element 11 and returns true; a plain orthographic one ends
    // in (0, 0, 0, 1) and returns false.
    return p.m_Data[3] != 0.0f || p.m_Data[7] != 0.0f || p.m_Data[11] != 0.0f || p.m_Data[15] != 1.0f;
}

int32_t SelectScreenSpaceShadowsPass(const Shader& shader, bool soft, bool forceInverse)
{
    const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    const Plexform::SubShader& subShader = *runtime->GetSubShader(runtime->GetActiveSubShaderIndex());
    int32_t pass = -1;
    if (soft)
    {
        if (forceInverse)
            pass = FindPassWithFilter(subShader, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
        // Reached without the forced inverse, or when the shader has no pass tagged for it: plain
        // soft filtering is the second choice.
        if (pass < 0)
            pass = FindPassWithFilter(subShader, "PCF_SOFT");
    }
    else if (forceInverse)
    {
        pass = FindPassWithFilter(subShader, "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    }
    // No match (-1) becomes pass 0, so the result is a valid index for a shader that
    // PrepareMaterial accepted.
    return pass < 1 ? 0 : pass;
}

void ScreenSpaceShadowMaskSize(const ScreenSpaceShadowsInput& input, int32_t& width, int32_t& height)
{
    if (!input.vrEye || input.camera == nullptr)
    {
        width = height = -1;
        return;
    }
    const Rectf& rect = input.camera->GetNormalizedViewportRect();
    // Adding 0.5 before the cast rounds to nearest: half of an eye 1001 wide is 500.5 and gives
    // 501.
    width = static_cast<int32_t>(rect.width * static_cast<float>(input.eyeWidth) + 0.5f);
    height = static_cast<int32_t>(rect.height * static_cast<float>(input.eyeHeight) + 0.5f);
}

// The caller hands over input.shadowMap: after the call it may use the map only through
// keptShadowMap, on the early return as well.
ScreenSpaceShadowsResult RenderScreenSpaceShadows(const ScreenSpaceShadowsInput& input, ShaderPassContext& passContext)
{
    ScreenSpaceShadowsResult result;
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    const BuiltinShaderSettings* setting = settings != nullptr ? &settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows) : nullptr;
    Material* material = setting != nullptr ? PrepareMaterial(*setting) : nullptr;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (setting == nullptr || setting->m_Mode == 0 || material == nullptr || shader == nullptr || input.camera == nullptr)
    {
        if (ShouldLogMessageOnce(kDisabledMessage, kLogModeWarning, 0))
            WarningString(kDisabledMessage);
        if (input.vrEye)
            result.keptShadowMap = input.shadowMap;
        else
            ReleaseToPool(input.shadowMap);
        return result;
    }

    // Changing the keywords on a copy leaves passContext as the caller set it for the command
    // buffers that run before the mask is drawn.
    ShaderPassContext collection;
    collection.CopyFrom(passContext);
    SetCollectionKeywords(collection, input.shadowType, input.shadowProjection);

    int32_t width = -1;
    int32_t height = -1;
    ScreenSpaceShadowMaskSize(input, width, height);
    // The screen size is the camera's: the pool would take the current
    // camera's, which need not be set while this one renders.
    if (width < 0 || height < 0)
    {
        // Takes the place of the -1 sizes from ScreenSpaceShadowMaskSize, which stand for the
        // screen.
        const RectInt pixels = input.camera->GetRoundedPixelRect();
        width = pixels.width;
        height = pixels.height;
    }
    const bool array = input.vrEye && input.eyeArray;
    RenderTexturePool* pool = GetRenderTexturePool();
    RenderTexture* mask = pool != nullptr ? pool->GetTempBufferFromDescriptor(width, height, 0, 0, array ? kTempArrayFlag : 0, array ? 2 : 1, 0, 1, 0)
                                          : nullptr;
    if (mask != nullptr)
        mask->SetName(kMaskName);
    RenderTexture::SetActive(mask, 0, -1, array ? -1 : 0, input.activationFlags);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);

    SetUnitOrthoProjection(device, -1.0f, 100.0f);
    FastPropertyName shadowMapName;
    shadowMapName.Init("_ShadowMapTexture");
    // Bound before SetPass, which applies the material's values for the draw.
    material->SetTexture(shadowMapName, input.shadowMap);
    // The light events see every buffer: the mask has no passes to choose.
    if (input.light != nullptr)
        ExecuteLightCommandBuffers(input.light->commandBuffers, kLightEventBeforeScreenspaceMask, 0xFFFFFFFFu, passContext);

    const bool soft = ScreenSpaceShadowsAreSoft(input.shadowType);
    const int32_t pass = SelectScreenSpaceShadowsPass(*shader, soft, ScreenSpaceShadowsForceInverseProjection(*input.camera));
    // The pass index comes from the active sub-shader, so the same sub-shader is named here. A
    // result of 0xFFFFFFFF means there is nothing to draw with, and the mask keeps its clear
    // colour.
    const uint32_t channels = material->SetPass(pass, collection, shader->GetActiveSubShaderIndex());
    if (channels != 0xFFFFFFFFu)
        DrawCollectionQuad(device, *input.camera, channels);

    // Released only now, as the quad samples the map; once back in the pool, the texture can be
    // handed to another user.
    if (!input.vrEye)
        ReleaseToPool(input.shadowMap);
    else
        result.keptShadowMap = input.shadowMap;
    // Set before the after-mask event, so its command buffers already run with the receivers'
    // keywords.
    SetReceiverKeywords(passContext, input.shadowType, input.shadowProjection);
    if (input.light != nullptr)
        ExecuteLightCommandBuffers(input.light->commandBuffers, kLightEventAfterScreenspaceMask, 0xFFFFFFFFu, passContext);
    result.mask = mask;
    return result;
}

void CleanupScreenSpaceShadows()
{
    if (Material* material = s_Material.Get())
        DestroyObjectChecked(material);
    // Resetting the pointer lets a later PrepareMaterial start afresh with a new material.
    s_Material = PPtr<Material>();
}
