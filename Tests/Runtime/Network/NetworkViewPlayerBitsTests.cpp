#include <gtest/gtest.h>

#include <string>

#include "Runtime/Network/NetworkViewPlayerBits.h"
#include "Tests/Runtime/Network/NetworkDebugLevelScope.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
const NetworkViewID kView{0, 12, 0};

std::string BitsOf(const dynamic_bitset& bits)
{
    std::string text;
    for (size_t i = 0; i < bits.size(); ++i)
        text += bits.test(i) ? '1' : '0';
    return text;
}
} // namespace

TEST(NetworkViewPlayerBits, IsInScopePastTheSetAnswersTrueAndGrowsIt)
{
    NetworkViewPlayerBits bits;
    bits.ResizeScope(2);
    EXPECT_EQ(BitsOf(bits.Scope()), "11");
    bits.SetScope(kView, 1, false);
    EXPECT_FALSE(bits.IsInScope(kView, 1));
    EXPECT_TRUE(bits.IsInScope(kView, 0));

    EXPECT_TRUE(bits.IsInScope(kView, 5));
    EXPECT_EQ(BitsOf(bits.Scope()), "100001");
    EXPECT_TRUE(bits.IsInScope(kView, 5));
    EXPECT_FALSE(bits.IsInScope(kView, 3));
}

TEST(NetworkViewPlayerBits, SetScopeLogsTheChangeAndTheGrowth)
{
    NetworkDebugLevelScope level(1);
    NetworkViewPlayerBits bits;
    CapturedLog log;
    bits.SetScope(kView, 2, false);
    bits.SetScope(kView, 0, true);
    EXPECT_EQ(BitsOf(bits.Scope()), "100");
    EXPECT_EQ(log.CountContaining("New scope index 2 is now out of scope for AllocatedID: 12"), 1u);
    EXPECT_EQ(log.CountContaining("Scope index 0 is now in scope for AllocatedID: 12"), 1u);
}

TEST(NetworkViewPlayerBits, InitialStateSentGrowsOnlyWhenSet)
{
    NetworkDebugLevelScope level(1);
    NetworkViewPlayerBits bits;
    CapturedLog log;
    bits.SetInitialStateSent(3, false);
    EXPECT_EQ(bits.InitialStateSentBits().size(), 0u);
    bits.SetInitialStateSent(3, true);
    EXPECT_EQ(BitsOf(bits.InitialStateSentBits()), "0001");
    EXPECT_TRUE(log.Entries().empty());

    bits.SetInitialStateSent(1, true);
    EXPECT_TRUE(bits.InitialStateSent(1));
    EXPECT_EQ(log.CountContaining("Initial state being sent to index 1"), 1u);
    bits.SetInitialStateSent(3, false);
    EXPECT_FALSE(bits.InitialStateSent(3));
    EXPECT_FALSE(bits.InitialStateSent(9));
}

TEST(NetworkViewPlayerBits, AJoinerOnAReusedIndexGetsTheInitialStateAgainAndScope)
{
    NetworkViewPlayerBits bits;
    bits.ResizeScope(2);
    bits.SetScope(kView, 0, false);
    bits.SetInitialStateSent(0, true);
    bits.SetInitialStateSent(1, true);
    bits.ResetForJoiner(0);
    EXPECT_FALSE(bits.InitialStateSent(0));
    EXPECT_TRUE(bits.InitialStateSent(1));
    EXPECT_EQ(BitsOf(bits.Scope()), "11");

    bits.ResetForJoiner(3);
    EXPECT_EQ(BitsOf(bits.Scope()), "1101");
    bits.ReleaseInitialStateSent();
    EXPECT_EQ(bits.InitialStateSentBits().size(), 0u);
}
