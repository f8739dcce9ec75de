/*
 * Checks that the first progress report of a process loads the achievements before it compares
 * values, and that later reports use the cache. It relies on nothing having loaded them earlier in
 * the same process, so another test that does so can't run before it.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/GameKit/GameService.h"
#include "Runtime/Platform/GameCenter/GameCenterAchievements.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"

namespace
{
using FirstProgressReport = GameCenterTest;

TEST_F(FirstProgressReport, LoadsTheAchievementsBeforeReportingAndTheSecondDoesNot)
{
    UseDocument(R"({"achievements": [{"identifier": "a.half", "percentComplete": 50}]})");
    GetGameCenterBridge().Authenticate();
    Drain();
    RunFramesUntilIdle();
    ClearCalls();

    // The load, then the report.
    GameCenterReportProgress("a.half", NewCallback(1), 60.0);
    // The load brings in 50, and 60 improves on it, so the report follows as a second completion.
    EXPECT_EQ(Drain(), 2);
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"ProgressCallbackWrapper(cb#1, 1)"});

    ClearCalls();
    GameCenterReportProgress("a.half", NewCallback(2), 70.0);
    // The accepted 60 is now cached, so 70 is compared without another load and costs one
    // completion.
    EXPECT_EQ(Drain(), 1);
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"ProgressCallbackWrapper(cb#2, 1)"});

    // Below the cached 70: nothing is sent.
    ClearCalls();
    GameCenterReportProgress("a.half", NewCallback(3), 65.0);
    EXPECT_EQ(Drain(), 0);
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"ProgressCallbackWrapper(cb#3, 0)"});
}
}
