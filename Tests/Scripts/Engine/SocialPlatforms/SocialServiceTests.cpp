/*
 * Drives the scripts' social calls through the platform and bridge to a simulated game service and
 * back. A request passes through two queues: Drain completes what the service holds and queues
 * script callbacks, then each ServiceFrame delivers one of them. The tests stop between those
 * steps to see what changes at which point, such as a board filled by the drain but answered a
 * frame later. Each case starts signed out, with a document on disk as the service's store, which
 * some read back to check what was saved.
 */
#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/GameKit/GameServiceStore.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"

using namespace KestuEngine;

namespace
{
// G:1 is the local player and G:2 another. Scores stand in rank order, 300 then 100, and the
// achievement has no unachieved description, which a later test sees as an empty column.
const char kDocument[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann"},
  "players": [{"playerID": "G:2", "alias": "Bo"}],
  "leaderboards": [{"identifier": "lb.main", "title": "Main", "scores": [
    {"playerID": "G:2", "value": 300, "date": 1699999000},
    {"playerID": "G:1", "value": 100, "date": 1699999900}]}],
  "achievements": [{"identifier": "a.half", "percentComplete": 50}],
  "achievementDescriptions": [{"identifier": "a.half", "title": "Half", "achievedDescription": "Won", "hidden": true, "maximumPoints": 10}]
})";

const char kFriends[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "friends": ["G:3"]},
  "players": [{"playerID": "G:2", "alias": "Bo"}, {"playerID": "G:3", "alias": "Cy"}]
})";

class SocialService : public SocialTest
{
protected:
    SocialService()
    {
        UseDocument(kDocument);
        SignOutGameServicePlayer();
    }

    LocalUser_t* LocalUser() { return static_cast<LocalUser_t*>(Social_get_localUser()); }

    // A script's sign-in, answered.
    void SignIn()
    {
        // The answer isn't heard in this call. Drain queues the callbacks, and as a frame runs
        // just one, the loop goes on until the queue is empty.
        LocalUser_Authenticate(LocalUser(), BoolCallback("signed in"));
        Drain();
        while (GetPendingGameCenterCallbackCount() > 0)
            ServiceFrame();
        // A failed ASSERT returns from this helper only, so the calling test would run on with the
        // heard list not cleared.
        ASSERT_EQ(HeardTexts(), std::vector<std::string>{"signed in(true)"});
        Heard().clear();
    }

    std::vector<int64_t> StoredScores()
    {
        GameServiceDocument stored;
        std::string error;
        // Reads the file rather than the service's memory, so it proves that a score was saved.
        // Boards and their scores are flattened in file order.
        EXPECT_TRUE(ReadGameServiceDocument(TemporaryFolder::ReadFile(StorePath()), stored, error)) << error;
        std::vector<int64_t> values;
        for (const auto& board : stored.leaderboards)
            for (const auto& score : board.scores)
                values.push_back(score.value);
        return values;
    }
};

// Every class and method the bridge calls by name is declared.
TEST_F(SocialService, TheBridgeFindsEveryClassAndMethodItNames)
{
    // The include expands to one check for each class and method in the list, so an entry added
    // there is tested without a change here. Both macros must be defined before the include and
    // are dropped after it.
    const GameCenterScriptingClasses& classes = GetGameCenterScriptingClasses();
#define SCRIPTING_CLASS(member, namespaze, name, flag) EXPECT_NE(classes.member, nullptr) << name;
#define SCRIPTING_METHOD(member, namespaze, className, method, flag) EXPECT_NE(classes.member, nullptr) << method;
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.inc"
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD
}

TEST_F(SocialService, AScoreBeforeSignInFailsInTheCallAndAsksTheServiceNothing)
{
    Social_ReportScore(1200, vurdel::NewString("lb.main"), BoolCallback("reported"));
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"reported(false)"});
    EXPECT_EQ(log.CountContaining("not signed in"), 1u);
    // Zero completions and zero queued callbacks mean the score was refused on the script side and
    // no request is waiting at the service.
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 0u);
    EXPECT_EQ(StoredScores(), (std::vector<int64_t>{300, 100}));
}

TEST_F(SocialService, ASignedInScoreIsAnsweredInALaterFrameAndStored)
{
    SignIn();
    Social_ReportScore(1200, vurdel::NewString("lb.main"), BoolCallback("reported"));
    // Nothing is heard until both queues have been passed: the drain returns 1 for the finished
    // report, and only the next frame runs its callback.
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Drain(), 1);
    EXPECT_TRUE(Heard().empty());
    // Taken before ServiceFrame, which runs the callback and then raises the counter, so the
    // answer carries the old number.
    const int reportFrame = frame;
    ServiceFrame();
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"reported(true)"});
    EXPECT_EQ(Heard()[0].frame, reportFrame);
    // The player's own entry on the board takes the new score.
    EXPECT_EQ(StoredScores(), (std::vector<int64_t>{300, 1200}));
}

