/*
 * Ranks the stored scores of a board and answers leaderboard requests from that ranking. A request
 * is set up first, then loaded: posted work finds the board, filters and ranks its scores, picks
 * the wanted ones and fills in the loaded facts before calling the handler. The ranking and board
 * lookup are shared with the Game Center view. The mutex guards the identifier and the loaded
 * facts, but not the scopes, range or player list.
 */
#include "PlatformLayer/GameKit/GKLeaderboard.h"

#include <algorithm>

#include "PlatformLayer/GameKit/GameServiceInternal.h"

namespace
{
constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;

// The windows roll back from now and do not follow calendar days: with now at 1000000, today
// starts at 913600 and the week at 395200. Both limits are inclusive, and an unknown scope counts
// as all time.
bool WithinTimeScope(double date, int32_t scope, double now)
{
    switch (scope)
    {
        case GKLeaderboardTimeScopeToday: return date >= now - kSecondsPerDay;
        case GKLeaderboardTimeScopeWeek: return date >= now - 7.0 * kSecondsPerDay;
        default: return true;
    }
}
}

namespace gameservice
{
StoredLeaderboard* FindLeaderboard(DocumentAccess& access, const std::string& identifier)
{
    for (StoredLeaderboard& board : access.document().leaderboards)
    {
        if (board.identifier == identifier)
            return &board;
    }
    return nullptr;
}

// Filters first and ranks afterwards, so ranks are positions within the chosen scopes, not on the
// whole board. The entries point into the board's scores and must not outlive the access or a
// change to that list.
std::vector<RankedScore> RankedScores(DocumentAccess& access, const StoredLeaderboard& board, int32_t timeScope, int32_t playerScope)
{
    const double now = Now();
    const StoredLocalPlayer& local = access.localPlayer();
    std::vector<RankedScore> ranked;
    for (const StoredScore& score : board.scores)
    {
        if (!WithinTimeScope(score.date, timeScope, now))
            continue;
        // The friends scope keeps the local player's own scores as well.
        if (playerScope == GKLeaderboardPlayerScopeFriendsOnly && score.playerID != local.playerID.value_or("") &&
            std::find(local.friends.begin(), local.friends.end(), score.playerID) == local.friends.end())
            continue;
        ranked.push_back({&score, 0});
    }
    // Higher values come first, and the earlier date wins a tie: 120 from date 50, 120 from date
    // 40 and 90 rank as the date 40 score, the date 50 score, then 90. Tied scores still get
    // different ranks.
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedScore& a, const RankedScore& b) {
        return a.score->value != b.score->value ? a.score->value > b.score->value : a.score->date < b.score->date;
    });
    for (size_t i = 0; i < ranked.size(); ++i)
        ranked[i].rank = static_cast<int64_t>(i + 1);
    return ranked;
}
}

GKLeaderboardRef GKLeaderboard::init()
{
    return std::make_shared<GKLeaderboard>();
}

// Returns null without the selector. Null players and those without an identifier are left out.
GKLeaderboardRef GKLeaderboard::initWithPlayers(const GKPlayerList& players)
{
    if (!GKRequireSelector(GKSelector::initWithPlayers))
        return nullptr;
    std::vector<std::string> identifiers;
    for (const GKPlayerRef& player : players)
    {
        if (player != nullptr && player->playerID())
            identifiers.push_back(*player->playerID());
    }
    return initWithPlayerIDs(identifiers);
}

GKLeaderboardRef GKLeaderboard::initWithPlayerIDs(const std::vector<std::string>& identifiers)
{
    GKLeaderboardRef board = init();
    // Even an empty list counts as naming players: such a request loads no scores instead of
    // falling back to the range.
    board->m_PlayerIDs = identifiers;
    return board;
}

void GKLeaderboard::setIdentifier(const std::string& identifier)
{
    if (!GKRequireSelector(GKSelector::leaderboardIdentifier))
        return;
    setCategory(identifier);
}

void GKLeaderboard::setCategory(const std::string& category)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Identifier = category;
}

std::optional<std::string> GKLeaderboard::identifier() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Identifier;
}

GKScoreRef GKLeaderboard::localPlayerScore() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LocalPlayerScore;
}

uint64_t GKLeaderboard::maxRange() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaxRange;
}

std::optional<std::string> GKLeaderboard::title() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Title;
}

// The object must be owned by a shared_ptr, as the posted work keeps it alive through one. The
// handler must not be empty.
void GKLeaderboard::loadScoresWithCompletionHandler(ScoresHandler handler)
{
    // Set before posting, so isLoading is already true when this call returns.
    m_Loading = true;
    std::shared_ptr<GKLeaderboard> self = std::static_pointer_cast<GKLeaderboard>(shared_from_this());
    gameservice::PostCompletion([self, handler = std::move(handler)] {
        GKScoreList scores;
        NSErrorRef error;
        // Read through the getter, which takes the mutex itself, so it has to come before the lock
        // further down; std::mutex cannot be locked twice by one thread.
        const std::optional<std::string> boardID = self->identifier();
        if (!gameservice::IsSignedIn())
            error = gameservice::NotSignedInError();
        else
        {
            gameservice::DocumentAccess access;
            const StoredLeaderboard* board = boardID ? gameservice::FindLeaderboard(access, *boardID) : nullptr;
            if (board == nullptr)
                error = gameservice::NotFoundError("leaderboard", boardID.value_or(""));
            else
            {
                const std::vector<gameservice::RankedScore> ranked = gameservice::RankedScores(access, *board, self->m_TimeScope, self->m_PlayerScope);
                const std::string localID = access.localPlayer().playerID.value_or("");
                GKScoreRef local;
                for (const gameservice::RankedScore& entry : ranked)
                {
                    const StoredScore& stored = *entry.score;
                    const bool named = self->m_PlayerIDs && std::find(self->m_PlayerIDs->begin(), self->m_PlayerIDs->end(), stored.playerID) !=
                                                                self->m_PlayerIDs->end();
                    const uint64_t rank = static_cast<uint64_t>(entry.rank);
                    // The first test keeps the unsigned subtraction from wrapping. With location 1
                    // and length 25, rank 25 gives 24 and is in, rank 26 gives 25 and is out.
                    const bool inRange = rank >= self->m_Range.location && rank - self->m_Range.location < self->m_Range.length;
                    const bool wanted = self->m_PlayerIDs ? named : inRange;
                    const bool isLocal = stored.playerID == localID;
                    // The local player's score is built even outside the range or the named
                    // players, for localPlayerScore, but joins the list only when wanted.
                    if (!wanted && !isLocal)
                        continue;
                    auto score = std::make_shared<GKScore>(board->identifier, stored.value, stored.date, gameservice::PlayerFor(access, stored.playerID),
                                                           entry.rank);
                    if (isLocal)
                        local = score;
                    if (wanted)
                        scores.push_back(std::move(score));
                }
                // Released before the handler runs, so the handler can call the getters. A failed
                // load never gets here and leaves the facts of an earlier one in place.
                std::lock_guard<std::mutex> lock(self->m_Mutex);
                self->m_LocalPlayerScore = std::move(local);
                // Counts all scores in scope, not just those returned.
                self->m_MaxRange = ranked.size();
                self->m_Title = board->title;
            }
        }
        // Cleared on failure too, and before the handler, which therefore sees the request as
        // finished.
        self->m_Loading = false;
        handler(error == nullptr ? &scores : nullptr, error);
    });
}
