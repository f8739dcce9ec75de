/*
 * Checks the defaults, stored layouts, range limits and side effects of QualitySettings on a fresh
 * object per test. The Stored templates describe how older data was laid out; a test fills one,
 * ReadStored passes it through the object's type-tree reading, and the converted levels are
 * compared with what the current class should hold. Other tests change fields directly and then
 * call CheckConsistency, the setters, AwakeAfterLoad or ApplySettings. Player preferences, apply
 * hooks and screen state outlive a single test, so the tests that touch them clear or restore them
 * before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Owns one settings object for the length of a test. SetUp does not call Reset, so a test that
// relies on the six named levels has to call it first. A test that makes a second object destroys
// that one itself.
class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { settings = NewTestObject<QualitySettings>(); }
    void TearDown() override { Object::DestroyObjectImmediately(settings); }

    // Reads the object from data stored with the given layout, through the
    // object's own type-tree entry point.
    template <class Stored>
    void ReadStored(Stored& stored)
    {
        // Must exist before the read begins, since a conversion that succeeds but logs something
        // on the way counts as a failure here.
        CapturedLog log;
        ReadObjectUnderStoredLayout(*settings, stored);
        EXPECT_TRUE(log.Entries().empty());
    }

    QualitySettings* settings = nullptr;
};

// Layouts older data was stored with. The layout of an array element comes
// from a default element, so element versions and fields are template
// arguments.

// A level with its name and pixel-light count.
template <int Version>
struct StoredNamedLevel
{
    // The macro is given the name of the current class rather than of this struct, because the
    // struct stands in for that class in older data.
    DECLARE_SERIALIZE(QualitySetting)
    core::string name;
    int32_t pixelLightCount = 0;
};

template <int Version>
template <class TransferFunction>
void StoredNamedLevel<Version>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(Version);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
}

// A level with the vertical-sync fields the arguments name. It always
// stores one field: an array count is bounded by the bytes stored after it.
template <int Version, bool StoresSyncFlag, bool StoresSyncCount>
struct StoredSyncLevel
{
    DECLARE_SERIALIZE(QualitySetting)
    bool syncToVBL = false;
    int32_t vSyncCount = 0;
    int32_t pixelLightCount = 0;
};

template <int Version, bool StoresSyncFlag, bool StoresSyncCount>
template <class TransferFunction>
void StoredSyncLevel<Version, StoresSyncFlag, StoresSyncCount>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(Version);
    // Without this field StoredSyncLevel<1, false, false> would take no bytes at all, and a list
    // holding one such level could not pass the bound on its count. With it the element still has
    // four.
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    // A field that is switched off is left out of the layout altogether, which is a different case
    // for the reader than a stored false or zero.
    if constexpr (StoresSyncFlag)
        transfer.Transfer(syncToVBL, "syncToVBL");
    if constexpr (StoresSyncCount)
        transfer.Transfer(vSyncCount, "vSyncCount");
}

// A list of levels and the per-platform defaults of version 4 and older.
template <class Level>
struct StoredLevelList
{
    // Version and storesMobileQuality can be plain members, unlike the arguments of the elements,
    // because the layout of the outer object follows the instance handed to ReadStored.
    DECLARE_SERIALIZE(QualitySettings)
    int version = 4;
    dynamic_array<Level> levels;
    bool storesMobileQuality = true;
    // The two defaults differ on purpose of the checks: a current level of 1 can only have come
    // from the mobile field, and 4 would mean the editor field was taken.
    int32_t mobileQuality = 1;
    int32_t editorQuality = 4;
};

template <class Level>
template <class TransferFunction>
void StoredLevelList<Level>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    transfer.Transfer(levels, "m_QualitySettings");
    // An element may end off a word boundary, for example an int followed by a one-byte flag, so
    // padding comes before the fields after the array.
    transfer.Align();
    // From version 5 on the data ends with the list, so tests that care only about the levels set
    // version to 5.
    if (version <= 4)
    {
        if (storesMobileQuality)
            transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
        transfer.Transfer(editorQuality, "m_EditorQuality");
    }
}

// Two levels of version 3 and older, each a field of its own, and the mobile default.
using StoredLightLevel = SingleField<int32_t, "pixelLightCount", "QualitySetting">;
using StoredShadowLevel = SingleField<float, "shadowDistance", "QualitySetting">;

// Each level stores a single field, so whatever else the resulting level holds must come from its
// defaults. The stored 7 and 5.0 differ from the defaults 2 and 15.0 of the levels they land in.
struct StoredNamedLevelFields
{
    DECLARE_SERIALIZE(QualitySettings)
    int version = 3;
    StoredLightLevel good{7};
    StoredShadowLevel fastest{5.0f};
    int32_t mobileQuality = 3;
};

template <class TransferFunction>
void StoredNamedLevelFields::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    // Good is stored ahead of Fastest although it ends at index 3 and Fastest at index 0, so the
    // place in the list has to follow from the field name and not from the order.
    transfer.Transfer(good, "Good");
    transfer.Transfer(fastest, "Fastest");
    transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
}

TEST_F(QualitySettingsTest, ResetFillsTheSixNamedLevelsWithUltraCurrent)
{
    settings->Reset();
    ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
    EXPECT_EQ(settings->m_CurrentQuality, 5);
    struct Column
    {
        int pixelLights, shadows, cascades, blendWeights, antiAliasing, vSync, budget;
        float distance, lodBias;
        bool softParticles, softVegetation;
    };
    // Rows follow the list index, which is also the index into kQualityLevelNames. Other tests
    // lean on these numbers: row 3 is High with 2 pixel lights and a distance of 40, row 5 is the
    // level Reset makes current.
    const Column expected[6] = {
        {0, 0, 1, 1, 0, 0, 4, 15.0f, 0.3f, false, false},   {0, 0, 1, 2, 0, 0, 16, 20.0f, 0.4f, false, false},
        {1, 1, 1, 2, 0, 1, 64, 20.0f, 0.7f, false, false},  {2, 2, 2, 2, 0, 1, 256, 40.0f, 1.0f, false, true},
        {3, 2, 2, 4, 2, 1, 1024, 70.0f, 1.5f, true, true},  {4, 2, 4, 4, 2, 1, 4096, 150.0f, 2.0f, true, true},
    };
    for (int i = 0; i < 6; ++i)
    {
        const QualitySetting& level = settings->m_QualitySettings[i];
        SCOPED_TRACE(level.name.c_str());
        EXPECT_STREQ(level.name.c_str(), kQualityLevelNames[i]);
        EXPECT_EQ(level.pixelLightCount, expected[i].pixelLights);
        EXPECT_EQ(level.shadows, expected[i].shadows);
        EXPECT_EQ(level.shadowCascades, expected[i].cascades);
        EXPECT_EQ(level.blendWeights, expected[i].blendWeights);
        EXPECT_EQ(level.antiAliasing, expected[i].antiAliasing);
        EXPECT_EQ(level.vSyncCount, expected[i].vSync);
        EXPECT_EQ(level.particleRaycastBudget, expected[i].budget);
        EXPECT_EQ(level.shadowDistance, expected[i].distance);
        EXPECT_EQ(level.lodBias, expected[i].lodBias);
        EXPECT_EQ(level.softParticles, expected[i].softParticles);
        EXPECT_EQ(level.softVegetation, expected[i].softVegetation);
        // Reflection probes have no column of their own because they switch on at the same level
        // as soft vegetation: off for rows 0 to 2, on from row 3.
        EXPECT_EQ(level.realtimeReflectionProbes, expected[i].softVegetation);
        EXPECT_EQ(level.shadowProjection, 1);
        // Only the lowest level departs from 0 here; ApplySettings later hands this value on as
        // the texture mip limit.
        EXPECT_EQ(level.textureQuality, i == 0 ? 1 : 0);
        EXPECT_EQ(level.shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(level.shadowCascade4Split, Vector3f(0.06666667f, 0.2f, 0.46666667f));
    }
}

TEST_F(QualitySettingsTest, ALevelStreamsInItsStoredOrderAndReadsBackEqual)
{
    settings->Reset();
    // Reset leaves vSyncCount of level 3 at 1, so reading back 2 shows the stored value arrived
    // and not a default.
    settings->m_StrippedMaximumLODLevel = 2;
    settings->m_QualitySettings[3].vSyncCount = 2;
    const std::vector<uint8_t> bytes = WriteObject(*settings);

    // One level: "Very Low" (4 + 8 bytes), 5 ints, 3 floats, a vector, 5
    // ints, 4 flags, 6 numbers, a float.
    QualitySetting level = MakeDefaultQualitySetting(0);
    // The sum is 12 + 20 + 12 + 12 + 20 + 4 + 24 + 4 = 108. The four flags take one byte each with
    // no padding between them, and a field added, dropped or widened changes the total.
    EXPECT_EQ(WriteStreamThrough([&](StreamWriteTransfer& transfer) { level.Transfer(transfer); }).size(), 108u);

    QualitySettings* copy = NewTestObject<QualitySettings>();
    // This read gets only the bytes and no type tree, so fields are told apart by order and width
    // alone. Consuming exactly the whole buffer shows that reading and writing agree on both.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->m_CurrentQuality, 5);
    EXPECT_EQ(copy->m_StrippedMaximumLODLevel, 2);
    ASSERT_EQ(copy->m_QualitySettings.size(), 6u);
    EXPECT_STREQ(copy->m_QualitySettings[4].name.c_str(), "Very High");
    EXPECT_EQ(copy->m_QualitySettings[3].vSyncCount, 2);
    // Writing the copy again compares the fields that have no check of their own above.
    EXPECT_EQ(WriteObject(*copy), bytes);
    Object::DestroyObjectImmediately(copy);
}

TEST_F(QualitySettingsTest, TheCurrentLayoutReadsBackThroughItsTypeTree)
{
    settings->Reset();
    settings->m_StrippedMaximumLODLevel = 2;
    settings->m_QualitySettings[3].vSyncCount = 2;
    settings->m_QualitySettings[5].shadowCascade4Split = Vector3f(0.1f, 0.2f, 0.3f);
    TypeTree tree;
    // The tree describes the layout while WriteObject below supplies the bytes, and the two must
    // come from the same object for the read by tree to line up.
    BuildObjectTree(tree, *settings);
    const std::vector<NodeDescription> nodes = Describe(tree);
    const auto split = std::find_if(nodes.begin(), nodes.end(), [](const NodeDescription& node) { return node.name == "shadowCascade4Split"; });
    // Has to stop the test on failure, because the lines below dereference the iterator and the
    // node after it.
    ASSERT_NE(split, nodes.end());
    EXPECT_EQ(split->type, "Vector3f");
    EXPECT_EQ(split->metaFlags & kMetaFlagSmallFloatVector, kMetaFlagSmallFloatVector);
    // The node after the vector is its first child. Masking with the flag keeps other meta flags
    // from affecting the result.
    EXPECT_EQ((split + 1)->metaFlags & kMetaFlagSmallFloatVector, 0u) << "the floats inside carry no mark";

    const std::vector<uint8_t> bytes = WriteObject(*settings);
    QualitySettings* copy = NewTestObject<QualitySettings>();
    CapturedLog log;
    ReadObjectByTree(*copy, tree, bytes);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(WriteObject(*copy), bytes);
    Object::DestroyObjectImmediately(copy);
}

TEST_F(QualitySettingsTest, VersionFourTakesTheMobileLevelAndRenamesSixLevels)
{
    static const char* const kOldNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // Two versions are in play: the list is at its default of 4, while each element is at version
    // 2.
    StoredLevelList<StoredNamedLevel<2>> stored;
    for (int i = 0; i < 6; ++i)
        stored.levels.push_back({core::string(kOldNames[i]), 10 + i});
    ReadStored(stored);
    ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        // The name changes but the level keeps its place and values: index 3 goes in as Good with
        // 13 pixel lights and comes out as High with 13.
        EXPECT_STREQ(settings->m_QualitySettings[i].name.c_str(), kQualityLevelNames[i]);
        EXPECT_EQ(settings->m_QualitySettings[i].pixelLightCount, 10 + i);
    }
    EXPECT_EQ(settings->m_CurrentQuality, 1);

    // The same object is read into again and still holds 1 from the first read, so the 2 expected
    // below cannot be a leftover.
    stored.storesMobileQuality = false;
    ReadStored(stored);
    EXPECT_EQ(settings->m_CurrentQuality, 2) << "the mobile default when none is stored";

    // Another count of levels keeps its names.
    StoredLevelList<StoredNamedLevel<2>> one;
    one.levels.push_back({core::string("Mine"), 0});
    ReadStored(one);
    ASSERT_EQ(settings->m_QualitySettings.size(), 1u);
    EXPECT_STREQ(settings->m_QualitySettings[0].name.c_str(), "Mine");
}

TEST_F(QualitySettingsTest, NamedLevelFieldsOfVersionThreeAndOlderReplaceTheList)
{
    for (int version : {3, 2})
    {
        SCOPED_TRACE(version);
        // Both passes share one object, so Reset removes the values the previous version left
        // behind.
        settings->Reset();
        StoredNamedLevelFields stored;
        stored.version = version;
        ReadStored(stored);
        // Two stored fields still give six levels, since the missing ones are filled from the
        // defaults.
        ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
        const QualitySetting& high = settings->m_QualitySettings[3];
        EXPECT_EQ(high.pixelLightCount, 7);
        EXPECT_EQ(high.shadowDistance, 40.0f) << "fields not stored keep the level's default";
        EXPECT_EQ(settings->m_QualitySettings[0].shadowDistance, 5.0f);
        EXPECT_EQ(settings->m_QualitySettings[5].particleRaycastBudget, 4096);
        EXPECT_STREQ(settings->m_QualitySettings[2].name.c_str(), "Medium");
        // The projection depends on the stored version and applies to the whole list, including
        // the four levels that were not stored: version 2 gives 0, version 3 gives 1.
        for (const QualitySetting& level : settings->m_QualitySettings)
            EXPECT_EQ(level.shadowProjection, version == 2 ? 0 : 1);
        EXPECT_EQ(settings->m_CurrentQuality, 3);
    }
}

TEST_F(QualitySettingsTest, AVersionOneLevelTakesItsVerticalSyncFromTheOldFlag)
{
    // Takes the level by its own type, since the type carries the element version and the choice
    // of stored fields. Each call reads a list of one into the shared settings object.
    const auto vSyncCountOf = [this](auto level) {
        StoredLevelList<decltype(level)> stored;
        stored.version = 5;
        stored.levels.push_back(level);
        ReadStored(stored);
        EXPECT_EQ(settings->m_QualitySettings.size(), 1u);
        // The lambda returns a value, so a fatal assertion cannot be used in it. Returning -1
        // avoids indexing an empty list and matches none of the expected counts.
        return settings->m_QualitySettings.empty() ? -1 : settings->m_QualitySettings[0].vSyncCount;
    };
    EXPECT_EQ(vSyncCountOf(StoredSyncLevel<1, true, false>{true, 0}), 1);
    // At version 1 the flag decides even when a count is stored beside it: false with a count of 3
    // gives 0.
    EXPECT_EQ(vSyncCountOf(StoredSyncLevel<1, true, true>{false, 3}), 0);
    EXPECT_EQ(vSyncCountOf(StoredSyncLevel<1, false, false>{}), 0);
    // The 3 is above the limit of 2 that CheckConsistency enforces, so this also shows that
    // reading alone does not bring values into range.
    EXPECT_EQ(vSyncCountOf(StoredSyncLevel<2, true, true>{true, 3}), 3) << "version 2 has its own count";
}

TEST_F(QualitySettingsTest, ANewLevelAndALevelStoredWithoutANameAreVeryLow)
{
    EXPECT_STREQ(QualitySetting().name.c_str(), "Very Low");
    StoredLevelList<StoredSyncLevel<2, false, true>> stored;
    stored.version = 5;
    // The initialisers follow member order, not stored order: flag, sync count, pixel lights. The
    // flag is not stored for this type, so the second level is read with a count of 0 and 2
    // lights.
    stored.levels.push_back({false, 1, 3});
    stored.levels.push_back({false, 0, 2});
    ReadStored(stored);
    ASSERT_EQ(settings->m_QualitySettings.size(), 2u);
    for (const QualitySetting& level : settings->m_QualitySettings)
        EXPECT_STREQ(level.name.c_str(), "Very Low");
    EXPECT_EQ(settings->m_QualitySettings[1].pixelLightCount, 2);
}
}

namespace
{
TEST_F(QualitySettingsTest, AwakeningTakesTheChosenLevelFromThePlayerPreferencesClamped)
{
    settings->Reset();
    struct Case
    {
        bool stored;
        int64_t chosen;
        int32_t expected;
    };
    // With six levels the valid indices are 0 to 5, so -3 becomes 0 and both 12 and 40 become 5.
    const Case cases[] = {
        {false, 0, 5},  // no preference: the stored level stays
        {true, 2, 2},
        {true, -3, 0},
        {true, 12, 5},
        {true, 40, 5},
    };
    for (const Case& entry : cases)
    {
        // AwakeAfterLoad overwrites the current level, so each case has to start again from 5.
        settings->m_CurrentQuality = 5;
        // A missing key and a stored 0 are different cases: the first keeps level 5, while a
        // stored 0 would choose level 0. The key is therefore removed rather than set to 0.
        if (entry.stored)
            NSUserDefaults::standardUserDefaults().setInteger(entry.chosen, "KestuGraphicsQuality");
        else
            NSUserDefaults::standardUserDefaults().removeObjectForKey("KestuGraphicsQuality");
        settings->AwakeAfterLoad(0);
        EXPECT_EQ(settings->m_CurrentQuality, entry.expected) << entry.chosen;
    }
    // Preferences outlive the settings object, and a key left at 40 would steer any later test
    // that awakens one.
    NSUserDefaults::standardUserDefaults().removeObjectForKey("KestuGraphicsQuality");
}
}

namespace
{
TEST_F(QualitySettingsTest, AnEmptyListGetsTheHighLevelAndIndexZero)
{
    settings->m_QualitySettings.clear_dealloc();
    // An index that was valid for six levels points past the end once the list holds a single one,
    // so it has to drop to 0.
    settings->m_CurrentQuality = 4;
    settings->CheckConsistency();
    ASSERT_EQ(settings->m_QualitySettings.size(), 1u);
    const QualitySetting& level = settings->m_QualitySettings[0];
    const QualitySetting high = MakeDefaultQualitySetting(3);
    EXPECT_STREQ(level.name.c_str(), "High");
    EXPECT_EQ(level.pixelLightCount, high.pixelLightCount);
    EXPECT_EQ(level.shadowCascades, 2);
    EXPECT_EQ(level.particleRaycastBudget, 256);
    EXPECT_EQ(settings->m_CurrentQuality, 0);
}

TEST_F(QualitySettingsTest, CheckConsistencyKeepsEachValueInItsRange)
{
    struct Case
    {
        int32_t antiAliasing, cascades, blendWeights, vSync, texture, aniso, maxLOD, lights;
        float lodBias, distance;
        int32_t wantAntiAliasing, wantCascades, wantBlendWeights, wantVSync, wantTexture, wantAniso, wantMaxLOD, wantLights;
        float wantLodBias, wantDistance;
    };
    // Comparisons with NaN are false, so a limit written as "if below the minimum, raise it" would
    // let it through. The third case expects 0.01 instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Antialiasing drops to the nearest of 0, 2, 4 and 8, so 3 gives 2, 7 gives 4 and 1 gives 0.
    // Cascades and blend weights do the same over 1, 2 and 4, with 0 raised to 1. Sync count and
    // anisotropy stay within 0 to 2, texture quality within 0 to 10 and maximum LOD within 0 to 7.
    // Lights and distance have a floor of 0, LOD bias one of 0.01.
    const Case cases[] = {
        {3, 3, 3, 3, 11, 3, 8, -1, 0.0f, -1.0f, 2, 2, 2, 2, 10, 2, 7, 0, 0.01f, 0.0f},
        {5, 0, 0, -1, -1, -1, -1, 3, 0.02f, 5.0f, 4, 1, 1, 0, 0, 0, 0, 3, 0.02f, 5.0f},
        {16, 9, 9, 1, 4, 1, 3, 0, nan, 0.0f, 8, 4, 4, 1, 4, 1, 3, 0, 0.01f, 0.0f},
        {1, 4, 4, 2, 0, 2, 7, 8, 0.01f, 70.0f, 0, 4, 4, 2, 0, 2, 7, 8, 0.01f, 70.0f},
        {7, 2, 2, 0, 10, 0, 0, 0, 1.0f, 0.0f, 4, 2, 2, 0, 10, 0, 0, 0, 1.0f, 0.0f},
        {8, 1, 1, 0, 0, 0, 0, 0, 1.0f, 0.0f, 8, 1, 1, 0, 0, 0, 0, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "antiAliasing " << c.antiAliasing << " cascades " << c.cascades);
        settings->Reset();
        // Taken after Reset because Reset refills the list. It is read again after
        // CheckConsistency, which works only as long as that call edits the levels in place.
        QualitySetting& level = settings->m_QualitySettings[0];
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.vSyncCount = c.vSync;
        level.textureQuality = c.texture;
        level.anisotropicTextures = c.aniso;
        level.maximumLODLevel = c.maxLOD;
        level.pixelLightCount = c.lights;
        level.lodBias = c.lodBias;
        level.shadowDistance = c.distance;
        settings->CheckConsistency();
        EXPECT_EQ(level.antiAliasing, c.wantAntiAliasing);
        EXPECT_EQ(level.shadowCascades, c.wantCascades);
        EXPECT_EQ(level.blendWeights, c.wantBlendWeights);
        EXPECT_EQ(level.vSyncCount, c.wantVSync);
        EXPECT_EQ(level.textureQuality, c.wantTexture);
        EXPECT_EQ(level.anisotropicTextures, c.wantAniso);
        EXPECT_EQ(level.maximumLODLevel, c.wantMaxLOD);
        EXPECT_EQ(level.pixelLightCount, c.wantLights);
        EXPECT_FLOAT_EQ(level.lodBias, c.wantLodBias);
        EXPECT_EQ(level.shadowDistance, c.wantDistance);
    }
    settings->Reset();
    // The index is bounded by the list size: 9 becomes 5 with six levels, and -2 becomes 0.
    settings->m_CurrentQuality = 9;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_CurrentQuality, 5);
    settings->m_CurrentQuality = -2;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_CurrentQuality, 0);
}

TEST_F(QualitySettingsTest, TheSettersChangeTheCurrentLevelOnly)
{
    settings->Reset();
    settings->m_CurrentQuality = 2;
    settings->SetShadowDistance(-5.0f);
    EXPECT_EQ(settings->m_QualitySettings[2].shadowDistance, 0.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 0.0f);
    // The distance has a floor but 500 passes unchanged, and level 3 still has its default of 40.
    settings->SetShadowDistance(500.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 500.0f);
    EXPECT_EQ(settings->m_QualitySettings[3].shadowDistance, 40.0f);

    settings->m_QualitySettings[2].vSyncCount = 1;
    settings->m_QualitySettings[3].vSyncCount = 7;  // the setter's consistency pass covers every level
    settings->SetVSyncCount(3);
    EXPECT_EQ(settings->m_QualitySettings[2].vSyncCount, 2) << "stored, then kept in range";
    EXPECT_EQ(settings->m_QualitySettings[3].vSyncCount, 2);
    // The out-of-range 7 serves as a marker: a consistency pass would turn it into 2, so finding
    // it intact proves that none ran.
    settings->m_QualitySettings[3].vSyncCount = 7;
    settings->SetVSyncCount(2);
    EXPECT_EQ(settings->m_QualitySettings[3].vSyncCount, 7) << "an equal count changes nothing, no consistency pass";

    // With no levels the setters do nothing and the getter answers 0. The list staying empty also
    // shows that no consistency pass ran, since that would have added the High level.
    settings->m_QualitySettings.clear_dealloc();
    settings->SetVSyncCount(1);
    settings->SetShadowDistance(3.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 0.0f);
    EXPECT_TRUE(settings->m_QualitySettings.empty());
}
}

namespace
{
// What applying a level handed to the texture and level-of-detail hooks.
struct AppliedValues
{
    // Counted by the anisotropy hook alone, so one pass of ApplySettings adds one. The other
    // fields start at -1, which no case expects, so a hook that was not called shows up.
    int calls = 0;
    int32_t aniso = -1;
    int32_t mipLimit = -1;
    float lodBias = -1.0f;
    int32_t maximumLOD = -1;
};
// The hook lambdas capture nothing, so they can only pass on their values through a variable at
// this level.
AppliedValues s_Applied;

class QualityApplyTest : public QualitySettingsTest
{
protected:
    void SetUp() override
    {
        QualitySettingsTest::SetUp();
        // Copied before the hooks are replaced below; saving later would store the test's own
        // lambdas and TearDown would put those back.
        m_Saved = GetQualitySettingsApplyHooks();
        s_Applied = AppliedValues();
        QualitySettingsApplyHooks& hooks = GetQualitySettingsApplyHooks();
        hooks.setAnisotropicFiltering = [](int32_t mode) { ++s_Applied.calls, s_Applied.aniso = mode; };
        hooks.setTextureMipLimit = [](int32_t limit) { s_Applied.mipLimit = limit; };
        hooks.setLODBias = [](float bias) { s_Applied.lodBias = bias; };
        hooks.setMaximumLOD = [](int32_t level) { s_Applied.maximumLOD = level; };
    }
    void TearDown() override
    {
        GetQualitySettingsApplyHooks() = m_Saved;
        QualitySettingsTest::TearDown();
    }
    QualitySettingsApplyHooks m_Saved;
};

TEST_F(QualityApplyTest, ApplyingALevelSetsTheTextureAndLevelOfDetailValuesOfTheCurrentLevel)
{
    settings->Reset();
    struct Case
    {
        int32_t current;
        // The first is the level's own limit, the second belongs to the settings object as a
        // whole.
        int32_t maximumLOD, stripped;
        int32_t wantAniso, wantMipLimit;
        float wantBias;
        int32_t wantMaximumLOD;
    };
    // The world plays in the player: a larger stripped level wins.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0.3f, 0},
        {2, 1, 0, 1, 0, 0.7f, 1},
        {4, 1, 3, 2, 0, 1.5f, IsWorldPlaying() ? 3 : 1},
        {5, 6, 3, 2, 0, 2.0f, 6},
    };
    // With limits 1 and 3, level 4 applies 3 while the world plays and 1 otherwise. With 6 and 3,
    // level 5 applies 6 either way, so the stripped level can raise the limit but not lower it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        settings->m_CurrentQuality = c.current;
        settings->m_QualitySettings[c.current].maximumLODLevel = c.maximumLOD;
        settings->m_StrippedMaximumLODLevel = c.stripped;
        // Clears the record so that values from the previous case cannot satisfy this one.
        s_Applied = AppliedValues();
        settings->ApplySettings();
        EXPECT_EQ(s_Applied.calls, 1);
        EXPECT_EQ(s_Applied.aniso, c.wantAniso);
        EXPECT_EQ(s_Applied.mipLimit, c.wantMipLimit);
        EXPECT_FLOAT_EQ(s_Applied.lodBias, c.wantBias);
        EXPECT_EQ(s_Applied.maximumLOD, c.wantMaximumLOD);
    }

    // Awakening applies the level it chose.
    NSUserDefaults::standardUserDefaults().setInteger(1, "KestuGraphicsQuality");
    s_Applied = AppliedValues();
    // The loop left level 5 current with a bias of 2.0. Seeing 0.4, the bias of level 1, means the
    // preference was taken before the level was applied, and the call count shows it was applied
    // once.
    settings->AwakeAfterLoad(0);
    NSUserDefaults::standardUserDefaults().removeObjectForKey("KestuGraphicsQuality");
    EXPECT_EQ(s_Applied.calls, 1);
    EXPECT_FLOAT_EQ(s_Applied.lodBias, 0.4f);
    EXPECT_EQ(s_Applied.mipLimit, 0);

    // Without levels there is nothing to apply; without hooks nothing breaks.
    settings->m_QualitySettings.clear_dealloc();
    s_Applied = AppliedValues();
    settings->ApplySettings();
    EXPECT_EQ(s_Applied.calls, 0);
    // The levels must be back before the hooks are emptied, or ApplySettings would have nothing to
    // apply and the case without hooks would go untested. TearDown restores the saved hooks
    // afterwards.
    settings->Reset();
    GetQualitySettingsApplyHooks() = QualitySettingsApplyHooks();
    settings->ApplySettings();
}

TEST_F(QualitySettingsTest, ANewVerticalSyncCountAsksTheScreenToSetItsResolutionUpAgain)
{
    // Has to be asked before InitScreenManager. The test releases the manager at the end only if
    // there was none when it began.
    const bool madeScreen = GetScreenManagerPtr() == nullptr;
    InitScreenManager();
    const SharedScreenState saved = GetSharedScreenState();
    GetSharedScreenState().screenWidth = 320;
    GetSharedScreenState().screenHeight = 200;
    settings->Reset();
    settings->m_CurrentQuality = 0;
    struct Case
    {
        int32_t count;
        bool asks;
        int32_t stored;
    };
    // Level 0 starts with a count of 0. Setting 3 differs, so it asks and is stored as 2; setting
    // 2 then equals the stored value and asks nothing. Going back to 0 asks once, and repeating it
    // does not.
    const Case cases[] = {{3, true, 2}, {2, false, 2}, {0, true, 0}, {0, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // Marks that no request has been made. It is set again for each case, since an earlier
        // request would otherwise look like a new one.
        GetSharedScreenState().requestedWidth = -1;
        settings->SetVSyncCount(c.count);
        EXPECT_EQ(GetSharedScreenState().requestedWidth != -1, c.asks);
        EXPECT_EQ(settings->m_QualitySettings[0].vSyncCount, c.stored);
    }
    // The saved state goes back before a manager made here is released, so that the test's size
    // and marker do not stay behind.
    GetSharedScreenState() = saved;
    if (madeScreen)
        ReleaseScreenManager();
}
}
