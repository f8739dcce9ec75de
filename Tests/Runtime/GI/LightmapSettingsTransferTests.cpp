/*
 * Checks how a LightmapSettings object is serialized: the bytes it writes, the type tree that
 * describes them, the order in which a remap visits its references, and the upgrades made when
 * data of an older version is read. The tests fill an object, write it to a byte vector, and then
 * compare that with bytes built by hand or read it into a second object. For older data, the
 * StoredOld structs write the fields of an earlier version under the current class names, and
 * ReadObjectUnderStoredLayout passes their output to the current reading code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Owns each object that Make returns and destroys them all in its destructor, so they are also
// freed when a failed ASSERT ends a test early. Tests must not destroy these objects themselves.
class LightmapSettingsTransferTest : public ::testing::Test
{
protected:
    LightmapSettingsTransferTest() { settings = Make(); }
    ~LightmapSettingsTransferTest() override
    {
        for (LightmapSettings* made : m_Made)
            Object::DestroyObjectImmediately(made);
    }
    LightmapSettings* Make()
    {
        LightmapSettings* made = NewTestObject<LightmapSettings>();
        // Reset fills in the defaults before a test changes anything. Some expectations rest on
        // these defaults, such as the combined directional mode in the snapshot test.
        made->Reset();
        m_Made.push_back(made);
        return made;
    }

    LightmapSettings* settings = nullptr;

private:
    std::vector<LightmapSettings*> m_Made;
};

// Fills the 16 bytes with consecutive values, so HashOf(0x10) holds 0x10 to 0x1F. The starting
// values used below lie at least 0x10 apart, so no two hashes share a byte and a swapped or
// shifted hash shows up in a comparison.
Hash128 HashOf(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(first + i);
    return hash;
}

// Memory-only transfers carry the instance ID in the file ID field.
void PutReference(std::vector<uint8_t>& bytes, int32_t instanceID)
{
    // A reference takes 12 bytes: the four-byte ID, then eight zero bytes.
    Put<int32_t>(bytes, instanceID);
    Put<int64_t>(bytes, 0);
}

// Must give the same bytes as HashOf for the same start. No length goes in front, because a hash
// has a fixed size.
void PutHash(std::vector<uint8_t>& bytes, uint8_t first)
{
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<uint8_t>(first + i));
}

// Lists the direct children as "name:type" in stored order. Comparing the whole list catches a
// field that is missing, added, renamed, retyped or moved, but not a change inside a nested
// record, which needs a call of its own.
std::vector<std::string> ChildFields(TypeTreeCursor node)
{
    std::vector<std::string> fields;
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    return fields;
}

// Looks at direct children only and returns the first with that name, or a default cursor if there
// is none. To go deeper, calls are nested, one for each level.
TypeTreeCursor FindChild(TypeTreeCursor node, const char* name)
{
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
    {
        if (std::string(child.Name()) == name)
            return child;
    }
    return TypeTreeCursor();
}

// Puts one element in each array and mostly distinct values in the fields, so that two swapped
// fields change the output. WritesEveryRecordInTheStoredOrder repeats these values as literal
// bytes, so the two must be changed together. m_EnableBakedLightmaps is not set here; it keeps its
// value from Reset, which that test expects to be true.
void FillEveryRecord(LightmapSettings& settings)
{
    EnlightenSceneMapping& mapping = settings.m_EnlightenSceneMapping;
    EnlightenRendererInformation renderer;
    renderer.renderer.SetInstanceID(41);
    renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 2.0f);
    renderer.systemId = 0;
    renderer.instanceHash = HashOf(0x10);
    mapping.m_Renderers.push_back(renderer);
    EnlightenSystemInformation system;
    system.rendererIndex = 0;
    system.rendererSize = 1;
    system.atlasIndex = 0;
    system.atlasOffsetX = 3;
    system.atlasOffsetY = 4;
    system.inputSystemHash = HashOf(0x20);
    system.radiositySystemHash = HashOf(0x30);
    mapping.m_Systems.push_back(system);
    mapping.m_Probesets.push_back(HashOf(0x40));
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 256;
    atlas.atlasHash = HashOf(0x50);
    atlas.firstSystemId = 0;
    mapping.m_SystemAtlases.push_back(atlas);
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 2, 3});
    settings.m_LightProbes.SetInstanceID(42);
    LightmapData lightmap;
    lightmap.m_Lightmap.SetInstanceID(43);
    lightmap.m_DirLightmap.SetInstanceID(44);
    lightmap.m_ShadowMask.SetInstanceID(45);
    settings.m_Lightmaps.push_back(lightmap);
    settings.SetLightmapsMode(kLightmapsModeNonDirectional);
    settings.m_GISettings.m_BounceScale = 2.0f;
    settings.m_GISettings.m_IndirectOutputScale = 3.0f;
    settings.m_GISettings.m_AlbedoBoost = 4.0f;
    settings.m_GISettings.m_TemporalCoherenceThreshold = 5.0f;
    settings.m_GISettings.m_EnvironmentLightingMode = kEnvironmentLightingFixed;
    settings.m_GISettings.m_EnableRealtimeLightmaps = false;
    settings.m_UseShadowmask = false;
}

TEST_F(LightmapSettingsTransferTest, WritesEveryRecordInTheStoredOrder)
{
    FillEveryRecord(*settings);
    std::vector<uint8_t> expected;
    // An array is stored as a 32-bit element count followed directly by its elements. Each count
    // in this test is 1, because FillEveryRecord adds one element to each array.
    Put<int32_t>(expected, 1);  // m_Renderers
    PutReference(expected, 41);
    for (float v : {0.5f, 0.25f, 0.125f, 2.0f})
        Put<float>(expected, v);
    Put<int32_t>(expected, 0);  // systemId
    PutHash(expected, 0x10);
    Put<int32_t>(expected, 1);  // m_Systems
    for (int32_t v : {0, 1, 0, 3, 4})
        Put<int32_t>(expected, v);
    PutHash(expected, 0x20);
    PutHash(expected, 0x30);
    Put<int32_t>(expected, 1);  // m_Probesets
    PutHash(expected, 0x40);
    Put<int32_t>(expected, 1);  // m_SystemAtlases
    Put<int32_t>(expected, 256);
    PutHash(expected, 0x50);
    Put<int32_t>(expected, 0);
    Put<int32_t>(expected, 1);  // m_TerrainChunks
    for (int32_t v : {0, 2, 3})
        Put<int32_t>(expected, v);
    PutReference(expected, 42);  // m_LightProbes
    Put<int32_t>(expected, 1);   // m_Lightmaps
    for (int32_t id : {43, 44, 45})
        PutReference(expected, id);
    Put<int32_t>(expected, 0);  // m_LightmapsMode
    for (float v : {2.0f, 3.0f, 4.0f, 5.0f})
        Put<float>(expected, v);
    Put<uint32_t>(expected, 1);  // m_EnvironmentLightingMode
    expected.push_back(1);       // m_EnableBakedLightmaps
    expected.push_back(0);       // m_EnableRealtimeLightmaps
    // The two bools before this are bytes 248 and 249, so two zero bytes bring the size to 252, a
    // multiple of four, before the next field starts. m_UseShadowmask then adds one byte with no
    // padding after it, which makes 253 in all.
    expected.resize(expected.size() + 2, 0);
    expected.push_back(0);  // m_UseShadowmask
    EXPECT_EQ(WriteObject(*settings), expected);

    LightmapSettings* copy = Make();
    // The read has to use up the whole buffer, padding included. Writing the copy again then shows
    // that each stored value arrived, without checking the fields one by one.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*copy, expected), expected.size());
    EXPECT_EQ(WriteObject(*copy), expected);
    EXPECT_EQ(copy->GetLightmapsMode(), kLightmapsModeNonDirectional);
    // The renderer index is not among the bytes above, so it can only come from work done after
    // the renderers are read. Renderer 41 is the sole entry, hence position 0.
    EXPECT_EQ(copy->GetEnlightenSceneMapping().FindRendererIndex(41), 0) << "reading rebuilds the renderer index";
}

TEST_F(LightmapSettingsTransferTest, DescribesTheFieldsWithTheirTypesAndVersions)
{
    FillEveryRecord(*settings);
    TypeTree tree;
    BuildObjectTree(tree, *settings);
    const TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.Type(), "LightmapSettings");
    EXPECT_EQ(root.GetNode().m_Version, kLightmapSettingsVersion);
    EXPECT_EQ(ChildFields(root), (std::vector<std::string>{"m_EnlightenSceneMapping:EnlightenSceneMapping", "m_LightProbes:PPtr<LightProbes>",
                                                           "m_Lightmaps:vector", "m_LightmapsMode:int", "m_GISettings:GISettings",
                                                           "m_UseShadowmask:bool"}));
    // Nested records carry their own version numbers, separate from that of the settings, so each
    // one is checked on its own node.
    const TypeTreeCursor mapping = FindChild(root, "m_EnlightenSceneMapping");
    EXPECT_EQ(mapping.GetNode().m_Version, 1);
    EXPECT_EQ(ChildFields(mapping), (std::vector<std::string>{"m_Renderers:vector", "m_Systems:vector", "m_Probesets:vector",
                                                              "m_SystemAtlases:vector", "m_TerrainChunks:vector"}));
    const TypeTreeCursor gi = FindChild(root, "m_GISettings");
    EXPECT_EQ(gi.GetNode().m_Version, kGISettingsVersion);
    EXPECT_EQ(ChildFields(gi),
              (std::vector<std::string>{"m_BounceScale:float", "m_IndirectOutputScale:float", "m_AlbedoBoost:float",
                                        "m_TemporalCoherenceThreshold:float", "m_EnvironmentLightingMode:unsigned int",
                                        "m_EnableBakedLightmaps:bool", "m_EnableRealtimeLightmaps:bool"}));
    // vector > Array > size, data
    const TypeTreeCursor lightmap = FindChild(FindChild(FindChild(root, "m_Lightmaps"), "Array"), "data");
    EXPECT_STREQ(lightmap.Type(), "LightmapData");
    EXPECT_EQ(lightmap.GetNode().m_Version, kLightmapDataVersion);
    EXPECT_EQ(ChildFields(lightmap), (std::vector<std::string>{"m_Lightmap:PPtr<Texture2D>", "m_DirLightmap:PPtr<Texture2D>",
                                                               "m_ShadowMask:PPtr<Texture2D>"}));
    const TypeTreeCursor renderer = FindChild(FindChild(FindChild(mapping, "m_Renderers"), "Array"), "data");
    EXPECT_EQ(ChildFields(renderer), (std::vector<std::string>{"renderer:PPtr<Object>", "dynamicLightmapSTInSystem:Vector4f",
                                                               "systemId:int", "instanceHash:Hash128"}));

    LightmapSettings* copy = Make();
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    // The tree built above describes the bytes. Its versions are the current ones, so no upgrade
    // step may alter a value, and the copy must write the same bytes again.
    EXPECT_EQ(ReadObjectByTree(*copy, tree, bytes), bytes.size());
    EXPECT_EQ(WriteObject(*copy), bytes) << "the current version reads back unchanged";
}

TEST_F(LightmapSettingsTransferTest, RemapVisitsRenderersThenProbesThenEachLightmapsTextures)
{
    FillEveryRecord(*settings);
    EnlightenRendererInformation second;
    second.renderer.SetInstanceID(46);
    settings->m_EnlightenSceneMapping.m_Renderers.push_back(second);
    // Only m_Lightmap is set in this second record. Its other two references stay null and still
    // show up as the two trailing zeros in the expected list, so null references are visited too,
    // not skipped.
    LightmapData lightmap;
    lightmap.m_Lightmap.SetInstanceID(47);
    settings->m_Lightmaps.push_back(lightmap);
    std::vector<InstanceID> visited;
    for (const auto& visit : RemapObject(*settings))
        visited.push_back(visit.first);
    EXPECT_EQ(visited, (std::vector<InstanceID>{41, 46, 42, 43, 44, 45, 47, 0, 0}));
}

TEST_F(LightmapSettingsTransferTest, TheRendererIndexKeepsTheLowestEntryOfARendererSortedByID)
{
    // Positions 0 to 4 hold 30, 10, 30, 20, 10. ID 10 occurs at 1 and 4 and keeps 1, ID 30 occurs
    // at 0 and 2 and keeps 0, and ID 20 occurs once at 3, which leaves three entries in ID order.
    for (InstanceID id : {30, 10, 30, 20, 10})
    {
        EnlightenRendererInformation entry;
        entry.renderer.SetInstanceID(id);
        settings->m_EnlightenSceneMapping.m_Renderers.push_back(entry);
    }
    LightmapSettings* copy = Make();
    // The entries were pushed straight into m_Renderers, so the test goes through a write and a
    // read to get an index built from them.
    ReadObject<StreamReadTransfer>(*copy, WriteObject(*settings));
    const auto& index = copy->GetEnlightenSceneMapping().GetRendererIndex();
    // Has to be an ASSERT, because the loop below would run past the end of a shorter index.
    ASSERT_EQ(index.size(), 3u);
    const std::pair<InstanceID, int32_t> expected[] = {{10, 1}, {20, 3}, {30, 0}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(index[i].renderer, expected[i].first) << i;
        EXPECT_EQ(index[i].index, expected[i].second) << i;
    }
    // 25 lies between two known IDs. A search that took the next higher entry without comparing
    // the ID would answer 0, the position of 30, instead of -1.
    EXPECT_EQ(copy->GetEnlightenSceneMapping().FindRendererIndex(25), -1);
}

TEST_F(LightmapSettingsTransferTest, AReadLeavesASnapshotThatAJobHoldsUnchanged)
{
    // Holds the data block as a job would while the settings are read over. The read must then
    // give the settings a different block and not write into this one, which is why both the old
    // mode and the changed address are checked below.
    SharedLightmapSettingsData* held = settings->AcquireSharedData();
    LightmapSettings* source = Make();
    source->SetLightmapsMode(kLightmapsModeNonDirectional);
    ReadObject<StreamReadTransfer>(*settings, WriteObject(*source));
    EXPECT_EQ(settings->GetLightmapsMode(), kLightmapsModeNonDirectional);
    EXPECT_EQ(held->m_LightmapsMode, kLightmapsModeCombinedDirectional);
    EXPECT_NE(&settings->GetSharedData(), held);
    // Gives back the reference taken by AcquireSharedData; held must not be used after this.
    held->Release();
}

// Older layouts: the fields each version stored that the reading depends on.
struct StoredOldLightmapData
{
    // Declared under the name of the current class, not of this struct, so that the stored layout
    // is matched with LightmapData. The other two StoredOld structs do the same.
    DECLARE_SERIALIZE(LightmapData)
    int version = 1;
    // The two IDs differ so that a test can tell which stored reference ended up in which field.
    InstanceID lightmap = 51;
    InstanceID indirect = 52;
};

// Version 1 stores the second reference as m_IndirectLightmap, which the reader has to move to
// m_DirLightmap; later versions store it under the current name. No shadow mask reference is
// stored at all.
template <class TransferFunction>
void StoredOldLightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    PPtr<Texture2D> colour(lightmap), dir(indirect);
    transfer.Transfer(colour, "m_Lightmap");
    transfer.Transfer(dir, version <= 1 ? "m_IndirectLightmap" : "m_DirLightmap");
}

struct StoredOldGISettings
{
    DECLARE_SERIALIZE(GISettings)
    int version = 1;
    int dynamicEnv = -1;  // -1 absent
};

// Leaving the flag out is not the same as storing false: for version 1, the tests expect the fixed
// environment mode from a stored false and the run-time mode when the flag is absent.
template <class TransferFunction>
void StoredOldGISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    float bounce = 1.5f;
    transfer.Transfer(bounce, "m_BounceScale");
    if (dynamicEnv >= 0)
    {
        bool flag = dynamicEnv != 0;
        transfer.Transfer(flag, "m_DynamicEnv");
    }
    transfer.Align();
}

struct StoredOldSettings
{
    DECLARE_SERIALIZE(LightmapSettings)
    int version = 9;
    int32_t mode = 1;
    int32_t shadowMaskMode = -1;   // -1 absent
    // This name and the current one differ only in the case of one letter, so the reader must
    // compare names case-sensitively to keep the two apart.
    int32_t oldUseShadowMask = -1; // -1 absent: the bool "m_UseShadowMask"
    int32_t useShadowmask = -1;    // -1 absent: the current "m_UseShadowmask"
    bool withLightmap = false;
    StoredOldLightmapData lightmap;
    StoredOldGISettings gi;
};

// Stores neither the scene mapping nor the light probes, so the reader must also cope with fields
// that the stored layout lacks. The three optional values are left out when they are -1.
template <class TransferFunction>
void StoredOldSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    // The array is transferred even when withLightmap is false, so m_Lightmaps is part of the
    // layout in each case, with a count of zero.
    dynamic_array<StoredOldLightmapData> lightmaps(kMemTempAlloc);
    if (withLightmap)
        lightmaps.push_back(lightmap);
    transfer.Transfer(lightmaps, "m_Lightmaps");
    transfer.Transfer(mode, "m_LightmapsMode");
    transfer.Transfer(gi, "m_GISettings");
    if (shadowMaskMode >= 0)
        transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
    if (oldUseShadowMask >= 0)
    {
        bool flag = oldUseShadowMask != 0;
        transfer.Transfer(flag, "m_UseShadowMask");
    }
    if (useShadowmask >= 0)
    {
        bool flag = useShadowmask != 0;
        transfer.Transfer(flag, "m_UseShadowmask");
    }
    transfer.Align();
}

TEST_F(LightmapSettingsTransferTest, OlderSettingsUpgradeTheirModeShadowMaskAndLightmapFlags)
{
    // The stored columns are copied into a StoredOldSettings, with -1 for an absent field. All
    // cases run in one test, so the text in what is needed to tell which one failed.
    struct Case
    {
        const char* what;
        int version;
        int32_t mode, shadowMaskMode, oldUseShadowMask, useShadowmask;
        int32_t expectedMode;
        bool expectedUseShadowmask, expectedBaked, expectedRealtime;
    };
    // Mode 2 turns into 1 at version 8 but stays 2 at version 10, and versions 1 and 3 give 1 even
    // for a stored 0. Up to version 9 the shadow mask flag follows the stored int: 1 and 2 give
    // true, 0 or no value gives false. Version 10 gives true unless the old bool says false, and
    // version 11 uses the current bool.
    const Case cases[] = {
        {"v9 shadow-mask mode 2", 9, 1, 2, -1, -1, 1, true, true, true},
        {"v9 shadow-mask mode 0", 9, 1, 0, -1, -1, 1, false, true, true},
        {"v9 without shadow-mask mode", 9, 1, -1, -1, -1, 1, false, true, true},
        {"v8 separate directional", 8, 2, -1, -1, -1, 1, false, true, true},
        {"v8 non-directional", 8, 0, 1, -1, -1, 0, true, true, true},
        {"v10 keeps mode 2", 10, 2, -1, -1, 1, 2, true, true, true},
        {"v10 old flag off", 10, 1, -1, 0, -1, 1, false, true, true},
        {"v10 without old flag", 10, 1, -1, -1, -1, 1, true, true, true},
        {"v11 flag off", 11, 1, -1, -1, 0, 1, false, true, true},
        {"v3 any mode becomes directional", 3, 0, -1, -1, -1, 1, false, true, true},
        {"v1 baked only", 1, 0, -1, -1, -1, 1, false, true, false},
    };
    for (const Case& c : cases)
    {
        // A new object for each case, so that a value left by the case before cannot satisfy an
        // expectation.
        LightmapSettings* read = Make();
        StoredOldSettings stored;
        stored.version = c.version;
        stored.mode = c.mode;
        stored.shadowMaskMode = c.shadowMaskMode;
        stored.oldUseShadowMask = c.oldUseShadowMask;
        stored.useShadowmask = c.useShadowmask;
        // The nested record stays at version 2 throughout and stores neither the baked nor the
        // realtime flag. The realtime flag that is off in the version 1 case therefore depends on
        // the version of the settings.
        stored.gi.version = 2;
        ReadObjectUnderStoredLayout(*read, stored);
        EXPECT_EQ(read->GetLightmapsMode(), c.expectedMode) << c.what;
        EXPECT_EQ(read->m_UseShadowmask, c.expectedUseShadowmask) << c.what;
        EXPECT_EQ(read->m_GISettings.m_EnableBakedLightmaps, c.expectedBaked) << c.what;
        EXPECT_EQ(read->m_GISettings.m_EnableRealtimeLightmaps, c.expectedRealtime) << c.what;
    }
}

TEST_F(LightmapSettingsTransferTest, OlderRecordsUpgradeTheDirectionalLightmapAndEnvironmentMode)
{
    struct Case
    {
        const char* what;
        int lightmapVersion;
        int giVersion;
        int dynamicEnv;
        InstanceID expectedDirectional;
        uint32_t expectedEnvironment;
    };
    // Directional ID 52 is expected each time, whether it was stored under the old name or the
    // current one. The first and last cases both store m_DynamicEnv as false, but only the version
    // 1 record turns it into the fixed mode.
    const Case cases[] = {
        {"v1 records, environment fixed", 1, 1, 0, 52, kEnvironmentLightingFixed},
        {"v1 records, dynamic environment", 1, 1, 1, 52, kEnvironmentLightingUpdatedAtRunTime},
        {"v1 settings without the flag", 1, 1, -1, 52, kEnvironmentLightingUpdatedAtRunTime},
        {"v2 records ignore the old names", 2, 2, 0, 52, kEnvironmentLightingUpdatedAtRunTime},
    };
    for (const Case& c : cases)
    {
        LightmapSettings* read = Make();
        StoredOldSettings stored;
        // The settings are at version 11 in each case, so the differences between cases come from
        // the versions of the nested records.
        stored.version = 11;
        stored.withLightmap = true;
        stored.lightmap.version = c.lightmapVersion;
        stored.gi.version = c.giVersion;
        stored.gi.dynamicEnv = c.dynamicEnv;
        ReadObjectUnderStoredLayout(*read, stored);
        // Stops the test before the lines below index an empty array.
        ASSERT_EQ(read->m_Lightmaps.size(), 1u) << c.what;
        EXPECT_EQ(read->m_Lightmaps[0].m_Lightmap.GetInstanceID(), 51) << c.what;
        EXPECT_EQ(read->m_Lightmaps[0].m_DirLightmap.GetInstanceID(), c.expectedDirectional) << c.what;
        EXPECT_EQ(read->m_GISettings.m_EnvironmentLightingMode, c.expectedEnvironment) << c.what;
        // Stored under the same name in both record versions, so it must come through whichever
        // upgrade runs. 1.5 is exact in binary, which allows a plain equality check.
        EXPECT_EQ(read->m_GISettings.m_BounceScale, 1.5f) << c.what;
    }
}
}  // namespace
