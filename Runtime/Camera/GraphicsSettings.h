#pragma once
#include <cstdint>

#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NamedObjectReference.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Shader;
class Material;
class VurdelBehaviour;

// The built-in rendering steps that take their shader from the settings.
enum BuiltinShaderType : int32_t
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
};

// Passes each built-in step needs of its shader.
constexpr int32_t kDeferredShaderPasses = 2;
constexpr int32_t kDeferredReflectionsShaderPasses = 1;
constexpr int32_t kLegacyDeferredShaderPasses = 2;
constexpr int32_t kScreenSpaceShadowsShaderPasses = 1;
constexpr int32_t kMotionVectorsShaderPasses = 3;
constexpr int32_t kLightHaloShaderPasses = 1;

// References whose stored type names the tags fix (for classes this unit does not link).
struct MaterialReferenceTag
{
    static constexpr const char* kTypeName = "PPtr<Material>";
};
struct ShaderVariantCollectionReferenceTag
{
    static constexpr const char* kTypeName = "PPtr<ShaderVariantCollection>";
};
using MaterialReference = NamedObjectReference<MaterialReferenceTag>;
using ShaderVariantCollectionReference = NamedObjectReference<ShaderVariantCollectionReferenceTag>;

// Meta flags of the settings' stored fields.
constexpr TransferMetaFlags kGraphicsSettingsValueFlag = static_cast<TransferMetaFlags>(0x4);
constexpr TransferMetaFlags kGraphicsSettingsBoolFlag = kMetaFlagHidden;

// One built-in step: its mode (0 off) and its shader.
struct BuiltinShaderSettings
{
    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    PPtr<Shader> m_Shader;
    int32_t m_Mode = 1;

    // Gives the slot a material of the shader when the shader has at least
    // requiredPasses passes; else logs and leaves the slot as it was.
    void EnsureMaterial(Material*& material, int32_t requiredPasses) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode", kGraphicsSettingsValueFlag);
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

// The rendering choices of one quality tier.
struct TierGraphicsSettings
{
    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    // Not stored; read by the shadow-map set-up.
    bool semitransparentShadows = false;
    bool enableLPPV = false;
    bool useHDR = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderingPath, "renderingPath", kGraphicsSettingsValueFlag);
        transfer.Transfer(hdrMode, "hdrMode", kGraphicsSettingsValueFlag);
        transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage", kGraphicsSettingsValueFlag);
        transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps", kGraphicsSettingsBoolFlag);
        transfer.Transfer(enableLPPV, "enableLPPV", kGraphicsSettingsBoolFlag);
        transfer.Transfer(useHDR, "useHDR", kGraphicsSettingsBoolFlag);
        transfer.Align();
    }
};

// A set of 32 shader defines, stored as a one-element array.
struct ShaderDefineSet
{
    uint32_t bits = 0;
    bool operator==(const ShaderDefineSet& other) const { return bits == other.bits; }
};

template <>
struct SerializeTraits<ShaderDefineSet>
{
    static const char* GetTypeString() { return "fixed_bitset"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 8;

    template <class TransferFunction>
    static void Transfer(ShaderDefineSet& data, TransferFunction& transfer)
    {
        dynamic_array<uint32_t> words(1, data.bits, kMemTempAlloc);
        transfer.TransferSTLStyleArray(words, kGraphicsSettingsValueFlag);
        // A stored set of another length keeps its first word.
        if constexpr (TransferFunction::IsReading())
            data.bits = words.empty() ? 0u : words[0];
        transfer.Align();
    }
};

// The shader defines of one shader platform for the three tiers.
struct PlatformShaderDefines
{
    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    int32_t shaderPlatform = 0;
    ShaderDefineSet defines_Tier1;
    ShaderDefineSet defines_Tier2;
    ShaderDefineSet defines_Tier3;

    bool operator==(const PlatformShaderDefines& other) const
    {
        return shaderPlatform == other.shaderPlatform && defines_Tier1 == other.defines_Tier1 && defines_Tier2 == other.defines_Tier2 &&
               defines_Tier3 == other.defines_Tier3;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(shaderPlatform, "shaderPlatform", kGraphicsSettingsValueFlag);
        transfer.Transfer(defines_Tier1, "defines_Tier1");
        transfer.Transfer(defines_Tier2, "defines_Tier2");
        transfer.Transfer(defines_Tier3, "defines_Tier3");
    }
};

// The project's graphics configuration (manager slot 6): the shader of each
// built-in rendering step, shaders always included or preloaded, the default
// sprite material, a custom render pipeline, the transparency sort, the
// choices of the three quality tiers and per-platform shader defines. Read
// once from the global managers file, then only read. Main thread.
class GraphicsSettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(GraphicsSettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit GraphicsSettings(MemoryLabel label);
    ~GraphicsSettings() override;

    void Reset() override;

    // Any other type answers the deferred setting.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t type) const;
    BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t type);
    // Of the graphics capabilities' active tier.
    const TierGraphicsSettings& GetActiveTierSettings() const;
    TierGraphicsSettings& GetTierSettings(int32_t tier) { return m_TierSettings[tier]; }
    const TierGraphicsSettings& GetTierSettings(int32_t tier) const { return m_TierSettings[tier]; }
    InstanceID GetSpritesDefaultMaterial(bool ignore) const { return ignore ? kInstanceIDNone : m_SpritesDefaultMaterial.instanceID; }
    InstanceID GetCustomRenderPipeline() const { return m_CustomRenderPipeline.GetInstanceID(); }
    bool HasLiveObjectReference() const;
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }
    // Refreshes every light when the value changes.
    void SetLightsUseLinearIntensity(bool on);
    void SetLightsUseColorTemperature(bool on);
    const PlatformShaderDefines& GetCurrentPlatformShaderDefines() const { return m_CurrentPlatformDefines; }

    // Graphics start-up, in this order.
    void WarmUpPreloadedShaders();
    void SelectPlatformShaderDefines();

    dynamic_array<PPtr<Shader>> m_AlwaysIncludedShaders;
    dynamic_array<ShaderVariantCollectionReference> m_PreloadedShaders;
    MaterialReference m_SpritesDefaultMaterial;
    PPtr<VurdelBehaviour> m_CustomRenderPipeline;
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};

