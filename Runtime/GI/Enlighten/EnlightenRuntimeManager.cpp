/*
 * Keeps the GI kit's systems and probe sets matched to a scene mapping, each one named by a hash.
 * A load reads files into the data maps, diffs the wanted hashes against the active lists, and
 * queues removals and additions for the kit. The resident lists outlive a kit manager, so a
 * replacement can be refilled without touching the disk. Each frame, Update renders queued albedo,
 * sends changed inputs, uploads what the last solve wrote and starts the next step. The kit holds
 * raw pointers into the data maps and the probe output, so a queued removal has to be flushed
 * before its data is freed.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cstring>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/KestuGPUTexture.h"
#include "Runtime/GI/Enlighten/KestuGPUTextureUpdater.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

namespace
{
// Reads eight bytes in the machine's own byte order; memcpy avoids any alignment demand on the
// hash bytes. The index must be 0 or 1.
uint64_t Word(const Hash128& hash, int index)
{
    uint64_t word;
    std::memcpy(&word, hash.bytes + 8 * index, 8);
    return word;
}

core::string Hex(const Hash128& hash) { return Hash128ToString(hash.bytes); }

// Puts a list into the form that Contains needs and that lets two lists be compared as sets with
// ==.
void SortUnique(std::vector<Hash128>& hashes)
{
    std::sort(hashes.begin(), hashes.end(), Hash128Less());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
}

// The list must already be sorted by Hash128Less, as SortUnique leaves it; on an unsorted list the
// binary search can miss a hash that is there.
bool Contains(const std::vector<Hash128>& sorted, const Hash128& hash) { return std::binary_search(sorted.begin(), sorted.end(), hash, Hash128Less()); }

// Removes every copy of the hash and keeps the order of the rest; a hash that is not in the list
// changes nothing.
void Erase(std::vector<Hash128>& hashes, const Hash128& hash) { hashes.erase(std::remove(hashes.begin(), hashes.end(), hash), hashes.end()); }

Enlighten::SystemId IdOf(const Enlighten::SystemId& id) { return id; }
} // namespace

// Compares the first eight bytes as one number and looks at the last eight only on a tie. On a
// little-endian machine this is not the order of the hex text, so it serves lookup and not
// display.
bool Hash128Less::operator()(const Hash128& a, const Hash128& b) const
{
    uint64_t a0 = Word(a, 0), b0 = Word(b, 0);
    return a0 != b0 ? a0 < b0 : Word(a, 1) < Word(b, 1);
}

EnlightenRuntimeManager::EnlightenRuntimeManager(int32_t processorCount, bool recording) : m_ProcessorCount(processorCount), m_Recording(recording) {}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // Every system and probe set leaves the kit before its data is freed.
    HashList none;
    // Without a kit manager nothing was ever made active, so only the data maps below need
    // emptying.
    if (m_UpdateManager)
    {
        ApplySystems(none, true);
        ApplyProbeSets(none, true);
        FlushAndWait();
    }
    for (auto& entry : m_SystemData)
        ReleaseRadiosityData(entry.second);
    for (auto& entry : m_ProbeSetData)
        ReleaseProbeSetData(entry.second);
    // The kit's systems give their texture references back as they go.
    m_UpdateManager.reset();
    // The manager was given a raw pointer to the thread group, so the group has to outlive it.
    m_ThreadGroup.reset();
    // Frees the sets whatever their reference count; by now the kit manager and its systems are
    // gone.
    for (auto& entry : m_AtlasTextureSets)
        ReleaseAtlasTextures(*entry.second);
    m_AtlasTextureSets.clear();
    // Gives back only the count held here, so a table that someone else also holds lives on.
    if (m_FalloffTable != nullptr)
        m_FalloffTable->Release();
    m_FalloffTable = nullptr;
}

// Builds the table on the first call and returns the same one afterwards. No count is added for
// the caller, so code that keeps the pointer beyond this manager's life needs its own.
LightFalloffTable* EnlightenRuntimeManager::GetLightFalloffTable()
{
    if (m_FalloffTable == nullptr)
    {
        float defaults[kLightFalloffTableSize];
        Enlighten::GetDefaultFalloffTable(defaults);
        float table[kLightFalloffTableSize];
        FillLightFalloffTable(table, defaults);
        m_FalloffTable = KESTU_NEW(LightFalloffTable, kMemGI)(kMemGI, table);
    }
    return m_FalloffTable;
}

// Only stores the values. The output buffer gets its new size in LoadGIData, so this belongs
// before the load; until then ApplyProbeSets refuses a range that reaches past the old buffer.
void EnlightenRuntimeManager::SetLightProbes(int32_t probeCount, std::vector<GIProbeSetRange> ranges)
{
    m_ProbeCount = probeCount;
    m_ProbeRanges = std::move(ranges);
}

void EnlightenRuntimeManager::FlushAndWait()
{
    if (m_UpdateManager)
        m_UpdateManager->FlushAndWait();
}

// Reads the files of each wanted hash that has no entry yet. The core, the RGBX texture and the
// chart map are required: without all three the hash does not enter m_NewSystems and so does not
// become resident. A failed workspace, visibility or cluster albedo file is reported, but the
// system is still used.
void EnlightenRuntimeManager::LoadSystemData(const core::string& folder, const HashList& wanted)
{
    for (const Hash128& hash : wanted)
    {
        if (m_SystemData.count(hash) != 0)
            continue;
        RadiosityData data;
        bool ok = ReadInputWorkspaceFile(data.inputWorkspace, folder, hash, -1, 0);
        // The read stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, the first failed file would stop the later ones from loading.
        ok = ReadVisibilityDataFile(data.visibilityData, folder, hash, -1, 0) && ok;
        bool complete = false;
        if (ReadRadSystemCoreFile(data.radiosityCore, folder, hash, -1, 0))
        {
            bool rest = ReadRGBXTextureFile(data.rgbxTexture, folder, hash, -1, 0);
            rest = rest && ReadChartMapFile(data.chartMap, folder, hash, -1, 0);
            if (!rest)
            {
                ReleaseRadiosityData(data);
                ok = false;
            }
            complete = rest;
        }
        else
            ok = false;
        ok = ReadClusterAlbedoWorkspaceFile(data.clusterAlbedo, folder, hash, -1, 0) && ok;
        // The entry is stored after a failure too, so the check at the top of the loop skips this
        // hash in later loads for as long as the entry exists.
        m_SystemData[hash] = data;
        if (complete)
            m_NewSystems.push_back(hash);
        if (!ok)
            ErrorString(Format("Failed loading Enlighten system data for hash: 0x%s", Hex(hash).c_str()).c_str());
    }
}

// Unlike a system, a probe set is stored only when both its files were read. A failed one leaves
// no entry, so a later load tries again, and ApplyProbeSets is what reports it as not available.
void EnlightenRuntimeManager::LoadProbeSetData(const core::string& folder, const HashList& wanted)
{
    for (const Hash128& hash : wanted)
    {
        if (m_ProbeSetData.count(hash) != 0)
            continue;
        ProbeSetData data;
        if (!ReadRadProbeSetCoreFile(data.core, folder, hash, -1, 0))
            continue;
        if (!ReadProbeSetPositionsFile(data.positions, folder, hash, -1, 0))
        {
            ReleaseProbeSetData(data);
            continue;
        }
        m_ProbeSetData[hash] = data;
        m_NewProbeSets.push_back(hash);
    }
}

// Brings everything in line with the mapping: read the missing data, switch the active sets, then
// free what is no longer wanted. New data is read before old data goes, so systems shared by two
// scenes stay loaded and active.
void EnlightenRuntimeManager::LoadGIData(const core::string& folder, const EnlightenSceneMapping& mapping)
{
    FlushAndWait();
    // A caller may pass the mapping held here, as GetSceneMapping returns it. Replacing it then
    // would destroy the object that the parameter still refers to in the loops below.
    if (m_Mapping.get() != &mapping)
        m_Mapping = std::make_unique<EnlightenSceneMapping>(mapping);
    HashList wantedSystems, wantedProbeSets;
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
        wantedSystems.push_back(system.radiositySystemHash);
    for (const Hash128& hash : mapping.m_Probesets)
        wantedProbeSets.push_back(hash);
    SortUnique(wantedSystems);
    SortUnique(wantedProbeSets);
    LoadSystemData(folder, wantedSystems);
    LoadProbeSetData(folder, wantedProbeSets);

    // Both lists are sorted and free of duplicates, so != compares them as sets, whatever the load
    // order was.
    HashList resident = m_ResidentProbeSets;
    SortUnique(resident);
    // Ten probes need 270 floats; a negative count is treated as none.
    size_t probeFloats = static_cast<size_t>(std::max(m_ProbeCount, 0)) * 27;
    if (probeFloats != m_ProbeOutput.size() || resident != wantedProbeSets)
    {
        FlushAndWait();
        m_ProbeOutput.assign(probeFloats, 0.0f);
    }
    // A fresh manager is filled from the resident lists, which do not yet hold the hashes just
    // read. The two calls below add those.
    if (!m_UpdateManager)
        CreateUpdateManager();
    ApplySystems(wantedSystems, true);
    ApplyProbeSets(wantedProbeSets, true);

    // The new hashes join only after the switch above, and the new lists must end empty or the
    // next load would add them again.
    m_ResidentSystems.insert(m_ResidentSystems.end(), m_NewSystems.begin(), m_NewSystems.end());
    m_ResidentProbeSets.insert(m_ResidentProbeSets.end(), m_NewProbeSets.begin(), m_NewProbeSets.end());
    m_NewSystems.clear();
    m_NewProbeSets.clear();
    SortUnique(m_ResidentSystems);
    SortUnique(m_ResidentProbeSets);
    // Walks a copy because ReleaseSystem erases from m_ResidentSystems. This catches data that is
    // resident but was not active, which the release in ApplySystems does not reach.
    for (const Hash128& hash : HashList(m_ResidentSystems))
        if (!Contains(wantedSystems, hash))
            ReleaseSystem(hash);
    for (const Hash128& hash : HashList(m_ResidentProbeSets))
        if (!Contains(wantedProbeSets, hash))
            ReleaseProbeSet(hash);
    // Normally finds no difference and returns at once; a resident system that could not be added
    // above gets a second try here.
    ApplySystems(m_ResidentSystems, true);
    ApplyProbeSets(m_ResidentProbeSets, true);

    if (m_Settings.enableRealtimeLightmaps)
    {
        RequestAllAlbedoUpdates();
        // Overwrites the remembered signature, so that the environment no longer counts as sent
        // and goes out again for the new scene.
        m_EnvironmentSignature[0] = m_EnvironmentSignature[1] = ~0ull;
    }
    // Comes last because the atlas textures are created while systems are being added.
    HandOutputTexturesToLightmapSettings();
}

// Frees the data and forgets the hash in both lists. The system must have left the kit, with the
// queue flushed, before this is called.
void EnlightenRuntimeManager::ReleaseSystem(const Hash128& hash)
{
    auto found = m_SystemData.find(hash);
    if (found != m_SystemData.end())
    {
        ReleaseRadiosityData(found->second);
        m_SystemData.erase(found);
    }
    Erase(m_ResidentSystems, hash);
    Erase(m_NewSystems, hash);
}

void EnlightenRuntimeManager::ReleaseProbeSet(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    if (found != m_ProbeSetData.end())
    {
        ReleaseProbeSetData(found->second);
        m_ProbeSetData.erase(found);
    }
    Erase(m_ResidentProbeSets, hash);
    Erase(m_NewProbeSets, hash);
}

// Turns the wanted list into the smallest set of kit commands. With A and B active and B and C
// wanted, A is removed, C is added and B keeps running. With release false the data of removed
// systems stays resident, which is how CreateUpdateManager moves systems to a new manager.
void EnlightenRuntimeManager::ApplySystems(const HashList& wantedUnsorted, bool release)
{
    // The caller may pass m_ResidentSystems itself, which ReleaseSystem changes below, so the work
    // is done on a sorted copy.
    HashList wanted = wantedUnsorted;
    SortUnique(wanted);
    std::vector<Active> removed;
    HashList added;
    for (const Active& active : m_ActiveSystems)
        if (!Contains(wanted, active.hash))
            removed.push_back(active);
    for (const Hash128& hash : wanted)
        if (std::none_of(m_ActiveSystems.begin(), m_ActiveSystems.end(), [&](const Active& a) { return a.hash == hash; }))
            added.push_back(hash);
    // Leaves the update counters alone when nothing changed, so repeated calls with the same list
    // cost no kit work.
    if (removed.empty() && added.empty())
        return;
    for (const Active& entry : removed)
    {
        m_UpdateManager->EnqueueRemoveSystem(entry.id);
        m_ActiveSystems.erase(std::find_if(m_ActiveSystems.begin(), m_ActiveSystems.end(), [&](const Active& a) { return a.hash == entry.hash; }));
    }
    for (const Hash128& hash : added)
    {
        auto data = m_SystemData.find(hash);
        // An entry can exist without a core after a failed load, so finding the hash is not
        // enough.
        if (data == m_SystemData.end() || data->second.radiosityCore == nullptr)
        {
            ErrorString(Format("Error adding Enlighten system data: %s. RadiosityData is missing.", Hex(hash).c_str()).c_str());
            continue;
        }
        RadiosityData& record = data->second;
        Enlighten::SystemId id = IdOf(record.radiosityCore->id);
        Enlighten::CpuSystem* system = m_UpdateManager->CreateSystem(id, record.inputWorkspace, record.visibilityData);
        if (system == nullptr)
        {
            ErrorString(Format("Error adding Enlighten system %s: Failed to allocate system.", Hex(hash).c_str()).c_str());
            continue;
        }
        if (record.clusterAlbedo != nullptr)
        {
            // Seeds the albedo from the file, three floats per cluster in cluster order, so four
            // clusters give twelve floats. The values stand until the first rendered albedo
            // replaces them.
            std::vector<float>& albedo = system->ClusterAlbedo();
            for (const Enlighten::ClusterSample& sample : record.clusterAlbedo->clusters)
                albedo.insert(albedo.end(), sample.albedo, sample.albedo + 3);
        }
        // The textures are attached before the system is queued, because after that the kit's own
        // threads may be using it.
        CreateOutputTextures(hash, *system, record);
        m_UpdateManager->EnqueueAddSystem(system);
        m_UpdateManager->EnqueueSetSystemEnvironment(id, 0);
        m_ActiveSystems.push_back({hash, id});
        // Queued for Update, which renders the albedo from the renderers and issues it to the kit.
        m_AlbedoRenderQueue.push_back(hash);
    }
    m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
    if (release)
        for (const Active& entry : removed)
        {
            // The removal is only queued at this point, and the kit may read the data until it has
            // run; freeing it without the wait would pull memory from under a solve.
            FlushAndWait();
            ReleaseSystem(entry.hash);
        }
}

// Works like ApplySystems, but a set also needs a range in the scene's light probes, which fixes
// where its results land in m_ProbeOutput. A set without a range is skipped without a message.
void EnlightenRuntimeManager::ApplyProbeSets(const HashList& wantedUnsorted, bool release)
{
    HashList wanted = wantedUnsorted;
    SortUnique(wanted);
    std::vector<Active> removed;
    HashList added;
    for (const Active& active : m_ActiveProbeSets)
        if (!Contains(wanted, active.hash))
            removed.push_back(active);
    for (const Hash128& hash : wanted)
        if (std::none_of(m_ActiveProbeSets.begin(), m_ActiveProbeSets.end(), [&](const Active& a) { return a.hash == hash; }))
            added.push_back(hash);
    if (removed.empty() && added.empty())
        return;
    for (const Active& entry : removed)
    {
        m_UpdateManager->EnqueueRemoveProbeSet(entry.id);
        m_ActiveProbeSets.erase(std::find_if(m_ActiveProbeSets.begin(), m_ActiveProbeSets.end(), [&](const Active& a) { return a.hash == entry.hash; }));
    }
    // Stays false when every added set was skipped, and the update counters are then left as they
    // are.
    bool changed = !removed.empty();
    for (const Hash128& hash : added)
    {
        auto data = m_ProbeSetData.find(hash);
        if (data == m_ProbeSetData.end() || data->second.core == nullptr)
        {
            ErrorString(Format("Error adding Enlighten probeset %s: Data not available.", Hex(hash).c_str()).c_str());
            continue;
        }
        auto range = std::find_if(m_ProbeRanges.begin(), m_ProbeRanges.end(), [&](const GIProbeSetRange& r) { return r.hash == hash; });
        if (range == m_ProbeRanges.end())
            continue;
        const Enlighten::RadProbeSetCore& core = *data->second.core;
        size_t first = static_cast<size_t>(std::max(range->firstProbe, 0));
        // With a first probe of 10 and 5 probes in the set, the buffer must hold at least 15 * 27
        // = 405 floats, or the kit would write past its end.
        if ((first + core.probeCount) * 27 > m_ProbeOutput.size())
        {
            ErrorString(Format("Error adding Enlighten probe set: Failed to allocate probe set %s.", Hex(hash).c_str()).c_str());
            continue;
        }
        auto* probes = new Enlighten::ProbeSet();
        probes->id = core.id;
        // Points into the data held in m_ProbeSetData, which is why the release below waits for
        // the kit first.
        probes->core = &core;
        if (data->second.positions != nullptr)
            for (const ProbePosition& position : data->second.positions->positions)
                probes->positions.insert(probes->positions.end(), position.value, position.value + 4);
        // The kit writes straight into the shared buffer: a first probe of 10 starts at float 270,
        // and 5 probes take 540 bytes, 27 floats of 4 bytes each.
        probes->output = m_ProbeOutput.data() + first * 27;
        probes->outputBytes = static_cast<size_t>(core.probeCount) * 108;
        m_UpdateManager->EnqueueAddProbeSet(probes);
        m_UpdateManager->EnqueueSetSystemEnvironment(core.id, 0);
        m_ActiveProbeSets.push_back({hash, core.id});
        changed = true;
    }
    if (changed)
        m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
    if (release)
        for (const Active& entry : removed)
        {
            FlushAndWait();
            ReleaseProbeSet(entry.hash);
        }
}

// True without a kit manager, since there is nothing to wait for. While the kit is busy the
// systems are not inspected, so the answer is true only if none is active. Probe sets play no part
// in it.
bool EnlightenRuntimeManager::AreOutputsReady()
{
    if (!m_UpdateManager)
        return true;
    if (m_UpdateManager->IsBusy())
        return m_ActiveSystems.empty();
    for (const Active& active : m_ActiveSystems)
    {
        // The acquire load keeps later reads of the outputs from moving ahead of the flag.
        Enlighten::CpuSystem* system = m_UpdateManager->FindSystem(active.id);
        if (system == nullptr || !system->outputWritten.load(std::memory_order_acquire))
            return false;
    }
    return true;
}

// The leading :: is needed, because the member's name hides the free function that does the
// calculation.
int32_t EnlightenRuntimeManager::GetWorkerThreadCount() const { return ::GetWorkerThreadCount(m_ProcessorCount, m_Settings.budgetPercent); }

// Covers the values fixed when a manager is built. The thread count is compared, not the budget,
// so a new budget that gives the same count does not force a rebuild. Scales and thresholds go
// through UpdateWorkerProperties instead.
bool EnlightenRuntimeManager::NeedsNewUpdateManager() const
{
    return m_WorkerThreadCount != GetWorkerThreadCount() || m_OutputFormatInForce != m_Settings.outputFormat ||
           m_LightmapsModeInForce != m_Settings.lightmapsMode;
}

// Builds the kit manager from the current settings. An existing one is emptied first while its
// data stays resident, so the systems return at the end with new output textures and no file
// reads.
void EnlightenRuntimeManager::CreateUpdateManager()
{
    if (m_UpdateManager)
    {
        // Out of the old manager without releasing the data.
        HashList none;
        ApplySystems(none, false);
        ApplyProbeSets(none, false);
        // Runs the queued removals before the command thread stops; once it has stopped, nothing
        // would carry them out.
        m_UpdateManager->FlushAndWait();
        m_UpdateManager->StopCommandThread();
        m_UpdateManager.reset();
    }
    // The new manager has received neither lights nor environment, so the record of what was sent
    // is dropped with the old one.
    m_LightSet.Clear();
    m_EnvironmentSignature[0] = m_EnvironmentSignature[1] = 0;
    m_OutputFormatInForce = m_Settings.outputFormat;
    m_LightmapsModeInForce = m_Settings.lightmapsMode;
    m_WorkerThreadCount = GetWorkerThreadCount();
    // The old manager is gone by now, so nothing still points at the group being replaced.
    m_ThreadGroup = std::make_unique<HLRTThreadGroup>(m_WorkerThreadCount);
    Enlighten::UpdateManagerProperties properties;
    // CreateOutputTextures makes the same test against 22 for its texture format; the two have to
    // agree, or the kit's output would not match the textures.
    properties.irradianceFormat = m_OutputFormatInForce == 22 ? 5 : 6;
    properties.value1 = 1;
    properties.directional = m_LightmapsModeInForce == 1 ? 1 : 0;
    properties.value4 = 4;
    properties.threadGroup = m_ThreadGroup.get();
    properties.allOnes = -1;
    m_UpdateManager = std::make_unique<HLRTManager>(properties, m_Recording);
    // Forced, because m_WorkerProperties may still equal the settings from the old manager while
    // the new one has received nothing.
    UpdateWorkerProperties(true);
    ApplySystems(m_ResidentSystems, false);
    ApplyProbeSets(m_ResidentProbeSets, false);
}

// Sends the properties only when one differs from what was last sent. The test is for exact
// equality, so any change of a setting counts, however small.
void EnlightenRuntimeManager::UpdateWorkerProperties(bool force)
{
    if (!m_UpdateManager)
        return;
    if (!force && m_WorkerProperties.mode == 2 && m_WorkerProperties.bounceScale == m_Settings.bounceScale &&
        m_WorkerProperties.indirectOutputScale == m_Settings.indirectOutputScale &&
        m_WorkerProperties.temporalCoherenceThreshold == m_Settings.temporalCoherenceThreshold)
        return;
    m_WorkerProperties.mode = 2;
    m_WorkerProperties.fifth = 0.2f;
    m_WorkerProperties.bounceScale = m_Settings.bounceScale;
    m_WorkerProperties.indirectOutputScale = m_Settings.indirectOutputScale;
    m_WorkerProperties.temporalCoherenceThreshold = m_Settings.temporalCoherenceThreshold;
    m_UpdateManager->EnqueueWorkerProperties(m_WorkerProperties);
    m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

Enlighten::SystemId ToKitId(const Hash128& hash)
{
    Enlighten::SystemId id;
    std::memcpy(id.bytes, hash.bytes, 16);
    return id;
}

// Runs one frame in a fixed order: inputs go to the kit, finished outputs are collected, then the
// next step starts. While the kit is busy it returns early and the queues keep their entries for a
// later frame.
void EnlightenRuntimeManager::Update()
{
    if (!m_Settings.enableRealtimeLightmaps || !m_UpdateManager)
        return;
    // Stands before the busy test because CreateUpdateManager does its own waiting.
    if (NeedsNewUpdateManager())
        CreateUpdateManager();
    if (m_UpdateManager->IsBusy())
        return;
    // A hash whose render fails is dropped with the rest of the queue and must be requested again.
    // RenderSystemAlbedo must not add to this queue, as growth would invalidate the loop.
    for (const Hash128& hash : m_AlbedoRenderQueue)
        if (RenderSystemAlbedo(hash, m_Settings.enableRealtimeLightmaps))
            m_AlbedoIssueQueue.push_back(hash);
    m_AlbedoRenderQueue.clear();
    UpdateEnvironment();
    UpdateLights();
    UpdateWorkerProperties(false);
    if (!m_AlbedoIssueQueue.empty())
    {
        for (const Hash128& hash : m_AlbedoIssueQueue)
            if (!IssueAlbedoUpdate(hash))
                ErrorString("Failed to issue albedo update.");
        // Counts batches, not systems: three systems issued in one frame raise it by one, even if
        // one of them failed.
        ++m_AlbedoUpdateCounter;
        m_AlbedoIssueQueue.clear();
    }
    // The textures the last solve wrote go up before the next solve starts
    // writing them again (the kit is idle here).
    bool probesChanged = false;
    if (m_OutputUpload)
    {
        if (UploadOutputTextures())
            ++m_OutputUpdateCounter;
        probesChanged = ReadProbeSetUpdateCounts();
    }
    m_UpdateManager->Update();
    ++m_UpdateStepCount;
    ReleaseUnusedAtlasTextureSets();
    // The callbacks come last, so the code they run finds this frame's work done.
    if (probesChanged)
        LightProbes::InvokeChangedCallbacks();
}

// A set seen for the first time counts as changed even at zero. The test is for difference rather
// than growth, so a counter that has gone back is noticed too.
bool EnlightenRuntimeManager::ReadProbeSetUpdateCounts()
{
    bool changed = false;
    for (const Active& active : m_ActiveProbeSets)
    {
        Enlighten::ProbeSet* probes = m_UpdateManager->FindProbeSet(active.id);
        if (probes == nullptr)
            continue;
        const int32_t count = probes->updateCounter.load();
        auto [entry, inserted] = m_ProbeSetUpdateCounts.emplace(active.hash, 0);
        if (inserted || entry->second != count)
            changed = true;
        entry->second = count;
    }
    return changed;
}


// The extension is looked for in the name alone, so dots in folder names do no harm, and only the
// last one is cut: "Levels/a.b.level" gives "Levels/GI/a.b". A path without a folder, such as
// "Cave.level", gives "GI/Cave".
core::string GetSceneGIFolder(const core::string& scenePath)
{
    size_t slash = scenePath.rfind('/');
    core::string parent = slash == core::string::npos ? core::string() : scenePath.substr(0, slash);
    core::string name = slash == core::string::npos ? scenePath : scenePath.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != core::string::npos)
        name = name.substr(0, dot);
    return parent.empty() ? "GI/" + name : parent + "/GI/" + name;
}

// Only queues the renderer's system; the rendering happens in Update. False means that there are
// no lightmap settings or that the mapping does not know the renderer.
bool EnlightenRuntimeManager::RequestRendererAlbedoUpdate(int32_t rendererInstanceID)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return false;
    const EnlightenRendererInformation* renderer = settings->GetEnlightenSceneMapping().GetRendererInformation(InstanceID(rendererInstanceID));
    if (renderer == nullptr)
        return false;
    Hash128 input = settings->GetEnlightenSceneMapping().GetInputSystemHash(InstanceID(rendererInstanceID));
    m_AlbedoRenderQueue.push_back(input);
    return true;
}

void EnlightenRuntimeManager::LoadSceneGIData(RuntimeScene* scene)
{
    if (scene != nullptr)
        LoadGIData(GetSceneGIFolder(scene->GetPath()));
}

// Copies the scene's settings first, because a manager created during the load reads them. One
// that already exists is not rebuilt here; the next Update sees the difference and does it. The
// budget and the output format are left untouched.
void EnlightenRuntimeManager::LoadGIData(const core::string& folder)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    EnlightenSceneMapping empty;
    if (settings != nullptr)
    {
        const GISettings& gi = settings->GetGISettings();
        m_Settings.lightmapsMode = settings->GetLightmapsMode();
        m_Settings.bounceScale = gi.m_BounceScale;
        m_Settings.indirectOutputScale = gi.m_IndirectOutputScale;
        m_Settings.temporalCoherenceThreshold = gi.m_TemporalCoherenceThreshold;
        m_Settings.enableRealtimeLightmaps = gi.m_EnableRealtimeLightmaps;
        m_Settings.enableBakedLightmaps = gi.m_EnableBakedLightmaps;
        m_Settings.environmentLightingMode = gi.m_EnvironmentLightingMode;
    }
    // Without lightmap settings the empty mapping makes nothing wanted, which unloads the active
    // systems and probe sets.
    LoadGIData(folder, settings != nullptr ? settings->GetEnlightenSceneMapping() : empty);
}

void EnlightenRuntimeManager::RequestAllAlbedoUpdates()
{
    for (const Active& active : m_ActiveSystems)
        m_AlbedoRenderQueue.push_back(active.hash);
}

// Gives a system its two output textures, each writing into a block of a shared atlas. An output
// without a block stays null, and without a mapping neither is set.
void EnlightenRuntimeManager::CreateOutputTextures(const Hash128& radiositySystem, Enlighten::CpuSystem& system, const RadiosityData& record)
{
    if (!m_Mapping)
        return;
    // The cast is not checked at run time, so the kit manager must create its systems as
    // AtlasedSystem.
    AtlasedSystem& atlased = static_cast<AtlasedSystem&>(system);
    Enlighten::IGpuTexture* textures[2] = {};
    const bool linear = GetActiveColorSpace() == 1;
    for (int32_t output = 0; output < 2; ++output)
    {
        const OutputBlock block = AcquireOutputTexture(m_AtlasTextureSets, *m_Mapping, radiositySystem, atlased, output, output == 1 ? record.rgbxTexture : nullptr);
        if (block.address == nullptr)
            continue;
        const int32_t format = output == 0 && m_OutputFormatInForce == 22 ? Enlighten::kOutputTextureRGB9E5 : Enlighten::kOutputTextureRGBA8;
        // Limits the writes to the room left in the atlas: an output 64 wide in a block with room
        // for 40 is written 40 wide.
        const int32_t width = std::min(record.radiosityCore->outputWidth, block.roomX), height = std::min(record.radiosityCore->outputHeight, block.roomY);
        textures[output] = new KestuGPUTexture(new KestuGPUTextureUpdater(format, block.rowPitch, width, height, block.address, linear, output));
    }
    system.SetOutputTextures(textures[0], textures[1]);
}

bool EnlightenRuntimeManager::UploadOutputTextures()
{
    bool uploaded = false;
    for (auto& entry : m_AtlasTextureSets)
        for (int32_t i = 0; i < 3; ++i)
        {
            // The mark is cleared before the upload, so one the kit sets meanwhile survives and
            // leads to another upload next time.
            if (entry.second->dirty[i].exchange(0, std::memory_order_acquire) == 0)
                continue;
            if (Texture2D* texture = entry.second->GetTexture(i))
            {
                texture->UploadToGfxDevice();
                uploaded = true;
            }
        }
    return uploaded;
}

void EnlightenRuntimeManager::ReleaseUnusedAtlasTextureSets()
{
    for (auto it = m_AtlasTextureSets.begin(); it != m_AtlasTextureSets.end();)
    {
        if (it->second->referenceCount.load() == 0)
        {
            ReleaseAtlasTextures(*it->second);
            // Erasing returns the next entry, so the iterator advances only in the other branch.
            it = m_AtlasTextureSets.erase(it);
        }
        else
            ++it;
    }
}

// Passes on one triple per atlas in the mapping's order, so positions in the list match atlas
// indices. A missing texture becomes black instead of being left out, which would shift the later
// entries.
void EnlightenRuntimeManager::HandOutputTexturesToLightmapSettings()
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr || !m_Mapping)
        return;
    std::vector<LightmapTextureIDs> ids;
    for (const EnlightenSystemAtlasInformation& atlas : m_Mapping->m_SystemAtlases)
    {
        auto found = m_AtlasTextureSets.find(atlas.atlasHash);
        const AtlasTextureSet* set = found != m_AtlasTextureSets.end() ? found->second.get() : nullptr;
        TextureID triple[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            Texture2D* texture = set != nullptr ? set->GetTexture(i) : nullptr;
            triple[i] = texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
        }
        if (set == nullptr || set->GetTexture(0) == nullptr)
        {
            // The warning names the atlas's first system; a negative index is taken as 0, and one
            // past the end gives no warning.
            const size_t first = static_cast<size_t>(std::max(atlas.firstSystemId, 0));
            if (first < m_Mapping->m_Systems.size())
            {
                const EnlightenSystemInformation& system = m_Mapping->m_Systems[first];
                LogMessageWithLocation(Format("GI output for inputsystem: %s (%s) is missing.", Hex(system.inputSystemHash).c_str(),
                                              Hex(system.radiositySystemHash).c_str()),
                                       0, "", __LINE__, kLogModeWarning);
            }
        }
        LightmapTextureIDs entry;
        entry.lightmap = triple[0];
        entry.directional = triple[1];
        entry.third = triple[2];
        ids.push_back(entry);
    }
    settings->SetRealtimeLightmapTextureIDs(ids.data(), ids.size());
}
