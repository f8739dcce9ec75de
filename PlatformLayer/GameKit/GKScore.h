#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSError.h"
#include "PlatformLayer/GameKit/GKPlayer.h"

class GKScore;
using GKScoreRef = std::shared_ptr<GKScore>;
using GKScoreList = std::vector<GKScoreRef>;

// One score of one player on one leaderboard: made by the caller to report
// it (value set before the report), or by the service when it loads scores.
// Report handlers run on the service's thread.
class GKScore : public GKObject
{
public:
    // Newer generation; the older names the board a category.
    static GKScoreRef initWithLeaderboardIdentifier(const std::string& identifier);
    static GKScoreRef initWithCategory(const std::string& category);

    GKClassID classID() const override { return GKClassID::GKScore; }

    void setValue(int64_t value) { m_Value = value; }
    int64_t value() const { return m_Value; }
    // Newer generation; the older has category.
    const std::optional<std::string>& leaderboardIdentifier() const { return m_Board; }
    const std::optional<std::string>& category() const { return m_Board; }
    // Seconds since 1970.
    double date() const { return m_Date; }
    // The value as the board shows it (decimal digits).
    std::optional<std::string> formattedValue() const;
    // Newer generation: the player; the older has the player's identifier.
    const GKPlayerRef& player() const { return m_Player; }
    std::optional<std::string> playerID() const;
    // 1 for the best score of the loaded scope; 0 for a score not loaded.
    int64_t rank() const { return m_Rank; }

    using CompletionHandler = std::function<void(NSErrorRef error)>;
    // Newer generation.
    static void reportScores(const GKScoreList& scores, CompletionHandler handler);
    // Older generation.
    void reportScoreWithCompletionHandler(CompletionHandler handler);

    // The service's loaded score.
    GKScore(std::string board, int64_t value, double date, GKPlayerRef player, int64_t rank);

private:
    std::optional<std::string> m_Board;
    int64_t m_Value = 0;
    double m_Date = 0.0;
    GKPlayerRef m_Player;
    int64_t m_Rank = 0;
};
