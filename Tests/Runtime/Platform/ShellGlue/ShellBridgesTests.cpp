/*
 * Checks the functions through which the platform shell reaches the screen state, the screen
 * manager and the key input. The screen state is shared by the whole process, so the fixture
 * resets it before and after each test and releases the screen manager as well. Several calls are
 * made before a manager exists, because the shell has to get a harmless answer then too.
 */
#include <gtest/gtest.h>

#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Platform/ShellGlue/ShellBridges.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
class ShellBridges : public ::testing::Test
{
protected:
    void SetUp() override { GetSharedScreenState() = SharedScreenState(); }
    void TearDown() override
    {
        ReleaseScreenManager();
        GetSharedScreenState() = SharedScreenState();
    }
};

TEST_F(ShellBridges, AnOrientationIsEnabledByItsBitOfTheMask)
{
    EXPECT_FALSE(ShellIsOrientationEnabled(3)) << "no screen manager yet";
    InitScreenManager();
    ScreenManager& screen = GetScreenManager();
    // Clears the bits 1, 2, 4 and 8 first, so that the one bit set next decides the answers below.
    for (int32_t bit = 1; bit <= 8; bit <<= 1)
        screen.SetOrientationEnabled(bit, false);
    screen.SetOrientationEnabled(4, true);
    // Bit 1 << (3 - 1) is 4: an orientation's number and its mask bit are different values and
    // can't be exchanged.
    EXPECT_TRUE(ShellIsOrientationEnabled(3)) << "orientation 3 is bit 4";
    EXPECT_FALSE(ShellIsOrientationEnabled(1));
    EXPECT_FALSE(ShellIsOrientationEnabled(2));
    EXPECT_FALSE(ShellIsOrientationEnabled(4));
    EXPECT_FALSE(ShellIsOrientationEnabled(5));
}

TEST_F(ShellBridges, TheScreenStateIsReachedThroughTheBridges)
{
    // The orientation given by the view comes back as the result and is the one to apply as long
    // as no request is pending.
    EXPECT_EQ(ShellUpdateScreenFromView(640, 1136, 1), 1);
    EXPECT_EQ(ShellOrientationToApply(), 1);
    EXPECT_FALSE(ShellOrientationRequestPending());
    int32_t width = 0;
    int32_t height = 0;
    ShellWantedSurfaceSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);

    SharedScreenState& state = GetSharedScreenState();
    state.requestedOrientation = 3;
    state.orientationRequestPending = true;
    state.autorotationRequested = true;
    EXPECT_TRUE(ShellOrientationRequestPending());
    EXPECT_TRUE(ShellAutorotationMode());
    // While a request is pending, the requested orientation 3 goes before the 1 that came from the
    // view.
    EXPECT_EQ(ShellOrientationToApply(), 3);
    ShellClearOrientationRequest();
    EXPECT_FALSE(ShellOrientationRequestPending());
}

TEST_F(ShellBridges, KeyNamesBecomeKeyCodes)
{
    EXPECT_EQ(ShellStringToKey("space"), StringToKey("space"));
    EXPECT_NE(ShellStringToKey("space"), 0);
    EXPECT_EQ(ShellStringToKey(nullptr), 0);
    EXPECT_EQ(ShellStringToKey("no such key"), 0);
    // Without an input manager the key state goes nowhere.
    ShellSetKeyState(ShellStringToKey("a"), true);
    // These calls give no result to check; coming back from them is the test.
    ShellSetJoystickPosition(0, 0, 0.5f);
    ShellFinishRendering();
}
} // namespace
