/*
 * Runs the game's sign-in, achievement and score calls against a game service whose state is a
 * JSON document, then checks both the log lines and what the document holds afterwards. A case
 * typically starts a manager with StartManager, which leaves the sign-in pending, and calls
 * SettleGameService so that the answers arrive before it asserts. Cases that need another starting
 * state replace the document before the manager starts. Script statics outlive a single case, so
 * the fixture empties the manager's, and the score cases put the score back at their end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/GameKit/GameServiceStore.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Scripts/Game/GameService/GameServiceManager.h"
#include "Scripts/Game/ScoreState.h"
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;

namespace
{
const char kLeaderboard[] = "kestu.game.score";
// Neither document below contains this achievement, so a stored progress for it can only come from
// the manager's own report.
const char kAchievement[] = "kestu.game.firstflight";

// A signed-up player with one score on the game's board and one other
// achievement under way.
const char kDocument[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann"},
  "players": [{"playerID": "G:2", "alias": "Bo"}],
  "leaderboards": [{"identifier": "kestu.game.score", "title": "Score", "scores": [
    {"playerID": "G:1", "value": 4200, "date": 1699999000}]}],
  "achievements": [{"identifier": "kestu.game.other", "percentComplete": 20}]
})";
// The leaderboard and achievement lists are left out altogether rather than given as empty, so
// this also covers reading a document without those keys.
const char kNoAchievements[] = R"({"localPlayer": {"playerID": "G:1", "alias": "Ann"}})";

class GameService : public SocialTest
{
protected:
    GameService() : SocialTest(OpenGameScriptImage())
    {
        UseDocument(kDocument);
        // The statics hold the scoresLoaded callback, which an earlier case may have filled.
        // Starting from empty ones lets a case see the callback being made.
        StaticStorageOf<GameServiceManager_t>() = GameServiceManager_t::Statics{};
    }

    // The one frame after adding the script lets it ask for the sign-in. The answer is still
    // outstanding on return, and the failed sign-in case relies on that gap to slip its refusal in
    // first.
    GameServiceManager_t* StartManager()
    {
        auto* manager = AddScript<GameServiceManager_t>(MakeGameObject("GameService"));
        RunFrame();
        return manager;
    }

    // Reads the store by its path on each call, so a result taken before a later report does not
    // follow it; ask again after settling.
    GameServiceDocument Stored() { return StoredGameService(StorePath()); }
    std::optional<double> StoredProgress(const char* identifier)
    {
        // The range is a member of the temporary document, and binding it keeps the whole document
        // alive until the loop ends.
        for (const StoredAchievement& achievement : Stored().achievements)
            if (achievement.identifier == identifier)
                return achievement.percentComplete;
        // No value means the achievement is not stored at all, which is different from one stored
        // at 0 percent.
        return std::nullopt;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const CapturedLog::Entry& entry : log.Entries())
            messages.push_back(entry.message);
        return messages;
    }
    // Matches a part of a message, so a short text in a negative check rules out every message
    // containing it.
    bool Logged(const std::string& text) const { return log.CountContaining(text) > 0; }
};

TEST_F(GameService, ASignInLoadsTheAchievementsAndCompletesTheGamesOne)
{
    StartManager();
    SettleGameService();
    EXPECT_TRUE(Logged("Signed in to the game service.")) << LogLines(log);
    // The count is of the list as loaded, before the game's own achievement is reported: the
    // document holds only the other one, hence 1 and not 2.
    EXPECT_TRUE(Logged("The game service holds 1 achievements.")) << LogLines(log);
    EXPECT_TRUE(Logged("Achievement progress reported.")) << LogLines(log);
    EXPECT_EQ(StoredProgress(kAchievement), 100.0);
    EXPECT_EQ(StoredProgress("kestu.game.other"), 20.0);
}

TEST_F(GameService, AnEmptyAchievementListStillReportsTheProgress)
{
    UseDocument(kNoAchievements);
    StartManager();
    SettleGameService();
    EXPECT_TRUE(Logged("The game service holds no achievements yet.")) << LogLines(log);
    EXPECT_TRUE(Logged("Achievement progress reported.")) << LogLines(log);
    EXPECT_EQ(StoredProgress(kAchievement), 100.0);
}

// What every sign-in after the first meets: the game's achievement is
// complete in the store. The platform sends nothing for it (its stored date
// stays) and answers false, which the game logs as not reported.
TEST_F(GameService, ACompletedAchievementIsNotReportedAgain)
{
    UseDocument(R"({"localPlayer": {"playerID": "G:1", "alias": "Ann"},
      "achievements": [{"identifier": "kestu.game.firstflight", "percentComplete": 100, "lastReportedDate": 1600000000}]})");
    StartManager();
    SettleGameService();
    EXPECT_TRUE(Logged("The game service holds 1 achievements.")) << LogLines(log);
    EXPECT_EQ(log.CountContaining("Achievement progress not reported: complete already, or refused by the game service."), 1u) << LogLines(log);
    // The message for an unsent report reads "progress not reported", so this text is not a part
    // of it and the two outcomes stay distinct.
    EXPECT_FALSE(Logged("Achievement progress reported.")) << LogLines(log);
    const GameServiceDocument stored = Stored();
    ASSERT_EQ(stored.achievements.size(), 1u);
    EXPECT_EQ(stored.achievements[0].percentComplete, 100.0);
    // The percentage would read 100 after a resend too, so the unchanged date is what shows that
    // nothing was sent.
    EXPECT_EQ(stored.achievements[0].lastReportedDate, 1600000000.0);
}

// The menu's and the game scene's managers in one process, as the game
// signs in: the first completes the achievement, the second hears that
// nothing was sent.
TEST_F(GameService, ASecondSignInFindsTheAchievementCompleteAndSendsNothing)
{
    UseDocument(kNoAchievements);
    StartManager();
    SettleGameService();
    EXPECT_EQ(log.CountContaining("Achievement progress reported."), 1u) << LogLines(log);
    // Emptying the log here makes the exact counts below belong to the second manager alone.
    log.Clear();
    StartManager();
    SettleGameService();
    EXPECT_EQ(log.CountContaining("Signed in to the game service."), 1u) << LogLines(log);
    EXPECT_EQ(log.CountContaining("The game service holds 1 achievements."), 1u) << LogLines(log);
    EXPECT_EQ(log.CountContaining("Achievement progress not reported: complete already"), 1u) << LogLines(log);
    EXPECT_FALSE(Logged("Achievement progress reported.")) << LogLines(log);
    EXPECT_EQ(StoredProgress(kAchievement), 100.0);
}

TEST_F(GameService, AFailedSignInLogsAndLoadsNoAchievements)
{
    StartManager();
    // The platform turns the sign-in down before the service answers.
    GameCenterPlatform_AuthenticateCallbackWrapper(0, vurdel::NewString("declined"));
    SettleGameService();
    EXPECT_TRUE(Logged("Could not sign in to the game service.")) << LogLines(log);
    EXPECT_FALSE(Logged("Signed in")) << LogLines(log);
    // Lower-case "achievements" covers both the counted and the "no achievements yet" message, and
    // the capitalised text in the next check covers both report outcomes.
    EXPECT_FALSE(Logged("achievements")) << LogLines(log);
    EXPECT_FALSE(Logged("Achievement progress")) << LogLines(log);
    EXPECT_EQ(StoredProgress(kAchievement), std::nullopt);
}

TEST_F(GameService, LoadedScoresAreLoggedOneLineEachWithTheSameCallbackEveryTime)
{
    // Before the sign-in the platform answers at once with no scores.
    GameServiceManager_LoadLeaderboardScores();
    EXPECT_TRUE(Logged("The leaderboard holds no scores.")) << LogLines(log);
    VurdelObject* first = StaticsOf<GameServiceManager_t>().scoresLoaded;
    ASSERT_NE(first, nullptr);

    StartManager();
    SettleGameService();
    log.Clear();
    GameServiceManager_LoadLeaderboardScores();
    SettleGameService();
    // The same object as before the sign-in shows that the callback is made once and then reused
    // from the static.
    EXPECT_EQ(StaticsOf<GameServiceManager_t>().scoresLoaded, first);
    const std::vector<std::string> messages = Messages();
    // Takes the last three messages. The minimum keeps the start from falling before the first
    // message: with only two logged, both are taken and the size check fails with the log printed.
    const std::vector<std::string> scoreLines(messages.end() - std::min<size_t>(messages.size(), 3), messages.end());
    ASSERT_EQ(scoreLines.size(), 3u) << LogLines(log);
    EXPECT_EQ(scoreLines[0], "The leaderboard holds 1 scores:");
    // A search from the end limited to position 0 is a starts-with test; the date after "on" is
    // left unchecked.
    EXPECT_EQ(scoreLines[1].rfind("  G:1: 4200 on ", 0), 0u) << scoreLines[1];
    EXPECT_EQ(scoreLines[2], "End of the leaderboard.");
}

TEST_F(GameService, TheFinalScoreGoesToTheBoardEvenWhenItIsZero)
{
    StartManager();
    SettleGameService();
    log.Clear();
    ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
    const ScoreState_t::Statics saved = score;
    struct Case
    {
        int32_t score;
        int64_t stored;  // the board keeps the player's best
    };
    // The rounds share one document, so their order matters. The board starts at 4200: reporting 0
    // is still sent and logged but leaves 4200, then 5000 beats it and replaces it.
    for (const Case c : {Case{0, 4200}, Case{5000, 5000}})
    {
        SCOPED_TRACE(c.score);
        log.Clear();
        score.Score = c.score;
        GameServiceManager_ReportFinalScore();
        SettleGameService();
        EXPECT_EQ(log.CountContaining("Final score reported."), 1u) << LogLines(log);
        const GameServiceDocument stored = Stored();
        ASSERT_EQ(stored.leaderboards.size(), 1u);
        // Still one entry after each round: a report updates the player's score rather than adding
        // a second one.
        ASSERT_EQ(stored.leaderboards[0].scores.size(), 1u);
        EXPECT_EQ(stored.leaderboards[0].scores[0].value, c.stored);
    }
    score = saved;
}

// No manager is started and nothing is settled, so the failure has to be logged within the call
// itself.
TEST_F(GameService, AScoreBeforeTheSignInIsAnsweredAsAFailure)
{
    StaticsOf<ScoreState_t>().Score = 10;
    GameServiceManager_ReportFinalScore();
    EXPECT_TRUE(Logged("The final score could not be reported.")) << LogLines(log);
    StaticsOf<ScoreState_t>().Score = 0;
}

TEST_F(GameService, TheButtonAndTheManagerShowTheLeaderboardView)
{
    BuildSettings& settings = *NewTestObject<BuildSettings>();
    SetGameManager(kManagerSlotBuildSettings, &settings);
    SetPlayerFocus(true);
    GameServiceManager_t* manager = StartManager();
    SettleGameService();
    auto* button = AddScript<LeaderboardButton_t>(MakeGameObject("LeaderboardButton"));
    CallByName(button, "OnClick");
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    UIViewController::finishHeadlessPresentations();
    GameServiceManager_ShowLeaderboard(manager);
    // The count is 1 again, not 2, because finishing the presentations took the first view down;
    // it counts the views now up.
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    UIViewController::finishHeadlessPresentations();
    EXPECT_TRUE(GetPlayerFocus());
    // The slot is emptied before the object is destroyed, so it does not point at a destroyed
    // object in between.
    SetGameManager(kManagerSlotBuildSettings, nullptr);
    Object::DestroyObjectImmediately(&settings);
}
}
