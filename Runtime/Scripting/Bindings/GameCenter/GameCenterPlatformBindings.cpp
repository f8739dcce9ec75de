/*
 * Passes game service calls from scripts on to the bridge or to the service's free functions, and
 * keeps no state of its own. Script strings become native strings on the way in, and the player's
 * name and ID become new script strings on the way out. Callback objects and the user ID array are
 * handed over as they came; the player queries are the calls that answer with a return value.
 */
#include "Runtime/Platform/GameCenter/GameCenterAchievements.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterScores.h"
#include "Runtime/Platform/GameCenter/GameCenterUsers.h"
#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The size goes along with the characters, so the script string gets its length from the native
// string and not from a search for the terminator.
ScriptingStringPtr NewScriptingString(const core::string& text)
{
    return ScriptingStringNewWithLength(text.c_str(), text.size());
}
}

namespace GameCenterPlatformBindings
{
void Internal_Authenticate()
{
    GetGameCenterBridge().Authenticate();
}

bool Internal_Authenticated()
{
    return GetGameCenterBridge().IsAuthenticated();
}

ScriptingStringPtr Internal_UserName()
{
    return NewScriptingString(GetGameCenterBridge().GetUserName());
}

ScriptingStringPtr Internal_UserID()
{
    return NewScriptingString(GetGameCenterBridge().GetUserID());
}

bool Internal_Underage()
{
    return GetGameCenterBridge().IsUnderage();
}

ScriptingObjectPtr Internal_UserImage()
{
    return GetGameCenterBridge().GetUserImage();
}

void Internal_LoadFriends(ScriptingObjectPtr callback)
{
    GetGameCenterBridge().LoadFriends(callback);
}

// The ID array goes through unconverted, unlike the single IDs of the later calls, which become
// native strings here.
void Internal_LoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callback)
{
    GameCenterLoadUsers(userIDs, callback);
}

void Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    GameCenterLoadAchievementDescriptions(callback);
}

void Internal_LoadAchievements(ScriptingObjectPtr callback)
{
    GameCenterLoadAchievements(callback);
}

void Internal_ReportProgress(ScriptingStringPtr achievementID, double percent, ScriptingObjectPtr callback)
{
    // The service function takes the callback before the percentage, the reverse of the script
    // call's order.
    GameCenterReportProgress(ScriptingStringToString(achievementID), callback, percent);
}

void Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback)
{
    GameCenterReportScore(score, ScriptingStringToString(leaderboardID), callback);
}

void Internal_LoadScores(ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback)
{
    GameCenterLoadScores(ScriptingStringToString(leaderboardID), callback);
}

void Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

void Internal_ShowLeaderboardUI()
{
    GameCenterShowLeaderboardUI();
}

void Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID, int32_t timeScope)
{
    GameCenterShowSpecificLeaderboardUI(ScriptingStringToString(leaderboardID), timeScope);
}

void Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

void Internal_ShowDefaultAchievementBanner(bool show)
{
    GameCenterSetShowDefaultAchievementBanner(show);
}
}
