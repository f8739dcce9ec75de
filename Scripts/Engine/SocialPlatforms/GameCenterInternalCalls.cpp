/*
 * Forwards each request or query for the game service to the engine's internal call of the same
 * name. Nothing is checked, stored or converted on the way, apart from one cast of the returned
 * image. Loading and reporting calls take the script's callback along as a plain object.
 */
#include "Scripts/Engine/SocialPlatforms/GameCenterInternalCalls.h"

#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

// The method text is glued to the class name by literal concatenation, so it must be a string
// literal. "Internal_UserID()" becomes
// "KestuEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()". The second pair
// of parentheses at each use makes the call.
#define KESTU_GAMECENTER_ICALL(method) KESTU_ICALL(GameCenterInternalCalls, "KestuEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" method)

namespace KestuEngine
{
// Takes no callback; the sign-in answer uses the one stored in the platform's static field.
void GameCenterPlatform_Internal_Authenticate() { KESTU_GAMECENTER_ICALL("Internal_Authenticate()")(); }
bool GameCenterPlatform_Internal_Authenticated() { return KESTU_GAMECENTER_ICALL("Internal_Authenticated()")(); }
VurdelString* GameCenterPlatform_Internal_UserName() { return KESTU_GAMECENTER_ICALL("Internal_UserName()")(); }
VurdelString* GameCenterPlatform_Internal_UserID() { return KESTU_GAMECENTER_ICALL("Internal_UserID()")(); }
bool GameCenterPlatform_Internal_Underage() { return KESTU_GAMECENTER_ICALL("Internal_Underage()")(); }
// The binding's return type is less specific than a texture, hence the cast.
Texture2D_t* GameCenterPlatform_Internal_UserImage() { return static_cast<Texture2D_t*>(KESTU_GAMECENTER_ICALL("Internal_UserImage()")()); }
void GameCenterPlatform_Internal_LoadFriends(VurdelObject* callback) { KESTU_GAMECENTER_ICALL("Internal_LoadFriends(System.Object)")(callback); }
void GameCenterPlatform_Internal_LoadAchievementDescriptions(VurdelObject* callback)
{
    KESTU_GAMECENTER_ICALL("Internal_LoadAchievementDescriptions(System.Object)")(callback);
}
void GameCenterPlatform_Internal_LoadAchievements(VurdelObject* callback) { KESTU_GAMECENTER_ICALL("Internal_LoadAchievements(System.Object)")(callback); }
void GameCenterPlatform_Internal_ReportProgress(VurdelString* id, double progress, VurdelObject* callback)
{
    KESTU_GAMECENTER_ICALL("Internal_ReportProgress(System.String,System.Double,System.Object)")(id, progress, callback);
}
// The signature text lists full runtime type names in argument order: int64_t is System.Int64, the
// category System.String and the callback System.Object. Changing a parameter means changing both.
void GameCenterPlatform_Internal_ReportScore(int64_t score, VurdelString* category, VurdelObject* callback)
{
    KESTU_GAMECENTER_ICALL("Internal_ReportScore(System.Int64,System.String,System.Object)")(score, category, callback);
}
void GameCenterPlatform_Internal_LoadScores(VurdelString* category, VurdelObject* callback)
{
    KESTU_GAMECENTER_ICALL("Internal_LoadScores(System.String,System.Object)")(category, callback);
}
void GameCenterPlatform_Internal_ShowAchievementsUI() { KESTU_GAMECENTER_ICALL("Internal_ShowAchievementsUI()")(); }
void GameCenterPlatform_Internal_ShowLeaderboardUI() { KESTU_GAMECENTER_ICALL("Internal_ShowLeaderboardUI()")(); }
// The ids travel as one string array, written System.String[] in the signature.
void GameCenterPlatform_Internal_LoadUsers(VurdelArray* userIds, VurdelObject* callback)
{
    KESTU_GAMECENTER_ICALL("Internal_LoadUsers(System.String[],System.Object)")(userIds, callback);
}
void GameCenterPlatform_Internal_ResetAllAchievements() { KESTU_GAMECENTER_ICALL("Internal_ResetAllAchievements()")(); }
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value)
{
    KESTU_GAMECENTER_ICALL("Internal_ShowDefaultAchievementBanner(System.Boolean)")(value);
}
// The time scope crosses as a plain 32-bit integer and is passed on without a range check.
void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(VurdelString* leaderboardID, int32_t timeScope)
{
    KESTU_GAMECENTER_ICALL("Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)")(leaderboardID, timeScope);
}
}
