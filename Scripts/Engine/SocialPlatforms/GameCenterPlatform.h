#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

// GameCenterPlatform (KestuEngine.SocialPlatforms.GameCenter): the social
// platform over the game service. Requests check that the player is signed
// in (otherwise they log, answer at once with false or nothing, and ask the
// service nothing), then go to the service through internal calls; answers
// come back through the static methods the service's bridge calls by name.
// The data records are the bridge's layouts, field for field.
namespace KestuEngine
{
struct GameCenterPlatform_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* s_AuthenticateCallback;  // Action<bool, string>, until the answer
        VurdelArray* s_AchievementDescriptions;  // AchievementDescription[]
        VurdelArray* s_Friends;  // UserProfile[]
        VurdelArray* s_Users;    // UserProfile[]
        VurdelObject* s_ResetAchievementsCallback;  // Action<bool>, kept until replaced
        LocalUser_t* s_LocalUser;  // made on the first read of localUser
        VurdelList* s_Leaderboards;  // List<GcLeaderboard>: every one ever made
    };
};

struct GcLeaderboard_t : VurdelObject
{
    void* m_InternalLeaderboard;  // the service's record, from the first load until Dispose
    vurdel::Ref<Leaderboard_t> m_GenericLeaderboard;
};

struct GcScoreData_t
{
    vurdel::Ref<VurdelString> m_Category;
    uint32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;  // whole seconds since 1970
    vurdel::Ref<VurdelString> m_FormattedValue;
    vurdel::Ref<VurdelString> m_PlayerID;
    int32_t m_Rank;
};
struct GcAchievementData_t
{
    vurdel::Ref<VurdelString> m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;  // whole seconds since 1970
};
struct GcAchievementDescriptionData_t
{
    vurdel::Ref<VurdelString> m_Identifier;
    vurdel::Ref<VurdelString> m_Title;
    vurdel::Ref<Texture2D_t> m_Image;
    vurdel::Ref<VurdelString> m_AchievedDescription;
    vurdel::Ref<VurdelString> m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
};
struct GcUserProfileData_t
{
    vurdel::Ref<VurdelString> userName;
    vurdel::Ref<VurdelString> userID;
    int32_t isFriend;
    vurdel::Ref<Texture2D_t> image;
};

GameCenterPlatform_t* GameCenterPlatform_New();

// ---- requests (ISocialPlatform and the platform's own) ----
LocalUser_t* GameCenterPlatform_get_localUser(GameCenterPlatform_t* self);
void GameCenterPlatform_Authenticate(GameCenterPlatform_t* self, VurdelObject* user, VurdelObject* callback);
void GameCenterPlatform_AuthenticateWithError(GameCenterPlatform_t* self, VurdelObject* user, VurdelObject* callback);
void GameCenterPlatform_LoadFriends(GameCenterPlatform_t* self, VurdelObject* user, VurdelObject* callback);
void GameCenterPlatform_LoadAchievementDescriptions(GameCenterPlatform_t* self, VurdelObject* callback);
void GameCenterPlatform_ReportProgress(GameCenterPlatform_t* self, VurdelString* id, double progress, VurdelObject* callback);
void GameCenterPlatform_LoadAchievements(GameCenterPlatform_t* self, VurdelObject* callback);
void GameCenterPlatform_ReportScore(GameCenterPlatform_t* self, int64_t score, VurdelString* board, VurdelObject* callback);
void GameCenterPlatform_LoadScores(GameCenterPlatform_t* self, VurdelString* category, VurdelObject* callback);
void GameCenterPlatform_LoadScoresOfBoard(GameCenterPlatform_t* self, VurdelObject* board, VurdelObject* callback);
bool GameCenterPlatform_GetLoading(GameCenterPlatform_t* self, VurdelObject* board);
void GameCenterPlatform_ShowAchievementsUI(GameCenterPlatform_t* self);
void GameCenterPlatform_ShowLeaderboardUI(GameCenterPlatform_t* self);
void GameCenterPlatform_LoadUsers(GameCenterPlatform_t* self, VurdelArray* userIDs, VurdelObject* callback);
Leaderboard_t* GameCenterPlatform_CreateLeaderboard(GameCenterPlatform_t* self);
Achievement_t* GameCenterPlatform_CreateAchievement(GameCenterPlatform_t* self);
void GameCenterPlatform_ResetAllAchievements(VurdelObject* callback);
void GameCenterPlatform_ShowDefaultAchievementBanner(bool value);
void GameCenterPlatform_ShowSpecificLeaderboardUI(VurdelString* leaderboardID, int32_t timeScope);

