#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/RenderingObjects.h"

// The social API's plain records (KestuEngine.SocialPlatforms): profiles,
// the local user, achievements and their descriptions, scores and
// leaderboards. They hold what a platform hands over; a profile or score
// whose ID is still kDefaultUserID is not filled in yet.
namespace KestuEngine
{
// System.DateTime: ticks with the kind in the top two bits.
struct DateTime_t
{
    int64_t ticks;
};

struct Range_t
{
    int32_t from;
    int32_t count;
};

// Every profile made here is offline.
constexpr int32_t kUserStateOffline = 3;
constexpr int32_t kTimeScopeAllTime = 2;
constexpr int32_t kUserScopeGlobal = 0;
// A new profile's picture; the blank one that stands in for a missing picture.
constexpr int32_t kProfileImageSize = 32;
constexpr int32_t kBlankUserImageSize = 76;

struct UserProfile_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_UserName;
    vurdel::Ref<VurdelString> m_ID;
    bool m_IsFriend;
    int32_t m_State;
    vurdel::Ref<Texture2D_t> m_Image;
};
struct LocalUser_t : UserProfile_t
{
    vurdel::Ref<VurdelArray> m_Friends;  // IUserProfile[]
    bool m_Authenticated;
    bool m_Underage;
};
struct Achievement_t : VurdelObject
{
    bool m_Completed;
    bool m_Hidden;
    DateTime_t m_LastReportedDate;
    vurdel::Ref<VurdelString> id;
    double percentCompleted;
};
struct AchievementDescription_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_Title;
    vurdel::Ref<Texture2D_t> m_Image;
    vurdel::Ref<VurdelString> m_AchievedDescription;
    vurdel::Ref<VurdelString> m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    vurdel::Ref<VurdelString> id;
};
struct Score_t : VurdelObject
{
    DateTime_t m_Date;
    vurdel::Ref<VurdelString> m_FormattedValue;
    vurdel::Ref<VurdelString> m_UserID;
    int32_t m_Rank;
    vurdel::Ref<VurdelString> leaderboardID;
    int64_t value;
};
struct Leaderboard_t : VurdelObject
{
    bool m_Loading;
    vurdel::Ref<Score_t> m_LocalUserScore;  // IScore
    uint32_t m_MaxRange;
    vurdel::Ref<VurdelArray> m_Scores;   // IScore[]
    vurdel::Ref<VurdelString> m_Title;
    vurdel::Ref<VurdelArray> m_UserIDs;  // string[]
    vurdel::Ref<VurdelString> id;
    int32_t userScope;
    Range_t range;
    int32_t timeScope;
};

// "0": the ID of a profile or score nobody has filled in.
VurdelString* DefaultUserID();
// A new Texture2D of the size, as `new Texture2D(width, height)` makes it.
Texture2D_t* NewTexture2D(int32_t width, int32_t height);
// 1970-01-01 00:00:00 (UTC) plus the seconds.
DateTime_t DateFromUnixSeconds(int32_t seconds);

UserProfile_t* UserProfile_New();
UserProfile_t* UserProfile_NewFull(VurdelString* userName, VurdelString* id, bool isFriend, int32_t state, Texture2D_t* image);
void UserProfile_SetImage(UserProfile_t* self, Texture2D_t* image);
VurdelString* UserProfile_ToString(UserProfile_t* self);
LocalUser_t* LocalUser_New();
void LocalUser_Authenticate(LocalUser_t* self, VurdelObject* callback);
void LocalUser_SetFriends(LocalUser_t* self, VurdelArray* friends);

Achievement_t* Achievement_NewFull(VurdelString* id, double percentCompleted, bool completed, bool hidden, DateTime_t lastReportedDate);
Achievement_t* Achievement_New();
VurdelString* Achievement_ToString(Achievement_t* self);
AchievementDescription_t* AchievementDescription_New(VurdelString* id, VurdelString* title, Texture2D_t* image, VurdelString* achievedDescription,
                                                     VurdelString* unachievedDescription, bool hidden, int32_t points);
void AchievementDescription_SetImage(AchievementDescription_t* self, Texture2D_t* image);
VurdelString* AchievementDescription_ToString(AchievementDescription_t* self);

Score_t* Score_NewFull(VurdelString* leaderboardID, int64_t value, VurdelString* userID, DateTime_t date, VurdelString* formattedValue, int32_t rank);
Score_t* Score_New(VurdelString* leaderboardID, int64_t value);
VurdelString* Score_ToString(Score_t* self);
Leaderboard_t* Leaderboard_New();
void Leaderboard_SetLocalUserScore(Leaderboard_t* self, Score_t* score);
void Leaderboard_SetMaxRange(Leaderboard_t* self, uint32_t maxRange);
void Leaderboard_SetScores(Leaderboard_t* self, VurdelArray* scores);
void Leaderboard_SetTitle(Leaderboard_t* self, VurdelString* title);
VurdelArray* Leaderboard_GetUserFilter(Leaderboard_t* self);
VurdelString* Leaderboard_ToString(Leaderboard_t* self);

// Empty arrays of the element class, as the platform answers with them.
VurdelArray* NewUserProfileArray(int32_t length);
VurdelArray* NewAchievementArray(int32_t length);
VurdelArray* NewAchievementDescriptionArray(int32_t length);
VurdelArray* NewScoreArray(int32_t length);
}
