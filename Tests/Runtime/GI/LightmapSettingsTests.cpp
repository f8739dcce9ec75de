/*
 * Checks how the active lightmap settings take in the lightmaps, light probes and GI systems of
 * further scenes, and how they give them up when a scene is unloaded. Renderers hold plain indices
 * into the active lists, so a merge or an unload must move those indices together with the
 * per-scene ranges. A fixture puts one settings object in the manager slot; helpers then imitate a
 * single load and additive loads, and the tests compare lists, ranges, renderer indices and log
 * entries. Further tests cover the reference-counted snapshot that jobs read, the hand-over to a
 * new active scene and the decode values. The last test goes through the real scene manager.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GI/LightProbeData.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
constexpr int32_t kSceneA = 101;
constexpr int32_t kSceneB = 102;
constexpr int32_t kSceneC = 103;
// The message is compared character by character, so the space at its end counts. The first number
// is how many lightmaps were to be appended, the second the limit.
const char kLimitError[] = "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ";

// The built-in textures exist once per process; the device they were made
// on outlives every test and is taken away before the process ends.
RecordingGfxDevice* s_Device = nullptr;

// Settings objects, renderers and textures made per test, with the active
// settings in slot 26.
class LightmapSettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The test framework runs this again when the tests are repeated in one process, and the
        // textures must not be made twice.
        if (s_Device != nullptr)
            return;
        // The capabilities, the shader parameter tables and the device are all set up before the
        // built-in textures are created. Marking each format as supported gives a fixed start,
        // from which the decode test switches off a single one.
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        for (bool& supported : GetGraphicsCaps().supportsTextureFormat)
            supported = true;
        InitBuiltinShaderParamTables();
        s_Device = new RecordingGfxDevice();
        SetGfxDevice(s_Device);
        CapturedLog quiet;
        CreateBuiltinTextures();
        std::atexit([] { SetGfxDevice(nullptr); });
    }

    LightmapSettingsTest()
    {
        log.SetSuppressConsole(true);
        active = MakeSettings();
        SetGameManager(kManagerSlotLightmapSettings, active);
    }
    ~LightmapSettingsTest() override
    {
        // The slots are emptied before the objects are destroyed, so that no manager slot is left
        // pointing at a destroyed object. The player settings slot is only filled by tests that
        // call UseColorSpace, and clearing it is harmless otherwise.
        SetGameManager(kManagerSlotLightmapSettings, nullptr);
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        for (Object* object : m_Made)
            Object::DestroyObjectImmediately(object);
    }

    template <class T>
    T* Keep(T* object)
    {
        // The fixture's destructor destroys what is kept here, so a test must not destroy such an
        // object itself. Objects a test has finished with stay alive until it ends.
        m_Made.push_back(object);
        return object;
    }
    LightmapSettings* MakeSettings()
    {
        // Only the constructor puts its result in the manager slot. Settings that a test makes
        // later stand for a scene being loaded and stay inactive.
        LightmapSettings* settings = Keep(NewTestObject<LightmapSettings>());
        settings->Reset();
        settings->AwakeAfterLoad(0);
        return settings;
    }
    Texture2D* MakeTexture() { return Keep(NewTestObject<Texture2D>()); }
    MeshRenderer* MakeRenderer(uint16_t baked, uint16_t realtime = kLightmapIndexNone)
    {
        MeshRenderer* renderer = Keep(NewTestObject<MeshRenderer>());
        renderer->m_LightmapIndex = baked;
        renderer->m_LightmapIndexDynamic = realtime;
        return renderer;
    }
    void UseColorSpace(int32_t colorSpace)
    {
        // Each call makes a new object and replaces the one in the slot, so a test can switch the
        // colour space as often as it likes.
        PlayerSettings* player = Keep(NewTestObject<PlayerSettings>());
        player->m_ActiveColorSpace = colorSpace;
        SetGameManager(kManagerSlotPlayerSettings, player);
    }

    static dynamic_array<LightmapData> Lightmaps(size_t count, Texture2D* colour = nullptr)
    {
        // All entries share the one texture, or name none when colour is null, which is enough for
        // tests that only count lightmaps.
        LightmapData entry;
        entry.m_Lightmap = PPtr<Texture2D>(colour);
        return dynamic_array<LightmapData>(count, entry, kMemTempAlloc);
    }
    // Scene A alone with its lightmaps, as a single load leaves it.
    void LoadSceneA(size_t lightmaps)
    {
        // The list must be filled before AssignToScene, which builds the range from its length:
        // two lightmaps give (scene A, 0, 2). With an empty list it leaves the lightmap ranges as
        // they were.
        active->m_Lightmaps = Lightmaps(lightmaps);
        active->AwakeAfterLoad(0);
        active->AssignToScene(kSceneA);
    }
    // An additive load of a scene with its own settings and renderers.
    void MergeScene(int32_t scene, LightmapSettings& settings, const std::vector<MeshRenderer*>& renderers)
    {
        // The queue plays the part of the loaded scene: the merge finds the new settings in it, as
        // well as the renderers whose indices have to move. A renderer left out of the queue keeps
        // its old indices.
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        queue.Add(settings);
        for (MeshRenderer* renderer : renderers)
            queue.Add(*renderer);
        MergeLoadedSceneLightmapSettings(*active, scene, queue);
    }
    LightmapSettings& SceneWithLightmaps(size_t count)
    {
        LightmapSettings& settings = *MakeSettings();
        // Only the list is filled, and the shared snapshot is not refreshed. The merge tests look
        // at the active object's lists, not at this one's snapshot.
        settings.m_Lightmaps = Lightmaps(count);
        return settings;
    }

    CapturedLog log;
    LightmapSettings* active = nullptr;

private:
    std::vector<Object*> m_Made;
};

void ExpectRanges(const dynamic_array<SceneRange>& actual, const std::vector<SceneRange>& expected)
{
    // A fatal check, so that the loop cannot read past the shorter list. It leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].sceneHandle, expected[i].sceneHandle) << i;
        EXPECT_EQ(actual[i].firstIndex, expected[i].firstIndex) << i;
        EXPECT_EQ(actual[i].count, expected[i].count) << i;
    }
}

TEST_F(LightmapSettingsTest, AppendingUpToTheLimitSucceedsAndOnePastItIsRefused)
{
    struct Case
    {
        size_t existing, appended;
        size_t expectedCount;
        bool refused;
    };
    // The limit is 65533 entries, so the highest index is 65532, below the two reserved values
    // 0xFFFE and 0xFFFF. An append succeeds whole or not at all: 65530 + 4 would make 65534, so
    // the list stays at 65530. Appending nothing logs no error, even though it adds no range.
    const Case cases[] = {
        {0, 0, 0, false},
        {65530, 3, 65533, false},
        {65530, 4, 65530, true},
        {65533, 1, 65533, true},
    };
    for (const Case& c : cases)
    {
        LightmapSettings& settings = *MakeSettings();
        settings.m_Lightmaps = Lightmaps(c.existing);
        // Brings the snapshot up to the existing entries, because a refused append must leave it
        // at that count.
        settings.RefreshSharedData();
        log.Clear();
        settings.AppendLightmaps(kSceneB, Lightmaps(c.appended));
        EXPECT_EQ(settings.m_Lightmaps.size(), c.expectedCount) << c.existing << " + " << c.appended;
        EXPECT_EQ(settings.GetSharedData().m_Baked.size(), c.expectedCount) << c.existing << " + " << c.appended;
        const bool added = !c.refused && c.appended > 0;
        // The existing entries were never assigned to a scene, so a successful append leaves
        // exactly one range, that of scene B.
        EXPECT_EQ(settings.GetLightmapSceneRanges().size(), added ? 1u : 0u) << c.existing << " + " << c.appended;
        if (c.refused)
        {
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].message, Format(kLimitError, static_cast<int>(c.appended), 65533).c_str());
            EXPECT_EQ(log.Entries()[0].mode, static_cast<uint32_t>(kLogModeError));
        }
        else
        {
            EXPECT_TRUE(log.Entries().empty()) << log.Console();
        }
    }
}

TEST_F(LightmapSettingsTest, MissingTexturesGiveTheBlackTexturesIDAndNoShadowMask)
{
    // Texture 0 is what an index past the list gives, so the black texture's ID has to differ from
    // it for the checks below to tell the two apart.
    ASSERT_NE(GetBlackTextureID(), 0u);
    Texture2D* colour = MakeTexture();
    Texture2D* mask = MakeTexture();
    LightmapData missing;
    missing.m_Lightmap.SetInstanceID(987654);  // names nothing
    LightmapData present;
    present.m_Lightmap = PPtr<Texture2D>(colour);
    active->m_Lightmaps.push_back(missing);
    active->RefreshSharedData();
    const LightmapTextureIDs ids = active->GetSharedData().GetBakedEntry(0);
    EXPECT_EQ(ids.lightmap, GetBlackTextureID());
    EXPECT_EQ(ids.directional, GetBlackTextureID());
    EXPECT_EQ(ids.third, GetBlackTextureID());
    EXPECT_FALSE(active->GetSharedData().m_HasShadowMasks);

    present.m_ShadowMask = PPtr<Texture2D>(mask);
    active->m_Lightmaps.push_back(present);
    // The snapshot holds resolved texture IDs, not references, so a change to the list shows only
    // after a refresh. The third ID is the shadow mask's, or the black texture's where there is
    // none, and one present mask is enough to set the flag.
    active->RefreshSharedData();
    EXPECT_EQ(active->GetSharedData().GetBakedEntry(1).lightmap, colour->GetTextureID());
    EXPECT_EQ(active->GetSharedData().GetBakedEntry(1).third, mask->GetTextureID());
    EXPECT_TRUE(active->GetSharedData().m_HasShadowMasks);
    EXPECT_EQ(active->GetSharedData().GetBakedEntry(2).lightmap, 0u) << "past the list reads texture 0";
}

TEST_F(LightmapSettingsTest, AnAdditiveSceneIsAppendedAndItsRenderersIndicesMovePastTheActiveOnes)
{
    LoadSceneA(2);
    MeshRenderer* first = MakeRenderer(0, 5);
    MeshRenderer* third = MakeRenderer(2);
    MeshRenderer* none = MakeRenderer(kLightmapIndexNone);
    MeshRenderer* realtimeOnly = MakeRenderer(kLightmapIndexRealtimeOnly);
    // Scene A holds indices 0 and 1, so the new scene's 0 becomes 2 and its 2 becomes 4. The two
    // reserved values are not positions in the list and have to come through unchanged.
    MergeScene(kSceneB, SceneWithLightmaps(3), {first, third, none, realtimeOnly});
    EXPECT_EQ(first->m_LightmapIndex, 2);
    EXPECT_EQ(third->m_LightmapIndex, 4);
    EXPECT_EQ(none->m_LightmapIndex, kLightmapIndexNone);
    EXPECT_EQ(realtimeOnly->m_LightmapIndex, kLightmapIndexRealtimeOnly);
    EXPECT_EQ(first->m_LightmapIndexDynamic, 5) << "no atlases are active: real-time indices stay";
    EXPECT_EQ(active->m_Lightmaps.size(), 5u);
    ExpectRanges(active->GetLightmapSceneRanges(), {{kSceneA, 0, 2}, {kSceneB, 2, 3}});
    EXPECT_TRUE(log.Entries().empty()) << log.Console();
}

TEST_F(LightmapSettingsTest, AnAdditiveScenesProbeSetWithProbesBecomesTheActiveOne)
{
    LightProbes* empty = Keep(NewTestObject<LightProbes>());
    LightProbes* probes = Keep(NewTestObject<LightProbes>());
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
        positions.push_back(p);
    // A single tetrahedron over probes 0 to 3 with no neighbours and no hull rays is the smallest
    // set that counts as having both probes and tetrahedra.
    LightProbeTetrahedron cell{};
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = k;
        cell.neighbours[k] = -1;
    }
    probes->SetProbes(positions, dynamic_array<SphericalHarmonicsL2>(4, SphericalHarmonicsL2{}, kMemTempAlloc),
                      dynamic_array<LightProbeTetrahedron>(1, cell, kMemTempAlloc), dynamic_array<Vector3f>(kMemTempAlloc));
    EXPECT_FALSE(active->HasLightProbes());

    // No lightmaps or systems in either scene: the probes still merge.
    LightmapSettings& withoutProbes = *MakeSettings();
    withoutProbes.m_LightProbes = PPtr<LightProbes>(empty);
    MergeScene(kSceneB, withoutProbes, {});
    EXPECT_EQ(active->m_LightProbes.GetInstanceID(), 0) << "an empty set is not taken";
    LightmapSettings& withProbes = *MakeSettings();
    withProbes.m_LightProbes = PPtr<LightProbes>(probes);
    MergeScene(kSceneC, withProbes, {});
    EXPECT_EQ(active->m_LightProbes.GetInstanceID(), probes->GetInstanceID());
    EXPECT_TRUE(active->HasLightProbes());
    EXPECT_TRUE(active->HasLightProbeTetrahedra());
    EXPECT_EQ(GetLightProbes(), probes);

    // The frame's snapshot now carries the set's data in slot 0.
    RegisterLightProbeHooks();
    // The hooks have to be registered before the snapshot is filled. The data is compared by
    // address, which shows that the snapshot points into the active set and holds no copy.
    LightingSnapshot lighting;
    FillLightingSnapshot(lighting);
    EXPECT_EQ(GetLightProbeData(lighting), &probes->GetData());
    EXPECT_EQ(lighting.tetrahedronCount, 1);
}

TEST_F(LightmapSettingsTest, UnloadingAScenesLightmapsShiftsTheLaterRenderersOnlyWhenARangeFollows)
{
    struct Case
    {
        int32_t unloaded;
        uint16_t expectedFirst, expectedThird;
        std::vector<SceneRange> expectedRanges;
    };
    // Scene A has indices 0 and 1, scene B 2 to 4. Unloading A drops two entries in front of B, so
    // 2 becomes 0 and 4 becomes 2. Unloading B leaves nothing behind it to move, and 999 owns no
    // range, so the indices stay in both cases.
    const Case cases[] = {
        {kSceneA, 0, 2, {{kSceneB, 0, 3}}},
        {kSceneB, 2, 4, {{kSceneA, 0, 2}}},
        {999, 2, 4, {{kSceneA, 0, 2}, {kSceneB, 2, 3}}},
    };
    for (const Case& c : cases)
    {
        // Starts each case afresh; assigning the settings to scene A replaces the ranges left by
        // the previous case. Renderers from earlier cases are still alive, but their indices are
        // no longer checked.
        active->m_Lightmaps.clear();
        LoadSceneA(2);
        MeshRenderer* first = MakeRenderer(0);
        MeshRenderer* third = MakeRenderer(2);
        MergeScene(kSceneB, SceneWithLightmaps(3), {first, third});
        MeshRenderer* sceneA = MakeRenderer(1);
        LightmapSettings::OnSceneUnloaded(c.unloaded);
        EXPECT_EQ(first->m_LightmapIndex, c.expectedFirst) << c.unloaded;
        EXPECT_EQ(third->m_LightmapIndex, c.expectedThird) << c.unloaded;
        EXPECT_EQ(sceneA->m_LightmapIndex, 1) << "below the threshold: " << c.unloaded;
        ExpectRanges(active->GetLightmapSceneRanges(), c.expectedRanges);
    }
}

TEST_F(LightmapSettingsTest, IndexShiftsMoveOnlyIndicesFromTheThresholdBelowTheReservedValues)
{
    // A shift adds delta to indices at or above threshold: with (2, -2), 1 stays, 2 becomes 0 and
    // 4 becomes 2.
    const LightmapIndexShift down{2, -2};
    const LightmapIndexShift up{0, 3};
    // The reserved values are recognised on the way in, not in the result: 0xFFFE stays as it is,
    // while 0xFFFC + 3 gives 0xFFFF. Appended lightmaps do not get that far, since the limit keeps
    // their indices at 65532 or lower.
    const struct
    {
        LightmapIndexShift shift;
        uint16_t index, expected;
    } cases[] = {
        {down, 1, 1}, {down, 2, 0}, {down, 4, 2}, {down, 0xFFFD, 0xFFFB}, {down, 0xFFFE, 0xFFFE}, {down, 0xFFFF, 0xFFFF},
        {up, 0, 3},   {up, 0xFFFC, 0xFFFF}, {up, 0xFFFE, 0xFFFE}, {LightmapIndexShift::NoShift(), 0xFFFD, 0xFFFD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shift.Apply(c.index), c.expected) << c.shift.threshold << " " << c.shift.delta << " " << c.index;
    EXPECT_FALSE(LightmapIndexShift::NoShift().IsShift());
}

TEST_F(LightmapSettingsTest, ARefusedSceneLeavesItsRenderersWithoutABakedLightmap)
{
    // Four more would make 65534, one past the limit, so the merge has to refuse them.
    LoadSceneA(65530);
    MeshRenderer* first = MakeRenderer(0, 1);
    MeshRenderer* last = MakeRenderer(3);
    MeshRenderer* realtimeOnly = MakeRenderer(kLightmapIndexRealtimeOnly);
    log.Clear();
    MergeScene(kSceneB, SceneWithLightmaps(4), {first, last, realtimeOnly});
    EXPECT_EQ(log.CountContaining("Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "), 1u);
    // Left alone, indices 0 and 3 would now pick scene A's lightmaps, so the refused scene's
    // renderers lose their baked index. The real-time index belongs to a separate list and is
    // kept.
    EXPECT_EQ(first->m_LightmapIndex, kLightmapIndexNone);
    EXPECT_EQ(last->m_LightmapIndex, kLightmapIndexNone);
    EXPECT_EQ(realtimeOnly->m_LightmapIndex, kLightmapIndexRealtimeOnly);
    EXPECT_EQ(first->m_LightmapIndexDynamic, 1);
    EXPECT_EQ(active->m_Lightmaps.size(), 65530u);
    ExpectRanges(active->GetLightmapSceneRanges(), {{kSceneA, 0, 65530}});
}

TEST_F(LightmapSettingsTest, AMergeKeepsTheActiveModeAndWarnsOfADifferentOne)
{
    LoadSceneA(1);
    LightmapSettings& loaded = SceneWithLightmaps(1);
    // The active settings keep their default mode, combined directional, so the two differ. The
    // mismatch is worth a single warning and does not stop the merge.
    loaded.SetLightmapsMode(kLightmapsModeNonDirectional);
    MergeScene(kSceneB, loaded, {});
    EXPECT_EQ(active->GetLightmapsMode(), kLightmapsModeCombinedDirectional);
    EXPECT_EQ(log.CountContaining("The loaded level has a different lightmaps mode than the current one. Current: Directional. "
                                  "Loaded: Non-Directional. Will use: Directional."),
              1u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, static_cast<uint32_t>(kLogModeWarning));
}

TEST_F(LightmapSettingsTest, ScenesWithoutLightmapsOrSettingsChangeNothing)
{
    LoadSceneA(2);
    MeshRenderer* renderer = MakeRenderer(0);
    // The loaded scene brings no lightmaps, so index 0 is not moved past the active two. The
    // second merge has a renderer in its queue but no settings object, and has to return without
    // touching anything.
    MergeScene(kSceneB, SceneWithLightmaps(0), {renderer});
    AwakeAfterLoadQueue withoutSettings(kMemTempAlloc);
    withoutSettings.Add(*renderer);
    MergeLoadedSceneLightmapSettings(*active, kSceneB, withoutSettings);
    EXPECT_EQ(renderer->m_LightmapIndex, 0);
    ExpectRanges(active->GetLightmapSceneRanges(), {{kSceneA, 0, 2}});
}

// A scene mapping of one-renderer systems, system i in atlas i, naming the
// given renderers.
void GiveSystems(LightmapSettings& settings, const std::vector<MeshRenderer*>& renderers)
{
    EnlightenSceneMapping& mapping = settings.m_EnlightenSceneMapping;
    // System, renderer and atlas numbers all start at 0, so the mapping has to be empty
    // beforehand. Each system covers one entry of the renderer list, at rendererIndex = i.
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer = PPtr<Object>(renderers[i]->GetInstanceID());
        renderer.systemId = static_cast<int32_t>(i);
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = static_cast<uint32_t>(i);
        system.rendererSize = 1;
        system.atlasIndex = static_cast<int32_t>(i);
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = static_cast<int32_t>(i);
        mapping.m_SystemAtlases.push_back(atlas);
    }
    // Looking up a renderer by instance ID goes through a separate index, which has to be rebuilt
    // after entries are pushed directly.
    mapping.RebuildRendererIndex();
}

TEST_F(LightmapSettingsTest, AScenesGISystemsMergeAfterTheActiveOnesAndLeaveWithTheirScene)
{
    MeshRenderer* inA = MakeRenderer(kLightmapIndexNone, 0);
    // The systems must be in place before LoadSceneA, since that is where the range (scene A, 0,
    // 1) is recorded. Without it the merged systems would have no range of the active scene in
    // front of them.
    GiveSystems(*active, {inA});
    LoadSceneA(0);
    MeshRenderer* firstInB = MakeRenderer(kLightmapIndexNone, 0);
    MeshRenderer* secondInB = MakeRenderer(kLightmapIndexNone, 1);
    LightmapSettings& sceneB = *MakeSettings();
    GiveSystems(sceneB, {firstInB, secondInB});
    MergeScene(kSceneB, sceneB, {firstInB, secondInB});
    EXPECT_EQ(firstInB->m_LightmapIndexDynamic, 1) << "moved past the active scene's one atlas";
    EXPECT_EQ(secondInB->m_LightmapIndexDynamic, 2);
    EXPECT_EQ(inA->m_LightmapIndexDynamic, 0);
    const EnlightenSceneMapping& mapping = active->GetEnlightenSceneMapping();
    // Scene A owns system 0, so scene B's two become 1 and 2, and the renderer entries have their
    // systemId moved by the same amount.
    ExpectRanges(mapping.GetSystemSceneRanges(), {{kSceneA, 0, 1}, {kSceneB, 1, 2}});
    ASSERT_NE(mapping.GetRendererInformation(secondInB->GetInstanceID()), nullptr);
    EXPECT_EQ(mapping.GetRendererInformation(secondInB->GetInstanceID())->systemId, 2);
    EXPECT_TRUE(active->m_Lightmaps.empty());

    MeshRenderer* inC = MakeRenderer(kLightmapIndexNone, 0);
    LightmapSettings& sceneC = *MakeSettings();
    GiveSystems(sceneC, {inC});
    MergeScene(kSceneC, sceneC, {inC});
    // Three atlases are active by now, one from scene A and two from scene B, so 0 becomes 3.
    EXPECT_EQ(inC->m_LightmapIndexDynamic, 3);
    // Scene B's two atlases go: scene C's renderer moves down by two.
    LightmapSettings::OnSceneUnloaded(kSceneB);
    EXPECT_EQ(inC->m_LightmapIndexDynamic, 1);
    EXPECT_EQ(inA->m_LightmapIndexDynamic, 0);
    // The systems move down along with the atlases: scene C's range now starts at 1, directly
    // after scene A's. The renderer lookup must also forget scene B's entries.
    ExpectRanges(mapping.GetSystemSceneRanges(), {{kSceneA, 0, 1}, {kSceneC, 1, 1}});
    EXPECT_EQ(mapping.GetSystemAtlasCount(), 2);
    EXPECT_EQ(mapping.GetRendererInformation(firstInB->GetInstanceID()), nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Console();
}

TEST_F(LightmapSettingsTest, ASingleLoadMakesTheSettingsTheScenesAlone)
{
    active->m_Lightmaps = Lightmaps(3);
    // The lightmap and system ranges are handled separately, and each is replaced only if its own
    // list has entries. Here there are lightmaps but no systems, and below it is the other way
    // round.
    active->AssignToScene(kSceneB);
    ExpectRanges(active->GetLightmapSceneRanges(), {{kSceneB, 0, 3}});
    EXPECT_TRUE(active->GetEnlightenSceneMapping().GetSystemSceneRanges().empty());
    active->m_EnlightenSceneMapping.m_Systems.resize_initialized(2);
    active->m_Lightmaps.clear();
    active->AssignToScene(kSceneA);
    ExpectRanges(active->GetLightmapSceneRanges(), {{kSceneB, 0, 3}});  // no lightmaps: the ranges stay
    ExpectRanges(active->GetEnlightenSceneMapping().GetSystemSceneRanges(), {{kSceneA, 0, 2}});
    // The result is the position of the scene's range in the list, or -1 if the scene has none.
    EXPECT_EQ(active->GetEnlightenSceneMapping().FindSceneRange(kSceneA), 0);
    EXPECT_EQ(active->GetEnlightenSceneMapping().FindSceneRange(kSceneB), -1);
}

TEST_F(LightmapSettingsTest, AJobHoldingTheSnapshotKeepsTheOldIDsWhileTheListChanges)
{
    Texture2D* before = MakeTexture();
    active->m_Lightmaps = Lightmaps(1, before);
    active->RefreshSharedData();
    // Acquiring adds a reference that the holder has to release. The count of 2 is the settings'
    // own reference plus this one.
    SharedLightmapSettingsData* held = active->AcquireSharedData();
    EXPECT_EQ(held->GetRefCount(), 2);
    // A change puts a new block in place instead of editing the one a job may be reading, so the
    // old block keeps its single entry while the new one has three.
    active->AppendLightmaps(kSceneB, Lightmaps(2, MakeTexture()));
    EXPECT_NE(&active->GetSharedData(), held);
    EXPECT_EQ(active->GetSharedData().m_Baked.size(), 3u);
    // The job reads on its own thread while the main thread goes on.
    TextureID seen = 0;
    size_t seenCount = 0;
    std::thread job([&] {
        seen = held->GetBakedEntry(0).lightmap;
        seenCount = held->m_Baked.size();
        held->Release();
    });
    // The join has to come before the checks: it ensures that the job's writes to seen and
    // seenCount are complete and visible here. The job has given up its reference by then, so held
    // must not be used again.
    job.join();
    EXPECT_EQ(seen, before->GetTextureID());
    EXPECT_EQ(seenCount, 1u);
    EXPECT_EQ(active->GetSharedData().GetRefCount(), 1);
}

TEST_F(LightmapSettingsTest, RealtimeTextureIDsAreCopiedAndAJobsBlockIsNotChanged)
{
    const LightmapTextureIDs ids[] = {{1, 2, 3}, {4, 5, 6}};
    active->SetRealtimeLightmapTextureIDs(ids, 2);
    SharedLightmapSettingsData* held = active->AcquireSharedData();
    // Clearing the IDs replaces the block as well, so the held one still answers with the two old
    // entries, and with 0 for index 2, which is past its end.
    active->SetRealtimeLightmapTextureIDs(nullptr, 0);
    EXPECT_EQ(held->GetRealtimeEntry(1).directional, 5u);
    EXPECT_TRUE(active->GetSharedData().m_Realtime.empty());
    EXPECT_EQ(held->GetRealtimeEntry(2).lightmap, 0u);
    held->Release();
}

TEST_F(LightmapSettingsTest, AnActiveSceneChangeHandsOnLightmapsAndMappingButNotTheScenesOwnSettings)
{
    LoadSceneA(2);
    // The IDs 77 and 55 need not name real objects, as only the copying of the references is
    // checked.
    active->m_LightProbes.SetInstanceID(77);
    active->m_EnlightenSceneMapping.m_Probesets.resize_initialized(1);
    EnlightenRendererInformation entry;
    entry.renderer.SetInstanceID(55);
    active->m_EnlightenSceneMapping.m_Renderers.push_back(entry);
    active->m_EnlightenSceneMapping.RebuildRendererIndex();
    const LightmapTextureIDs realtime[] = {{7, 8, 9}};
    active->SetRealtimeLightmapTextureIDs(realtime, 1);

    // Three values are set away from the source's, so that a copy which wrongly took them along
    // would show: bounce scale 3, no shadow mask and the non-directional mode.
    LightmapSettings& next = *MakeSettings();
    next.m_GISettings.m_BounceScale = 3.0f;
    next.m_UseShadowmask = false;
    next.SetLightmapsMode(kLightmapsModeNonDirectional);
    next.CopyLightmapsFrom(*active);
    EXPECT_EQ(next.m_Lightmaps.size(), 2u);
    EXPECT_EQ(next.GetSharedData().m_Baked.size(), 2u);
    ExpectRanges(next.GetLightmapSceneRanges(), {{kSceneA, 0, 2}});
    EXPECT_EQ(next.m_LightProbes.GetInstanceID(), 77);
    EXPECT_EQ(next.GetEnlightenSceneMapping().m_Probesets.size(), 1u);
    // Finding the renderer by ID shows that the lookup index came across with the mapping and
    // works without another rebuild.
    EXPECT_EQ(next.GetEnlightenSceneMapping().FindRendererIndex(55), 0);
    EXPECT_EQ(next.GetSharedData().GetRealtimeEntry(0).third, 9u);
    EXPECT_EQ(next.m_GISettings.m_BounceScale, 3.0f);
    EXPECT_FALSE(next.m_UseShadowmask);
    EXPECT_EQ(next.GetLightmapsMode(), kLightmapsModeNonDirectional);

    // Scenes the scene manager does not know change nothing.
    LightmapSettings::OnActiveSceneChanged(12345, 12346);
    LightmapSettings::OnActiveSceneChanged(0, 12346);
}

TEST_F(LightmapSettingsTest, ResetRestoresTheGISettingsAndShadowMaskFlagOnly)
{
    // The four fields are moved away from their defaults first, so that a Reset that did nothing
    // would fail. The two lightmaps must survive, as they are not part of what Reset restores.
    active->m_Lightmaps = Lightmaps(2);
    active->m_GISettings.m_AlbedoBoost = 7.0f;
    active->m_GISettings.m_EnableBakedLightmaps = false;
    active->m_UseShadowmask = false;
    active->Reset();
    EXPECT_EQ(active->m_GISettings.m_AlbedoBoost, 1.0f);
    EXPECT_TRUE(active->m_GISettings.m_EnableBakedLightmaps);
    EXPECT_TRUE(active->m_UseShadowmask);
    EXPECT_EQ(active->m_Lightmaps.size(), 2u);
}

TEST_F(LightmapSettingsTest, DecodeValuesFollowTheFirstLightmapAndTheColourSpace)
{
    struct Case
    {
        int32_t colorSpace;
        bool withLightmap;
        bool rgb9e5; // the device samples RGB9e5, so the GI output is in it
        Vector4f baked, realtime;
    };
    // The baked values come from the first lightmap's format, 2 here, or from format 0 without a
    // lightmap; the texture's stored colour space counts only in linear. The real-time scale is 5,
    // or 1 when the device samples RGB9e5, and the exponent is 1 in linear and 1 / 2.2 = 0.4545 in
    // gamma.
    const Case cases[] = {
        {kGammaColorSpace, false, false, GetTextureDecodeValues(0, 0), Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f)},
        {kLinearColorSpace, false, false, GetTextureDecodeValues(0, 0), Vector4f(5.0f, 1.0f, 0.0f, 0.0f)},
        {kLinearColorSpace, true, false, GetTextureDecodeValues(2, 1), Vector4f(5.0f, 1.0f, 0.0f, 0.0f)},
        {kGammaColorSpace, true, false, GetTextureDecodeValues(2, 0), Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f)},
        {kLinearColorSpace, false, true, GetTextureDecodeValues(0, 0), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)},
        {kGammaColorSpace, true, true, GetTextureDecodeValues(2, 0), Vector4f(1.0f, 0.45454547f, 0.0f, 0.0f)},
    };
    // The capabilities are global, and the suite sets them up only once, so the old value is put
    // back at the end. The checks in the loop are non-fatal, so a failure does not skip that.
    bool& rgb9e5Caps = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5];
    const bool rgb9e5Before = rgb9e5Caps;
    for (const Case& c : cases)
    {
        UseColorSpace(c.colorSpace);
        rgb9e5Caps = c.rgb9e5;
        Texture2D* lightmap = MakeTexture();
        lightmap->SetLightmapFormat(2);
        lightmap->SetStoredColorSpaceNoApply(1);
        // No refresh is needed after the list is replaced, because the decode values are worked
        // out from the current list at each call.
        active->m_Lightmaps = Lightmaps(c.withLightmap ? 1 : 0, lightmap);
        const Vector4f baked = active->GetLightmapDecodeValues();
        const Vector4f realtime = active->GetRealtimeLightmapDecodeValues();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(baked[i], c.baked[i]) << c.colorSpace << c.withLightmap << i;
            EXPECT_FLOAT_EQ(realtime[i], c.realtime[i]) << c.colorSpace << c.withLightmap << c.rgb9e5 << i;
        }
    }
    rgb9e5Caps = rgb9e5Before;
}
// The handlers the settings register at start-up, reached through the scene
// manager: two scenes with their own default managers, the second made
// active after the first, then the first unloaded.
TEST(LightmapSettingsScenes, TheNewActiveSceneTakesOverTheLightmapsAndLosesThemWithTheirScene)
{
    CapturedLog log;
    log.SetSuppressConsole(true);
    RuntimeSceneManager& scenes = GetSceneManager();
    RuntimeScene* first = scenes.CreateStartupScene();
    LightmapSettings* firstSettings = GetLightmapSettingsIfExists();
    ASSERT_NE(firstSettings, nullptr);
    // Follows the order of a single load: fill the list, awake, then assign, so that the range is
    // recorded under the first scene's handle.
    firstSettings->m_Lightmaps.resize_initialized(2);
    firstSettings->AwakeAfterLoad(0);
    firstSettings->AssignToScene(first->GetHandle());
    firstSettings->m_GISettings.m_AlbedoBoost = 2.0f;

    // Creating the second scene makes it active, and the change handler copies the lightmaps over.
    // The getter therefore returns another object from here on, already holding both entries.
    RuntimeScene* second = scenes.CreateStartupScene();
    ASSERT_EQ(scenes.GetActiveScene(), second);
    LightmapSettings* secondSettings = GetLightmapSettingsIfExists();
    ASSERT_NE(secondSettings, nullptr);
    ASSERT_NE(secondSettings, firstSettings);
    EXPECT_EQ(secondSettings->m_Lightmaps.size(), 2u);
    EXPECT_EQ(secondSettings->GetSharedData().m_Baked.size(), 2u);
    // The range keeps the first scene's handle although the second scene's settings now hold it.
    // That is how the unload below finds which lightmaps to remove.
    ExpectRanges(secondSettings->GetLightmapSceneRanges(), {{first->GetHandle(), 0, 2}});
    EXPECT_EQ(secondSettings->m_GISettings.m_AlbedoBoost, 1.0f) << "the scene keeps its own GI settings";

    EXPECT_TRUE(scenes.UnloadScene(first));
    EXPECT_TRUE(secondSettings->m_Lightmaps.empty());
    EXPECT_TRUE(secondSettings->GetLightmapSceneRanges().empty());
    // Leaves no active settings behind for tests that run later in the same process.
    scenes.UnloadAllScenes();
    EXPECT_EQ(GetLightmapSettingsIfExists(), nullptr);
}
}  // namespace
