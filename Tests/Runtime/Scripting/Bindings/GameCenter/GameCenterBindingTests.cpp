/*
 * Drives the Game Center internal calls by their registered names against a game service fed from
 * a JSON document, then checks the store, the native records and the managed callbacks. A typical
 * test signs in, issues a request, drains the service so that it answers, and runs frames so that
 * the answer reaches its managed method. Draining alone does not run a callback, so both steps are
 * needed, in that order. Recorded calls are compared as text in which cb#1 is the callback made
 * with tag 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/GameKit/GameServiceStore.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Platform/GameCenter/GameCenterViews.h"
#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
constexpr const char kPlatform[] = "KestuEngine.SocialPlatforms.GameCenter.GameCenterPlatform::";
constexpr const char kLeaderboard[] = "KestuEngine.SocialPlatforms.GameCenter.GcLeaderboard::";

// Result is given by the caller while Args are deduced, so arguments must be spelled with the
// exact type the call takes: int64_t{1200}, since a bare 1200 would go through as int. The joined
// name is a temporary that lives until the call returns.
template <typename Result, typename... Args>
Result Platform(const char* method, Args... arguments)
{
    return CallInternalCall<Result>((std::string(kPlatform) + method).c_str(), arguments...);
}
template <typename Result, typename... Args>
Result Leaderboard(const char* method, Args... arguments)
{
    return CallInternalCall<Result>((std::string(kLeaderboard) + method).c_str(), arguments...);
}

// Null becomes a visible marker, so a failed comparison tells a null string from an empty one.
std::string Text(ScriptingStringPtr string) { return string != nullptr ? ScriptingStringToString(string).c_str() : "<null>"; }

// The expected texts below depend on these values: Ann (G:1) is the local player, and Bo (G:2) is
// her friend and holds the only score, 300. Changing an entry here means changing the results that
// quote it.
const char kBoards[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann"},
  "players": [{"playerID": "G:2", "alias": "Bo"}],
  "friends": ["G:2"],
  "leaderboards": [{"identifier": "best", "title": "Best", "scores": [{"playerID": "G:2", "value": 300, "date": 1699999000}]}],
  "achievements": [{"identifier": "ach.first", "title": "First", "points": 5}]
})";

class GameCenterBindings : public GameCenterTest
{
protected:
    // Runs once, before the first test of the suite, because the helpers find their calls by
    // registered name.
    static void SetUpTestSuite() { RegisterInternalCallList(); }

    // Signs in through the internal call; the sign-in's own result delivered.
    void SignIn(const std::string& document = kBoards)
    {
        // The document must be in place before authentication reads the player from it, and
        // signing out first drops a player left by an earlier test. The final clear removes the
        // sign-in's callbacks, so a test sees only the calls it causes itself.
        UseDocument(document);
        SignOutGameServicePlayer();
        Platform<void>("Internal_Authenticate");
        Drain();
        RunFramesUntilIdle();
        ClearCalls();
    }

    // Keeps the recorded order and drops calls to other methods, so a test can check one callback
    // even when its request triggers several.
    std::vector<std::string> CallsTo(const std::string& method) const
    {
        std::vector<std::string> texts;
        for (const RecordedCall& call : Calls())
        {
            if (call.method == method)
                texts.push_back(call.Text());
        }
        return texts;
    }
};

TEST_F(GameCenterBindings, EveryCallIsRegisteredUnderItsName)
{
    // The count is pinned: adding or removing an internal call must change this number too. The
    // loop then catches a name that is listed but does not resolve.
    EXPECT_EQ(InternalCallTable<GameCenterInternalCalls>::count, 21u);
    for (const char* name : InternalCallTable<GameCenterInternalCalls>::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(GameCenterBindings, AReportedScoreReachesTheStoreAndItsResultRunsFromTheGameServiceSlotInALaterFrame)
{
    SignIn();
    // The player loop's slot is the one the module's start-up fills.
    ModuleCallbackLists lists;
    RegisterGameCenterModuleHooks(lists);
    // Emptied before the initialisers run, so a filled slot afterwards can only come from them.
    GetPlayerLoopCallbacks()[kPlayerLoopGameServiceCallbacks] = nullptr;
    lists.initialize.Invoke();
    const PlayerLoopFunction slot = GetPlayerLoopCallbacks()[kPlayerLoopGameServiceCallbacks];
    ASSERT_NE(slot, nullptr);

    const int reportFrame = Frame();
    Platform<void>("Internal_ReportScore", int64_t{1200}, ScriptingStringNew("best"), NewCallback(1));
    RunFrame();  // the frame of the report ends before the service answers
    // One answer is processed, for the one report. It updates the store but leaves the managed
    // callback waiting, as the empty call list below confirms.
    EXPECT_EQ(Drain(), 1);
    GameServiceDocument stored;
    std::string error;
    // Reads the file back instead of asking the service, which proves the score was written out.
    ASSERT_TRUE(ReadGameServiceDocument(TemporaryFolder::ReadFile(StorePath()), stored, error)) << error;
    ASSERT_EQ(stored.leaderboards.size(), 1u);
    const auto& scores = stored.leaderboards[0].scores;
    // A search is used because the board already holds Bo's 300; the new entry is Ann's 1200.
    EXPECT_TRUE(std::any_of(scores.begin(), scores.end(), [](const auto& score) { return score.playerID == "G:1" && score.value == 1200; }));
    EXPECT_TRUE(Calls().empty());

    // Calls the slot by hand in place of the player loop, so the delivery can be pinned to this
    // function. The frame run above has already moved the counter past reportFrame.
    slot();
    ASSERT_EQ(CallTexts(), std::vector<std::string>{"ScoreCallbackWrapper(cb#1, 1)"});
    EXPECT_GT(Calls()[0].frame, reportFrame);
    EXPECT_EQ(Calls()[0].thread, MainThreadName());
    // Clears the slot so that frames run by later tests do not enter it.
    GetPlayerLoopCallbacks()[kPlayerLoopGameServiceCallbacks] = nullptr;
}

TEST_F(GameCenterBindings, ThePlayerQueriesAnswerForTheSignedInPlayer)
{
    SignIn();
    EXPECT_TRUE(Platform<bool>("Internal_Authenticated"));
    EXPECT_EQ(Text(Platform<ScriptingStringPtr>("Internal_UserName")), "Ann");
    EXPECT_EQ(Text(Platform<ScriptingStringPtr>("Internal_UserID")), "G:1");
    EXPECT_FALSE(Platform<bool>("Internal_Underage"));
    ScriptingObjectPtr image = Platform<ScriptingObjectPtr>("Internal_UserImage");
    // The document names no photo, yet the wrapper must still have a native object behind it.
    EXPECT_NE(ScriptingObjectGetCachedPtr(image), nullptr);
    // The photo is kept: the next query answers the same texture.
    EXPECT_EQ(Platform<ScriptingObjectPtr>("Internal_UserImage"), image);
}

TEST_F(GameCenterBindings, TheUserNameBeforeSignInIsTheAliasOrEmpty)
{
    // Both players are signed out when asked. The second has no alias, and its name must be an
    // empty string, not null.
    const struct
    {
        const char* document;
        const char* name;
    } cases[] = {{R"({"localPlayer": {"playerID": "G:1", "alias": "Ann"}})", "Ann"}, {R"({"localPlayer": {"playerID": "G:1"}})", ""}};
    for (const auto& c : cases)
    {
        UseDocument(c.document);
        SignOutGameServicePlayer();
        EXPECT_FALSE(Platform<bool>("Internal_Authenticated"));
        ScriptingStringPtr name = Platform<ScriptingStringPtr>("Internal_UserName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(Text(name), c.name);
    }
}

// Each request reaches the service and its result the managed method that receives it.
TEST_F(GameCenterBindings, EachRequestEndsInItsCallbackMethod)
{
    SignIn();
    // Each row holds the method to look for, the request that leads to it and the exact text
    // expected. The rows share one sign-in and run in order, so achievements are loaded before the
    // 50.0 progress is reported. The reset takes no callback, so its text carries no cb# tag.
    const struct
    {
        const char* method;
        std::function<void()> request;
        const char* result;
    } cases[] = {
        {"ScoreLoaderCallbackWrapper", [this] { Platform<void>("Internal_LoadScores", ScriptingStringNew("best"), NewCallback(1)); },
         "ScoreLoaderCallbackWrapper(cb#1, scores[\"best\" 300 0 1699999000 \"300\" \"G:2\" 1])"},
        {"AchievementCallbackWrapper", [this] { Platform<void>("Internal_LoadAchievements", NewCallback(2)); },
         "AchievementCallbackWrapper(cb#2, achievements[\"ach.first\" 0 0 0 0])"},
        {"ProgressCallbackWrapper",
         [this] { Platform<void>("Internal_ReportProgress", ScriptingStringNew("ach.first"), 50.0, NewCallback(3)); },
         "ProgressCallbackWrapper(cb#3, 1)"},
        {"TriggerAchievementDescriptionCallback", [this] { Platform<void>("Internal_LoadAchievementDescriptions", NewCallback(4)); },
         "TriggerAchievementDescriptionCallback(cb#4)"},
        {"TriggerUsersCallbackWrapper", [this] { Platform<void>("Internal_LoadUsers", NewStringArray({"G:2"}), NewCallback(5)); },
         "TriggerUsersCallbackWrapper(cb#5)"},
        {"TriggerFriendsCallbackWrapper", [this] { Platform<void>("Internal_LoadFriends", NewCallback(6)); },
         "TriggerFriendsCallbackWrapper(cb#6, 1)"},
        {"TriggerResetAchievementCallback", [] { Platform<void>("Internal_ResetAllAchievements"); },
         "TriggerResetAchievementCallback(1)"},
    };
    for (const auto& c : cases)
    {
        ClearCalls();
        c.request();
        // A request made while a frame runs is only answered by the next drain, so several rounds
        // let such chains finish.
        for (int round = 0; round < 4; ++round)
        {
            Drain();
            RunFramesUntilIdle();
        }
        // Comparing the whole list also fails if the callback runs twice.
        EXPECT_EQ(CallsTo(c.method), std::vector<std::string>{c.result}) << c.method;
    }
}

TEST_F(GameCenterBindings, ShowingTheLeaderboardTwiceMakesItsWrapperOnce)
{
    Platform<void>("Internal_ShowLeaderboardUI");
    ASSERT_EQ(UIViewController::presentedCount(), 1);
    // The address is kept so that a wrapper rebuilt by the second show would be noticed.
    const LeaderboardWrapper* first = &LeaderboardWrapper::Shared();
    Platform<void>("Internal_ShowLeaderboardUI");
    EXPECT_EQ(&LeaderboardWrapper::Shared(), first);
    // Ends the open presentations, bringing the count back to 0, so the 1 expected after each
    // later show belongs to that show alone.
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);

    Platform<void>("Internal_ShowSpecificLeaderboardUI", ScriptingStringNew("best"), int32_t{1});
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    UIViewController::finishHeadlessPresentations();
    Platform<void>("Internal_ShowAchievementsUI");
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
}

TEST_F(GameCenterBindings, ALeaderboardRequestKeepsOneRecordUntilDisposeFreesItOnce)
{
    SignIn();
    ScriptingObjectPtr board = NewGcLeaderboard();
    EXPECT_FALSE(Leaderboard<bool>("Loading", board));
    // Taken after sign-in and after the board exists, so any difference from here on is the
    // request's record. The count goes to before + 1 on the first request, stays there on the
    // second, and returns to before on Dispose.
    const uint64_t before = GetLiveAllocationCount(kMemNewDelete);
    // Both requests are identical except for the callback tag. The null array is typed because a
    // bare nullptr would be deduced as a different argument type.
    const auto request = [&](int tag) {
        Leaderboard<void>("Internal_LoadScores", board, ScriptingStringNew("best"), int32_t{1}, int32_t{10}, ScriptingArrayPtr{nullptr}, int32_t{0},
                          int32_t{2}, NewCallback(tag));
    };
    request(1);
    // The board's cached pointer holds the native record. It is null until a request is made, and
    // Loading answers false in that state.
    const void* firstRecord = ScriptingObjectGetCachedPtr(board);
    ASSERT_NE(firstRecord, nullptr);
    EXPECT_EQ(GetLiveAllocationCount(kMemNewDelete), before + 1);
    EXPECT_TRUE(Leaderboard<bool>("Loading", board));
    Drain();
    RunFramesUntilIdle();
    // The delivered answer ends the loading but does not free the record; that is left to the next
    // request or to Dispose.
    EXPECT_FALSE(Leaderboard<bool>("Loading", board));
    EXPECT_EQ(CallsTo("LeaderboardCallbackWrapper"), std::vector<std::string>{"LeaderboardCallbackWrapper(cb#1, 1)"});

    // A second request frees the first record before making its own.
    request(2);
    EXPECT_EQ(GetLiveAllocationCount(kMemNewDelete), before + 1);
    Drain();
    RunFramesUntilIdle();

    Leaderboard<void>("Dispose", board);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(board), nullptr);
    EXPECT_EQ(GetLiveAllocationCount(kMemNewDelete), before);
    // The first Dispose cleared the pointer, so this one finds nothing to free and the count must
    // not drop again.
    Leaderboard<void>("Dispose", board);
    EXPECT_EQ(GetLiveAllocationCount(kMemNewDelete), before);
    EXPECT_FALSE(Leaderboard<bool>("Loading", board));
}

TEST_F(GameCenterBindings, ADisposeWhileLoadingLeavesTheAnswerToTheCallbackOnly)
{
    SignIn();
    ScriptingObjectPtr board = NewGcLeaderboard();
    Leaderboard<void>("Internal_LoadScores", board, ScriptingStringNew("best"), int32_t{1}, int32_t{10}, NewStringArray({"G:2"}), int32_t{0}, int32_t{2},
                      NewCallback(3));
    // Nothing has been drained yet, so the request is still outstanding when its record goes away.
    Leaderboard<void>("Dispose", board);
    for (int round = 0; round < 3; ++round)
    {
        Drain();
        RunFramesUntilIdle();
    }
    // The callback must still run exactly once, and the late answer must not attach a record to
    // the disposed board.
    EXPECT_EQ(CallsTo("LeaderboardCallbackWrapper").size(), 1u);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(board), nullptr);
}

TEST_F(GameCenterBindings, AfterTheClassCachesAreReleasedTheNextLookupBuildsAFreshTable)
{
    // Held by non-const reference so the test can mark the live table itself, not a copy.
    GameCenterScriptingClasses& table = GetGameCenterScriptingClasses();
    ASSERT_NE(table.scoreCallbackWrapper, nullptr);
    // Marks the table in use: a table that survived the release would keep the mark.
    table.scoreCallbackWrapper = nullptr;
    const uint64_t before = GetLiveAllocationCount(kMemScriptManager);
    // Frees the table, which shows as one allocation fewer. The reference named table must not be
    // used after this point.
    ReleaseScriptingClassCaches();
    EXPECT_EQ(GetLiveAllocationCount(kMemScriptManager), before - 1);
    const GameCenterScriptingClasses& fresh = GetGameCenterScriptingClasses();
    // Back to the earlier count: the lookup made one new table. Its scoreCallbackWrapper is set
    // again, although the old table's was nulled above.
    EXPECT_EQ(GetLiveAllocationCount(kMemScriptManager), before);
    EXPECT_NE(fresh.gameCenterPlatform, nullptr);
    EXPECT_NE(fresh.scoreCallbackWrapper, nullptr);
    EXPECT_NE(fresh.gcUserProfileData, nullptr);
}
}
