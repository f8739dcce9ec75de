/*
 * Turns a scene's ambient, fog, reflection and halo settings into shared rendering state: the
 * built-in shader values, the global property sheet and the fog keywords. ApplySettings is the
 * main path, run after a load and on a change of active scene; it derives the ambient probe in
 * effect and the indirect specular colour from the stored fields as it goes. SetupAmbient is a
 * separate step that uploads the ambient colours and reads that specular colour, so it needs
 * ApplySettings to have run first. Colours are stored in gamma space and converted while being
 * written.
 */
#include "Runtime/Camera/Lighting/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Indices of the fog keywords in the built-in keyword set.
constexpr int32_t kKeywordFogLinear = 16;
constexpr int32_t kKeywordFogExp = 17;
constexpr int32_t kKeywordFogExp2 = 18;

// Fog off still gives shaders a range that never reaches anything.
constexpr float kFogOffStart = 10000.0f;
constexpr float kFogOffEnd = 20000.0f;
// Density factors the fog shaders expect: sqrt(1/ln 2) and 1/ln 2.
constexpr float kFogExp2Factor = 1.2011224f;
constexpr float kFogExpFactor = 1.442695f;

const char* const kSpotCookieName = "Soft.psd";

bool IsLinear() { return GetActiveColorSpace() == kLinearColorSpace; }

// Alpha passes through unconverted, since the gamma curve applies to colour channels only.
ColorRGBAf ToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf ToActiveSpace(const ColorRGBAf& c, bool linear) { return linear ? ToLinear(c) : c; }

Vector4f AsVector(const ColorRGBAf& c) { return Vector4f(c.r, c.g, c.b, c.a); }
Vector4f Splat(float v) { return Vector4f(v, v, v, v); }

// Channels can come out negative and are not clamped: UpdateAmbientProbeInEffect relies on that to
// darken a pole below the equator.
ColorRGBAf Minus(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
ColorRGBAf Scaled(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }

// Gives no ID while the resource manager does not exist. ApplySettings looks the cookie up again
// as long as the stored ID is still none.
InstanceID BuiltinSpotCookieID()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResourceInstanceID(Texture2D::GetTypeRecordStatic(), kSpotCookieName) : kInstanceIDNone;
}

void SetGlobalTexture(ShaderPropertySheet& sheet, const char* name, Texture* texture)
{
    sheet.SetTexture(TexturePropertyKey(FastPropertyName::FromName(name)), texture);
}

// Runs on each ApplySettings, so a value that something else put in this sheet under one of these
// names lasts only until the next call.
void SetDefaultGlobalProperties(ShaderPropertySheet& sheet)
{
    SetGlobalTexture(sheet, "_LightTextureB0", GetAttenuationTexture());
    SetGlobalTexture(sheet, "_LightTexture0", GetWhiteTexture());
    SetGlobalTexture(sheet, "_ShadowMapTexture", GetWhiteTexture());
    sheet.SetFloat(FastPropertyName::FromName("_LightAsQuad"), 0, 0.0f);
    sheet.SetVector(FastPropertyName::FromName("_LightPos"), Vector4f(0.0f, 0.0f, 0.0f, 1.0f), 0);
    sheet.SetVector(FastPropertyName::FromName("_LightDir"), Vector4f(0.0f, 0.0f, 1.0f, 0.0f), 0);
    for (const char* name : {"_LightColor", "kestu_Lightmap_HDR", "kestu_DynamicLightmap_HDR"})
        sheet.SetVector(FastPropertyName::FromName(name), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), 0);
}

// Both scene arguments are ignored; the settings are whatever the manager slot holds at the time
// of the call, and an empty slot changes nothing.
void OnActiveSceneChanged(int32_t, int32_t)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->ApplySettings();
}
}  // namespace

