/*
 * Implements the light component, whose settings live in a reference-counted SharedLightData block
 * that others may hold too. Code that rewrites the settings first calls UnshareLightData, so that
 * holders of the old block keep a stable snapshot. Loading ends in Precalc and transform changes
 * in TransformChanged; both recompute the derived values from the current fields, graphics flags
 * and colour space. Joining or leaving the light manager also refreshes halo and flare, and the
 * halo entry is reached only through the hook table. The setters hand their field write to Change
 * as a lambda.
 */
#include "Runtime/Camera/Lighting/Light.h"

#include <algorithm>

#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/HaloRegistryHooks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
bool IsLinearColorSpace() { return GetActiveColorSpace() == kLinearColorSpace; }

// Drops one reference only, so another holder of the block can outlive the light.
void DestroyLightData(SharedLightData* data) { data->Release(); }
} // namespace

// The list node is built with a pointer back to this light, and the light starts with a data block
// of its own, tagged with its instance ID.
Light::Light(MemoryLabel label) : Behaviour(label), m_ManagerNode(this)
{
    m_Data = KESTU_NEW(SharedLightData, label)(label);
    m_Data->ownerInstanceID = GetInstanceID();
}

Light::~Light()
{
    // The manager may already be gone, or the light already unlisted, so both are checked before
    // removal.
    if (LightManager* manager = GetLightManagerPtr(); manager != nullptr && m_ManagerNode.IsInList())
        manager->RemoveLight(*this);
    DestroyLightData(m_Data);
}

void Light::InitializeClass() {}

void Light::CleanupClass() {}

// Puts the settings back to their defaults but keeps the light's identity, its falloff table and
// its place in the world.
void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    const InstanceID owner = GetInstanceID();
    LightFalloffTableRef table = m_Data->falloffTable;
    // Assigning through the LightDataFields base replaces just that part of the block. The owner
    // ID and falloff table were saved above because the defaults would overwrite them.
    static_cast<LightDataFields&>(*m_Data) = LightDataFields();
    m_Data->ownerInstanceID = owner;
    m_Data->falloffTable = table;
    if (Transform* transform = GetTransformPtr())
    {
        m_Data->lightToWorld = transform->GetLocalToWorldMatrix();
        m_Data->worldToLight = transform->GetWorldToLocalMatrixNoScale();
    }
    ComputeDerivedLightValues(*m_Data, GetLightGraphicsFlags(), IsLinearColorSpace());
}

// Forces loaded or edited values into range on an unshared block. For example, a spot angle of 0
// becomes 1 and one of 200 becomes 179, while a negative range becomes 0.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    m_Data->range = std::max(m_Data->range, 0.0f);
    m_Data->spotAngle = std::clamp(m_Data->spotAngle, 1.0f, 179.0f);
    m_Data->cookieSize = std::max(m_Data->cookieSize, 0.0f);
    m_Data->shadowStrength = std::clamp(m_Data->shadowStrength, 0.0f, 1.0f);
    m_Data->renderMode = std::clamp(m_Data->renderMode, static_cast<int32_t>(kLightRenderModeAuto), static_cast<int32_t>(kLightRenderModeNotImportant));
    m_Data->shadowType = std::clamp(m_Data->shadowType, 0, 2);
}

void Light::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_Data->ownerInstanceID = GetInstanceID();
    // A light outside the manager's list takes its matrices here; a listed one gets them from
    // TransformChanged, which AddToManager calls. They must be set before Precalc derives values
    // from the block.
    if (!m_ManagerNode.IsInList())
    {
        if (Transform* transform = GetTransformPtr())
        {
            UnshareLightData();
            m_Data->lightToWorld = transform->GetLocalToWorldMatrix();
            m_Data->worldToLight = transform->GetWorldToLocalMatrixNoScale();
        }
    }
    Precalc();
}

void Light::MainThreadCleanup()
{
    if (LightManager* manager = GetLightManagerPtr(); manager != nullptr && m_ManagerNode.IsInList())
        manager->RemoveLight(*this);
    // The entry is given back directly, not through UpdateHalo, which would keep it while the
    // light is still enabled and active. Zeroing the handle stops a second removal.
    if (m_HaloHandle != 0)
    {
        if (HaloRegistryHooks& halos = GetHaloRegistryHooks(); halos.remove != nullptr)
            halos.remove(m_HaloHandle);
        m_HaloHandle = 0;
    }
    Super::MainThreadCleanup();
}

