#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/UIKit/UIViewController.h"

// The service's views. Headless: presenting one logs what it shows (the
// board, its time scope and top scores, or the achievements), and the
// headless user then taps Done, which the delegate hears. Main thread.

enum GKGameCenterViewControllerState : int32_t
{
    GKGameCenterViewControllerStateDefault = -1,
    GKGameCenterViewControllerStateLeaderboards = 0,
    GKGameCenterViewControllerStateAchievements = 1,
    GKGameCenterViewControllerStateChallenges = 2,
};

// The all-time scope, the view's own until one is set.
constexpr int32_t kGKLeaderboardTimeScopeAllTime = 2;

class GKGameCenterViewController;

class GKGameCenterControllerDelegate
{
public:
    virtual void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) = 0;

protected:
    ~GKGameCenterControllerDelegate() = default;
};

class GKGameCenterViewController : public UIViewController
{
public:
    // Not retained.
    void setGameCenterDelegate(GKGameCenterControllerDelegate* delegate) { m_Delegate = delegate; }
    void setViewState(int32_t state) { m_ViewState = state; }
    // Newer generation; the older names the board a category.
    void setLeaderboardIdentifier(const std::string& identifier);
    void setLeaderboardCategory(const std::string& category);
    void setLeaderboardTimeScope(int32_t scope) { m_TimeScope = scope; }

    bool respondsToSelector(GKSelector selector) const;

    int32_t viewState() const { return m_ViewState; }
    const std::optional<std::string>& leaderboardIdentifier() const { return m_Leaderboard; }
    int32_t leaderboardTimeScope() const { return m_TimeScope; }

    // "Game Center leaderboard lb.main, time scope 2, top scores: 1. Ann 120, 2. Bo 90"
    // or "Game Center achievements: first.win 100%, ...".
    std::string headlessDescription() const override;
    // Done: tells the delegate (which dismisses the view); without one the
    // view dismisses itself.
    void headlessUserFinish() override;

private:
    GKGameCenterControllerDelegate* m_Delegate = nullptr;
    int32_t m_ViewState = GKGameCenterViewControllerStateDefault;
    std::optional<std::string> m_Leaderboard;
    int32_t m_TimeScope = kGKLeaderboardTimeScopeAllTime;
};

// The sign-in view the service hands to the authenticate handler. Finishing
// it signs the local player in.
class GKSignInViewController : public UIViewController
{
public:
    std::string headlessDescription() const override;
    void headlessUserFinish() override;
};