// The index is not checked and must lie in 0 to 26. The blank in names such as "sh[ 0]" is part of
// the name, so tidying it would give the coefficient a different one.
const char* SerializeTraits<SphericalHarmonicsL2>::CoefficientName(int index)
{
    static const char* const kNames[kSphericalHarmonicsL2Floats] = {
        "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
        "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
        "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
    return kNames[index];
}

// The colour defaults are repeated in Reset and have to be changed in both places. The built-in
// spot cookie is not looked up here but in Reset and ApplySettings.
RenderSettings::RenderSettings(MemoryLabel label)
    : LevelGameManager(label),
      m_AmbientSkyColor(0.212f, 0.227f, 0.259f, 1.0f),
      m_AmbientEquatorColor(0.114f, 0.125f, 0.133f, 1.0f),
      m_AmbientGroundColor(0.047f, 0.043f, 0.035f, 1.0f),
      m_SubtractiveShadowColor(0.42f, 0.478f, 0.627f, 1.0f),
      m_FogColor(0.5f, 0.5f, 0.5f, 1.0f),
      m_IndirectSpecularColor(0.0f, 0.0f, 0.0f, 1.0f)
{
    m_AmbientProbe.SetZero();
    m_AmbientProbeInEffect.SetZero();
}

RenderSettings::~RenderSettings() = default;

// Changes the stored fields only; shaders keep the previous values until ApplySettings runs.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientModeSkybox;
    m_SubtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    m_HaloStrength = kDefaultHaloStrength;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogModeExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie.SetInstanceID(BuiltinSpotCookieID());
    m_HaloTexture.SetInstanceID(kInstanceIDNone);
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection.SetInstanceID(kInstanceIDNone);
    m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // An inverted range collapses to a thin one: start 50 and end 20 become 50 and 50.01. Equal
    // values are left alone, and WriteFogParameters handles their zero range.
    if (m_LinearFogEnd < m_LinearFogStart)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Shader state is global, so an instance that is not the registered manager must not overwrite
    // it when it loads.
    if (mode == 0 && GetGameManagerIfExists(kManagerSlotRenderSettings) == this)
        ApplySettings();
}

Material* RenderSettings::GetSkyboxMaterial() const { return m_SkyboxMaterial.Get(); }

Light* RenderSettings::GetSun() const
{
    // An assigned sun wins while its reference resolves. Otherwise the search runs on each call,
    // because its result is not stored.
    if (Light* sun = m_Sun.Get())
        return sun;
    return FindBrightestDirectionalLight(true);
}

Texture2D* RenderSettings::GetSpotCookie() const { return m_SpotCookie.Get(); }

void RenderSettings::UpdateAmbientProbeInEffect()
{
    SphericalHarmonicsL2& probe = m_AmbientProbeInEffect;
    // Only the skybox case applies the ambient intensity. It is stored as a gamma value and
    // converted whatever the active colour space, because the probe holds linear light.
    if (m_AmbientMode == kAmbientModeSkybox && GetSkyboxMaterial() != nullptr)
    {
        probe.SetZero();
        probe.AddScaled(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    // A custom probe is taken as it is, without the intensity.
    if (m_AmbientMode == kAmbientModeCustom)
    {
        probe = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = ToLinear(m_AmbientSkyColor);
    ColorRGBAf equator = ToLinear(m_AmbientEquatorColor);
    ColorRGBAf ground = ToLinear(m_AmbientGroundColor);
    // Skybox mode gets this far only without a skybox material, and then acts as flat ambient in
    // the sky colour.
    if (m_AmbientMode == kAmbientModeFlat || m_AmbientMode == kAmbientModeSkybox)
        equator = ground = sky;
    probe.SetZero();
    // The equator colour lights all directions, and the two lights add only the difference towards
    // each pole. With sky 0.5, equator 0.3 and ground 0.1 the upper light is 0.2 and the lower one
    // -0.2. In flat mode both differences are zero and only the uniform part remains.
    probe.AddAmbient(equator);
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), Minus(sky, equator));
    probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), Minus(ground, equator));
}

