#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Material;
class Texture2D;
class Cubemap;
class Light;
struct BuiltinShaderParamValues;
struct ShaderPassContext;

constexpr int32_t kRenderSettingsVersion = 8;

enum AmbientMode : int32_t
{
    kAmbientModeSkybox = 0,
    kAmbientModeTrilight = 1,
    kAmbientModeFlat = 3,
    kAmbientModeCustom = 4,
};

enum FogMode : int32_t
{
    kFogModeOff = 0,
    kFogModeLinear = 1,
    kFogModeExp = 2,
    kFogModeExp2 = 3,
};

// The 27 coefficients as "sh[ 0]" .. "sh[26]".
template <>
struct SerializeTraits<SphericalHarmonicsL2> : PlainValueSerializeTraits<SphericalHarmonicsL2>
{
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }

    template <class TransferFunction>
    static void Transfer(SphericalHarmonicsL2& data, TransferFunction& transfer)
    {
        for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
            transfer.Transfer(data.sh[i], CoefficientName(i));
    }
    static const char* CoefficientName(int index);
};

// The per-scene fog, ambient, halo, flare, skybox and default-reflection
// settings. The one in manager slot 25 (the active scene's) is in effect: it
// derives the ambient probe and indirect specular colour and pushes the fog,
// ambient and shadow-colour globals. Main thread.
// How strongly halos glow, also while no settings are loaded.
constexpr float kDefaultHaloStrength = 0.5f;

class RenderSettings : public LevelGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(RenderSettings, LevelGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit RenderSettings(MemoryLabel label);
    ~RenderSettings() override;

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Derived values, then the default globals, fog, halo, lights' halos and
    // flares, and the indirect specular colour.
    void ApplySettings();
    // The ambient built-ins; every camera render calls it.
    void SetupAmbient();
    void SetUseFog(bool fog);
    bool GetUseFog() const { return m_Fog; }

    Light* GetSun() const;
    Texture2D* GetSpotCookie() const;
    ColorRGBAf GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    ColorRGBAf GetLegacyAmbient() const;
    const SphericalHarmonicsL2& GetAmbientProbeInEffect() const { return m_AmbientProbeInEffect; }
    const ColorRGBAf& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }
    Material* GetSkyboxMaterial() const;

    static void InitializeClass();
    static void CleanupClass();

    // Stored fields; public so that the content builder and tests fill them.
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = 0;
    ColorRGBAf m_SubtractiveShadowColor;
    float m_HaloStrength = kDefaultHaloStrength;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = kFogModeExp2;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
    float m_ReflectionIntensity = 1.0f;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    PPtr<Cubemap> m_CustomReflection;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;
    ColorRGBAf m_IndirectSpecularColor;

private:
    void UpdateAmbientProbeInEffect();
    void ApplyFog();
    void UpdateIndirectSpecularColor();
    template <class TransferFunction>
    void UpgradeOldVersions(TransferFunction& transfer);

    SphericalHarmonicsL2 m_AmbientProbeInEffect;
};

// The settings of slot 25; null while it is empty.
RenderSettings* GetRenderSettingsPtr();
RenderSettings& GetRenderSettings();

// Where the applied settings' default reflection goes (the cubemap's
// instance ID and the intensity): the reflection-probe unit, which lives
// above this one, registers it; null while there is none. Main thread.
using DefaultReflectionSink = void (*)(InstanceID cubemap, float intensity);
DefaultReflectionSink& GetDefaultReflectionSink();

// 1 - exp(-(density * distance)^2).
float ComputeFogExp2Amount(float density, float distance);

// The fog globals for the settings given, without touching the object:
// the effective mode (0 when fog is off) decides the keyword.
void WriteFogParameters(BuiltinShaderParamValues& builtins, ShaderPassContext& context, const RenderSettings& settings, bool linearColorSpace);

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kRenderSettingsVersion);
    transfer.Transfer(m_Fog, "m_Fog");
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection");
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    transfer.Transfer(m_Sun, "m_Sun");
    transfer.Transfer(m_IndirectSpecularColor, "m_IndirectSpecularColor");
    if constexpr (TransferFunction::IsReading())
        UpgradeOldVersions(transfer);
}

// Data of version 5 and older kept the intensities in linear space.
void UpgradeIntensitiesToGamma(RenderSettings& settings);

// Only the type-tree read answers the version queries with the stored version.
template <class TransferFunction>
void RenderSettings::UpgradeOldVersions(TransferFunction& transfer)
{
    if (transfer.StoredVersionAtMost(1))
    {
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
        m_AmbientMode = kAmbientModeFlat;
    }
    if (transfer.StoredVersionAtMost(4) && m_AmbientMode == kAmbientModeFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.StoredVersionAtMost(5))
        UpgradeIntensitiesToGamma(*this);
    if (transfer.StoredVersionAtMost(6))
    {
        for (ColorRGBAf* color : {&m_AmbientSkyColor, &m_AmbientEquatorColor, &m_AmbientGroundColor})
            *color = ColorRGBAf(color->r * m_AmbientIntensity, color->g * m_AmbientIntensity, color->b * m_AmbientIntensity,
                                color->a * m_AmbientIntensity);
    }
    if (transfer.StoredVersionAtMost(7))
        transfer.Transfer(m_SubtractiveShadowColor, "m_MixedShadowColor");
}
