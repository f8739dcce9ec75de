#include <gtest/gtest.h>

#include <filesystem>
#include <pthread.h>
#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GKAchievement.h"
#include "PlatformLayer/GameKit/GKGameCenterViewController.h"
#include "PlatformLayer/GameKit/GKLeaderboard.h"
#include "PlatformLayer/GameKit/GKPlayer.h"
#include "PlatformLayer/GameKit/GKScore.h"
#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/GameKit/GameServiceStore.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr double kNow = 1700000000.0;
constexpr double kDay = 86400.0;

std::string CurrentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// The service over a document in a fresh folder, the clock fixed, the
// player signed in unless asked otherwise.
class GameServiceTest : public ::testing::Test
{
protected:
    void Start(const std::string& document = "", bool signIn = true)
    {
        if (!document.empty())
            TemporaryFolder::WriteFile(StorePath(), document);
        GameServiceOptions options;
        options.storePath = StorePath();
        options.clock = [] { return kNow; };
        ConfigureGameService(options);
        if (signIn)
        {
            GKLocalPlayer::localPlayer()->authenticateWithCompletionHandler(nullptr);
            WaitForGameServiceCompletions();
        }
    }

    ~GameServiceTest() override { ConfigureGameService(GameServiceOptions()); }

    std::string StorePath() const { return folder.Join("service.json"); }

    GameServiceDocument Stored() const
    {
        GameServiceDocument document;
        std::string error;
        EXPECT_TRUE(ReadGameServiceDocument(TemporaryFolder::ReadFile(StorePath()), document, error)) << error;
        return document;
    }

    struct Loaded
    {
        std::vector<std::string> players;
        std::vector<int64_t> values;
        std::vector<int64_t> ranks;
        std::string error;
    };
    Loaded Load(const GKLeaderboardRef& board)
    {
        Loaded loaded;
        board->loadScoresWithCompletionHandler([&](const GKScoreList* scores, NSErrorRef error) {
            if (error != nullptr)
                loaded.error = error->localizedDescription();
            for (const GKScoreRef& score : scores != nullptr ? *scores : GKScoreList())
            {
                loaded.players.push_back(score->player()->playerID().value_or("?"));
                loaded.values.push_back(score->value());
                loaded.ranks.push_back(score->rank());
            }
        });
        WaitForGameServiceCompletions();
        return loaded;
    }

    TemporaryFolder folder;
};

const char kBoards[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "friends": ["G:3"]},
  "players": [{"playerID": "G:2", "alias": "Bo"}, {"playerID": "G:3", "alias": "Cy"}, {"playerID": "G:4", "alias": "Di"}],
  "leaderboards": [{"identifier": "lb.main", "title": "Main", "scores": [
    {"playerID": "G:2", "value": 300, "date": 1699999000},
    {"playerID": "G:3", "value": 200, "date": 1699000000},
    {"playerID": "G:4", "value": 300, "date": 1699999500},
    {"playerID": "G:1", "value": 100, "date": 1699999900}]}]
})";

TEST_F(GameServiceTest, CompletionsRunOnTheServiceThreadAndWaitInTestModeUntilDrained)
{
    Start();
    std::string thread;
    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) { thread = CurrentThreadName(); });
    WaitForGameServiceCompletions();
    EXPECT_EQ(thread, "GameService");

    GameServiceOptions options = GetGameServiceOptions();
    options.holdCompletions = true;
    ConfigureGameService(options);
    GKLocalPlayer::localPlayer()->authenticateWithCompletionHandler(nullptr);
    int ran = 0;
    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) { ++ran; });
    WaitForGameServiceCompletions();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(DrainGameServiceCompletions(), 2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(GKLocalPlayer::localPlayer()->isAuthenticated());
}

// The threads of this process named as the service's thread.
int ServiceThreadCount()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::string name = TemporaryFolder::ReadFile((task.path() / "comm").string());
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        count += name == "GameService" ? 1 : 0;
    }
    return count;
}