void WriteFogParameters(BuiltinShaderParamValues& builtins, ShaderPassContext& context, const RenderSettings& settings, bool linearColorSpace)
{
    const int32_t mode = settings.m_Fog ? settings.m_FogMode : kFogModeOff;
    if (mode != kFogModeOff)
    {
        const float start = settings.m_LinearFogStart;
        const float end = settings.m_LinearFogEnd;
        const float density = settings.m_FogDensity;
        builtins.Vector(kShaderVecFogStart) = Splat(start);
        builtins.Vector(kShaderVecFogEnd) = Splat(end);
        builtins.Vector(kShaderVecFogDensity) = Splat(density);
        if (mode == kFogModeLinear)
        {
            // The last two components make fog a multiply and an add: distance * z + w equals (end
            // - distance) / range, which is 1 at the start and 0 at the end. With start 0 and end
            // 300, a distance of 150 gives -0.5 + 1 = 0.5. A range of 1e-4 or less gives zeros
            // instead of a division by almost nothing.
            const float range = end - start;
            const float inverse = std::fabs(range) > 1e-4f ? 1.0f / range : 0.0f;
            builtins.Vector(kShaderVecFogParams) = Vector4f(density * kFogExp2Factor, density * kFogExpFactor, -inverse, end * inverse);
        }
        else
        {
            builtins.Vector(kShaderVecFogParams) = Vector4f(density * kFogExp2Factor, density * kFogExpFactor, 0.0f, 0.0f);
        }
    }
    else
    {
        builtins.Vector(kShaderVecFogStart) = Splat(kFogOffStart);
        builtins.Vector(kShaderVecFogEnd) = Splat(kFogOffEnd);
        builtins.Vector(kShaderVecFogDensity) = Splat(0.0f);
        builtins.Vector(kShaderVecFogParams) = Splat(0.0f);
    }
    builtins.Vector(kShaderVecFogColor) = AsVector(ToActiveSpace(settings.m_FogColor, linearColorSpace));
    builtins.dirty = true;

    // The modes exclude each other, so all three bits are cleared before at most one is set; with
    // fog off none stays on. The index splits into a 64-bit word and a bit within it: 17 is word
    // 0, bit 17.
    ShaderKeywordSet& keywords = context.keywords;
    for (int32_t keyword : {kKeywordFogLinear, kKeywordFogExp, kKeywordFogExp2})
        keywords.words[keyword >> 6] &= ~(uint64_t(1) << (keyword & 63));
    if (mode == kFogModeLinear)
        keywords.Enable(kKeywordFogLinear);
    else if (mode == kFogModeExp)
        keywords.Enable(kKeywordFogExp);
    else if (mode == kFogModeExp2)
        keywords.Enable(kKeywordFogExp2);
}

// Values and keywords are written together or not at all, so shaders never see the keyword of one
// mode with the parameters of another.
void RenderSettings::ApplyFog()
{
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    ShaderPassContext* context = GetGlobalPassContextPtr();
    if (builtins != nullptr && context != nullptr)
        WriteFogParameters(*builtins, *context, *this, IsLinear());
}

// Takes effect at once, whereas a direct write to a fog field waits for the next ApplyFog.
void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    // Without a skybox there is nothing to reflect, so the colour is black.
    if (GetSkyboxMaterial() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    float rgb[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        // Coefficient 0 is the constant band of the harmonics, the average over all directions. It
        // comes from the stored probe, not the one in effect, so the ambient intensity has no
        // influence here. SetupAmbient uploads the result without conversion, so it must already
        // be in the active space.
        rgb[channel] = m_AmbientProbe.GetCoefficient(channel, 0) * m_ReflectionIntensity;
        if (GetActiveColorSpace() == 0)
            rgb[channel] = LinearToGammaSpace(rgb[channel]);
    }
    m_IndirectSpecularColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], m_ReflectionIntensity);
}

