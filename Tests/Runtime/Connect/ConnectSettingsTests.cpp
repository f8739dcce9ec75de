/*
 * Checks which manager in the global slot yields a settings record, and how PlanConnectInit turns
 * a record into a start plan. The slot is shared and is given managers that live on a test's
 * stack, so the fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"
#include "Tests/Runtime/Connect/TestConnectSettings.h"

using namespace KestuEngine::Connect;

namespace
{
// A manager in the slot that carries no connect settings.
class OtherManager : public GlobalGameManager
{
public:
    OtherManager() : GlobalGameManager(kMemDefault) {}
};

class ConnectSettingsSlot : public ::testing::Test
{
protected:
    void TearDown() override { SetGameManager(kManagerSlotKestuConnectSettings, nullptr); }
};

TEST_F(ConnectSettingsSlot, OnlyAManagerCarryingTheRecordAnswersIt)
{
    EXPECT_EQ(GetConnectSettingsRecord(), nullptr);
    OtherManager other;
    SetGameManager(kManagerSlotKestuConnectSettings, &other);
    // The slot is filled, but with another kind of manager, so the answer stays null.
    EXPECT_EQ(GetConnectSettingsRecord(), nullptr);
    TestConnectSettings settings;
    SetGameManager(kManagerSlotKestuConnectSettings, &settings);
    EXPECT_EQ(GetConnectSettingsRecord(), &settings.record);
}

TEST(ConnectInitPlans, TestModeTakesTheOverridesAndOtherwiseOnlyAWatchedSessionStarts)
{
    ConnectInitPlan plan;
    EXPECT_FALSE(PlanConnectInit(nullptr, true, plan)) << "no settings";

    ConnectSettingsRecord settings;
    settings.eventUrl = "http://127.0.0.1:1/events";
    settings.configUrl = "http://127.0.0.1:1/config";
    settings.testInitMode = 2;
    EXPECT_FALSE(PlanConnectInit(&settings, false, plan)) << "batch, test or automated run without test mode";

    // The true argument allows a start without test mode, yet neither the addresses nor the mode 2
    // in the settings reach the plan.
    ASSERT_TRUE(PlanConnectInit(&settings, true, plan));
    EXPECT_EQ(Std(plan.eventsUrlOverride), "");
    EXPECT_EQ(Std(plan.configUrl), "");
    EXPECT_EQ(plan.initFlags, 0) << "no test mode: the flags are -1, kept as 0";
    EXPECT_EQ(Std(plan.localProjectId), "00000000000000000000000000000000") << "no player settings";

    settings.testMode = true;
    // Test mode starts even with the argument false, and now the addresses and the mode are taken.
    ASSERT_TRUE(PlanConnectInit(&settings, false, plan));
    EXPECT_EQ(Std(plan.eventsUrlOverride), "http://127.0.0.1:1/events");
    EXPECT_EQ(Std(plan.configUrl), "http://127.0.0.1:1/config");
    EXPECT_EQ(plan.initFlags, 2);
    settings.testInitMode = 7;
    ASSERT_TRUE(PlanConnectInit(&settings, false, plan));
    // A mode of 7 ends up as 0, and the 2 from the previous call does not linger in the reused
    // plan.
    EXPECT_EQ(plan.initFlags, 0);
}
} // namespace
