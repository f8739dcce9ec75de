#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "PlatformLayer/GameKit/GKGameCenterViewController.h"

// The holders of the service's leaderboard and achievements views: one of
// each kind exists while its view is shown (a show request makes one when
// there is none), and it goes when the view is finished. Presenting takes
// the game's focus; finishing gives it back. Main thread.
class GameCenterViewWrapper : public UIViewController, public GKGameCenterControllerDelegate
{
public:
    void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) override;

protected:
    // Presents a new service view in the state, for the board and time scope
    // when a board is given; nothing when the service is missing.
    void Show(int32_t viewState, const std::optional<std::string>& leaderboardID, int32_t timeScope);
    // Drops the process-wide holder of this kind.
    virtual void Drop() = 0;

    StrongRef<GKGameCenterViewController> m_Controller;
};

class LeaderboardWrapper : public GameCenterViewWrapper
{
public:
    static LeaderboardWrapper& Shared();
    void showLeaderboardUI(const std::optional<std::string>& leaderboardID, int32_t timeScope);

protected:
    void Drop() override;
};

class AchievementWrapper : public GameCenterViewWrapper
{
public:
    static AchievementWrapper& Shared();
    void showAchievementsUI();

protected:
    void Drop() override;
};
