#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

// Social: the scripts' static front, forwarding to the one active platform
// through ISocialPlatform. ActivePlatform makes that platform on first use
// (the game-service platform, the only one) and never replaces it.
namespace KestuEngine
{
struct ActivePlatform_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* _active;  // ISocialPlatform, or null before the first use
    };
};

VurdelObject* ActivePlatform_get_Instance();
VurdelObject* Social_get_Active();
VurdelObject* Social_get_localUser();
void Social_ReportProgress(VurdelString* achievementID, double progress, VurdelObject* callback);
void Social_LoadAchievements(VurdelObject* callback);
void Social_ReportScore(int64_t score, VurdelString* board, VurdelObject* callback);
void Social_LoadScores(VurdelString* leaderboardID, VurdelObject* callback);
void Social_ShowLeaderboardUI();

// ILocalUser.Authenticate and the IScore members a script reads, as
// interface calls dispatch them; a null object raises
// System.NullReferenceException.
void ILocalUser_Authenticate(VurdelObject* user, VurdelObject* callback);
DateTime_t IScore_get_date(VurdelObject* score);
VurdelString* IScore_get_formattedValue(VurdelObject* score);
VurdelString* IScore_get_userID(VurdelObject* score);

// The platform's implementation of the ISocialPlatform member, as an
// interface call dispatches it.
void* SocialPlatformOperation(VurdelObject* platform, const char* name, int32_t parameterCount, int32_t parameter = -1,
                              const char* parameterClassName = nullptr);
}
