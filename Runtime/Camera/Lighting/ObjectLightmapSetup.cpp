/*
 * Turns an object's lightmap indices and a light's lightmapping flags into the shader keywords and
 * built-in parameters of the next draw. Keywords go into the caller's pass context, while textures
 * and the mask selector go into the global device's built-in values, which are marked dirty with
 * each write. Keywords are set even when no built-in values exist; just the texture and vector
 * writes are dropped then. The remaining helpers set decode values and the world matrix, and
 * answer whether a node is lit by probes or vegetation is soft.
 */
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Indices of the lightmap keywords in the built-in keyword set.
constexpr int32_t kKeywordLightmapOn = 11;
constexpr int32_t kKeywordDirLightmapCombined = 12;
constexpr int32_t kKeywordDynamicLightmapOn = 13;
constexpr int32_t kKeywordLightmapShadowMixing = 14;
constexpr int32_t kKeywordShadowsShadowmask = 15;

// Builds the name from the tag bits and the slot number, so no string lookup is needed per draw.
FastPropertyName BuiltinTextureName(BuiltinShaderTexEnvParam param)
{
    return FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | static_cast<uint32_t>(param)));
}

// Marks the built-ins changed, then assigns a 2D texture to the slot.
void AssignBuiltin2D(BuiltinShaderParamValues& builtins, BuiltinShaderTexEnvParam param, TextureID texture)
{
    builtins.dirty = true;
    AssignTextureProperty(builtins.texEnvs[param], texture, kTexDim2D, 0, BuiltinTextureName(param));
}

// Falls back to texture 0 when the white texture does not exist.
TextureID WhiteTextureID()
{
    const Texture2D* white = GetWhiteTexture();
    return white != nullptr ? white->GetTextureID() : TextureID(0);
}

// The top values of the 16-bit range are markers, not indices: 0xFFFD is still an index, 0xFFFE
// and 0xFFFF are not.
bool IsLightmapIndex(uint16_t index) { return index < kLightmapIndexRealtimeOnly; }
}  // namespace

void SetupObjectLightmaps(const SharedLightmapSettingsData& lightmaps, uint16_t staticIndex, uint16_t dynamicIndex, ShaderPassContext& context)
{
    const bool baked = IsLightmapIndex(staticIndex);
    const bool realtime = IsLightmapIndex(dynamicIndex);
    // All three keywords are written on or off for each object, so nothing lingers from the one
    // drawn before. Static index 3 with dynamic index 0xFFFF in combined mode gives lightmap on,
    // dynamic off, combined on.
    context.keywords.Set(kKeywordDirLightmapCombined, (baked || realtime) && lightmaps.m_LightmapsMode == kLightmapsModeCombinedDirectional);
    context.keywords.Set(kKeywordLightmapOn, baked);
    context.keywords.Set(kKeywordDynamicLightmapOn, realtime);
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    if (builtins == nullptr)
        return;
    // Without a baked index the slots keep their earlier textures; the keyword switched off above
    // tells the shader not to sample them.
    if (baked)
    {
        const LightmapTextureIDs entry = lightmaps.GetBakedEntry(staticIndex);
        AssignBuiltin2D(*builtins, kShaderTexEnvLightmap, entry.lightmap);
        AssignBuiltin2D(*builtins, kShaderTexEnvLightmapInd, entry.directional);
    }
    if (realtime)
    {
        const LightmapTextureIDs entry = lightmaps.GetRealtimeEntry(dynamicIndex);
        AssignBuiltin2D(*builtins, kShaderTexEnvDynamicLightmap, entry.lightmap);
        // The real-time directional texture is bound only in a directional mode, whereas the baked
        // one above is bound in either mode.
        if (lightmaps.m_LightmapsMode != kLightmapsModeNonDirectional)
            AssignBuiltin2D(*builtins, kShaderTexEnvDynamicDirectionality, entry.directional);
    }
}

void SetupObjectShadowMask(bool shadowMaskEnabled, const SharedLightmapSettingsData& lightmaps, uint16_t staticIndex, ShaderPassContext& context)
{
    context.keywords.Set(kKeywordShadowsShadowmask, shadowMaskEnabled);
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    if (builtins == nullptr)
        return;
    // The index is not tested here: a marker such as 0xFFFF lies past the snapshot's entries,
    // yields texture 0 and so ends up as white below.
    TextureID mask = shadowMaskEnabled ? lightmaps.GetBakedEntry(staticIndex).third : TextureID(0);
    // White reads as 1 in each channel, so the result is the same whichever channel the selector
    // picks.
    if (mask == 0)
        mask = WhiteTextureID();
    AssignBuiltin2D(*builtins, kShaderTexEnvShadowMask, mask);
}

