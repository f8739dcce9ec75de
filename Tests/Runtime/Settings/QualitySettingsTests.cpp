#include <gtest/gtest.h>

#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Runtime/Settings/StoredTree.h"
#include "Tests/Runtime/Settings/StreamBytes.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { settings = NewTestObject<QualitySettings>(); }
    void TearDown() override { Object::DestroyObjectImmediately(settings); }

    void ReadStored(const StoredNode& stored)
    {
        StoredTreeReadTransfer transfer(stored, "QualitySettings");
        settings->Transfer(transfer);
    }

    QualitySettings* settings = nullptr;
};

std::vector<StoredNode> SixLevels(int version, const char* const* names)
{
    std::vector<StoredNode> levels;
    for (int i = 0; i < kDefaultQualityLevelCount; ++i)
        levels.push_back(Record("data", version, {Text("name", names[i]), Value("pixelLightCount", 10 + i)}));
    return levels;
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
        EXPECT_EQ(level.realtimeReflectionProbes, expected[i].softVegetation);
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.textureQuality, i == 0 ? 1 : 0);
        EXPECT_EQ(level.shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(level.shadowCascade4Split, Vector3f(0.06666667f, 0.2f, 0.46666667f));
    }
}

TEST_F(QualitySettingsTest, ALevelStreamsInItsStoredOrderAndReadsBackEqual)
{
    settings->Reset();
    settings->m_StrippedMaximumLODLevel = 2;
    settings->m_QualitySettings[3].vSyncCount = 2;
    const std::vector<uint8_t> bytes = WriteStream([&](StreamWriteTransfer& transfer) { settings->VirtualTransfer(transfer); });

    // One level: "Very Low" (4 + 8 bytes), 5 ints, 3 floats, a vector, 5
    // ints, 4 flags, 6 numbers, a float.
    QualitySetting level = MakeDefaultQualitySetting(0);
    EXPECT_EQ(WriteStream([&](StreamWriteTransfer& transfer) { level.Transfer(transfer); }).size(), 108u);

    QualitySettings* copy = NewTestObject<QualitySettings>();
    EXPECT_EQ(ReadStream<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { copy->VirtualTransfer(transfer); }), bytes.size());
    EXPECT_EQ(copy->m_CurrentQuality, 5);
    EXPECT_EQ(copy->m_StrippedMaximumLODLevel, 2);
    ASSERT_EQ(copy->m_QualitySettings.size(), 6u);
    EXPECT_STREQ(copy->m_QualitySettings[4].name.c_str(), "Very High");
    EXPECT_EQ(copy->m_QualitySettings[3].vSyncCount, 2);
    EXPECT_EQ(WriteStream([&](StreamWriteTransfer& transfer) { copy->VirtualTransfer(transfer); }), bytes);
    Object::DestroyObjectImmediately(copy);
}

TEST_F(QualitySettingsTest, VersionFourTakesTheMobileLevelAndRenamesSixLevels)
{
    static const char* const kOldNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    ReadStored(Record("Base", 4, {List("m_QualitySettings", SixLevels(2, kOldNames)), Value("m_DefaultMobileQuality", 1),
                                  Value("m_EditorQuality", 4)}));
    ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(settings->m_QualitySettings[i].name.c_str(), kQualityLevelNames[i]);
        EXPECT_EQ(settings->m_QualitySettings[i].pixelLightCount, 10 + i);
    }
    EXPECT_EQ(settings->m_CurrentQuality, 1);

    ReadStored(Record("Base", 4, {List("m_QualitySettings", SixLevels(2, kOldNames)), Value("m_EditorQuality", 4)}));
    EXPECT_EQ(settings->m_CurrentQuality, 2) << "the mobile default when none is stored";

    // Another count of levels keeps its names.
    ReadStored(Record("Base", 4, {List("m_QualitySettings", {Record("data", 2, {Text("name", "Mine")})})}));
    ASSERT_EQ(settings->m_QualitySettings.size(), 1u);
    EXPECT_STREQ(settings->m_QualitySettings[0].name.c_str(), "Mine");
}

TEST_F(QualitySettingsTest, NamedLevelFieldsOfVersionThreeAndOlderReplaceTheList)
{
    for (int version : {3, 2})
    {
        SCOPED_TRACE(version);
        settings->Reset();
        ReadStored(Record("Base", version,
                          {Record("Good", 1, {Value("pixelLightCount", 7)}), Record("Fastest", 1, {Value("shadowDistance", 5)}),
                           Value("m_DefaultMobileQuality", 3)}));
        ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
        const QualitySetting& high = settings->m_QualitySettings[3];
        EXPECT_EQ(high.pixelLightCount, 7);
        EXPECT_EQ(high.shadowDistance, 40.0f) << "fields not stored keep the level's default";
        EXPECT_EQ(settings->m_QualitySettings[0].shadowDistance, 5.0f);
        EXPECT_EQ(settings->m_QualitySettings[5].particleRaycastBudget, 4096);
        EXPECT_STREQ(settings->m_QualitySettings[2].name.c_str(), "Medium");
        for (const QualitySetting& level : settings->m_QualitySettings)
            EXPECT_EQ(level.shadowProjection, version == 2 ? 0 : 1);
        EXPECT_EQ(settings->m_CurrentQuality, 3);
    }
}

TEST_F(QualitySettingsTest, AVersionOneLevelTakesItsVerticalSyncFromTheOldFlag)
{
    struct Case
    {
        std::vector<StoredNode> fields;
        int expected;
    };
    const Case cases[] = {
        {{Value("syncToVBL", 1)}, 1},
        {{Value("syncToVBL", 0), Value("vSyncCount", 3)}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        ReadStored(Record("Base", 5, {List("m_QualitySettings", {Record("data", 1, c.fields)})}));
        ASSERT_EQ(settings->m_QualitySettings.size(), 1u);
        EXPECT_EQ(settings->m_QualitySettings[0].vSyncCount, c.expected);
    }
    ReadStored(Record("Base", 5, {List("m_QualitySettings", {Record("data", 2, {Value("syncToVBL", 1), Value("vSyncCount", 3)})})}));
    EXPECT_EQ(settings->m_QualitySettings[0].vSyncCount, 3) << "version 2 has its own count";
}
}
