#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/GameKit/GameServiceStore.h"

namespace
{
TEST(GameServiceStore, ReadsEveryMemberOfAHandWrittenDocumentAndDefaultsTheMissingOnes)
{
    const std::string text = R"({
      "localPlayer": {"playerID": "G:1", "alias": "Ann", "underage": true, "photo": "ann.png", "friends": ["G:2"]},
      "players": [{"playerID": "G:2"}],
      "leaderboards": [{"identifier": "lb.main", "title": "Main",
                        "scores": [{"playerID": "G:2", "value": 5000000000, "date": 1700000000.5}]}],
      "achievementDescriptions": [{"identifier": "a1", "hidden": true, "maximumPoints": 10, "image": "a1.png"}],
      "achievements": [{"identifier": "a1", "percentComplete": 50, "lastReportedDate": 12}]
    })";
    GameServiceDocument document;
    std::string error;
    ASSERT_TRUE(ReadGameServiceDocument(text, document, error)) << error;
    ASSERT_TRUE(document.localPlayer);
    EXPECT_EQ(document.localPlayer->alias, "Ann");
    EXPECT_TRUE(document.localPlayer->underage);
    EXPECT_EQ(document.localPlayer->photo, "ann.png");
    EXPECT_EQ(document.localPlayer->friends, std::vector<std::string>{"G:2"});
    ASSERT_EQ(document.players.size(), 1u);
    EXPECT_EQ(document.players[0].playerID, "G:2");
    EXPECT_FALSE(document.players[0].alias);
    ASSERT_EQ(document.leaderboards.size(), 1u);
    ASSERT_EQ(document.leaderboards[0].scores.size(), 1u);
    EXPECT_EQ(document.leaderboards[0].scores[0].value, 5000000000);
    EXPECT_DOUBLE_EQ(document.leaderboards[0].scores[0].date, 1700000000.5);
    ASSERT_EQ(document.descriptions.size(), 1u);
    EXPECT_FALSE(document.descriptions[0].title);
    EXPECT_EQ(document.descriptions[0].maximumPoints, 10);
    ASSERT_EQ(document.achievements.size(), 1u);
    EXPECT_DOUBLE_EQ(document.achievements[0].percentComplete, 50.0);

    GameServiceDocument again;
    ASSERT_TRUE(ReadGameServiceDocument(WriteGameServiceDocument(document), again, error)) << error;
    EXPECT_EQ(again.localPlayer->friends, document.localPlayer->friends);
    EXPECT_EQ(again.players[0].alias, std::nullopt);
    EXPECT_EQ(again.leaderboards[0].scores[0].value, 5000000000);
    EXPECT_EQ(again.descriptions[0].image, "a1.png");
    EXPECT_DOUBLE_EQ(again.achievements[0].lastReportedDate, 12.0);
}

TEST(GameServiceStore, RefusesDocumentsOfAnotherShapeAndLeavesNothingHalfRead)
{
    struct Case
    {
        const char* text;
        const char* fault;  // a part of the reason
    };
    const Case cases[] = {
        {"{\"players\": [", "not JSON"},
        {"[]", "the document is not an object"},
        {R"({"players": {}})", ".players is not an array"},
        {R"({"players": [{"alias": 3}]})", ".players[0].alias is not a string"},
        {R"({"leaderboards": [{"scores": [{"value": 1.5}]}]})", "value is not an integer"},
        {R"({"leaderboards": [{"scores": [{"value": 9223372036854775808}]}]})", "value is not an integer"},
        {R"({"localPlayer": {"photo": "../secret.png"}})", "photo is not a file name"},
        {R"({"players": [{"photo": "sub/ann.png"}]})", "photo is not a file name"},
        {R"({"achievementDescriptions": [{"image": ".."}]})", "image is not a file name"},
        {R"({"localPlayer": {"underage": "yes"}})", "underage is not true or false"},
        {R"({"localPlayer": {"friends": [1]}})", "friends[0] is not a string"},
    };
    for (const Case& entry : cases)
    {
        GameServiceDocument document;
        std::string error;
        EXPECT_FALSE(ReadGameServiceDocument(entry.text, document, error)) << entry.text;
        EXPECT_NE(error.find(entry.fault), std::string::npos) << entry.text << ": " << error;
        EXPECT_FALSE(document.localPlayer) << entry.text;
        EXPECT_TRUE(document.players.empty()) << entry.text;
    }
    // Deep nesting is refused without running out of stack.
    std::string deep(200000, '[');
    GameServiceDocument document;
    std::string error;
    EXPECT_FALSE(ReadGameServiceDocument(deep, document, error));
}
}