// ---- answers the bridge delivers by name ----
void GameCenterPlatform_AuthenticateCallbackWrapper(int32_t result, VurdelString* error);
void GameCenterPlatform_ClearAchievementDescriptions(int32_t size);
void GameCenterPlatform_SetAchievementDescription(GcAchievementDescriptionData_t data, int32_t number);
void GameCenterPlatform_SetAchievementDescriptionImage(Texture2D_t* texture, int32_t number);
void GameCenterPlatform_TriggerAchievementDescriptionCallback(VurdelObject* callback);
void GameCenterPlatform_ClearFriends(int32_t size);
void GameCenterPlatform_SetFriends(GcUserProfileData_t data, int32_t number);
void GameCenterPlatform_SetFriendImage(Texture2D_t* texture, int32_t number);
void GameCenterPlatform_TriggerFriendsCallbackWrapper(VurdelObject* callback, int32_t result);
void GameCenterPlatform_AchievementCallbackWrapper(VurdelObject* callback, VurdelArray* result);
void GameCenterPlatform_ProgressCallbackWrapper(VurdelObject* callback, bool success);
void GameCenterPlatform_ScoreCallbackWrapper(VurdelObject* callback, bool success);
void GameCenterPlatform_ScoreLoaderCallbackWrapper(VurdelObject* callback, VurdelArray* result);
void GameCenterPlatform_LeaderboardCallbackWrapper(VurdelObject* callback, bool success);
void GameCenterPlatform_ClearUsers(int32_t size);
void GameCenterPlatform_SetUser(GcUserProfileData_t data, int32_t number);
void GameCenterPlatform_SetUserImage(Texture2D_t* texture, int32_t number);
void GameCenterPlatform_TriggerUsersCallbackWrapper(VurdelObject* callback);
void GameCenterPlatform_TriggerResetAchievementCallback(bool result);
void GameCenterPlatform_PopulateLocalUser();
// A null texture becomes a blank 76 x 76 one (logged); an index outside the
// array logs and stores nothing.
void GameCenterPlatform_SafeSetUserImage(VurdelArray** array, Texture2D_t* texture, int32_t number);

// ---- records ----
Achievement_t* GcAchievementData_ToAchievement(GcAchievementData_t* self);
AchievementDescription_t* GcAchievementDescriptionData_ToAchievementDescription(GcAchievementDescriptionData_t* self);
Score_t* GcScoreData_ToScore(GcScoreData_t* self);
// A new Score array of the converted records, in order.
VurdelArray* ScoresFromData(VurdelArray* scoreDatas);
UserProfile_t* GcUserProfileData_ToUserProfile(GcUserProfileData_t* self);
// The profile at number when it lies in the array, else a log line.
void GcUserProfileData_AddToArray(GcUserProfileData_t* self, VurdelArray** array, int32_t number);

GcLeaderboard_t* GcLeaderboard_New(Leaderboard_t* board);
bool GcLeaderboard_Contains(GcLeaderboard_t* self, Leaderboard_t* board);
void GcLeaderboard_SetScores(GcLeaderboard_t* self, VurdelArray* scoreDatas);
void GcLeaderboard_SetLocalScore(GcLeaderboard_t* self, GcScoreData_t scoreData);
void GcLeaderboard_SetMaxRange(GcLeaderboard_t* self, uint32_t maxRange);
void GcLeaderboard_SetTitle(GcLeaderboard_t* self, VurdelString* title);
void GcLeaderboard_Internal_LoadScores(GcLeaderboard_t* self, VurdelString* category, int32_t from, int32_t count, VurdelArray* userIDs, int32_t playerScope,
                                       int32_t timeScope, VurdelObject* callback);
bool GcLeaderboard_Loading(GcLeaderboard_t* self);
void GcLeaderboard_Dispose(GcLeaderboard_t* self);
void GcLeaderboard_Finalize(GcLeaderboard_t* self);
}
