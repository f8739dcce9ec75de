#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightmapData.h"

class AwakeAfterLoadQueue;
class BaseRenderer;
class RuntimeScene;
class Texture;
class LightProbes;

// The per-scene lightmaps manager, manager slot 26 of the active scene: the
// baked lightmaps renderers index, the light-probe set, the GI settings and
// the GI scene mapping. Additively loaded scenes append their lightmaps and
// unloaded ones remove theirs, shifting every renderer's indices so that they
// stay valid. Render jobs read the texture IDs from a counted snapshot
// (AcquireSharedData). Main thread.
class LightmapSettings : public LevelGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(LightmapSettings, LevelGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit LightmapSettings(MemoryLabel label);
    ~LightmapSettings() override;

    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override {}
    // The GI settings' defaults and m_UseShadowmask true; nothing else.
    void Reset() override;

    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }
    // The referenced light-probe set when it exists (it may load), else null.
    Object* GetLightProbes() const;
    // The set exists and holds at least one probe position / tetrahedron.
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    int32_t GetLightmapsMode() const { return m_SharedData->m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode);
    bool GetUseShadowmask() const { return m_UseShadowmask; }

    // The current snapshot with one more reference; the caller releases it
    // when its jobs are done (Release, from any thread).
    SharedLightmapSettingsData* AcquireSharedData() const;
    // Read in place; main thread.
    const SharedLightmapSettingsData& GetSharedData() const { return *m_SharedData; }

    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // ---- changes

    // Whether count more entries stay within kMaxLightmapCount.
    bool CanAppendLightmaps(size_t count) const;
    // Appends the entries with a scene range; past the limit an error and
    // nothing changes. None appended: nothing at all.
    void AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // Removes the scene's first range of entries; the shift moves the
    // indices after it (no shift when it was the last range or absent).
    LightmapIndexShift RemoveLightmapsForScene(int32_t sceneHandle);
    void SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* ids, size_t count);
    // The baked texture IDs from m_Lightmaps (missing textures give the
    // built-in black texture's ID); may load textures.
    void RefreshSharedData();
    // The settings belong to the scene alone: its systems and lightmaps
    // become one range each (lightmap ranges stay when there are none).
    void AssignToScene(int32_t sceneHandle);
    // What an active-scene change hands on: light probes, lightmaps with
    // their ranges, the whole scene mapping and the real-time texture IDs;
    // the GI settings, the mode and m_UseShadowmask stay this object's own.
    void CopyLightmapsFrom(const LightmapSettings& previous);

    // ---- scene events (registered at start-up, working on the active
    // settings at the time)

    static void OnSceneLoaded(RuntimeScene* scene, AwakeAfterLoadQueue& loaded, int32_t mode);
    static void OnSceneUnloaded(int32_t sceneHandle);
    static void OnActiveSceneChanged(int32_t previousHandle, int32_t newHandle);

    // Stored fields; public so that the content builder and tests fill them.
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemGI};
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask = true;

private:
    // Makes the snapshot this object's alone before it changes.
    void UnshareSharedData();
    template <class TransferFunction>
    void UpgradeOldData(TransferFunction& transfer, int32_t& mode);

    SharedLightmapSettingsData* m_SharedData;  // one reference; never null
    dynamic_array<SceneRange> m_LightmapSceneRanges{kMemGI};  // not stored
};

// The active settings (slot 26); null when the slot is empty.
LightmapSettings* GetLightmapSettingsIfExists();
LightmapSettings& GetLightmapSettings();
// The active settings' GI settings; the defaults without active settings.
const GISettings& GetGISettings();
// The texture's ID, or the built-in black texture's for none.
TextureID GetTextureIDOrBlack(const Texture* texture);
// "Non-Directional" and "Directional", the modes' names in messages.
const char* GetLightmapsModeName(int32_t mode);

// Load modes 1 and 5 add a scene to the loaded world.
bool IsAdditiveSceneLoadMode(int32_t mode);
// The first LightmapSettings among the loaded objects, or null.
LightmapSettings* FindLightmapSettingsInLoadedScene(const AwakeAfterLoadQueue& loaded);
// Adds the loaded scene's lightmaps and GI scene mapping to the active
// settings and shifts the loaded renderers' indices past the active ones. A
// scene whose lightmaps do not fit is refused with the limit error, and its
// renderers then lose their baked lightmap (0xFFFF) rather than point past
// the list.
void MergeLoadedSceneLightmapSettings(LightmapSettings& active, int32_t sceneHandle, const AwakeAfterLoadQueue& loaded);
// Every renderer that exists and is not being destroyed, in the order found.
void CollectLiveRenderers(dynamic_array<BaseRenderer*>& renderers);
// Moves the renderers' baked and real-time indices.
void ShiftRendererLightmapIndices(BaseRenderer& renderer, const LightmapIndexShift& bakedShift, const LightmapIndexShift& realtimeShift);

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kLightmapSettingsVersion);
    if constexpr (TransferFunction::IsReading())
        UnshareSharedData();
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        if (transfer.IsWritingBack())
            UnshareSharedData();
    }
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Align();
    int32_t mode = m_SharedData->m_LightmapsMode;
    transfer.Transfer(mode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
    if constexpr (TransferFunction::IsReading())
    {
        UpgradeOldData(transfer, mode);
        m_SharedData->m_LightmapsMode = mode;
        m_EnlightenSceneMapping.RebuildRendererIndex();
    }
}

// Only the type-tree read answers the version queries with the stored version.
template <class TransferFunction>
void LightmapSettings::UpgradeOldData(TransferFunction& transfer, int32_t& mode)
{
    if (transfer.StoredVersionAtMost(3))
        mode = kLightmapsModeCombinedDirectional;
    if (transfer.StoredVersionAtMost(1))
    {
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
    // The separate-directional mode (2) is gone.
    if (transfer.StoredVersionAtMost(8) && mode >= 2)
        mode = kLightmapsModeCombinedDirectional;
    if (transfer.StoredVersionAtMost(9))
    {
        int32_t shadowMaskMode = 0;
        transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        m_UseShadowmask = shadowMaskMode > 0;
    }
    if (transfer.StoredVersionAtMost(10))
        transfer.Transfer(m_UseShadowmask, "m_UseShadowMask");
}