void Light::AddToManager()
{
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(*this);
    // Runs even without a manager, so matrices and derived values are current before the halo is
    // updated.
    TransformChanged();
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (LightManager* manager = GetLightManagerPtr(); manager != nullptr && m_ManagerNode.IsInList())
        manager->RemoveLight(*this);
    UpdateHalo();
    UpdateFlare();
}

// Null when the light has no game object or that object has no Transform, so callers must check.
Transform* Light::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Copy on write: a sole owner keeps its block, otherwise the light moves to a copy and gives up
// its reference to the old one. With three holders, the other two go on reading the old values.
// Pointers to m_Data taken before this call may no longer be the light's block.
void Light::UnshareLightData()
{
    if (m_Data->IsSoleReference())
        return;
    const MemoryLabel label = GetMemoryLabel();
    SharedLightData* copy = KESTU_NEW(SharedLightData, label)(label, *m_Data);
    SharedLightData* old = m_Data;
    m_Data = copy;
    old->Release();
}

void Light::Precalc()
{
    UnshareLightData();
    m_Data->ownerInstanceID = GetInstanceID();
    // The cookie is stored as an instance ID and resolved here. hasCookie and cookieInfo are
    // filled before the derived values are computed, and a missing texture gives hasCookie false.
    Texture* cookie = PPtr<Texture>(m_Data->cookie).Get();
    m_Data->hasCookie = cookie != nullptr;
    GetLightTextureInfo(m_Data->cookieInfo, cookie);
    ComputeDerivedLightValues(*m_Data, GetLightGraphicsFlags(), IsLinearColorSpace());
    UpdateHalo();
    UpdateFlare();
}

void Light::TransformChanged()
{
    UnshareLightData();
    if (Transform* transform = GetTransformPtr())
    {
        m_Data->lightToWorld = transform->GetLocalToWorldMatrix();
        m_Data->worldToLight = transform->GetWorldToLocalMatrixNoScale();
    }
    ComputeDerivedLightValues(*m_Data, GetLightGraphicsFlags(), IsLinearColorSpace());
}

// Tests whether the transform hierarchy has flagged this light's transform as changed for the
// light system. The system handle is a bit index: handle 3 tests mask 8. Unlisted lights, and
// lights without a transform or hierarchy, count as up to date.
bool Light::IsStale() const
{
    const TransformChangeSystemHandle system = GetLightTransformSystem();
    if (!m_ManagerNode.IsInList() || system == kNoTransformChangeSystem)
        return false;
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    const TransformAccess access = transform->GetTransformAccess();
    return access.hierarchy != nullptr && (access.hierarchy->changedSystems[access.index] & (1u << system)) != 0;
}

void Light::EnsureUpToDate()
{
    // UpdateChangedLights takes no light, so one stale light triggers the general update.
    if (IsStale())
        UpdateChangedLights();
}