TEST_F(GameServiceTest, TheShutDownRunsWhatWasPostedAndEndsTheThreadWhichTheNextUseStartsAgain)
{
    Start();
    int ran = 0;
    // A completion that posts another: the shut-down waits for both.
    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) {
        ++ran;
        GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) { ++ran; });
    });
    EXPECT_EQ(ServiceThreadCount(), 1);
    ShutdownGameService();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(ServiceThreadCount(), 0);

    SetGameServiceHoldsCompletions(true);
    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) { ++ran; });
    ShutdownGameService();
    EXPECT_EQ(DrainGameServiceCompletions(), 0) << "the held completion was dropped";
    SetGameServiceHoldsCompletions(false);
    EXPECT_EQ(ran, 2);

    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) { ++ran; });
    WaitForGameServiceCompletions();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(ServiceThreadCount(), 1);
}

TEST_F(GameServiceTest, HoldingSwitchedOnKeepsTheSignInAndSwitchedOffHandsTheHeldOnesOn)
{
    Start();
    SetGameServiceHoldsCompletions(true);
    EXPECT_TRUE(GetGameServiceOptions().holdCompletions);
    EXPECT_TRUE(GKLocalPlayer::localPlayer()->isAuthenticated()) << "the sign-in outlives the switch";
    int ran = 0;
    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef error) {
        EXPECT_TRUE(error == nullptr);
        ++ran;
    });
    WaitForGameServiceCompletions();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(DrainGameServiceCompletions(), 1);
    EXPECT_EQ(ran, 1);

    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList*, NSErrorRef) { ++ran; });
    SetGameServiceHoldsCompletions(false);
    WaitForGameServiceCompletions();
    EXPECT_EQ(ran, 2) << "a block held when holding ends is not lost";
    EXPECT_EQ(DrainGameServiceCompletions(), 0);
}

TEST_F(GameServiceTest, ScoresKeepEachPlayersBestAndAreWrittenToTheDocument)
{
    Start();
    std::vector<bool> results;
    for (int64_t value : {int64_t(5000000000), int64_t(10), int64_t(6000000000)})
    {
        GKScoreRef score = GKScore::initWithLeaderboardIdentifier("lb.main");
        score->setValue(value);
        GKScore::reportScores({score}, [&](NSErrorRef error) { results.push_back(error == nullptr); });
    }
    WaitForGameServiceCompletions();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    const GameServiceDocument stored = Stored();
    ASSERT_EQ(stored.leaderboards.size(), 1u);
    EXPECT_EQ(stored.leaderboards[0].identifier, "lb.main");
    ASSERT_EQ(stored.leaderboards[0].scores.size(), 1u);
    EXPECT_EQ(stored.leaderboards[0].scores[0].value, 6000000000);
    EXPECT_EQ(stored.leaderboards[0].scores[0].playerID, "G:0000000001");
    EXPECT_DOUBLE_EQ(stored.leaderboards[0].scores[0].date, kNow);
}

TEST_F(GameServiceTest, ScoresLoadInRankOrderWithinTheirScopesAndRange)
{
    Start(kBoards);
    struct Case
    {
        const char* name;
        int32_t timeScope;
        int32_t playerScope;
        NSRange range;
        std::vector<std::string> players;
        std::vector<int64_t> ranks;
        uint64_t maxRange;
    };
    const Case cases[] = {
        {"all time, everyone", GKLeaderboardTimeScopeAllTime, GKLeaderboardPlayerScopeGlobal, {1, 25}, {"G:2", "G:4", "G:3", "G:1"}, {1, 2, 3, 4}, 4},
        {"top one", GKLeaderboardTimeScopeAllTime, GKLeaderboardPlayerScopeGlobal, {1, 1}, {"G:2"}, {1}, 4},
        {"ranks 2 and 3", GKLeaderboardTimeScopeAllTime, GKLeaderboardPlayerScopeGlobal, {2, 2}, {"G:4", "G:3"}, {2, 3}, 4},
        {"today", GKLeaderboardTimeScopeToday, GKLeaderboardPlayerScopeGlobal, {1, 25}, {"G:2", "G:4", "G:1"}, {1, 2, 3}, 3},
        {"friends", GKLeaderboardTimeScopeAllTime, GKLeaderboardPlayerScopeFriendsOnly, {1, 25}, {"G:3", "G:1"}, {1, 2}, 2},
    };
    for (const Case& entry : cases)
    {
        GKLeaderboardRef board = GKLeaderboard::init();
        board->setIdentifier("lb.main");
        board->setTimeScope(entry.timeScope);
        board->setPlayerScope(entry.playerScope);
        board->setRange(entry.range);
        const Loaded loaded = Load(board);
        EXPECT_EQ(loaded.players, entry.players) << entry.name;
        EXPECT_EQ(loaded.ranks, entry.ranks) << entry.name;
        EXPECT_EQ(board->maxRange(), entry.maxRange) << entry.name;
        ASSERT_NE(board->localPlayerScore(), nullptr) << entry.name;
        EXPECT_EQ(board->localPlayerScore()->value(), 100) << entry.name;
        EXPECT_EQ(board->title(), "Main") << entry.name;
        EXPECT_FALSE(board->isLoading()) << entry.name;
    }

    GKLeaderboardRef named = GKLeaderboard::initWithPlayerIDs({"G:3", "G:2"});
    named->setCategory("lb.main");
    named->setRange({1, 1});
    EXPECT_EQ(Load(named).players, (std::vector<std::string>{"G:2", "G:3"}));

    GKLeaderboardRef unknown = GKLeaderboard::init();
    unknown->setIdentifier("lb.none");
    EXPECT_NE(Load(unknown).error.find("lb.none"), std::string::npos);
}

