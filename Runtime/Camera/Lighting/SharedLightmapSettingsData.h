#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/LightmapsMode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The texture IDs of one lightmap entry. Baked entries: colour, directional,
// shadow mask. Real-time entries: the GI output's irradiance, directionality
// and third texture.
struct LightmapTextureIDs
{
    TextureID lightmap = 0;
    TextureID directional = 0;
    TextureID third = 0;
};

// The snapshot of lightmap texture IDs render jobs read instead of resolving
// texture references. Copy-on-write: the settings change a block only while
// they hold its sole reference, so a block a job holds never changes. Jobs
// read it on any thread; only the main thread makes or changes blocks.
// Readers need only this header.
class SharedLightmapSettingsData : public ThreadSharedObject<SharedLightmapSettingsData>
{
public:
    explicit SharedLightmapSettingsData(MemoryLabel label) : ThreadSharedObject(label), m_Baked(label), m_Realtime(label) {}

    // A new block with one reference, the same mode, flag and label and
    // copies of both arrays. Main thread.
    SharedLightmapSettingsData* Clone() const;

    // Entries past the end read as texture 0.
    LightmapTextureIDs GetBakedEntry(uint32_t index) const { return index < m_Baked.size() ? m_Baked[index] : LightmapTextureIDs(); }
    LightmapTextureIDs GetRealtimeEntry(uint32_t index) const
    {
        return index < m_Realtime.size() ? m_Realtime[index] : LightmapTextureIDs();
    }

    int32_t m_LightmapsMode = kLightmapsModeCombinedDirectional;
    bool m_HasShadowMasks = false;
    dynamic_array<LightmapTextureIDs> m_Baked;     // one per m_Lightmaps entry
    dynamic_array<LightmapTextureIDs> m_Realtime;  // one per system atlas of the scene mapping
};