void SetupLightShadowMaskChannel(bool mixing, const LightDataFields& light, ShaderPassContext& context)
{
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    const int32_t channel = light.bakedOcclusionChannel;
    // The range test guards the index into the four components. Channel 2 gives the selector (0,
    // 0, 1, 0).
    if (builtins != nullptr && channel >= 0 && channel < 4)
    {
        Vector4f selector(0.0f, 0.0f, 0.0f, 0.0f);
        selector[channel] = 1.0f;
        builtins->Vector(kShaderVecOcclusionMaskSelector) = selector;
        builtins->dirty = true;
    }
    // Tests the effective flags, not the stored ones, since a stored 0 stands for the default
    // 0x10001. That value has bit 3 clear, so such a light takes the path below.
    if ((GetEffectiveLightmappingFlags(light.type, light.lightmappingFlags) & kLightmappingFlagShadowmask) != 0)
    {
        context.keywords.Set(kKeywordShadowsShadowmask, true);
        context.keywords.Set(kKeywordLightmapShadowMixing, mixing);
        return;
    }
    if (builtins != nullptr)
    {
        // Replaces the selector written above: a light without a shadow mask reads the first
        // channel, whatever its own channel says.
        builtins->Vector(kShaderVecOcclusionMaskSelector) = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        builtins->dirty = true;
    }
    context.keywords.Set(kKeywordShadowsShadowmask, false);
    // The mixing argument has no effect on this path; the light's own mode decides, and anything
    // but real-time turns the keyword on.
    context.keywords.Set(kKeywordLightmapShadowMixing, GetLightmappingMode(light) != kLightmappingRealtime);
}

void SetupLightAndShadowMask(bool mixing, const LightDataFields& light, const SharedLightmapSettingsData& lightmaps, uint16_t staticIndex,
                             ShaderPassContext& context)
{
    SetupLightShadowMaskChannel(mixing, light, context);
    const bool maskEnabled = (GetEffectiveLightmappingFlags(light.type, light.lightmappingFlags) & kLightmappingFlagShadowmask) != 0;
    // Both calls write the shadow-mask keyword. They agree because maskEnabled repeats the flag
    // test of the first call; change the two tests together.
    SetupObjectShadowMask(maskEnabled, lightmaps, staticIndex, context);
}

void SetLightmapDecodeValues(const Vector4f& lightmapDecode, const Vector4f& dynamicLightmapDecode, ShaderPropertySheet& sheet)
{
    // These go to the given sheet and not to the built-in values, so no dirty mark is needed here.
    sheet.SetVector(FastPropertyName::FromName("kestu_Lightmap_HDR"), lightmapDecode, 0);
    sheet.SetVector(FastPropertyName::FromName("kestu_DynamicLightmap_HDR"), dynamicLightmapDecode, 0);
}

void SetObjectMatrixOnDevice(const Matrix4x4f& matrix, uint32_t transformType)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetWorldMatrixAndType(matrix, transformType);
}

bool RenderNodeUsesProbeLighting(const RenderNode& node, int32_t mode, bool flag)
{
    // One real index, baked or real-time, is enough to rule probes out.
    if (IsLightmapIndex(node.lightmapIndex) || IsLightmapIndex(node.lightmapIndexDynamic))
        return false;
    // Any bit of the usage mask counts, but only in mode 1. The custom-probe test below ignores
    // the mode, so a node with that bit and flag set returns true in mode 0 as well.
    const bool blendsProbes = (node.flags & kRendererLightProbeUsageMask) != 0 && mode == 1;
    const bool ownProbes = (node.flags & kRendererCustomSHBit) != 0 && flag;
    return blendsProbes || ownProbes;
}

bool GetSoftVegetation()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The negative test comes before the cast, which would turn -1 into a huge index. With 6
    // levels, 0 to 5 pass and 6 returns false.
    if (quality == nullptr || quality->m_CurrentQuality < 0 || static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return false;
    return quality->m_QualitySettings[static_cast<size_t>(quality->m_CurrentQuality)].softVegetation;
}
