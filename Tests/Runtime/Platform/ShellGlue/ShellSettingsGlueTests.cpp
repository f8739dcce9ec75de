/*
 * Checks the settings that the shell reads from the engine: the frame rate of the display link,
 * the anti-aliasing of the surface and some player settings. They come from state shared by the
 * process, namely the target frame rate and the manager slots. One fixture therefore restores the
 * rate after each test, and the other empties the slots and destroys the objects it put there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
struct FrameRateCase
{
    int32_t target;
    int32_t displayLink;
};

class DisplayLinkFrameRateTest : public ::testing::TestWithParam<FrameRateCase>
{
protected:
    void SetUp() override { m_Saved = GetTargetFrameRate(); }
    void TearDown() override { SetTargetFrameRate(m_Saved); }

private:
    int32_t m_Saved = 0;
};

TEST_P(DisplayLinkFrameRateTest, FollowsTheTargetFrameRateFrom30To60)
{
    SetTargetFrameRate(GetParam().target);
    EXPECT_EQ(GetDisplayLinkFrameRate(), GetParam().displayLink);
}

// -1 and 0 fall to the lower bound 30, 120 and 61 are cut to 60, and 45 passes through unchanged.
// 60 and 61 stand on both sides of the upper edge.
INSTANTIATE_TEST_SUITE_P(Rates, DisplayLinkFrameRateTest,
                         ::testing::Values(FrameRateCase{-1, 30}, FrameRateCase{0, 30}, FrameRateCase{120, 60}, FrameRateCase{45, 45},
                                           FrameRateCase{60, 60}, FrameRateCase{61, 60}));

class SettingsGlueTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The slots are emptied before the objects are destroyed, so no slot is left pointing at a
        // destroyed manager.
        SetGameManager(kManagerSlotQualitySettings, nullptr);
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        for (Object* object : m_Objects)
            Object::DestroyObjectImmediately(object);
    }
    QualitySettings& Quality()
    {
        QualitySettings* quality = NewAwakeTestObject<QualitySettings>();
        // The fixture keeps the object for TearDown; the slot just refers to it. The reference
        // returned is good until the end of the test.
        m_Objects.push_back(quality);
        SetGameManager(kManagerSlotQualitySettings, quality);
        return *quality;
    }
    PlayerSettings& Player()
    {
        PlayerSettings* player = NewTestObject<PlayerSettings>();
        player->Reset();
        m_Objects.push_back(player);
        SetGameManager(kManagerSlotPlayerSettings, player);
        return *player;
    }

private:
    std::vector<Object*> m_Objects;
};

TEST_F(SettingsGlueTest, SurfaceAntiAliasingIsTheCurrentLevelsClampedTo0To4)
{
    EXPECT_EQ(GetSurfaceAntiAliasing(2), 2) << "without quality settings the default";
    // The caller's default goes through the same clamp as a stored value: 9 becomes 4 and -1
    // becomes 0.
    EXPECT_EQ(GetSurfaceAntiAliasing(9), 4);
    EXPECT_EQ(GetSurfaceAntiAliasing(-1), 0);
    QualitySettings& quality = Quality();
    // A reference into the level array, so the writes below change what the glue reads on its next
    // call.
    QualitySetting& current = quality.m_QualitySettings[static_cast<size_t>(quality.m_CurrentQuality)];
    current.antiAliasing = 8;
    EXPECT_EQ(GetSurfaceAntiAliasing(0), 4);
    current.antiAliasing = 2;
    EXPECT_EQ(GetSurfaceAntiAliasing(0), 2);
    current.antiAliasing = -3;
    EXPECT_EQ(GetSurfaceAntiAliasing(0), 0);
    // The index is changed while the level still holds -3. A result of 3 therefore comes from the
    // default and not from a clamped level, which would give 0.
    quality.m_CurrentQuality = 40;
    EXPECT_EQ(GetSurfaceAntiAliasing(3), 3) << "a current level that names no level keeps the default";
}

TEST_F(SettingsGlueTest, PlayerSettingsAreReadAsStored)
{
    // With an empty slot these two readers answer 0 and false, so they can be called before the
    // player settings are loaded.
    EXPECT_EQ(GetAppInBackgroundBehavior(), 0) << "without player settings";
    EXPECT_FALSE(GetDisableDepthAndStencilBuffers());
    PlayerSettings& player = Player();
    // Each value differs from zero or false, so a reader that still gave the answer for an empty
    // slot would fail.
    player.iosAppInBackgroundBehavior = 2;
    player.disableDepthAndStencilBuffers = true;
    player.useOSAutorotation = true;
    player.accelerometerFrequency = 60;
    EXPECT_EQ(GetAppInBackgroundBehavior(), 2);
    EXPECT_TRUE(GetDisableDepthAndStencilBuffers());
    EXPECT_TRUE(GetUseOSAutorotation());
    EXPECT_EQ(GetAccelerometerFrequency(), 60);
}
} // namespace
