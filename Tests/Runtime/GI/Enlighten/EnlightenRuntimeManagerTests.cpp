/*
 * Drives the Enlighten runtime manager with small GI folders written to disk, then checks its
 * counts, the captured engine log and the update manager's own log of received calls. The fixture
 * builds the folder and a matching scene mapping; a test alters one of them, or the settings, and
 * loads or updates again. The module tests instead register the module, inspect the process-wide
 * hooks it fills, and unregister it at the end. Since those hooks and the light probe callbacks
 * are global, each test that sets them also takes them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlatformLayer/Enlighten/UpdateManager.h"
#include "Runtime/Camera/Probes/ReflectionProbeRenderHooks.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/GI/Enlighten/EnlightenModule.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightProbes.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/GIData/GIDataWriter.h"

namespace
{
// Fills the 16 bytes with consecutive values: 0x10 gives 0x10 to 0x1F. The fixture's starts 0x10,
// 0x40 and 0x70 therefore give hashes that share no byte value.
Hash128 MappedHash(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(first + i);
    return hash;
}

// Spells a hash through the kit's own IdToHex, so that expected log lines match the form used in
// messages. The 16 bytes are copied unchanged.
std::string Hex(const Hash128& hash)
{
    Enlighten::SystemId id;
    std::memcpy(id.bytes, hash.bytes, 16);
    return Enlighten::IdToHex(id);
}

// A GI folder from the writer: two systems sharing one atlas, one probe set.
class GIRuntime : public FileSystemFixture
{
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        folder = PathOf("Levels/GI/Cave");
        CreateDirectoryIfMissing(folder.c_str(), true);
        float origin[] = {0, 0, 0}, u[] = {1, 0, 0}, v[] = {0, 0, 1}, n[] = {0, 1, 0};
        // A fatal assertion in SetUp keeps the test body from running, so no test works on a
        // half-written folder.
        for (const Hash128& hash : {systemA, systemB})
            ASSERT_TRUE(GIDataWriter::WriteSystem(folder, GIDataWriter::MakePlaneSystem(hash, 4, 4, origin, u, v, n, 2, 2, 0.5f, 0.5f)));
        // Twelve floats make three probes of four values each, in line with the count of 3 that
        // tests pass to SetLightProbes.
        ASSERT_TRUE(GIDataWriter::WriteProbeSet(folder, probes, {0, 1, 0, 0, 1, 1, 0, 0, 2, 1, 0, 0}));
        for (const Hash128& hash : {systemA, systemB})
        {
            EnlightenSystemInformation system;
            // Index 0 refers to the single atlas pushed below; both systems use it.
            system.atlasIndex = 0;
            system.inputSystemHash = hash;
            system.radiositySystemHash = hash;
            mapping.m_Systems.push_back(system);
        }
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        mapping.m_SystemAtlases.push_back(atlas);
        mapping.m_Probesets.push_back(probes);
    }
    // Taking the log also empties it: a later call returns just the lines recorded since. Tests
    // call it without using the result to discard what a load has logged.
    std::vector<std::string> KitLog() { return runtime.GetUpdateManager()->TakeLog(); }
    // Counts lines that start with the prefix; rfind with position 0 tries no later place. "Add"
    // thus matches both "AddSystem" and "AddProbeSet", while "AddSystem " with its space matches
    // the first alone.
    static size_t Count(const std::vector<std::string>& log, const std::string& prefix)
    {
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    Hash128 systemA = MappedHash(0x10), systemB = MappedHash(0x40), probes = MappedHash(0x70);
    std::string folder;
    EnlightenSceneMapping mapping;
    // Declared before the runtime, so capture starts before the runtime is constructed and ends
    // after it is destroyed.
    CapturedLog log;
    EnlightenRuntimeManager runtime{4, true};
};

TEST_F(GIRuntime, LoadsAndASecondLoadChangesNothing)
{
    // Set before the load, because probe sets are skipped while there are no light probes.
    runtime.SetLightProbes(3, {{probes, 0}});
    runtime.LoadGIData(folder.c_str(), mapping);
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
    EXPECT_EQ(runtime.GetActiveSystemCount(), 2u);
    EXPECT_EQ(runtime.GetActiveProbeSetCount(), 1u);
    // Each probe takes 27 values in the output, so three probes need 81.
    EXPECT_EQ(runtime.GetProbeOutput().size(), 3u * 27);
    std::vector<std::string> first = KitLog();
    EXPECT_EQ(Count(first, "AddSystem "), 2u);
    EXPECT_EQ(Count(first, "AddProbeSet "), 1u);
    EXPECT_EQ(Count(first, "WorkerProperties 2 1 1 1"), 1u);

    // Same folder and same mapping: what is already active is neither added again nor removed and
    // re-added.
    runtime.LoadGIData(folder.c_str(), mapping);
    std::vector<std::string> second = KitLog();
    EXPECT_EQ(Count(second, "Add"), 0u);
    EXPECT_EQ(Count(second, "Remove"), 0u);
}

TEST_F(GIRuntime, AMissingCoreIsReportedAtLoadAndWhenApplied)
{
    // Removes one file of system B and leaves its other files and all of system A in place.
    ASSERT_TRUE(GetFileSystem().Delete((folder + "/" + MakeGIFileName(systemB, "rsc.neo").c_str()).c_str(), false));
    runtime.LoadGIData(folder.c_str(), mapping);
    // One missing file is reported at three levels, once each: the file that would not open, the
    // system that failed to load, and the system that could not be added. System A must still
    // become active.
    EXPECT_EQ(log.CountContaining("Failed opening GI file: '" + std::string(MakeGIFileName(systemB, "rsc.neo").c_str()) + "'."), 1u);
    EXPECT_EQ(log.CountContaining("Failed loading Enlighten system data for hash: 0x" + Hex(systemB)), 1u);
    EXPECT_EQ(log.CountContaining("Error adding Enlighten system data: " + Hex(systemB) + ". RadiosityData is missing."), 1u);
    EXPECT_EQ(runtime.GetActiveSystemCount(), 1u);
    std::vector<std::string> kit = KitLog();
    EXPECT_EQ(Count(kit, "AddSystem " + Hex(systemA)), 1u);
    EXPECT_EQ(Count(kit, "AddSystem " + Hex(systemB)), 0u);
}

TEST_F(GIRuntime, AnEmptyPathAfterASceneLeftRemovesItsSystemsAndReadsNothing)
{
    runtime.LoadGIData(folder.c_str(), mapping);
    // Discards the lines of the first load, so that the counts below cover the second load alone.
    KitLog();
    // The scene with system B left the mapping; nothing is on disk any more.
    mapping.m_Systems.erase(mapping.m_Systems.begin() + 1);
    ASSERT_TRUE(GetFileSystem().Delete(PathOf("Levels").c_str(), true));
    // System A is still mapped, so it stays active and resident from memory although its files are
    // gone. An attempt to read them would show up in the log.
    runtime.LoadGIData("", mapping);
    EXPECT_TRUE(log.Entries().empty());
    std::vector<std::string> kit = KitLog();
    EXPECT_EQ(Count(kit, "RemoveSystem " + Hex(systemB)), 1u);
    EXPECT_EQ(Count(kit, "Add"), 0u);
    EXPECT_EQ(runtime.GetActiveSystemCount(), 1u);
    EXPECT_EQ(runtime.GetResidentSystemCount(), 1u);
}

TEST_F(GIRuntime, WithoutLightProbesTheProbeOutputIsEmptyAndProbeSetsAreSkipped)
{
    // The mapping and the folder both hold a probe set, but SetLightProbes was never called.
    // Skipping the set is normal and logs nothing.
    runtime.LoadGIData(folder.c_str(), mapping);
    EXPECT_TRUE(runtime.GetProbeOutput().empty());
    EXPECT_EQ(runtime.GetActiveProbeSetCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(GIRuntimeEmpty, OutputsAreReadyWithNoSystemsAndAnEmptyKitSteps)
{
    EnlightenRuntimeManager runtime(2);
    EXPECT_TRUE(runtime.AreOutputsReady());
    EnlightenSceneMapping empty;
    CapturedLog log;
    runtime.LoadGIData("", empty);
    // A load with an empty mapping still creates the update manager, which the next lines depend
    // on.
    ASSERT_NE(runtime.GetUpdateManager(), nullptr);
    runtime.Update();
    // Waits for the stepped work to finish before readiness is asked again.
    runtime.GetUpdateManager()->FlushAndWait();
    EXPECT_TRUE(runtime.AreOutputsReady());
}

TEST_F(GIRuntime, ChangingTheLightmapsModeRecreatesTheKitAndReaddsTheSystems)
{
    runtime.LoadGIData(folder.c_str(), mapping);
    // A light placed in the set does not call for a new kit, but it serves as a marker: the set
    // must be empty once the kit has been replaced.
    runtime.LightSet().Add({MappedHash(1), 7});
    EXPECT_FALSE(runtime.NeedsNewUpdateManager());
    GIRuntimeSettings settings;
    settings.enableRealtimeLightmaps = true;
    settings.lightmapsMode = 1;
    // SetSettings just makes the need visible; the replacement happens in Update.
    runtime.SetSettings(settings);
    EXPECT_TRUE(runtime.NeedsNewUpdateManager());
    runtime.Update();
    // A new kit (its creation properties and its fresh log show it; the address may be reused).
    EXPECT_EQ(runtime.GetUpdateManager()->GetProperties().directional, 1);
    EXPECT_TRUE(runtime.LightSet().Empty());
    // The load's own lines were never taken, yet two additions are counted and not four, because
    // the earlier log went away with the old kit.
    std::vector<std::string> kit = KitLog();
    EXPECT_EQ(Count(kit, "AddSystem "), 2u);
    EXPECT_EQ(runtime.GetActiveSystemCount(), 2u);
    // The budget too: 4 processors at 75 give 3 workers, a new kit.
    settings.budgetPercent = 75;
    runtime.SetSettings(settings);
    // 75 percent of 4 processors is 3.
    EXPECT_EQ(runtime.GetWorkerThreadCount(), 3);
    EXPECT_TRUE(runtime.NeedsNewUpdateManager());
}

TEST_F(GIRuntime, ForcedWorkerPropertiesAreSentUnforcedUnchangedOnesAreNot)
{
    runtime.LoadGIData(folder.c_str(), mapping);
    KitLog();
    // Nothing has changed since the load sent the properties, so the unforced call stays silent.
    runtime.UpdateWorkerProperties(false);
    EXPECT_EQ(Count(KitLog(), "WorkerProperties"), 0u);
    runtime.UpdateWorkerProperties(true);
    EXPECT_EQ(Count(KitLog(), "WorkerProperties 2 1 1 1"), 1u);
    GIRuntimeSettings settings;
    // Only the third number of the sent properties follows this setting, going from 1 to 2. The
    // change also makes the manager send a reset of all update counters.
    settings.bounceScale = 2;
    runtime.SetSettings(settings);
    runtime.UpdateWorkerProperties(false);
    std::vector<std::string> kit = KitLog();
    EXPECT_EQ(Count(kit, "WorkerProperties 2 1 2 1"), 1u);
    EXPECT_EQ(Count(kit, "SetAllUpdateCounters -1"), 1u);
}
} // namespace

namespace
{
TEST(GIModule, RegistrationPublishesTheManagerAndFillsTheGISlot)
{
    RegisterEnlightenModule();
    ASSERT_NE(GetEnlightenRuntimeManager(), nullptr);
    // The cast matters if the interface is not at the start of the object: both sides must be
    // compared as IEnlighten pointers.
    EXPECT_EQ(GetIEnlighten(), static_cast<IEnlighten*>(GetEnlightenRuntimeManager()));
    ASSERT_NE(GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate], nullptr);
    // The output format follows the device's capabilities.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5] = false;
    // Changing the capability table tells nobody; the callback makes the manager choose its format
    // again. Without RGB9E5 it picks 4, and with it 22.
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    EXPECT_EQ(GetEnlightenRuntimeManager()->GetSettings().outputFormat, 4);
    GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5] = true;
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    EXPECT_EQ(GetEnlightenRuntimeManager()->GetSettings().outputFormat, 22);
    // Without lightmap settings: an empty kit, made on the first load, steps each frame.
    CapturedLog log;
    GetIEnlighten()->LoadGIData("");
    // Calls the player loop slot directly, which stands for one frame without running a loop.
    GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate]();
    EXPECT_TRUE(GetEnlightenRuntimeManager()->AreOutputsReady());
    // Realtime reflection probes ask it whether the outputs are ready.
    ASSERT_NE(GetReflectionProbeRenderHooks().giOutputsReady, nullptr);
    EXPECT_TRUE(GetReflectionProbeRenderHooks().giOutputsReady());
    UnregisterEnlightenModule();
    // Unregistering must clear each hook, or the engine would go on calling into a manager that
    // has been taken down.
    EXPECT_EQ(GetReflectionProbeRenderHooks().giOutputsReady, nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate], nullptr);
}

TEST(GIModule, SceneGIFolder)
{
    // "GI" goes in before the last path component and the extension is dropped. An archive prefix
    // stays in front, as the last case shows.
    EXPECT_EQ(std::string(GetSceneGIFolder("Levels/Cave").c_str()), "Levels/GI/Cave");
    EXPECT_EQ(std::string(GetSceneGIFolder("Levels/Cave.level").c_str()), "Levels/GI/Cave");
    EXPECT_EQ(std::string(GetSceneGIFolder("archive:/bundle/Levels/Cave.kestu").c_str()), "archive:/bundle/Levels/GI/Cave");
}
} // namespace

namespace
{
TEST(GIModule, TheDefaultFalloffTableIsMadeOnFirstRequestAndReleasedReferencesPassThroughIt)
{
    RegisterEnlightenModule();
    {
        const float values[kLightFalloffTableSize] = {};
        LightFalloffTable* own = KESTU_NEW(LightFalloffTable, kMemGI)(kMemGI, values);
        LightFalloffTableRef reference;
        reference.Set(own);
        // The reference now holds the table as well, so the creator can let go at once; Reset then
        // gives up the last hold and leaves no table data behind.
        own->Release();
        reference.Reset();
        EXPECT_EQ(reference.GetTableData(), nullptr);
    }
    LightFalloffTable* table = GetIEnlighten()->GetLightFalloffTable();
    ASSERT_NE(table, nullptr);
    // A second request returns the same table instead of building another.
    EXPECT_EQ(GetIEnlighten()->GetLightFalloffTable(), table);
    float defaults[kLightFalloffTableSize], expected[kLightFalloffTableSize];
    Enlighten::GetDefaultFalloffTable(defaults);
    // The expected values take the same route from the kit's defaults, so exact float comparison
    // is sound.
    FillLightFalloffTable(expected, defaults);
    for (int i = 0; i < kLightFalloffTableSize; ++i)
        EXPECT_EQ(table->GetData()[i], expected[i]) << i;
    EXPECT_EQ(table->GetData()[0], 0.0f);
    EXPECT_EQ(table->GetData()[15], 1.0f);
    // Only the runtime holds it.
    EXPECT_EQ(table->GetRefCount(), 1);
    UnregisterEnlightenModule();
}
} // namespace

namespace
{
// Kept at file scope because the listener is a plain function without a context argument.
int s_ProbeCallbacks = 0;
void CountProbeCallback() { ++s_ProbeCallbacks; }

TEST_F(GIRuntime, EachSolvedProbeSetOutputTellsTheLightProbeListeners)
{
    runtime.SetLightProbes(3, {{probes, 0}});
    GIRuntimeSettings settings;
    settings.enableRealtimeLightmaps = true;
    runtime.SetSettings(settings);
    runtime.LoadGIData(folder.c_str(), mapping);
    ASSERT_EQ(runtime.GetActiveProbeSetCount(), 1u);
    // Reset after the load and just before registering, so the count covers the updates below and
    // nothing earlier.
    s_ProbeCallbacks = 0;
    LightProbes::AddChangedCallback(&CountProbeCallback);
    runtime.Update(); // the count read for the first time
    runtime.Update(); // raised by the first solve
    EXPECT_EQ(s_ProbeCallbacks, 2);
    // While the kit reports itself busy no new probe output appears, so a third update must leave
    // the count at 2.
    runtime.GetUpdateManager()->SetRecordedBusy(true);
    runtime.Update();
    EXPECT_EQ(s_ProbeCallbacks, 2);
    // The listener list is static and outlives this test, so the function has to be removed again.
    LightProbes::RemoveChangedCallback(&CountProbeCallback);
}
} // namespace