TEST_F(SocialService, QueuedAnswersReachScriptsOneAFrame)
{
    SignIn();
    for (const char* tag : {"first", "second", "third"})
        Social_ReportScore(10, vurdel::NewString("lb.main"), BoolCallback(tag));
    Drain();
    // The single drain has queued the answers, and round i must leave exactly i heard: the queue
    // gives up one a frame, in request order. The answer carries frame - 1 because ServiceFrame
    // has already counted up.
    for (int i = 1; i <= 3; ++i)
    {
        ServiceFrame();
        EXPECT_EQ(Heard().size(), static_cast<size_t>(i));
        EXPECT_EQ(Heard().back().frame, frame - 1);
    }
    EXPECT_EQ(HeardTexts(), (std::vector<std::string>{"first(true)", "second(true)", "third(true)"}));
}

TEST_F(SocialService, OnlyTheNewestSignInCallbackHearsTheAnswerOnce)
{
    LocalUser_t* user = LocalUser();
    LocalUser_Authenticate(user, BoolCallback("older"));
    // The platform keeps one static sign-in callback, so the second call replaces the first, and
    // the loop shows that no further answer reaches either.
    LocalUser_Authenticate(user, BoolCallback("newer"));
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        ServiceFrame();
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"newer(true)"});
    EXPECT_TRUE(user->m_Authenticated);
    EXPECT_EQ(vurdel::ToUTF8(user->m_ID), "G:1");
}

TEST_F(SocialService, AnyAnswerButOneIsAFailure)
{
    GameCenterPlatform_t* platform = static_cast<GameCenterPlatform_t*>(ActivePlatform_get_Instance());
    GameCenterPlatform_get_localUser(platform);
    // Only 1 counts as success; 2 shows that the wrapper doesn't take every non-zero value as
    // true.
    for (int32_t result : {2, 0, 1})
    {
        SCOPED_TRACE(result);
        Heard().clear();
        // The wrapper empties this slot as it answers, so each round has to fill it again.
        StaticsOf<GameCenterPlatform_t>().s_AuthenticateCallback = BoolTextCallback("answer");
        GameCenterPlatform_AuthenticateCallbackWrapper(result, vurdel::NewString("why"));
        EXPECT_EQ(HeardTexts(), std::vector<std::string>{std::string("answer(") + (result == 1 ? "true" : "false") + ", \"why\")"});
        EXPECT_EQ(StaticsOf<GameCenterPlatform_t>().s_AuthenticateCallback, nullptr);
    }
}

TEST_F(SocialService, TheLocalUserReadWhileSignedInIsFilledBeforeAnyAnswer)
{
    // Signs in at the bridge, with no script callback, and leaves the queued answers undelivered,
    // so the user's fields can't have come from an answer.
    GetGameCenterBridge().Authenticate();
    Drain();
    ASSERT_GT(GetPendingGameCenterCallbackCount(), 0u);
    LocalUser_t* user = LocalUser();
    EXPECT_EQ(vurdel::ToUTF8(user->m_ID), "G:1");
    EXPECT_EQ(vurdel::ToUTF8(user->m_UserName), "Ann");
    EXPECT_TRUE(user->m_Authenticated);
}

TEST_F(SocialService, ANeverLoadedLeaderboardIsNotLoading)
{
    SignIn();
    GameCenterPlatform_t* platform = static_cast<GameCenterPlatform_t*>(ActivePlatform_get_Instance());
    EXPECT_FALSE(GameCenterPlatform_GetLoading(platform, Leaderboard_New()));
}

TEST_F(SocialService, TheLeaderboardViewTakesTheFocusOnlyWhenSignedIn)
{
    // Focus changes need the build settings the player loads.
    BuildSettings& settings = *NewTestObject<BuildSettings>();
    SetGameManager(kManagerSlotBuildSettings, &settings);
    SetPlayerFocus(true);
    // Signed out, no view is presented and the focus stays. If it were taken here, there would be
    // no closing view to give it back.
    Social_ShowLeaderboardUI();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
    EXPECT_TRUE(GetPlayerFocus());

    SignIn();
    Social_ShowLeaderboardUI();
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    EXPECT_FALSE(GetPlayerFocus());
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
    EXPECT_TRUE(GetPlayerFocus());
    // The manager slot still points at the settings, so it's cleared before they are destroyed.
    SetGameManager(kManagerSlotBuildSettings, nullptr);
    Object::DestroyObjectImmediately(&settings);
}

