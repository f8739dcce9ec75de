#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "PlatformLayer/Enlighten/UpdateManager.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/IEnlighten.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/GI/Enlighten/AtlasTextureSet.h"
#include "Runtime/GI/Enlighten/GILightSet.h"
#include "Runtime/GI/Enlighten/Hash128Less.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"

class EnlightenSceneMapping;
class Texture2D;
struct LightDataFields;

// The kit identifier of a GI object named by a hash: the hash's 16 bytes.
Enlighten::SystemId ToKitId(const Hash128& hash);
// The environment's fixed kit identifier: low word 0, high word 8.
Enlighten::SystemId GetEnvironmentKitId();
// The pass of a six-pass skybox shader that draws cube face i (+X, -X, +Y,
// -Y, +Z, -Z); -1 outside 0..5.
int32_t GetSkyboxPassForCubeFace(int32_t cubeFace);
constexpr int32_t kEnvironmentResolution = 8;

// A scene's GI folder: its path's folder, "GI", then its name without the
// extension ("Levels/Cave.level" gives "Levels/GI/Cave").
core::string GetSceneGIFolder(const core::string& scenePath);

class HLRTManager;
class HLRTThreadGroup;

// The settings the runtime takes from the lightmap settings, the quality
// tier and the device when it (re)creates the kit update manager.
struct GIRuntimeSettings
{
    int32_t lightmapsMode = 0;
    float bounceScale = 1;
    float indirectOutputScale = 1;
    float temporalCoherenceThreshold = 1;
    bool enableRealtimeLightmaps = false;
    bool enableBakedLightmaps = true;
    uint32_t environmentLightingMode = 0; // 0: updated at run time
    int32_t budgetPercent = 25;
    int32_t outputFormat = 22; // 22 with RGB9e5 output, else 4
};

// A probe set of the scene's light probes and the index of its first probe.
struct GIProbeSetRange
{
    Hash128 hash;
    int32_t firstProbe = 0;
};

// The GI runtime: keeps the GI kit's systems and probe sets in line with the
// scene mapping, loading their data from the scene's GI folder. Main thread;
// the kit solves on its own threads, and the manager flushes the kit's
// queue before it frees anything the kit reads.
class EnlightenRuntimeManager : public IEnlighten
{
public:
    // recording: the kit logs its commands instead of running them (tests).
    EnlightenRuntimeManager(int32_t processorCount, bool recording = false);
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    void SetSettings(const GIRuntimeSettings& settings) { m_Settings = settings; }
    const GIRuntimeSettings& GetSettings() const { return m_Settings; }
    // The scene's light probes: their count and probe-set ranges (none
    // without light probes).
    void SetLightProbes(int32_t probeCount, std::vector<GIProbeSetRange> ranges);

    // The module interface; the mapping is the active lightmap settings'
    // (for the emission update: the mapping last loaded from them).
    bool SetRendererEmission(BaseRenderer* renderer, const float (&colour)[4]) override;
    bool RequestRendererAlbedoUpdate(int32_t rendererInstanceID) override;
    void LoadSceneGIData(RuntimeScene* scene) override;
    void LoadGIData(const core::string& folder) override;
    void RequestAllAlbedoUpdates() override;
    LightFalloffTable* GetLightFalloffTable() override;
    const std::vector<Hash128>& GetAlbedoRenderQueue() const { return m_AlbedoRenderQueue; }

    void LoadGIData(const core::string& folder, const EnlightenSceneMapping& mapping);
    bool AreOutputsReady();

    // Worker threads.
    void CreateUpdateManager();
    void UpdateWorkerProperties(bool force);
    bool NeedsNewUpdateManager() const;
    int32_t GetWorkerThreadCount() const;
    // The per-frame update: the kit manager replaced when its settings
    // changed; nothing while the kit is busy; environment, lights, worker
    // properties and albedo issues; one kit step.
    void Update();
    int32_t GetUpdateStepCount() const { return m_UpdateStepCount; }
    int32_t GetAlbedoUpdateCounter() const { return m_AlbedoUpdateCounter; }
    int32_t GetOutputUpdateCounter() const { return m_OutputUpdateCounter; }
    const AtlasTextureSetMap& GetAtlasTextureSets() const { return m_AtlasTextureSets; }
    std::vector<Hash128>& AlbedoIssueQueue() { return m_AlbedoIssueQueue; }

