/*
 * Builds the one-line texts that stand in for the service's views and plays the user's closing
 * tap. The leaderboard text uses the same ranking as a leaderboard request, and reads the document
 * afresh each time it is asked for. Finishing the leaderboard view goes through its delegate when
 * there is one, while finishing the sign-in view completes the local player's sign-in.
 */
#include "PlatformLayer/GameKit/GKGameCenterViewController.h"

#include <cmath>

#include "PlatformLayer/GameKit/GKPlayer.h"
#include "PlatformLayer/GameKit/GameServiceInternal.h"

namespace
{
// How many scores a leaderboard view's line lists.
constexpr size_t kScoresShown = 5;

std::string LeaderboardLine(const std::optional<std::string>& requested, int32_t timeScope)
{
    gameservice::DocumentAccess access;
    std::vector<StoredLeaderboard>& boards = access.document().leaderboards;
    // Without a board of its own the view opens on the first one.
    const StoredLeaderboard* board = requested ? gameservice::FindLeaderboard(access, *requested) : (boards.empty() ? nullptr : &boards.front());
    // A requested board that is not found still appears under the requested name, with "none" for
    // its scores; "(none)" appears only when no board was requested and the document has none.
    const std::string name = requested ? *requested : (board != nullptr ? board->identifier : std::string("(none)"));
    std::string line = "Game Center leaderboard " + name + ", time scope " + std::to_string(timeScope) + ", top scores:";
    if (board == nullptr)
        return line + " none";
    // Player scope 0 is the global one, so scores are not limited to friends.
    const std::vector<gameservice::RankedScore> ranked = gameservice::RankedScores(access, *board, timeScope, 0);
    if (ranked.empty())
        return line + " none";
    for (size_t i = 0; i < ranked.size() && i < kScoresShown; ++i)
    {
        const StoredScore& score = *ranked[i].score;
        const StoredPlayer* player = gameservice::FindPlayer(access, score.playerID);
        // A player who is unknown or has no alias is shown by identifier.
        const std::string who = player != nullptr && player->alias ? *player->alias : score.playerID;
        line += (i == 0 ? " " : ", ") + std::to_string(ranked[i].rank) + ". " + who + " " + std::to_string(score.value);
    }
    return line;
}

std::string AchievementsLine()
{
    gameservice::DocumentAccess access;
    std::string line = "Game Center achievements:";
    const std::vector<StoredAchievement>& achievements = access.document().achievements;
    if (achievements.empty())
        return line + " none";
    // Rounded down, so 99.9 shows as 99% and an unfinished achievement never reads 100%.
    for (size_t i = 0; i < achievements.size(); ++i)
        line += (i == 0 ? " " : ", ") + achievements[i].identifier + " " + std::to_string(static_cast<int>(std::floor(achievements[i].percentComplete))) + "%";
    return line;
}
}

bool GKGameCenterViewController::respondsToSelector(GKSelector selector) const
{
    const GKClass viewClass{GKClassID::GKGameCenterViewController, "GKGameCenterViewController"};
    return viewClass.instancesRespondToSelector(selector);
}

// Without the selector the earlier board is kept. Both setters write the same field, so the last
// accepted call wins.
void GKGameCenterViewController::setLeaderboardIdentifier(const std::string& identifier)
{
    if (GKRequireSelector(GKSelector::viewLeaderboardIdentifier))
        m_Leaderboard = identifier;
}

void GKGameCenterViewController::setLeaderboardCategory(const std::string& category)
{
    m_Leaderboard = category;
}

std::string GKGameCenterViewController::headlessDescription() const
{
    // Every other state, the default and challenges included, shows the leaderboard line.
    if (m_ViewState == GKGameCenterViewControllerStateAchievements)
        return AchievementsLine();
    return LeaderboardLine(m_Leaderboard, m_TimeScope);
}

void GKGameCenterViewController::headlessUserFinish()
{
    // With a delegate set, the view does not dismiss itself; the delegate has to do it.
    if (m_Delegate != nullptr)
        m_Delegate->gameCenterViewControllerDidFinish(this);
    else
        dismissViewControllerAnimated(true);
}

std::string GKSignInViewController::headlessDescription() const
{
    return "Game Center sign-in";
}

void GKSignInViewController::headlessUserFinish()
{
    // Kept alive while the handler runs: dismissing drops the presenter's reference.
    StrongRef<UIViewController> self(this);
    // Dismissed first, because finishSignIn may run the authenticate handler before it returns.
    dismissViewControllerAnimated(true);
    GKLocalPlayer::localPlayer()->finishSignIn();
}
