/*
 * Presents the service's leaderboard or achievements view through one process-wide holder per
 * kind. Shared() makes the holder on demand, Show() builds a controller, names the holder as its
 * delegate, presents it and takes the player's focus. The delegate callback undoes this: it drops
 * the holder, dismisses the view and returns the focus.
 */
#include "Runtime/Platform/GameCenter/GameCenterViews.h"

#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/Platform/GameCenter/GameKitClasses.h"
#include "Runtime/PlayerLoop/PlayerPause.h"

namespace
{
StrongRef<LeaderboardWrapper> s_LeaderboardWrapper;
StrongRef<AchievementWrapper> s_AchievementWrapper;

template <class Wrapper>
Wrapper& SharedWrapper(StrongRef<Wrapper>& holder)
{
    if (!holder)
        holder = MakeObject<Wrapper>();
    return *holder;
}
}

void GameCenterViewWrapper::Show(int32_t viewState, const std::optional<std::string>& leaderboardID, int32_t timeScope)
{
    // Asking for the class also loads the framework on first use. A null class leaves the
    // controller empty, and the focus is then not touched.
    const GKClass* viewClass = GetGameKitGameCenterViewControllerClass();
    m_Controller = viewClass != nullptr ? MakeObject<GKGameCenterViewController>() : StrongRef<GKGameCenterViewController>();
    if (!m_Controller)
        return;
    m_Controller->setGameCenterDelegate(this);
    m_Controller->setViewState(viewState);
    if (leaderboardID)
    {
        // The identifier setter is used where the controller answers to its selector, the category
        // setter otherwise; both receive the same text.
        if (m_Controller->respondsToSelector(GKSelector::viewLeaderboardIdentifier))
            m_Controller->setLeaderboardIdentifier(*leaderboardID);
        else
            m_Controller->setLeaderboardCategory(*leaderboardID);
        m_Controller->setLeaderboardTimeScope(timeScope);
    }
    UIApplication::sharedApplication().rootViewController()->presentViewController(m_Controller.get(), true);
    SetPlayerFocus(false);
}

void GameCenterViewWrapper::gameCenterViewControllerDidFinish(GKGameCenterViewController* controller)
{
    // Dropping the holder may free this wrapper and the view: both stay
    // alive until the end of the call.
    StrongRef<UIViewController> self(this);
    StrongRef<GKGameCenterViewController> view(controller);
    // Empties the static holder, so the next Shared() call makes a new wrapper.
    Drop();
    if (controller != nullptr)
        controller->dismissViewControllerAnimated(true);
    SetPlayerFocus(true);
}

LeaderboardWrapper& LeaderboardWrapper::Shared() { return SharedWrapper(s_LeaderboardWrapper); }
void LeaderboardWrapper::Drop() { s_LeaderboardWrapper.reset(); }

void LeaderboardWrapper::showLeaderboardUI(const std::optional<std::string>& leaderboardID, int32_t timeScope)
{
    Show(GKGameCenterViewControllerStateLeaderboards, leaderboardID, timeScope);
}

AchievementWrapper& AchievementWrapper::Shared() { return SharedWrapper(s_AchievementWrapper); }
void AchievementWrapper::Drop() { s_AchievementWrapper.reset(); }

void AchievementWrapper::showAchievementsUI()
{
    Show(GKGameCenterViewControllerStateAchievements, std::nullopt, 0);
}