TEST_F(GameServiceTest, NothingButSignInWorksForASignedOutPlayer)
{
    Start(kBoards, false);
    GKLeaderboardRef board = GKLeaderboard::init();
    board->setIdentifier("lb.main");
    EXPECT_NE(Load(board).error.find("not been authenticated"), std::string::npos);
    bool failed = false;
    GKAchievement::resetAchievementsWithCompletionHandler([&](NSErrorRef error) { failed = error != nullptr; });
    WaitForGameServiceCompletions();
    EXPECT_TRUE(failed);
}

TEST_F(GameServiceTest, TheOlderGenerationLacksTheNewerCallsAndRefusesThem)
{
    Start();
    const std::shared_ptr<GKLocalPlayer> player = GKLocalPlayer::localPlayer();
    GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(bundle->load());
    const GKClass* scoreClass = bundle->classNamed("GKScore");
    ASSERT_NE(scoreClass, nullptr);
    EXPECT_EQ(bundle->classNamed("GKNothing"), nullptr);
    EXPECT_TRUE(player->respondsToSelector(GKSelector::setAuthenticateHandler));
    EXPECT_TRUE(player->respondsToSelector(GKSelector::loadPhotoForSize));
    EXPECT_TRUE(scoreClass->respondsToSelector(GKSelector::reportScores));
    EXPECT_FALSE(scoreClass->respondsToSelector(GKSelector::reportScoreWithCompletionHandler));
    EXPECT_TRUE(scoreClass->instancesRespondToSelector(GKSelector::reportScoreWithCompletionHandler));

    SetGameServiceOlderGenerationOnly(true);
    EXPECT_FALSE(player->respondsToSelector(GKSelector::setAuthenticateHandler));
    EXPECT_TRUE(player->respondsToSelector(GKSelector::authenticateWithCompletionHandler));
    EXPECT_FALSE(scoreClass->respondsToSelector(GKSelector::reportScores));
    EXPECT_EQ(GKScore::initWithLeaderboardIdentifier("lb.main"), nullptr);
    int reported = 0;
    GKScoreRef score = GKScore::initWithCategory("lb.main");
    score->setValue(3);
    GKScore::reportScores({score}, [&](NSErrorRef) { ++reported; });
    score->reportScoreWithCompletionHandler([&](NSErrorRef error) { reported += error == nullptr ? 10 : 100; });
    WaitForGameServiceCompletions();
    EXPECT_EQ(reported, 10);
    SetGameServiceOlderGenerationOnly(false);
}

TEST_F(GameServiceTest, AMissingServiceHasNoBundle)
{
    GameServiceOptions options;
    options.missing = true;
    ConfigureGameService(options);
    const int before = GameKitBundleRequestCount();
    EXPECT_EQ(GameKitBundle::bundleWithPath(kGameKitFrameworkPath), nullptr);
    EXPECT_EQ(GameKitBundleRequestCount(), before + 1);
}

