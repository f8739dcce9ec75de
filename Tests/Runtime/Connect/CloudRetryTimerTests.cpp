#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Connect/CloudRetryTimer.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

std::atomic<int> s_LastCalled{0};

void Called(void* userData) { s_LastCalled = *static_cast<int*>(userData); }

class CloudRetryTimerTest : public ConnectFixture
{
};
} // namespace

// Each arming replaces the one before; a cancel drops what is pending and
// ends the thread, and the next arming starts it again.
TEST_F(CloudRetryTimerTest, TheLastArmingIsCalledOnceItsDeadlinePassesAndCancelEndsIt)
{
    int first = 1, second = 2, third = 3;
    s_LastCalled = 0;
    CloudRetryTimer timer;
    EXPECT_FALSE(timer.IsArmed());
    timer.ArmAt(Startup() + 60, &Called, &first);
    timer.ArmAt(Startup() + 30, &Called, &second);
    EXPECT_TRUE(timer.IsArmed());
    MoveStartup(30);
    ASSERT_TRUE(WaitUntil([&] { return timer.GetCallCount() == 1; }));
    EXPECT_EQ(s_LastCalled.load(), 2);
    EXPECT_FALSE(timer.IsArmed());

    timer.ArmAt(Startup() + 10, &Called, &first);
    timer.Cancel();
    EXPECT_FALSE(timer.IsArmed());
    timer.ArmAt(Startup() - 1, &Called, &third); // already due
    ASSERT_TRUE(WaitUntil([&] { return timer.GetCallCount() == 2; }));
    EXPECT_EQ(s_LastCalled.load(), 3);
    timer.Cancel();
    timer.Cancel();
}
