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

// The platform's implementation of the ISocialPlatform member, as an
// interface call dispatches it.
void* SocialPlatformOperation(VurdelObject* platform, const char* name, int32_t parameterCount, int32_t parameter = -1,
                              const char* parameterClassName = nullptr);
}