void RenderSettings::ApplySettings()
{
    ShaderPassContext* context = GetGlobalPassContextPtr();
    if (context != nullptr && context->properties != nullptr)
        SetDefaultGlobalProperties(*context->properties);
    if (m_SpotCookie.GetInstanceID() == kInstanceIDNone)
        m_SpotCookie.SetInstanceID(BuiltinSpotCookieID());
    UpdateAmbientProbeInEffect();
    ApplyFog();
    if (context != nullptr && context->properties != nullptr)
    {
        Texture2D* halo = m_HaloTexture.Get();
        SetGlobalTexture(*context->properties, "_HaloFalloff", halo != nullptr ? halo : GetHaloTexture());
    }
    if (LightManager* lights = GetLightManagerPtr())
    {
        const List<Light>& list = lights->GetLights();
        // The list is circular and ends on its head. The next link is read after the updates, so
        // neither update may unlink the light.
        for (ListNode<Light>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
        {
            node->GetData()->UpdateHalo();
            node->GetData()->UpdateFlare();
        }
    }
    // The sink is optional. It receives an instance ID rather than a texture, so an unset
    // reflection reaches it as the ID for none.
    if (const DefaultReflectionSink sink = GetDefaultReflectionSink())
        sink((m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection).GetInstanceID(), m_ReflectionIntensity);
    UpdateIndirectSpecularColor();
}

// Returned by reference so that a caller can install its own sink by assignment; it stays null
// until then.
DefaultReflectionSink& GetDefaultReflectionSink()
{
    static DefaultReflectionSink s_Sink = nullptr;
    return s_Sink;
}

void RenderSettings::SetupAmbient()
{
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    if (builtins == nullptr)
        return;
    const bool linear = IsLinear();
    const ColorRGBAf sky = ToActiveSpace(m_AmbientSkyColor, linear);
    builtins->Vector(kShaderVecAmbientSky) = AsVector(sky);
    builtins->Vector(kShaderVecAmbientEquator) = AsVector(ToActiveSpace(m_AmbientEquatorColor, linear));
    builtins->Vector(kShaderVecAmbientGround) = AsVector(ToActiveSpace(m_AmbientGroundColor, linear));
    // Halved after the conversion to the active space, alpha included: in gamma space a sky red of
    // 0.212 gives 0.106. GetLegacyAmbient computes the same value and has to stay in step.
    builtins->Vector(kShaderVecGLStateLightmodelAmbient) = AsVector(Scaled(sky, 0.5f));
    builtins->Vector(kShaderVecIndirectSpecColor) = AsVector(m_IndirectSpecularColor);
    builtins->Vector(kShaderVecShadowColor) = AsVector(ToActiveSpace(m_SubtractiveShadowColor, linear));
    builtins->dirty = true;
}

ColorRGBAf RenderSettings::GetLegacyAmbient() const
{
    const ColorRGBAf sky = ToActiveSpace(m_AmbientSkyColor, IsLinear());
    return Scaled(sky, 0.5f);
}

// Must run once for each set of old values, since a second pass converts again: 0.5 becomes about
// 0.73, then about 0.87. Trilight ambient is skipped, and its probe does not use the intensity
// anyway.
void UpgradeIntensitiesToGamma(RenderSettings& settings)
{
    if (IsLinear() && settings.m_AmbientMode != kAmbientModeTrilight)
        settings.m_AmbientIntensity = LinearToGammaSpace(settings.m_AmbientIntensity);
    settings.m_ReflectionIntensity = LinearToGammaSpace(settings.m_ReflectionIntensity);
}

// Runs from 0 at no distance towards 1. Density 0.01 at distance 100 gives x = 1 and an amount of
// about 0.63.
float ComputeFogExp2Amount(float density, float distance)
{
    const float x = density * distance;
    return 1.0f - std::exp(-(x * x));
}

namespace
{
// What the render loops and node filling light objects with that no light
// probe lights: the active scene's ambient probe in effect.
void CopyAmbientProbeInEffect(float (&ambientSH)[27])
{
    // Without settings the array keeps what the caller put there. It is passed as a reference to
    // an array so that sizeof covers all 27 floats; a pointer parameter would copy only a
    // pointer's worth of bytes.
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        std::memcpy(ambientSH, settings->GetAmbientProbeInEffect().sh, sizeof(ambientSH));
}
} // namespace

RenderSettings* GetRenderSettingsPtr() { return static_cast<RenderSettings*>(GetGameManagerIfExists(kManagerSlotRenderSettings)); }
// Only for callers that know the manager exists; others use the pointer form and test it.
RenderSettings& GetRenderSettings() { return *GetRenderSettingsPtr(); }

void RenderSettings::InitializeClass()
{
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
    // The built-in textures (shader texture defaults such as "white",
    // placeholders, lookup tables) need the device for their upload and
    // their bindings, which class initialisation runs before: they are made
    // once the engine's graphics are up, before any level is drawn.
    if (!callbacks.afterEngineGraphicsInit.IsRegistered(&CreateBuiltinTextures))
        callbacks.afterEngineGraphicsInit.Register(&CreateBuiltinTextures);
    // A function is installed rather than a probe, so each call copies from the settings active at
    // that moment.
    GetLightingSnapshotAmbientSource() = &CopyAmbientProbeInEffect;
}

void RenderSettings::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
    callbacks.afterEngineGraphicsInit.Unregister(&CreateBuiltinTextures);
    // Engine clean-up destroyed every object before the classes' clean-up.
    ForgetBuiltinTextures();
    // Cleared only if it is still this function, so a source installed by other code since then
    // survives.
    if (GetLightingSnapshotAmbientSource() == &CopyAmbientProbeInEffect)
        GetLightingSnapshotAmbientSource() = nullptr;
}

// InitializeClass and CleanupClass are not called directly here; the registration below hands them
// over as callbacks.
KESTU_IMPLEMENT_TRANSFER(RenderSettings)
KESTU_REGISTER_NATIVE_CLASS(RenderSettings, {.initCallback = &RenderSettings::InitializeClass, .cleanupCallback = &RenderSettings::CleanupClass});
