#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"

namespace
{
// The set is a runtime static of the process: this test runs the process's
// initialise and clean-up lists around its checks.
TEST(LogMessageOnceSetTest, RemembersEachTripleFromInitialisationToCleanup)
{
    ASSERT_FALSE(LogMessageOnceSetExists());
    EXPECT_TRUE(ShouldLogMessageOnce("before start", 1, 0));
    EXPECT_TRUE(ShouldLogMessageOnce("before start", 1, 0)); // nothing remembered yet

    RunRuntimeInitializeCallbacks();
    ASSERT_TRUE(LogMessageOnceSetExists());
    EXPECT_TRUE(ShouldLogMessageOnce("missing file", 1, 10));
    EXPECT_FALSE(ShouldLogMessageOnce("missing file", 1, 10));
    EXPECT_TRUE(ShouldLogMessageOnce("missing file", 512, 10));
    EXPECT_TRUE(ShouldLogMessageOnce("missing file", 1, 11));
    EXPECT_TRUE(ShouldLogMessageOnce("missing file!", 1, 10));

    ClearLogMessageOnceSet();
    EXPECT_TRUE(ShouldLogMessageOnce("missing file", 1, 10));

    RunRuntimeCleanupCallbacks();
    EXPECT_FALSE(LogMessageOnceSetExists());
}
}
