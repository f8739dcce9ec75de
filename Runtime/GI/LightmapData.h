#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GI/GILimits.h"
#include "Runtime/Serialize/SerializeTraits.h"

// How renderer lightmap indices move when entries before them go: an index
// i with threshold <= i < 0xFFFE becomes i + delta. NoShift moves nothing.
struct LightmapIndexShift
{
    uint32_t threshold = 0xFFFFFFFFu;
    int32_t delta = 0;

    static LightmapIndexShift NoShift() { return LightmapIndexShift(); }
    bool IsShift() const { return threshold != 0xFFFFFFFFu; }
    uint16_t Apply(uint16_t index) const;
    bool operator==(const LightmapIndexShift& other) const = default;
};

// A run of consecutive entries of an array that came from one loaded scene.
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t firstIndex = 0;
    int32_t count = 0;
    bool operator==(const SceneRange& other) const = default;
};

// One baked lightmap: colour, directional and shadow-mask textures.
struct LightmapData
{
    DECLARE_SERIALIZE(LightmapData)

    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;
};

template <class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kLightmapDataVersion);
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_DirLightmap, "m_DirLightmap");
    transfer.Transfer(m_ShadowMask, "m_ShadowMask");
    // Version 1 named the directional lightmap after its old use.
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
        transfer.Transfer(m_DirLightmap, "m_IndirectLightmap");
}

// Values of m_EnvironmentLightingMode.
enum EnvironmentLightingMode : uint32_t
{
    kEnvironmentLightingUpdatedAtRunTime = 0,
    kEnvironmentLightingFixed = 1,
};

// The run-time GI parameters of a scene.
struct GISettings
{
    DECLARE_SERIALIZE(GISettings)

    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = kEnvironmentLightingUpdatedAtRunTime;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    // Real-time lightmaps are on and the environment is updated at run time,
    // or nothing is baked to take its place.
    bool NeedsRealtimeGI() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == kEnvironmentLightingUpdatedAtRunTime || !m_EnableBakedLightmaps);
    }
};

template <class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kGISettingsVersion);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    // Version 1 kept a flag; an absent one counts as a dynamic environment.
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
    {
        bool dynamicEnvironment = true;
        transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        m_EnvironmentLightingMode = dynamicEnvironment ? kEnvironmentLightingUpdatedAtRunTime : kEnvironmentLightingFixed;
    }
}
