/*
 * These tests build scene mappings from short lists of system sizes and atlas numbers, then append
 * and remove scenes and look things up in the result. A mapping is a set of parallel arrays tied
 * together by index: renderers name systems, systems name a run of renderers and an atlas, and
 * atlases and terrains name their first system. Each scene owns a range of systems, so appending
 * must raise the incoming indices and removing must lower those that follow. MappingView flattens
 * these indices so that two mappings can be compared in one step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/EnlightenSceneMapping.h"

// Named: the batched build puts several suites in one translation unit.
namespace scene_mapping_tests
{
constexpr int32_t kSceneA = 11;
constexpr int32_t kSceneB = 12;
constexpr int32_t kSceneC = 13;

// The value goes into the first byte alone. The fixed last byte keeps even HashOf(0) different
// from an all-zero hash.
Hash128 HashOf(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    hash.bytes[15] = 0x5A;
    return hash;
}

// The atlas number counts within the scene's own atlases, from 0, and not within a combined
// mapping.
struct SystemSpec
{
    int renderers;
    int atlas;
};

// A scene's own mapping: its systems in order with their renderer counts and
// atlases, renderers named from firstRenderer on, hashes from hashBase on.
EnlightenSceneMapping MakeMapping(const std::vector<SystemSpec>& systems, int atlasCount, InstanceID firstRenderer, uint8_t hashBase)
{
    EnlightenSceneMapping mapping;
    InstanceID renderer = firstRenderer;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        EnlightenSystemInformation system;
        // Taken before this system's renderers are pushed, so it is the start of their run. Sizes
        // 1, 2, 1 give the starts 0, 1 and 3.
        system.rendererIndex = static_cast<uint32_t>(mapping.m_Renderers.size());
        system.rendererSize = static_cast<uint32_t>(systems[i].renderers);
        system.atlasIndex = systems[i].atlas;
        system.inputSystemHash = HashOf(static_cast<uint8_t>(hashBase + i));
        // The offset of 100 keeps the two hashes of a system apart: with hashBase 1, system 1 has
        // input hash 2 and radiosity hash 102.
        system.radiositySystemHash = HashOf(static_cast<uint8_t>(hashBase + 100 + i));
        mapping.m_Systems.push_back(system);
        for (int r = 0; r < systems[i].renderers; ++r)
        {
            EnlightenRendererInformation information;
            information.renderer = PPtr<Object>(renderer);
            // Ids go up in steps of two: 100, 102, 104 and so on, running on across the systems.
            renderer += 2;
            information.systemId = static_cast<int32_t>(i);
            mapping.m_Renderers.push_back(information);
        }
    }
    for (int a = 0; a < atlasCount; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.atlasHash = HashOf(static_cast<uint8_t>(hashBase + 200 + a));
        // The first system that names the atlas becomes its firstSystemId; an atlas that no system
        // names keeps the default.
        for (size_t i = 0; i < systems.size(); ++i)
        {
            if (systems[i].atlas == a)
            {
                atlas.firstSystemId = static_cast<int32_t>(i);
                break;
            }
        }
        mapping.m_SystemAtlases.push_back(atlas);
    }
    // Lookups by renderer go through this index, so it has to be built after the renderer array is
    // complete. No scene range is set here; the caller does that where one is needed.
    mapping.RebuildRendererIndex();
    return mapping;
}

// Every array and index of a mapping, for comparing two of them whole.
struct MappingView
{
    std::vector<int32_t> rendererIDs, rendererSystems, systemRenderers, systemSizes, systemAtlases, atlasFirstSystems, terrainFirstSystems;
    // Three numbers per range, in the order scene handle, first system, system count.
    std::vector<int32_t> ranges;

    explicit MappingView(const EnlightenSceneMapping& mapping)
    {
        for (const EnlightenRendererInformation& r : mapping.m_Renderers)
        {
            rendererIDs.push_back(r.renderer.GetInstanceID());
            rendererSystems.push_back(r.systemId);
        }
        for (const EnlightenSystemInformation& s : mapping.m_Systems)
        {
            systemRenderers.push_back(static_cast<int32_t>(s.rendererIndex));
            systemSizes.push_back(static_cast<int32_t>(s.rendererSize));
            systemAtlases.push_back(s.atlasIndex);
        }
        for (const EnlightenSystemAtlasInformation& a : mapping.m_SystemAtlases)
            atlasFirstSystems.push_back(a.firstSystemId);
        for (const EnlightenTerrainChunksInformation& t : mapping.m_TerrainChunks)
            terrainFirstSystems.push_back(t.firstSystemId);
        for (const SceneRange& range : mapping.GetSystemSceneRanges())
        {
            ranges.push_back(range.sceneHandle);
            ranges.push_back(range.firstIndex);
            ranges.push_back(range.count);
        }
    }
    // Compares the vectors member by member. Hashes, atlas sizes and probe sets are not collected,
    // so two equal views can still differ in those.
    bool operator==(const MappingView& other) const = default;
};

// Scene A: two systems (2 and 1 renderers) in one atlas; scene B: three
// systems (1, 2, 1) over two atlases, with a terrain of two chunks on its
// second and third systems.
class SceneMappingBookkeeping : public ::testing::Test
{
protected:
    // The active mapping gets a range for scene A straight away. Scene B has none, because
    // AppendScene creates its range in the mapping that receives it.
    SceneMappingBookkeeping()
    {
        active = MakeMapping({{2, 0}, {1, 0}}, 1, 100, 1);
        active.ResetSceneRanges(kSceneA);
        sceneB = MakeMapping({{1, 0}, {2, 1}, {1, 1}}, 2, 200, 10);
        // First system 1, two chunks across and one down, numbered within scene B.
        sceneB.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 2, 1});
    }

    EnlightenSceneMapping active;
    EnlightenSceneMapping sceneB;
};

TEST_F(SceneMappingBookkeeping, AppendingMovesTheOtherScenesIndicesPastOurs)
{
    // Scene A holds 3 renderers, 2 systems and 1 atlas, so these are the amounts added to B's
    // indices. B's system 1, for example, moves from renderer 1 to 4 and from atlas 1 to 2, and
    // B's terrain moves from system 1 to 3.
    active.AppendScene(kSceneB, sceneB);
    const MappingView view(active);
    EXPECT_EQ(view.rendererIDs, (std::vector<int32_t>{100, 102, 104, 200, 202, 204, 206}));
    EXPECT_EQ(view.rendererSystems, (std::vector<int32_t>{0, 0, 1, 2, 3, 3, 4}));
    EXPECT_EQ(view.systemRenderers, (std::vector<int32_t>{0, 2, 3, 4, 6}));
    EXPECT_EQ(view.systemAtlases, (std::vector<int32_t>{0, 0, 1, 2, 2}));
    EXPECT_EQ(view.atlasFirstSystems, (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(view.terrainFirstSystems, (std::vector<int32_t>{3}));
    EXPECT_EQ(view.ranges, (std::vector<int32_t>{kSceneA, 0, 2, kSceneB, 2, 3}));
    // The renderer index answers the appended renderers.
    ASSERT_NE(active.GetRendererInformation(206), nullptr);
    EXPECT_EQ(active.GetRendererInformation(206)->systemId, 4);
    // Renderer 202 belongs to B's system 1, whose hash is 10 + 1. Indices move on appending,
    // hashes do not.
    EXPECT_EQ(active.GetInputSystemHash(202), HashOf(11));
}

TEST_F(SceneMappingBookkeeping, ASceneWithoutSystemsAddsAnEmptyRangeAndMovesNothing)
{
    const MappingView before(active);
    active.AppendScene(kSceneB, EnlightenSceneMapping());
    MappingView after(active);
    EXPECT_EQ(after.ranges, (std::vector<int32_t>{kSceneA, 0, 2, kSceneB, 2, 0}));
    // The added range is the one expected difference, so it is taken out before the views are
    // compared whole.
    after.ranges = before.ranges;
    EXPECT_EQ(after, before) << "no index moved";
    // Removing that range removes it alone and shifts nothing.
    EXPECT_EQ(active.RemoveSceneRange(1), LightmapIndexShift::NoShift());
    EXPECT_EQ(MappingView(active), before);
}

TEST_F(SceneMappingBookkeeping, RemovingTheOnlyRangeEmptiesEveryArray)
{
    // The fixture gives scene A no terrain, so one is added on its first system to show that
    // terrains are emptied too.
    active.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 1, 1});
    // An atlas is removed here, yet the result is no shift, because no later atlas remains whose
    // index would have to move.
    EXPECT_EQ(active.RemoveSceneRange(0), LightmapIndexShift::NoShift());
    EXPECT_TRUE(active.m_Renderers.empty());
    EXPECT_TRUE(active.m_Systems.empty());
    EXPECT_TRUE(active.m_SystemAtlases.empty());
    EXPECT_TRUE(active.m_TerrainChunks.empty());
    EXPECT_TRUE(active.GetSystemSceneRanges().empty());
    EXPECT_TRUE(active.GetRendererIndex().empty());
    EXPECT_EQ(active.GetRendererInformation(100), nullptr);
}

TEST_F(SceneMappingBookkeeping, RemovingTheFirstSceneShiftsTheSecondDownByWhatWent)
{
    active.AppendScene(kSceneB, sceneB);
    // The shift tells the caller which real-time lightmap indices to adjust: the first index
    // affected and the amount to add.
    const LightmapIndexShift shift = active.RemoveSceneRange(0);
    // Atlas 0 went: real-time indices from 1 on move down by one.
    EXPECT_EQ(shift, (LightmapIndexShift{1, -1}));
    // B is back at its own numbering: renderer indices fell by 3, systems by 2 and atlases by 1,
    // so the terrain's first system goes from 3 to 1 again.
    const MappingView view(active);
    EXPECT_EQ(view.rendererIDs, (std::vector<int32_t>{200, 202, 204, 206}));
    EXPECT_EQ(view.rendererSystems, (std::vector<int32_t>{0, 1, 1, 2}));
    EXPECT_EQ(view.systemRenderers, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(view.systemAtlases, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(view.atlasFirstSystems, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(view.terrainFirstSystems, (std::vector<int32_t>{1}));
    EXPECT_EQ(view.ranges, (std::vector<int32_t>{kSceneB, 0, 3}));
    EXPECT_EQ(active.GetRendererInformation(100), nullptr);
    EXPECT_EQ(active.GetRendererInformation(204)->systemId, 1);
}

TEST_F(SceneMappingBookkeeping, AppendingAndRemovingASceneAgainRestoresEveryArray)
{
    active.AppendScene(kSceneB, sceneB);
    const MappingView withB(active);
    const EnlightenSceneMapping sceneC = MakeMapping({{3, 0}, {1, 1}}, 2, 300, 40);
    active.AppendScene(kSceneC, sceneC);
    // RemoveSceneRange takes a position in the range list and not a scene handle, so the handle is
    // looked up first.
    EXPECT_EQ(active.RemoveSceneRange(active.FindSceneRange(kSceneC)), LightmapIndexShift::NoShift()) << "the last range";
    EXPECT_EQ(MappingView(active), withB);
    // The middle scene's removal restores the first scene's arrays, and its
    // terrain goes with its systems.
    EXPECT_EQ(active.RemoveSceneRange(active.FindSceneRange(kSceneB)), LightmapIndexShift::NoShift());
    // Built afresh with the fixture's arguments, as the reference for a mapping that never held
    // another scene.
    EnlightenSceneMapping alone = MakeMapping({{2, 0}, {1, 0}}, 1, 100, 1);
    alone.ResetSceneRanges(kSceneA);
    EXPECT_EQ(MappingView(active), MappingView(alone));
}

TEST_F(SceneMappingBookkeeping, ARangeOutsideTheListOrPastTheArraysIsHandledSafely)
{
    EXPECT_EQ(active.RemoveSceneRange(5), LightmapIndexShift::NoShift());
    EXPECT_EQ(active.RemoveSceneRange(-1), LightmapIndexShift::NoShift());
    // A damaged mapping whose range and system name runs past the arrays.
    active.AddSceneRange(kSceneB, 1, 40);
    // The range claims 40 systems from index 1 where one exists, and that system claims 900
    // renderers from index 2 where one exists, along with an atlas far past the end.
    active.m_Systems[1].rendererSize = 900;
    active.m_Systems[1].atlasIndex = 70;
    active.RemoveSceneRange(1);
    // Removal is cut to what the arrays hold: system 1 and its single renderer go, leaving system
    // 0 with its two.
    EXPECT_EQ(active.GetSystemCount(), 1);
    EXPECT_EQ(active.m_Renderers.size(), 2u);
}

TEST(SceneMappingLookups, SystemsAtlasesAndHashesAnswerByIndexAndHash)
{
    EnlightenSceneMapping mapping = MakeMapping({{2, 0}, {1, 1}}, 2, 100, 1);
    mapping.m_Probesets.push_back(HashOf(77));
    // System 1's renderers start at index 2, which carries the id 100 + 2 * 2 = 104.
    EXPECT_EQ(mapping.GetSystemRenderer(1)->renderer.GetInstanceID(), 104);
    EXPECT_EQ(mapping.GetSystemRendererCount(0), 2);
    // Indices past the end or below zero give null or a count of 0 instead of reading outside the
    // arrays.
    EXPECT_EQ(mapping.GetSystemRenderer(2), nullptr);
    EXPECT_EQ(mapping.GetSystemRendererCount(-1), 0);
    // Systems are searched by input hash: hashBase 1 gives system 1 the value 2. A miss is -1 for
    // the index and null for the pointer.
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(2)), 1);
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(9)), -1);
    EXPECT_EQ(mapping.FindSystem(HashOf(9)), nullptr);
    // The result points into the mapping's own atlas array, so it does not outlive a change that
    // reallocates that array.
    EXPECT_EQ(mapping.FindSystemAtlas(HashOf(2)), &mapping.m_SystemAtlases[1]);
    EXPECT_EQ(mapping.GetSystemAtlas(nullptr), nullptr);
    EXPECT_EQ(mapping.GetInputSystemHash(999), Hash128()) << "an absent renderer";
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[1], HashOf(102));
    // The same array is passed again while it still holds two hashes. Its size of 1 afterwards
    // shows that the call replaces the contents and does not append.
    mapping.GetProbeSetHashes(hashes);
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0], HashOf(77));
}

TEST(SceneMappingLookups, TerrainChunksGiveTheirShareOfTheTerrainsLightmap)
{
    // A terrain of 3 x 2 chunks: six systems of one renderer each, all
    // naming the terrain's renderer 500, after one ordinary system.
    EnlightenSceneMapping mapping = MakeMapping({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, 1, 498, 1);
    // MakeMapping handed out 498, 500, 502 and so on; from the second renderer on they are all
    // made the terrain's 500.
    for (size_t i = 1; i < mapping.m_Renderers.size(); ++i)
        mapping.m_Renderers[i].renderer = PPtr<Object>(500);
    // The index still reflects the ids from before the loop, so it is rebuilt before any lookup.
    mapping.RebuildRendererIndex();
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 3, 2});
    int32_t system = -1, across = 0, down = 0;
    ASSERT_TRUE(mapping.FindTerrainChunks(500, system, across, down));
    EXPECT_EQ(system, 1);
    EXPECT_EQ(across, 3);
    EXPECT_EQ(down, 2);
    EXPECT_FALSE(mapping.FindTerrainChunks(498, system, across, down));
    // Cleared so that the product of 6 below can only come from the lookup by hash and not from
    // the earlier call.
    across = down = 0;
    EXPECT_TRUE(mapping.FindTerrainChunksByHash(across, down, HashOf(2)));
    EXPECT_EQ(across * down, 6);
    EXPECT_FALSE(mapping.FindTerrainChunksByHash(across, down, HashOf(3))) << "only the first chunk's hash names the terrain";

    // Chunk j = 4 (system 5, hash 6) is column 1 of row 1.
    Vector4f st;
    // Scale is one chunk's share, 1/3 by 1/2. The offset is column times 1/3 and row times 1/2,
    // with chunk 4 = 1 * 3 + 1 giving column 1 and row 1.
    ASSERT_TRUE(mapping.GetTerrainChunkLightmapST(500, st, HashOf(6)));
    EXPECT_FLOAT_EQ(st.x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(st.y, 0.5f);
    EXPECT_FLOAT_EQ(st.z, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(st.w, 0.5f);
    EXPECT_FALSE(mapping.GetTerrainChunkLightmapST(500, st, HashOf(1))) << "the ordinary system is no chunk";
}

TEST(SceneMappingLookups, TheDynamicLightmapScaleAndOffsetTakeTheSystemIntoTheAtlas)
{
    EnlightenRendererInformation renderer;
    renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    // Without an atlas transform the renderer's own scale and offset come back as they are.
    const Vector4f unchanged = EnlightenSceneMapping::GetDynamicLightmapST(nullptr, renderer);
    EXPECT_EQ(unchanged.x, 0.5f);
    EXPECT_EQ(unchanged.w, 0.2f);
    const Vector4f atlas(2.0f, 0.5f, 0.25f, 0.5f);
    // The atlas transform is undone: scales are divided, 0.5 / 2 = 0.25 and 0.25 / 0.5 = 0.5, and
    // each offset then loses the atlas offset times the new scale, so z is 0.1 - 0.25 * 0.25 =
    // 0.0375.
    const Vector4f st = EnlightenSceneMapping::GetDynamicLightmapST(&atlas, renderer);
    EXPECT_FLOAT_EQ(st.x, 0.25f);
    EXPECT_FLOAT_EQ(st.y, 0.5f);
    EXPECT_FLOAT_EQ(st.z, 0.1f - 0.25f * 0.25f);
    EXPECT_FLOAT_EQ(st.w, 0.2f - 0.5f * 0.5f);
}

TEST(GISettingsTest, RealtimeGIIsNeededUnlessItIsOffOrAFixedEnvironmentIsBaked)
{
    // Real-time GI drops out when its own switch is off, or when baking is on and the environment
    // is fixed. The third row shows that a fixed environment alone is not enough.
    const struct
    {
        bool realtime, baked;
        uint32_t mode;
        bool needed;
    } cases[] = {
        {true, true, kEnvironmentLightingUpdatedAtRunTime, true},
        {true, true, kEnvironmentLightingFixed, false},
        {true, false, kEnvironmentLightingFixed, true},
        {false, false, kEnvironmentLightingUpdatedAtRunTime, false},
    };
    EXPECT_TRUE(GISettings().NeedsRealtimeGI()) << "the defaults";
    for (const auto& c : cases)
    {
        GISettings settings;
        settings.m_EnableRealtimeLightmaps = c.realtime;
        settings.m_EnableBakedLightmaps = c.baked;
        settings.m_EnvironmentLightingMode = c.mode;
        EXPECT_EQ(settings.NeedsRealtimeGI(), c.needed) << c.realtime << c.baked << c.mode;
    }
}
}  // namespace scene_mapping_tests