// The bridge fills the board by name on its completion thread, then the
// answer follows in a frame.
TEST_F(SocialService, ALoadedLeaderboardIsFilledBeforeItsAnswer)
{
    SignIn();
    auto* platform = static_cast<GameCenterPlatform_t*>(ActivePlatform_get_Instance());
    Leaderboard_t* board = Leaderboard_New();
    board->id = vurdel::NewString("lb.main");
    GameCenterPlatform_LoadScoresOfBoard(platform, board, BoolCallback("loaded"));
    EXPECT_TRUE(GameCenterPlatform_GetLoading(platform, board));
    EXPECT_EQ(Drain(), 1);
    EXPECT_FALSE(GameCenterPlatform_GetLoading(platform, board));
    // A new board's default range, 10 from rank 1 over all time, takes in both stored scores: 300
    // by G:2 comes first, and the local player's 100 is also kept apart.
    ASSERT_EQ(board->m_Scores->maxLength, 2u);
    auto best = vurdel::ArrayAt<Score_t*>(board->m_Scores, 0);
    EXPECT_EQ(best->value, 300);
    EXPECT_EQ(vurdel::ToUTF8(best->m_UserID), "G:2");
    EXPECT_EQ(best->m_Rank, 1);
    EXPECT_EQ(board->m_LocalUserScore->value, 100);
    EXPECT_EQ(board->m_MaxRange, 2u);
    EXPECT_EQ(vurdel::ToUTF8(board->m_Title), "Main");
    EXPECT_TRUE(Heard().empty());
    ServiceFrame();
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"loaded(true)"});
}

TEST_F(SocialService, LoadedAchievementsArriveAsRecords)
{
    SignIn();
    Social_LoadAchievements(AchievementsCallback("loaded"));
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        ServiceFrame();
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"loaded(1 items)"});
    auto achievement = vurdel::ArrayAt<Achievement_t*>(LastArray(), 0);
    EXPECT_EQ(vurdel::ToUTF8(achievement->id), "a.half");
    EXPECT_DOUBLE_EQ(achievement->percentCompleted, 50.0);
    EXPECT_FALSE(achievement->m_Completed);
}

// The bridge clears and fills the lists by name, then the trigger hands
// them over in a frame; every profile made here is offline.
TEST_F(SocialService, LoadedPlayersFriendsAndDescriptionsArriveAsRecords)
{
    UseDocument(kFriends);
    SignOutGameServicePlayer();
    SignIn();
    auto* platform = static_cast<GameCenterPlatform_t*>(ActivePlatform_get_Instance());
    VurdelArray* ids = vurdel::NewArray(vurdel::Corlib().string, 2);
    vurdel::ArraySetReference(ids, 0, vurdel::NewString("G:2"));
    vurdel::ArraySetReference(ids, 1, vurdel::NewString("G:3"));
    GameCenterPlatform_LoadUsers(platform, ids, ArrayCallback("users", "IUserProfile"));
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        ServiceFrame();
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"users(2 items)"});
    auto bo = vurdel::ArrayAt<UserProfile_t*>(LastArray(), 0);
    auto cy = vurdel::ArrayAt<UserProfile_t*>(LastArray(), 1);
    // Only G:3 is among the local player's friends, hence False for Bo and True for Cy; the order
    // follows the IDs asked for.
    EXPECT_EQ(vurdel::ToUTF8(UserProfile_ToString(bo)), "G:2 - Bo - False - Offline");
    EXPECT_EQ(vurdel::ToUTF8(UserProfile_ToString(cy)), "G:3 - Cy - True - Offline");
    EXPECT_NE(bo->m_Image, nullptr);

    Heard().clear();
    LocalUser_t* user = GameCenterPlatform_get_localUser(platform);
    GameCenterPlatform_LoadFriends(platform, user, BoolCallback("friends"));
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        ServiceFrame();
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"friends(true)"});
    // Unlike loaded users, friends don't come through the callback, which gets just a flag; they
    // are read from the local user.
    ASSERT_EQ(user->m_Friends->maxLength, 1u);
    EXPECT_EQ(vurdel::ToUTF8(vurdel::ArrayAt<UserProfile_t*>(user->m_Friends, 0)->m_ID), "G:3");

    Heard().clear();
    UseDocument(kDocument);
    SignOutGameServicePlayer();
    SignIn();
    GameCenterPlatform_LoadAchievementDescriptions(platform, ArrayCallback("descriptions", "IAchievementDescription"));
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        ServiceFrame();
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"descriptions(1 items)"});
    EXPECT_EQ(vurdel::ToUTF8(AchievementDescription_ToString(vurdel::ArrayAt<AchievementDescription_t*>(LastArray(), 0))),
              "a.half - Half - Won -  - 10 - True");
}
}
