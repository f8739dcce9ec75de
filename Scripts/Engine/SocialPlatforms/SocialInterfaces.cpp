/*
 * Declares the social enums and interfaces to the runtime through signature strings alone, with no
 * native code behind them. The record classes name these interfaces in their own declarations, and
 * the dispatch helpers look members up here by name and parameter count, so a changed name or
 * signature must be changed at those places too.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// The interfaces a platform and its records implement, in slot order, and
// the scopes and states passed to the platform unchanged.
namespace KestuEngine
{
// The numbers are what a leaderboard stores and returns as int32_t, so renumbering would alter the
// meaning of native constants and stored values.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.SocialPlatforms.TimeScope { Today = 0, Week = 1, AllTime = 2 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.SocialPlatforms.UserScope { Global = 0, FriendsOnly = 1 }") {}
// Zero means Online here, so an unset state would read as online; the default profile constructor
// sets its state explicitly.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.SocialPlatforms.UserState { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 }") {}

// This and the two interfaces below declare no members; they serve as types in other signatures,
// such as the friends array and the achievement callback.
VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.IUserProfile") {}
VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.IAchievement") {}
VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.IAchievementDescription") {}
VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.IScore")
{
    VURDEL_ABSTRACT_METHOD("DateTime get_date()");
    VURDEL_ABSTRACT_METHOD("string get_formattedValue()");
    VURDEL_ABSTRACT_METHOD("string get_userID()");
}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.ILocalUser : KestuEngine.SocialPlatforms.IUserProfile")
{
    // LocalUser implements this by passing itself and the callback to the active platform.
    VURDEL_ABSTRACT_METHOD("void Authenticate(Action<bool> callback)");
    VURDEL_ABSTRACT_METHOD("bool get_authenticated()");
}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.ILeaderboard")
{
    VURDEL_ABSTRACT_METHOD("string get_id()");
    VURDEL_ABSTRACT_METHOD("KestuEngine.SocialPlatforms.UserScope get_userScope()");
    VURDEL_ABSTRACT_METHOD("KestuEngine.SocialPlatforms.Range get_range()");
    VURDEL_ABSTRACT_METHOD("KestuEngine.SocialPlatforms.TimeScope get_timeScope()");
}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.SocialPlatforms.ISocialPlatform")
{
    VURDEL_ABSTRACT_METHOD("KestuEngine.SocialPlatforms.ILocalUser get_localUser()");
    VURDEL_ABSTRACT_METHOD("void ReportProgress(string achievementID, double progress, Action<bool> callback)");
    VURDEL_ABSTRACT_METHOD("void LoadAchievements(Action<KestuEngine.SocialPlatforms.IAchievement[]> callback)");
    VURDEL_ABSTRACT_METHOD("void ReportScore(long score, string board, Action<bool> callback)");
    VURDEL_ABSTRACT_METHOD("void LoadScores(string leaderboardID, Action<KestuEngine.SocialPlatforms.IScore[]> callback)");
    VURDEL_ABSTRACT_METHOD("void ShowLeaderboardUI()");
    // This overload and the next share name and parameter count. Only the second parameter's type
    // tells them apart, so a lookup by name and count alone is ambiguous.
    VURDEL_ABSTRACT_METHOD("void Authenticate(KestuEngine.SocialPlatforms.ILocalUser user, Action<bool> callback)");
    VURDEL_ABSTRACT_METHOD("void Authenticate(KestuEngine.SocialPlatforms.ILocalUser user, Action<bool, string> callback)");
    VURDEL_ABSTRACT_METHOD("void LoadFriends(KestuEngine.SocialPlatforms.ILocalUser user, Action<bool> callback)");
}
}
