/*
 * Holds the project's graphics choices and answers for them to the renderer. Lookups by built-in
 * step or active tier fall back to slot 0 when the index is out of range. Work on shaders and
 * materials goes through one shared table of hooks, whose entries may be null. KeptBuiltinMaterial
 * ties these together: it finds the slot of a step, resolves the caller's kept instance ID and
 * lets EnsureMaterial fill an empty slot. The light flags travel through a callback that is
 * installed during static initialisation.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
GraphicsSettingsShaderHooks s_ShaderHooks;

// Asks the hook when one is set, else counts the passes of the parsed form's first sub-shader. The
// -1 for a shader with nothing parsed lies below any positive requirement, so EnsureMaterial
// refuses such a shader.
int32_t ActivePassCount(Shader& shader)
{
    if (s_ShaderHooks.activePassCount != nullptr)
        return s_ShaderHooks.activePassCount(shader);
    const SerializedShader* parsed = shader.GetParsedForm();
    if (parsed == nullptr || parsed->m_SubShaders.empty())
        return -1;
    return static_cast<int32_t>(parsed->m_SubShaders[0].m_Passes.size());
}

// Has static storage because GetActiveTierGraphicsSettings hands out a reference to it.
const TierGraphicsSettings s_NoTierSettings;

// Lights read the two light flags of the settings in force.
LightGraphicsFlags CurrentLightFlags()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return LightGraphicsFlags();
    return LightGraphicsFlags{settings->GetLightsUseLinearIntensity(), settings->GetLightsUseColorTemperature()};
}
// The comma expression is there for its side effect: the source is installed while statics are
// initialised. CurrentLightFlags may therefore be asked before any settings exist, and then
// answers with default flags.
const bool s_LightFlagsInstalled = (SetLightGraphicsFlagsSource(&CurrentLightFlags), true);
} // namespace

GraphicsSettingsShaderHooks& GetGraphicsSettingsShaderHooks() { return s_ShaderHooks; }

void BuiltinShaderSettings::EnsureMaterial(Material*& material, int32_t requiredPasses) const
{
    Shader* shader = m_Shader;
    if (shader == nullptr)
        return;
    const int32_t passes = ActivePassCount(*shader);
    // A shader of 2 passes fails a requirement of 3: the error is logged against the shader and
    // the caller's material stays untouched, whether null or already in use.
    if (passes < requiredPasses)
    {
        ErrorStringObject(Format("This custom render path shader needs to have at least %i passes.", requiredPasses), shader->GetInstanceID());
        return;
    }
    // An empty slot is filled from the shader itself, so the comparison further down concerns a
    // material that was there before. Without the hook the slot stays null.
    if (material == nullptr)
    {
        if (s_ShaderHooks.createMaterial != nullptr)
            material = s_ShaderHooks.createMaterial(*shader);
        return;
    }
    // Both hooks are needed, one to compare and one to change; a material that already has this
    // shader is not set again.
    if (s_ShaderHooks.getMaterialShader != nullptr && s_ShaderHooks.setMaterialShader != nullptr &&
        s_ShaderHooks.getMaterialShader(*material) != shader)
        s_ShaderHooks.setMaterialShader(*material, *shader);
}

GraphicsSettings::GraphicsSettings(MemoryLabel label)
    : GlobalGameManager(label), m_AlwaysIncludedShaders(label), m_PreloadedShaders(label), m_ShaderDefinesPerShaderCompiler(label)
{
}

GraphicsSettings::~GraphicsSettings() = default;

void GraphicsSettings::Reset()
{
    Super::Reset();
    for (BuiltinShaderSettings& setting : m_BuiltinShaders)
        setting.m_Mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    // The light flags are written directly here, so unlike the setters this does not call
    // RefreshAllLights.
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t type) const
{
    return m_BuiltinShaders[type >= 0 && type < kBuiltinShaderTypeCount ? type : kBuiltinShaderDeferred];
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t type)
{
    return m_BuiltinShaders[type >= 0 && type < kBuiltinShaderTypeCount ? type : kBuiltinShaderDeferred];
}

const TierGraphicsSettings& GraphicsSettings::GetActiveTierSettings() const
{
    const int32_t tier = GetGraphicsCaps().activeTier;
    return m_TierSettings[tier >= 0 && tier < kGraphicsTierCount ? tier : 0];
}

bool GraphicsSettings::HasLiveObjectReference() const
{
    // Without a scripting manager no scripted pipeline can run; the
    // reference may load its object.
    return GetVurdelManagerPtr() != nullptr && m_CustomRenderPipeline.Get() != nullptr;
}

void GraphicsSettings::SetLightsUseLinearIntensity(bool on)
{
    if (on == m_LightsUseLinearIntensity)
        return;
    // Store the flag before the refresh, since lights read it back through CurrentLightFlags.
    m_LightsUseLinearIntensity = on;
    RefreshAllLights();
}

void GraphicsSettings::SetLightsUseColorTemperature(bool on)
{
    if (on == m_LightsUseColorTemperature)
        return;
    m_LightsUseColorTemperature = on;
    RefreshAllLights();
}

void GraphicsSettings::WarmUpPreloadedShaders()
{
    for (const ShaderVariantCollectionReference& collection : m_PreloadedShaders)
    {
        // A collection whose ID resolves to no object is skipped, and the rest are still warmed
        // up.
        if (Object::IDToPointer(collection.instanceID) != nullptr && s_ShaderHooks.warmUpCollection != nullptr)
            s_ShaderHooks.warmUpCollection(collection.instanceID);
    }
}

void GraphicsSettings::SelectPlatformShaderDefines()
{
    if (s_ShaderHooks.currentShaderPlatform == nullptr)
        return;
    const int32_t platform = s_ShaderHooks.currentShaderPlatform();
    for (const PlatformShaderDefines& defines : m_ShaderDefinesPerShaderCompiler)
    {
        // The first entry for the platform wins and is copied. Without a match,
        // m_CurrentPlatformDefines keeps its earlier value.
        if (defines.shaderPlatform == platform)
        {
            m_CurrentPlatformDefines = defines;
            return;
        }
    }
}

GraphicsSettings* GetGraphicsSettingsIfExists()
{
    GameManager* manager = GetGameManagerIfExists(kManagerSlotGraphicsSettings);
    return CheckedObjectCast<GraphicsSettings>(manager);
}

GraphicsSettings& GetGraphicsSettings()
{
    // Dereferenced without a test, so callers must know that settings are loaded; others use
    // GetGraphicsSettingsIfExists.
    return *GetGraphicsSettingsIfExists();
}

const TierGraphicsSettings& GetActiveTierGraphicsSettings()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    return settings != nullptr ? settings->GetActiveTierSettings() : s_NoTierSettings;
}

KESTU_IMPLEMENT_TRANSFER(GraphicsSettings)
KESTU_REGISTER_NATIVE_CLASS(GraphicsSettings);

Material* KeptBuiltinMaterial(InstanceID& kept, int32_t type, int32_t requiredPasses, bool disabledCounts)
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& slot = settings->GetBuiltinShaderSettings(type);
    // Mode 0 means off, but it is honoured just for callers that pass disabledCounts.
    if (disabledCounts && slot.m_Mode == 0)
        return nullptr;
    Object* object = Object::IDToPointer(kept);
    Material* material = CheckedObjectCast<Material>(object);
    Shader* shader = slot.m_Shader;
    if (shader == nullptr)
        return nullptr;
    // A kept material of another shader is not the setting's: a refused
    // shader must not leave it in use.
    if (material != nullptr && material->GetShader() != shader)
        material = nullptr;
    slot.EnsureMaterial(material, requiredPasses);
    // Hands the outcome back to the caller: the ID of a new material is found again by the next
    // call, and a null result clears it. The early returns above leave kept as it was.
    kept = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}