    // Albedo and emission of a system from its meta-pass images (2w x 2h
    // RGBA8 for an albedo texture of w x h; no emission image: black):
    // dilated once with the chart map, halved once, kept as the system's
    // texture data and sampled into its albedo buffer. False when the system
    // or its data is missing, or its chart map does not cover the images
    // (reported, nothing changed).
    bool RefreshSystemAlbedo(const Hash128& inputSystem, const uint8_t* albedoImage, const uint8_t* emissionImage);
    // Renders the system's albedo (and emission) with its renderers' meta
    // passes and refreshes it from them, as RefreshSystemAlbedo does.
    bool RenderSystemAlbedo(const Hash128& inputSystem, bool withEmission);
    // The system's renderers as the meta pass draws them, from the mapping.
    std::vector<MetaPassEntry> GetMetaPassEntries(const Hash128& inputSystem) const;
    // A new texture of one of the system's inputs or outputs (kinds 1, 2,
    // 3, 4 and 7); null for other kinds or a system the kit does not hold.
    Texture2D* GetSystemTexture(const Hash128& inputSystem, int32_t kind);
    // Changes whenever the texture of that kind would.
    Hash128 GetDebugTextureSignature(const Hash128& inputSystem, int32_t kind) const;
    // Sends the system's albedo buffer to the kit; false without one.
    bool IssueAlbedoUpdate(const Hash128& inputSystem);

    // Lights: sent when the set's signature changed, each under its own signature.
    void UpdateLights();
    static Hash128 ComputeLightSignature(const LightDataFields& light);
    // Environment: sent when its signature changed.
    void UpdateEnvironment();
    Hash128 ComputeEnvironmentSignature() const;
    // Six faces of resolution x resolution float RGBA texels; false when
    // nothing could be rendered.
    bool RenderEnvironment(int32_t resolution, float* buffer);
    bool IsEnvironmentRealtime() const;
    static Vector3f GetSunDirection();

    HLRTManager* GetUpdateManager() { return m_UpdateManager.get(); }
    // The mapping last loaded, null before any load.
    const EnlightenSceneMapping* GetSceneMapping() const { return m_Mapping.get(); }
    size_t GetActiveSystemCount() const { return m_ActiveSystems.size(); }
    size_t GetResidentSystemCount() const { return m_ResidentSystems.size(); }
    size_t GetActiveProbeSetCount() const { return m_ActiveProbeSets.size(); }
    const std::vector<float>& GetProbeOutput() const { return m_ProbeOutput; }
    // The lights as last sent (emptied when the kit manager is recreated).
    GILightSet& LightSet() { return m_LightSet; }

private:
    struct Active
    {
        Hash128 hash;
        Enlighten::SystemId id;
    };
    using HashList = std::vector<Hash128>;

    void LoadSystemData(const core::string& folder, const HashList& wanted);
    void LoadProbeSetData(const core::string& folder, const HashList& wanted);
    void ApplySystems(const HashList& wanted, bool release);
    void ApplyProbeSets(const HashList& wanted, bool release);
    void ReleaseSystem(const Hash128& hash);
    void ReleaseProbeSet(const Hash128& hash);
    void FlushAndWait();
    void SendLight(const LightDataFields& light, const Hash128& signature);
    void CreateOutputTextures(const Hash128& radiositySystem, Enlighten::CpuSystem& system, const RadiosityData& record);
    // Uploads the textures the kit marked; true when any was.
    bool UploadOutputTextures();
    // Reads the kit's probe-set update counts; true when any changed.
    bool ReadProbeSetUpdateCounts();
    void ReleaseUnusedAtlasTextureSets();
    RadiosityData* FindActiveSystemData(const Hash128& inputSystem, Enlighten::SystemId* id);
    void HandOutputTexturesToLightmapSettings();

    int32_t m_ProcessorCount;
    bool m_Recording;
    GIRuntimeSettings m_Settings;
    int32_t m_ProbeCount = 0;
    std::vector<GIProbeSetRange> m_ProbeRanges;

    std::map<Hash128, RadiosityData, Hash128Less> m_SystemData;
    std::map<Hash128, ProbeSetData, Hash128Less> m_ProbeSetData;
    HashList m_ResidentSystems, m_NewSystems, m_ResidentProbeSets, m_NewProbeSets;
    std::vector<Active> m_ActiveSystems, m_ActiveProbeSets;
    std::vector<Hash128> m_AlbedoRenderQueue;
    std::vector<float> m_ProbeOutput; // 27 floats per probe

    int32_t m_WorkerThreadCount = 1;
    std::unique_ptr<HLRTThreadGroup> m_ThreadGroup;
    std::unique_ptr<HLRTManager> m_UpdateManager;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    int32_t m_OutputFormatInForce = 22;
    int32_t m_LightmapsModeInForce = 0;
    GILightSet m_LightSet;
    uint64_t m_EnvironmentSignature[2] = {};
    std::vector<float> m_EnvironmentBuffer; // 6 faces of 8 x 8 RGBA
    std::vector<Hash128> m_AlbedoIssueQueue;
    int32_t m_UpdateStepCount = 0;
    int32_t m_OutputUpdateCounter = 0;
    bool m_OutputUpload = true;
    AtlasTextureSetMap m_AtlasTextureSets;
    std::map<Hash128, int32_t, Hash128Less> m_ProbeSetUpdateCounts; // as last read
    std::unique_ptr<EnlightenSceneMapping> m_Mapping; // the last loaded
    int32_t m_AlbedoUpdateCounter = 0;
    LightFalloffTable* m_FalloffTable = nullptr; // one count held
};

