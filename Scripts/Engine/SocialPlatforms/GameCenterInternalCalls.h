/*
 * Declares the static calls through which GameCenterPlatform.cpp reaches the game service. The
 * Load and Report calls carry the caller's callback with them, while Authenticate and
 * ResetAllAchievements take none, so their callers keep it in a static field first. Nothing here
 * tests whether the player is signed in; a caller that needs that has to check beforehand.
 */
#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/RenderingObjects.h"

// GameCenterPlatform's internal calls, each a plain forwarder to the game
// service's binding.
namespace KestuEngine
{
void GameCenterPlatform_Internal_Authenticate();
bool GameCenterPlatform_Internal_Authenticated();
VurdelString* GameCenterPlatform_Internal_UserName();
VurdelString* GameCenterPlatform_Internal_UserID();
bool GameCenterPlatform_Internal_Underage();
Texture2D_t* GameCenterPlatform_Internal_UserImage();
void GameCenterPlatform_Internal_LoadFriends(VurdelObject* callback);
void GameCenterPlatform_Internal_LoadAchievementDescriptions(VurdelObject* callback);
void GameCenterPlatform_Internal_LoadAchievements(VurdelObject* callback);
void GameCenterPlatform_Internal_ReportProgress(VurdelString* id, double progress, VurdelObject* callback);
// The score goes out as one 64-bit value, whereas a loaded score comes back as two 32-bit halves
// in GcScoreData_t.
void GameCenterPlatform_Internal_ReportScore(int64_t score, VurdelString* category, VurdelObject* callback);
void GameCenterPlatform_Internal_LoadScores(VurdelString* category, VurdelObject* callback);
void GameCenterPlatform_Internal_ShowAchievementsUI();
void GameCenterPlatform_Internal_ShowLeaderboardUI();
void GameCenterPlatform_Internal_LoadUsers(VurdelArray* userIds, VurdelObject* callback);
void GameCenterPlatform_Internal_ResetAllAchievements();
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value);
void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(VurdelString* leaderboardID, int32_t timeScope);
}
