/*
 * Builds score objects and writes reported values into the service's document. Both report calls
 * copy board and value into plain records on the calling thread and post one block. When that
 * block runs, it merges the records under the document's lock, saves, and hands the error, null on
 * success, to the handler.
 */
#include "PlatformLayer/GameKit/GKScore.h"

#include "PlatformLayer/GameKit/GameServiceInternal.h"

namespace
{
// A copy taken at the report, so a later setValue on the score object does not change what is
// recorded.
struct ReportedScore
{
    std::optional<std::string> board;
    int64_t value;
};

GKScoreRef MakeReportable(const std::string& board)
{
    auto score = std::make_shared<GKScore>(board, 0, 0.0, nullptr, 0);
    return score;
}

// Keeps each player's best score of a board, dated now; a board the
// document does not list yet is added.
NSErrorRef RecordScores(const std::vector<ReportedScore>& scores)
{
    // Checked when the block runs, not when it was posted: a sign-out in between fails the whole
    // batch.
    if (!gameservice::IsSignedIn())
        return gameservice::NotSignedInError();
    const double now = gameservice::Now();
    // Keeps the document locked until return; a second access made in here would block on the same
    // mutex.
    gameservice::DocumentAccess access;
    const std::optional<std::string> playerID = access.localPlayer().playerID;
    // A pass of its own, so that one entry without a board rejects the batch before any score has
    // been changed.
    for (const ReportedScore& reported : scores)
    {
        if (!reported.board || reported.board->empty())
            return MakeError("A score needs a leaderboard.");
    }
    for (const ReportedScore& reported : scores)
    {
        // Looked up afresh for each entry, because adding a leaderboard can move the vector's
        // elements.
        StoredLeaderboard* board = gameservice::FindLeaderboard(access, *reported.board);
        if (board == nullptr)
        {
            board = &access.document().leaderboards.emplace_back();
            board->identifier = *reported.board;
        }
        StoredScore* own = nullptr;
        for (StoredScore& score : board->scores)
        {
            if (score.playerID == playerID.value_or(""))
                own = &score;
        }
        // A first score is stored whatever its value. Later ones must be higher: with 500 stored,
        // 400 or 500 changes neither value nor date, while 620 replaces both.
        if (own == nullptr)
        {
            own = &board->scores.emplace_back();
            own->playerID = playerID.value_or("");
            own->value = reported.value;
            own->date = now;
        }
        else if (reported.value > own->value)
        {
            own->value = reported.value;
            own->date = now;
        }
    }
    access.save();
    return nullptr;
}

void Report(std::vector<ReportedScore> scores, GKScore::CompletionHandler handler)
{
    // RecordScores has released the document's lock by the time the handler runs, so the handler
    // may use the document itself.
    gameservice::PostCompletion([scores = std::move(scores), handler = std::move(handler)] {
        NSErrorRef error = RecordScores(scores);
        if (handler)
            handler(error);
    });
}
}

GKScore::GKScore(std::string board, int64_t value, double date, GKPlayerRef player, int64_t rank)
    : m_Board(std::move(board)), m_Value(value), m_Date(date), m_Player(std::move(player)), m_Rank(rank)
{
}

GKScoreRef GKScore::initWithLeaderboardIdentifier(const std::string& identifier)
{
    return GKRequireSelector(GKSelector::initWithLeaderboardIdentifier) ? MakeReportable(identifier) : nullptr;
}

GKScoreRef GKScore::initWithCategory(const std::string& category)
{
    return MakeReportable(category);
}

std::optional<std::string> GKScore::formattedValue() const
{
    return std::to_string(m_Value);
}

std::optional<std::string> GKScore::playerID() const
{
    return m_Player != nullptr ? m_Player->playerID() : std::nullopt;
}

void GKScore::reportScores(const GKScoreList& scores, CompletionHandler handler)
{
    if (!GKRequireSelector(GKSelector::reportScores))
        return;
    std::vector<ReportedScore> reported;
    for (const GKScoreRef& score : scores)
    {
        // Null entries are skipped; a list with nothing left is still posted, so the handler gets
        // its answer.
        if (score != nullptr)
            reported.push_back({score->m_Board, score->m_Value});
    }
    Report(std::move(reported), std::move(handler));
}

void GKScore::reportScoreWithCompletionHandler(CompletionHandler handler)
{
    Report({{m_Board, m_Value}}, std::move(handler));
}
