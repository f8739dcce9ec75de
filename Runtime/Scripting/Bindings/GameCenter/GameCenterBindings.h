#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The native bodies of GameCenterPlatform and GcLeaderboard: strings are
// converted and everything else goes to the game service
// (Runtime/Platform/GameCenter), whose results reach scripts later through
// GameCenterPlatform's callback methods. Main thread.

namespace GameCenterPlatformBindings
{
// Without the service, AuthenticateCallbackWrapper(0, "GameCenter is not
// supported") runs within the call.
void Internal_Authenticate();
// The player queries answer false and "" without the service.
bool Internal_Authenticated();
ScriptingStringPtr Internal_UserName();
ScriptingStringPtr Internal_UserID();
bool Internal_Underage();
// A Texture2D: the signed-in player's photo, else a placeholder kept from then on.
ScriptingObjectPtr Internal_UserImage();
void Internal_LoadFriends(ScriptingObjectPtr callback);
void Internal_LoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callback);
void Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback);
void Internal_LoadAchievements(ScriptingObjectPtr callback);
void Internal_ReportProgress(ScriptingStringPtr achievementID, double percent, ScriptingObjectPtr callback);
void Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback);
void Internal_LoadScores(ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback);
void Internal_ShowAchievementsUI();
// The view's own board, all time.
void Internal_ShowLeaderboardUI();
void Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID, int32_t timeScope);
void Internal_ResetAllAchievements();
void Internal_ShowDefaultAchievementBanner(bool show);
}

// A GcLeaderboard's native pointer (its first field) holds its native
// leaderboard record from its first score request until Dispose.
namespace GcLeaderboardBindings
{
// A new record replaces (and frees) the one of an earlier request.
void Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboardID, int32_t from, int32_t count, ScriptingArrayPtr userIDs,
                         int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback);
// False without a record.
bool Loading(ScriptingObjectPtr self);
// Frees the record and clears the pointer; nothing without one.
void Dispose(ScriptingObjectPtr self);
}

#define ICALL_FAMILY GameCenterInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
