#pragma once
#include "Scripts/Engine/EngineObject.h"

// The game's use of the platform's game service through the social API:
// sign-in at start, then the achievements and the one achievement's
// progress; the final score's report and the leaderboard's scores and view.
// Every answer is only logged. Main thread.
struct GameServiceManager_t : KestuEngine::VurdelBehaviour_t
{
    // The callbacks of the static reports, made on first use and kept for
    // the process.
    struct Statics
    {
        vurdel::Ref<VurdelObject> progressReported;  // Action<bool>
        vurdel::Ref<VurdelObject> scoresLoaded;      // Action<IScore[]>
        vurdel::Ref<VurdelObject> scoreReported;     // Action<bool>
    };
};

struct LeaderboardButton_t : KestuEngine::VurdelBehaviour_t
{
};

void GameServiceManager_Start(GameServiceManager_t* self);
void GameServiceManager_OnAuthenticated(GameServiceManager_t* self, bool success);
void GameServiceManager_OnAchievementsLoaded(GameServiceManager_t* self, VurdelArray* achievements);
void GameServiceManager_LoadLeaderboardScores();
void GameServiceManager_ShowLeaderboard(GameServiceManager_t* self);
// ScoreState.Score to the game's leaderboard; the platform answers a
// report made before the sign-in through the callback.
void GameServiceManager_ReportFinalScore();