// Brings the halo entry in line with the light's state: it adds one when needed, updates it while
// the halo is shown, and removes it otherwise. Calling it repeatedly is fine, since m_HaloHandle
// records whether an entry exists.
void Light::UpdateHalo()
{
    HaloRegistryHooks& halos = GetHaloRegistryHooks();
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Data->drawHalo && gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float strength = settings != nullptr ? settings->m_HaloStrength : kDefaultHaloStrength;
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = halos.add != nullptr ? halos.add() : 0;
            // No add hook, or no entry granted: the handle stays 0, so the next call asks again.
            if (m_HaloHandle == 0)
                return;
        }
        ColorRGBAf color = m_Data->giLight.color;
        if (IsLinearColorSpace())
        {
            // Only red, green and blue are converted; alpha is left out here but is scaled with
            // them below.
            for (int c = 0; c < 3; ++c)
                color[c] = LinearToGammaSpace(color[c]);
        }
        const float scale = LinearToGammaSpace(strength);
        for (int c = 0; c < 4; ++c)
            color[c] *= scale;
        // With strength 0.5, a light of range 10 gets size 5, and a 2 by 3 area light gets 1.5
        // from its longer side.
        const float size = strength * (m_Data->type == kLightArea ? std::max(m_Data->areaSize.x, m_Data->areaSize.y) : m_Data->range);
        Transform* transform = GetTransformPtr();
        if (halos.update != nullptr && transform != nullptr)
            halos.update(m_HaloHandle, *transform, ColorRGBA32::FromColorRGBAf(color), gameObject->GetLayerMask(), *this, size);
        return;
    }
    // Reached when the halo is switched off, the light is disabled, or its object is missing or
    // inactive.
    if (m_HaloHandle != 0)
    {
        if (halos.remove != nullptr)
            halos.remove(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::SetType(int32_t type)
{
    Change([type](LightDataFields& data) { data.type = type; });
}
void Light::SetColor(const ColorRGBAf& color)
{
    Change([&color](LightDataFields& data) { data.color = color; });
}
void Light::SetIntensity(float intensity)
{
    // Negative intensities are stored as 0, so -2 gives a dark light, not a subtracting one.
    Change([intensity](LightDataFields& data) { data.intensity = std::max(intensity, 0.0f); });
}
void Light::SetIndirectMultiplier(float multiplier)
{
    Change([multiplier](LightDataFields& data) { data.indirectMultiplier = multiplier; });
}
void Light::SetRange(float range)
{
    Change([range](LightDataFields& data) { data.range = std::max(range, 0.0f); });
}
void Light::SetSpotAngle(float degrees)
{
    Change([degrees](LightDataFields& data) { data.spotAngle = degrees; });
}
void Light::SetCookieSize(float size)
{
    Change([size](LightDataFields& data) { data.cookieSize = size; });
}
void Light::SetCookie(Texture* texture)
{
    // Only the ID is kept, with null stored as kInstanceIDNone; Precalc looks the texture up from
    // it.
    const InstanceID id = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    Change([id](LightDataFields& data) { data.cookie = id; });
}
void Light::SetShadowType(int32_t type)
{
    Change([type](LightDataFields& data) { data.shadowType = type; });
}
void Light::SetShadowStrength(float strength)
{
    Change([strength](LightDataFields& data) { data.shadowStrength = strength; });
}
void Light::SetShadowBias(float bias)
{
    Change([bias](LightDataFields& data) { data.shadowBias = bias; });
}
void Light::SetShadowNormalBias(float bias)
{
    Change([bias](LightDataFields& data) { data.shadowNormalBias = bias; });
}
void Light::SetShadowNearPlane(float distance)
{
    Change([distance](LightDataFields& data) { data.shadowNearPlane = distance; });
}
void Light::SetShadowResolution(int32_t setting, int32_t explicitResolution)
{
    // Both fields go through a single Change, so the setting and its explicit resolution are
    // written together.
    Change([=](LightDataFields& data) {
        data.shadowResolution = setting;
        data.shadowCustomResolution = explicitResolution;
    });
}
void Light::SetRenderMode(int32_t mode)
{
    Change([mode](LightDataFields& data) { data.renderMode = mode; });
}
void Light::SetCullingMask(uint32_t mask)
{
    Change([mask](LightDataFields& data) { data.cullingMask = mask; });
}
void Light::SetLightmappingFlags(int32_t flags)
{
    Change([flags](LightDataFields& data) { data.lightmappingFlags = flags; });
}
void Light::SetAreaSize(const Vector2f& size)
{
    Change([&size](LightDataFields& data) { data.areaSize = size; });
}
void Light::SetBakedOcclusionChannel(int32_t channel)
{
    Change([channel](LightDataFields& data) { data.bakedOcclusionChannel = channel; });
}
void Light::SetDrawHalo(bool draw)
{
    Change([draw](LightDataFields& data) { data.drawHalo = draw; });
}
void Light::SetColorTemperature(float kelvin)
{
    Change([kelvin](LightDataFields& data) { data.colorTemperature = kelvin; });
}
void Light::SetUseColorTemperature(bool use)
{
    Change([use](LightDataFields& data) { data.useColorTemperature = use; });
}

KESTU_IMPLEMENT_TRANSFER(Light)
KESTU_REGISTER_NATIVE_CLASS(Light, {.initCallback = &Light::InitializeClass, .cleanupCallback = &Light::CleanupClass});
