#include <gtest/gtest.h>

#include "PlatformLayer/GameKit/GameService.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterUsers.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"
#include "Tests/Support/Images/TestPNG.h"

namespace
{
const char kPlayers[] = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "friends": ["G:3"]},
  "players": [{"playerID": "G:2", "alias": "Bo", "photo": "bo.png"}, {"playerID": "G:3", "alias": "Cy"}, {"playerID": "G:4"}]
})";

class Users : public GameCenterTest
{
protected:
    Users()
    {
        TemporaryFolder::WriteFile(folder.Join("bo.png"), MakeTestPNG(4, 4, 0x123456ff));
        UseDocument(kPlayers);
        SignOutGameServicePlayer();
        SetGameServiceOlderGenerationOnly(false);
        GetGameCenterBridge().Authenticate();
        Drain();
        RunFramesUntilIdle();
        ClearCalls();
    }
};

TEST_F(Users, ABatchClearsOnceSetsEachPlayerInOrderThenTheImagesThenOneTrigger)
{
    GameCenterLoadUsers(NewStringArray({"G:2", "G:3", "G:4"}), NewCallback(1));
    Drain();
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                               "ClearUsers(3)",
                               "SetUser(user{\"Bo\" \"G:2\" 0 texture 76x76}, 0)",
                               "SetUser(user{\"Cy\" \"G:3\" 1 texture 76x76}, 1)",
                               "SetUser(user{null \"G:4\" 0 texture 76x76}, 2)",
                               "SetUserImage(texture 4x4, 0)",
                               "SetUserImage(texture 76x76, 1)",
                               "SetUserImage(texture 76x76, 2)",
                               "TriggerUsersCallbackWrapper(cb#1)",
                           }));
    // The clear comes from the service's thread; everything carrying a
    // texture runs on the main thread, where textures are made.
    const std::vector<RecordedCall> calls = Calls();
    EXPECT_EQ(calls[0].thread, "GameService");
    EXPECT_EQ(calls[1].thread, MainThreadName());
    EXPECT_EQ(calls[4].thread, MainThreadName());
    EXPECT_EQ(calls.back().thread, MainThreadName());
}

TEST_F(Users, AnEmptyListTriggersWithoutClearing)
{
    GameCenterLoadUsers(NewStringArray({}), NewCallback(2));
    EXPECT_EQ(Drain(), 0);
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"TriggerUsersCallbackWrapper(cb#2)"});
}

TEST_F(Users, OverlappingBatchesEachCompleteOnceWithTheirOwnTrigger)
{
    GameCenterLoadUsers(NewStringArray({"G:2", "G:3"}), NewCallback(1));
    GameCenterLoadUsers(NewStringArray({"G:4"}), NewCallback(2));
    Drain();
    RunFramesUntilIdle();
    std::vector<std::string> triggers;
    for (const std::string& call : CallTexts())
    {
        if (call.rfind("Trigger", 0) == 0)
            triggers.push_back(call);
    }
    EXPECT_EQ(triggers, (std::vector<std::string>{"TriggerUsersCallbackWrapper(cb#1)", "TriggerUsersCallbackWrapper(cb#2)"}));
}

TEST_F(Users, FriendsAreMarkedAsFriendsAndTriggerWithOne)
{
    GetGameCenterBridge().LoadFriends(NewCallback(3));
    Drain();
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                               "ClearFriends(1)",
                               "SetFriends(user{\"Cy\" \"G:3\" 1 texture 76x76}, 0)",
                               "SetFriendImage(texture 76x76, 0)",
                               "TriggerFriendsCallbackWrapper(cb#3, 1)",
                           }));

    ClearCalls();
    SetGameServiceOlderGenerationOnly(true);
    GetGameCenterBridge().LoadFriends(NewCallback(4));
    GameCenterLoadUsers(NewStringArray({"G:3", "G:4"}), NewCallback(5));
    Drain();
    RunFramesUntilIdle();
    const std::vector<std::string> calls = CallTexts();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetFriends(user{\"Cy\" \"G:3\" 1 texture 76x76}, 0)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetUser(user{\"Cy\" \"G:3\" 1 texture 76x76}, 0)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TriggerFriendsCallbackWrapper(cb#4, 1)"), calls.end());
    SetGameServiceOlderGenerationOnly(false);
}

TEST_F(Users, AFailedFriendLoadStillClearsAndTriggers)
{
    SignOutGameServicePlayer();
    GetGameCenterBridge().LoadFriends(NewCallback(6));
    Drain();
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"ClearFriends(0)", "TriggerFriendsCallbackWrapper(cb#6, 1)"}));
}
}
