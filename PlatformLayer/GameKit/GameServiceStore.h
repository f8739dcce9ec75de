#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The local game service's document: one JSON object,
//   {"localPlayer": {"playerID", "alias", "underage", "photo", "friends": [ids]},
//    "players": [{"playerID", "alias", "photo"}],
//    "leaderboards": [{"identifier", "title", "scores": [{"playerID", "value", "date"}]}],
//    "achievementDescriptions": [{"identifier", "title", "achievedDescription",
//                                 "unachievedDescription", "hidden", "maximumPoints", "image"}],
//    "achievements": [{"identifier", "percentComplete", "lastReportedDate"}]}
// Every member may be missing. Dates are seconds since 1970; score values are
// 64-bit integers; "photo" and "image" name PNG files beside the document.

struct StoredPlayer
{
    std::optional<std::string> playerID;
    std::optional<std::string> alias;
    std::string photo;  // a file name beside the document; empty: none
};

struct StoredLocalPlayer : StoredPlayer
{
    bool underage = false;
    std::vector<std::string> friends;  // player identifiers
};

struct StoredScore
{
    std::string playerID;
    int64_t value = 0;
    double date = 0.0;
};

struct StoredLeaderboard
{
    std::string identifier;
    std::optional<std::string> title;
    std::vector<StoredScore> scores;  // at most one per player: the best
};

struct StoredAchievementDescription
{
    std::string identifier;
    std::optional<std::string> title;
    std::optional<std::string> achievedDescription;
    std::optional<std::string> unachievedDescription;
    bool hidden = false;
    int64_t maximumPoints = 0;
    std::string image;  // a file name beside the document; empty: none
};

struct StoredAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    double lastReportedDate = 0.0;
};

struct GameServiceDocument
{
    std::optional<StoredLocalPlayer> localPlayer;
    std::vector<StoredPlayer> players;
    std::vector<StoredLeaderboard> leaderboards;
    std::vector<StoredAchievementDescription> descriptions;
    std::vector<StoredAchievement> achievements;
};

// False with the reason when the text is no document of this shape (a
// member of the wrong kind, a score out of the 64-bit range, a file name
// that is not a plain name in the document's folder); the document is then
// left empty.
bool ReadGameServiceDocument(const std::string& text, GameServiceDocument& document, std::string& error);
std::string WriteGameServiceDocument(const GameServiceDocument& document);

// A name of a file directly in the document's folder: not empty, no "/",
// not "." or "..".
bool IsPlainFileName(const std::string& name);
