/*
 * Covers reporting scores, loading them and showing leaderboards, from the native calls through
 * the service's store to the script callbacks. Results take two routes: reports and the final
 * leaderboard result are queued and delivered by a frame on the main thread, while loaded scores
 * are handed over during Drain, as soon as the service completes. The tests therefore check the
 * recorded calls once after Drain and again after running frames. The signed-in player and the
 * store's contents are set up by SignIn.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/GameKit/GameServiceStore.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScores.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"

namespace
{
// The local player G:1 is second with 100, so local score and top score can't be confused. The
// fractional date checks that 1699999000.7 is cut to 1699999000 and not rounded up.
const char kBoards[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann"},
  "players": [{"playerID": "G:2", "alias": "Bo"}],
  "leaderboards": [{"identifier": "lb.main", "title": "Main", "scores": [
    {"playerID": "G:2", "value": 300, "date": 1699999000.7},
    {"playerID": "G:1", "value": 100, "date": 1699999900}]}]
})";

// Signed in, the sign-in's own result delivered.
class Scores : public GameCenterTest
{
protected:
    void SignIn(const std::string& document = "")
    {
        // An empty argument leaves the fixture's current document in use.
        if (!document.empty())
            UseDocument(document);
        SignOutGameServicePlayer();
        SetGameServiceOlderGenerationOnly(false);
        GetGameCenterBridge().Authenticate();
        Drain();
        RunFramesUntilIdle();
        ClearCalls();
    }
};

TEST_F(Scores, AReportLandsInTheStoreAndItsResultArrivesOneFrameLaterSplitIntoHalvesWhenLoaded)
{
    SignIn();
    GameCenterReportScore(5000000000, "lb.main", NewCallback(1));
    EXPECT_EQ(Drain(), 1);
    GameServiceDocument stored;
    std::string error;
    // The store file is read before any frame runs, which shows that the score is saved by the
    // completion and doesn't depend on the script getting its result.
    ASSERT_TRUE(ReadGameServiceDocument(TemporaryFolder::ReadFile(StorePath()), stored, error)) << error;
    ASSERT_EQ(stored.leaderboards.size(), 1u);
    EXPECT_EQ(stored.leaderboards[0].scores[0].value, 5000000000);
    EXPECT_TRUE(Calls().empty());
    const int reportFrame = Frame();
    RunFrame();
    ASSERT_EQ(CallTexts(), std::vector<std::string>{"ScoreCallbackWrapper(cb#1, 1)"});
    // The frame number read before RunFrame is that of the frame it runs, so the call must carry
    // this number.
    EXPECT_EQ(Calls()[0].frame, reportFrame);
    EXPECT_EQ(Calls()[0].thread, MainThreadName());

    ClearCalls();
    GameCenterLoadScores("lb.main", NewCallback(2));
    EXPECT_EQ(Drain(), 1);
    ASSERT_EQ(Calls().size(), 1u);
    // The value is split into 32-bit halves, low one first: 5000000000 = 1 * 4294967296 +
    // 705032704. The text form beside them carries the number whole.
    EXPECT_EQ(Calls()[0].Text(), "ScoreLoaderCallbackWrapper(cb#2, scores[\"lb.main\" 705032704 1 1700000000 \"5000000000\" \"G:0000000001\" 1])");
    // Loaded scores reach the script on the service's thread, without waiting for a frame, unlike
    // the report's result above.
    EXPECT_EQ(Calls()[0].thread, "GameService");
    EXPECT_EQ(RunFramesUntilIdle(), 0);
}

TEST_F(Scores, QueuedResultsTakeAFrameEachOldestFirstAndAThrowingScriptDoesNotStopTheNext)
{
    SignIn();
    // The callback throws in all three frames. The later results must still arrive, so an
    // exception may not leave the queue stuck or end the loop.
    SetThrowingMethod("ScoreCallbackWrapper");
    for (int tag = 1; tag <= 3; ++tag)
        GameCenterReportScore(tag, "lb.main", NewCallback(tag));
    EXPECT_EQ(Drain(), 3);
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 3u);
    const int first = Frame();
    EXPECT_EQ(RunFramesUntilIdle(), 3);
    const std::vector<RecordedCall> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(calls[i].Text(), "ScoreCallbackWrapper(cb#" + std::to_string(i + 1) + ", 1)");
        // One result is delivered per frame, in the order reported: tag 1 in the first frame, tag
        // 2 in the next, tag 3 in the one after.
        EXPECT_EQ(calls[i].frame, first + i);
    }
}

TEST_F(Scores, TheOlderGenerationStillReportsExactlyOnce)
{
    SignIn();
    // This has to follow SignIn, which turns the switch off.
    SetGameServiceOlderGenerationOnly(true);
    GameCenterReportScore(42, "lb.main", NewCallback(7));
    EXPECT_EQ(Drain(), 1);
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"ScoreCallbackWrapper(cb#7, 1)"});
    SetGameServiceOlderGenerationOnly(false);
}

TEST_F(Scores, AFailedReportGivesZero)
{
    SignIn();
    SignOutGameServicePlayer();
    // A null callback is passed on to the wrapper as it is, and the failure still produces a call.
    GameCenterReportScore(42, "lb.main", nullptr);
    Drain();
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"ScoreCallbackWrapper(null, 0)"});
}

TEST_F(Scores, AScriptLeaderboardGetsItsScoresLocalScoreRangeAndTitleThenItsResult)
{
    SignIn(kBoards);
    ScriptingObjectPtr owner = NewGcLeaderboard();
    NativeLeaderboard* record = NewNativeLeaderboard(owner);
    GcLeaderboardLoadScores(record, nullptr, "lb.main", 1, 10, 0, 2, NewCallback(3));
    EXPECT_TRUE(record->IsLoading());
    EXPECT_EQ(Drain(), 1);
    // The loading flag drops once the scores have been handed over, a frame before the script gets
    // its final result.
    EXPECT_FALSE(record->IsLoading());
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                               "SetScores(scores[\"lb.main\" 300 0 1699999000 \"300\" \"G:2\" 1; \"lb.main\" 100 0 1699999900 \"100\" \"G:1\" 2])",
                               "SetLocalScore(score{\"lb.main\" 100 0 1699999900 \"100\" \"G:1\" 2})",
                               "SetMaxRange(2)",
                               "SetTitle(\"Main\")",
                           }));
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts().back(), "LeaderboardCallbackWrapper(cb#3, 1)");

    // A user list, even an empty one, asks for those players only.
    ClearCalls();
    // The same record is used for a second load. Naming players takes two completions instead of
    // one, and the local player's score is absent because G:1 isn't in the list.
    GcLeaderboardLoadScores(record, NewStringArray({"G:2"}), "lb.main", 1, 10, 0, 2, NewCallback(4));
    EXPECT_EQ(Drain(), 2);
    EXPECT_EQ(CallTexts()[0], "SetScores(scores[\"lb.main\" 300 0 1699999000 \"300\" \"G:2\" 1])");
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts().back(), "LeaderboardCallbackWrapper(cb#4, 1)");
    record->Release();
    EXPECT_FALSE(record->IsLoading());
    DeleteNativeLeaderboard(record);
}

TEST_F(Scores, AFailedLoadGivesOneLeaderboardResultOfZeroAndNoScores)
{
    SignIn(kBoards);
    NativeLeaderboard* record = NewNativeLeaderboard(NewGcLeaderboard());
    GcLeaderboardLoadScores(record, nullptr, "lb.unknown", 1, 10, 0, 2, NewCallback(5));
    Drain();
    RunFramesUntilIdle();
    // None of the Set calls are made on failure, so the script object keeps what it had and learns
    // of the failure from the 0.
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"LeaderboardCallbackWrapper(cb#5, 0)"});
    DeleteNativeLeaderboard(record);

    ClearCalls();
    GameCenterLoadScores("lb.unknown", NewCallback(6));
    Drain();
    // This callback has no success flag, so a failed load shows as an empty array. It arrives in
    // Drain, with no frame needed.
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"ScoreLoaderCallbackWrapper(cb#6, scores[])"});
}

TEST_F(Scores, TheLeaderboardViewTakesTheFocusUntilItIsFinished)
{
    SignIn(kBoards);
    SetPlayerFocus(true);
    GameCenterShowSpecificLeaderboardUI("lb.main", 1);
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    // Focus is lost while the view is up and must come back when it is finished, before any frame
    // has run.
    EXPECT_FALSE(GetPlayerFocus());
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
    EXPECT_TRUE(GetPlayerFocus());
    GameCenterShowLeaderboardUI();
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
}
}