TEST_F(GameServiceTest, PhotosAndImagesAreThePNGFilesBesideTheDocument)
{
    TemporaryFolder::WriteFile(folder.Join("bo.png"), MakeTestPNG(3, 2, 0xff0000ff));
    Start(R"({"players": [{"playerID": "G:2", "alias": "Bo", "photo": "bo.png"}, {"playerID": "G:3"}],
              "achievementDescriptions": [{"identifier": "a1", "image": "missing.png"}]})");
    std::vector<GKPlayerRef> players;
    GKPlayer::loadPlayersForIdentifiers({"G:3", "G:9", "G:2"}, [&](const GKPlayerList* loaded, NSErrorRef) { players = *loaded; });
    WaitForGameServiceCompletions();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->playerID(), "G:3");
    EXPECT_FALSE(players[0]->alias());

    UIImageRef photo;
    NSErrorRef photoError;
    players[1]->loadPhotoForSize(GKPhotoSizeSmall, [&](UIImageRef image, NSErrorRef error) {
        photo = image;
        photoError = error;
    });
    bool noPhoto = false;
    players[0]->loadPhotoForSize(GKPhotoSizeSmall, [&](UIImageRef image, NSErrorRef error) { noPhoto = image == nullptr && error != nullptr; });
    WaitForGameServiceCompletions();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photoError, nullptr);
    EXPECT_EQ(photo->size().width, 3.0);
    EXPECT_EQ(photo->size().height, 2.0);
    EXPECT_EQ(UIImagePNGRepresentation(photo.get()), MakeTestPNG(3, 2, 0xff0000ff));
    EXPECT_TRUE(noPhoto);
}

TEST_F(GameServiceTest, AchievementsKeepTheirBestProgressUntilReset)
{
    Start(R"({"achievementDescriptions": [{"identifier": "a1", "title": "First"}]})");
    GKAchievementRef achievement = GKAchievement::initWithIdentifier("a1");
    for (double percent : {60.0, 40.0, 250.0})
    {
        achievement->setPercentComplete(percent);
        GKAchievement::reportAchievements({achievement}, nullptr);
    }
    WaitForGameServiceCompletions();
    std::vector<double> loaded;
    GKAchievement::loadAchievementsWithCompletionHandler([&](const GKAchievementList* list, NSErrorRef) {
        for (const GKAchievementRef& entry : *list)
            loaded.push_back(entry->percentComplete());
    });
    WaitForGameServiceCompletions();
    EXPECT_EQ(loaded, std::vector<double>{100.0});
    EXPECT_DOUBLE_EQ(Stored().achievements[0].lastReportedDate, kNow);

    GKAchievement::resetAchievementsWithCompletionHandler(nullptr);
    WaitForGameServiceCompletions();
    EXPECT_TRUE(Stored().achievements.empty());
}

TEST_F(GameServiceTest, AnUnreadableDocumentStartsEmptyAndIsMovedAsideAtTheFirstChange)
{
    Start("{ not json");
    GKLeaderboardRef board = GKLeaderboard::init();
    board->setIdentifier("lb.main");
    EXPECT_FALSE(Load(board).error.empty());
    GKScoreRef score = GKScore::initWithLeaderboardIdentifier("lb.main");
    score->setValue(7);
    GKScore::reportScores({score}, nullptr);
    WaitForGameServiceCompletions();
    EXPECT_EQ(TemporaryFolder::ReadFile(StorePath() + ".unreadable"), "{ not json");
    EXPECT_EQ(Stored().leaderboards.size(), 1u);
}

TEST_F(GameServiceTest, TheSignInViewSignsThePlayerInWhenFinished)
{
    GameServiceOptions options;
    options.storePath = StorePath();
    options.signInNeeded = true;
    ConfigureGameService(options);
    const std::shared_ptr<GKLocalPlayer> player = GKLocalPlayer::localPlayer();
    std::vector<std::string> calls;
    player->setAuthenticateHandler([&](UIViewController* view, NSErrorRef) {
        calls.push_back(view != nullptr ? "view" : (player->isAuthenticated() ? "signed in" : "signed out"));
        if (view != nullptr)
            UIApplication::sharedApplication().rootViewController()->presentViewController(view, true);
    });
    EXPECT_EQ(calls, std::vector<std::string>{"view"});
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "signed in"}));
    EXPECT_EQ(player->alias(), "Player");
    player->setAuthenticateHandler(nullptr);
}
}