private:
    template <class TransferFunction>
    void TransferLightFlag(TransferFunction& transfer, bool& flag, const char* name);

    // In memory by type number; stored with depth-normals before motion vectors.
    BuiltinShaderSettings m_BuiltinShaders[kBuiltinShaderTypeCount];
    TierGraphicsSettings m_TierSettings[kGraphicsTierCount];
    PlatformShaderDefines m_CurrentPlatformDefines;
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
};

// Null when no settings were loaded.
GraphicsSettings* GetGraphicsSettingsIfExists();
// The material of a built-in shader setting, kept by instance ID across
// calls (made again once destroyed, or when the setting's shader changed);
// null without graphics settings, with a setting switched off (when that
// counts) or a shader short of passes. Main thread.
Material* KeptBuiltinMaterial(InstanceID& kept, int32_t type, int32_t requiredPasses, bool disabledCounts);
GraphicsSettings& GetGraphicsSettings();
// The active tier's settings, or zero tier settings without a manager.
const TierGraphicsSettings& GetActiveTierGraphicsSettings();

// What the settings ask of shaders and materials, until their units answer:
// the pass count of a shader's active sub-shader (-1 when it has none), a new
// hidden material of a shader, a material's shader and its change, and the
// warm-up of a variant collection. A null entry: the parsed shader's first
// sub-shader, no material, nothing warmed up.
struct GraphicsSettingsShaderHooks
{
    int32_t (*activePassCount)(Shader& shader) = nullptr;
    Material* (*createMaterial)(Shader& shader) = nullptr;
    Shader* (*getMaterialShader)(Material& material) = nullptr;
    void (*setMaterialShader)(Material& material, Shader& shader) = nullptr;
    void (*warmUpCollection)(InstanceID collection) = nullptr;
    // The shader platform of the real device's renderer.
    int32_t (*currentShaderPlatform)() = nullptr;
};
GraphicsSettingsShaderHooks& GetGraphicsSettingsShaderHooks();

template <class TransferFunction>
void GraphicsSettings::TransferLightFlag(TransferFunction& transfer, bool& flag, const char* name)
{
    bool value = flag;
    transfer.Transfer(value, name, kGraphicsSettingsBoolFlag);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.DidReadLastField() && value != flag)
        {
            flag = value;
            RefreshAllLights();
        }
    }
}

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kGraphicsSettingsVersion);
    static constexpr int32_t kStoredOrder[kBuiltinShaderTypeCount] = {
        kBuiltinShaderDeferred,     kBuiltinShaderDeferredReflections, kBuiltinShaderScreenSpaceShadows, kBuiltinShaderLegacyDeferred,
        kBuiltinShaderDepthNormals, kBuiltinShaderMotionVectors,       kBuiltinShaderLightHalo,          kBuiltinShaderLensFlare};
    static constexpr const char* kStoredNames[kBuiltinShaderTypeCount] = {
        "m_Deferred", "m_DeferredReflections", "m_ScreenSpaceShadows", "m_LegacyDeferred", "m_DepthNormals", "m_MotionVectors", "m_LightHalo",
        "m_LensFlare"};
    for (int32_t i = 0; i < kBuiltinShaderTypeCount; ++i)
        transfer.Transfer(m_BuiltinShaders[kStoredOrder[i]], kStoredNames[i]);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Align();
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Align();
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode", kGraphicsSettingsValueFlag);
    transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis", kMetaFlagSmallFloatVector);
    transfer.Transfer(m_TierSettings[0], "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings[1], "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings[2], "m_TierSettings_Tier3");
    transfer.Transfer(m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler");
    transfer.Align();
    TransferLightFlag(transfer, m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
    TransferLightFlag(transfer, m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionAtMost(10))
            m_LightsUseLinearIntensity = m_LightsUseColorTemperature = false;
    }
}
