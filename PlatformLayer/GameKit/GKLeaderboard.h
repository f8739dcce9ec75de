#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GKScore.h"

enum GKLeaderboardTimeScope : int32_t
{
    GKLeaderboardTimeScopeToday = 0,
    GKLeaderboardTimeScopeWeek = 1,
    GKLeaderboardTimeScopeAllTime = 2,
};

enum GKLeaderboardPlayerScope : int32_t
{
    GKLeaderboardPlayerScopeGlobal = 0,
    GKLeaderboardPlayerScopeFriendsOnly = 1,
};

struct NSRange
{
    uint64_t location;  // the first rank, from 1
    uint64_t length;
};

class GKLeaderboard;
using GKLeaderboardRef = std::shared_ptr<GKLeaderboard>;

// A request for the scores of one board: its scopes and the range of ranks,
// or a fixed list of players. The loaded facts (local player's score, the
// number of scores in scope, the title) are set before the completion runs.
// Set up on one thread; isLoading may be asked from any.
class GKLeaderboard : public GKObject
{
public:
    static GKLeaderboardRef init();
    // Newer generation: the scores of these players only.
    static GKLeaderboardRef initWithPlayers(const GKPlayerList& players);
    // Older generation.
    static GKLeaderboardRef initWithPlayerIDs(const std::vector<std::string>& identifiers);

    GKClassID classID() const override { return GKClassID::GKLeaderboard; }

    // Newer generation; the older names the board a category.
    void setIdentifier(const std::string& identifier);
    void setCategory(const std::string& category);
    std::optional<std::string> identifier() const;
    std::optional<std::string> category() const { return identifier(); }
    void setTimeScope(int32_t scope) { m_TimeScope = scope; }
    void setPlayerScope(int32_t scope) { m_PlayerScope = scope; }
    // Ignored when the request names its players.
    void setRange(NSRange range) { m_Range = range; }

    // The scores of the range in rank order (all of the named players'),
    // null with an error when the board is unknown or the player is not
    // signed in.
    using ScoresHandler = std::function<void(const GKScoreList* scores, NSErrorRef error)>;
    void loadScoresWithCompletionHandler(ScoresHandler handler);
    bool isLoading() const { return m_Loading; }

    GKScoreRef localPlayerScore() const;
    uint64_t maxRange() const;
    std::optional<std::string> title() const;

    GKLeaderboard() = default;

private:
    mutable std::mutex m_Mutex;  // the loaded facts and the identifier
    std::optional<std::string> m_Identifier;
    std::optional<std::vector<std::string>> m_PlayerIDs;
    int32_t m_TimeScope = GKLeaderboardTimeScopeAllTime;
    int32_t m_PlayerScope = GKLeaderboardPlayerScopeGlobal;
    NSRange m_Range = {1, 25};
    std::atomic<bool> m_Loading{false};
    GKScoreRef m_LocalPlayerScore;
    uint64_t m_MaxRange = 0;
    std::optional<std::string> m_Title;
};
