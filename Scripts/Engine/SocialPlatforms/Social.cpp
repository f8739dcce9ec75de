/*
 * Forwards the static social calls of scripts to one shared platform object. Each forwarding call
 * fetches that object, which is created and stored on first use, looks up the member by name and
 * parameter count on the ISocialPlatform interface, finds the object's own implementation and
 * calls it through a typed function pointer. The ILocalUser and IScore helpers follow the same
 * path for an object the caller supplies. Because the lookup yields an untyped pointer, the
 * pointer type written at each call has to match the declared interface signature.
 */
#include "Scripts/Engine/SocialPlatforms/Social.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

namespace KestuEngine
{
namespace
{
// Carries no data, as the Social class has static methods only; it gives the class block below a
// native type to attach them to.
struct Social_t : VurdelObject
{
};

VurdelObject* SelectSocialPlatform() { return GameCenterPlatform_New(); }

// The count covers the managed parameters only, while the function type also lists the platform as
// receiver: ReportProgress is looked up with 3 but called with 4 arguments. The cast is unchecked,
// so a wrong type compiles and misreads arguments at run time.
template <typename Function>
Function Operation(VurdelObject* platform, const char* name, int32_t parameterCount)
{
    return reinterpret_cast<Function>(SocialPlatformOperation(platform, name, parameterCount));
}
}

// The last two parameters separate overloads that share name and count. LocalUser_Authenticate
// passes 1 and "Action`1" to pick the Authenticate whose second parameter, index 1 counting from
// zero, is the one-argument Action. Other callers leave them at their defaults.
void* SocialPlatformOperation(VurdelObject* platform, const char* name, int32_t parameterCount, int32_t parameter, const char* parameterClassName)
{
    // ISocialPlatform is fetched once, from the image that holds ActivePlatform, where both are
    // declared.
    static VurdelClass* contract = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<ActivePlatform_t>()), "KestuEngine.SocialPlatforms",
                                                          "ISocialPlatform");
    // Two steps: LibraryMethod finds the interface's declaration, then VirtualBody maps it to the
    // code that this object's class supplies.
    return VirtualBody(platform, LibraryMethod(contract, name, parameterCount, parameter, parameterClassName));
}

namespace
{
// The object's implementation of a member of the social interface named.
template <typename Function>
Function InterfaceOperation(VurdelObject* object, const char* interfaceName, const char* name, int32_t parameterCount)
{
    // Not a static, unlike the lookup above: the interface name varies, and a static would stay
    // fixed to the first name used with a given Function type.
    VurdelClass* contract = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<ActivePlatform_t>()), "KestuEngine.SocialPlatforms", interfaceName);
    // The null check comes first because the implementation is searched for on the object, so
    // without an object there is nothing to resolve.
    return reinterpret_cast<Function>(VirtualBody(vurdel::CheckNotNull(object), LibraryMethod(contract, name, parameterCount)));
}
}

void ILocalUser_Authenticate(VurdelObject* user, VurdelObject* callback)
{
    // The user appears twice: once to find the implementation and once as the receiver of the
    // call.
    InterfaceOperation<void (*)(VurdelObject*, VurdelObject*)>(user, "ILocalUser", "Authenticate", 1)(user, callback);
}
DateTime_t IScore_get_date(VurdelObject* score) { return InterfaceOperation<DateTime_t (*)(VurdelObject*)>(score, "IScore", "get_date", 0)(score); }
VurdelString* IScore_get_formattedValue(VurdelObject* score)
{
    return InterfaceOperation<VurdelString* (*)(VurdelObject*)>(score, "IScore", "get_formattedValue", 0)(score);
}
VurdelString* IScore_get_userID(VurdelObject* score)
{
    return InterfaceOperation<VurdelString* (*)(VurdelObject*)>(score, "IScore", "get_userID", 0)(score);
}

VurdelObject* ActivePlatform_get_Instance()
{
    ActivePlatform_t::Statics& statics = StaticsOf<ActivePlatform_t>();
    // Selection runs only while the slot is null. If creating the platform throws, the slot stays
    // null and the next call tries again; after a success later calls return the same object.
    if (statics._active == nullptr)
        statics._active = SelectSocialPlatform();
    return statics._active;
}

VurdelObject* Social_get_Active() { return ActivePlatform_get_Instance(); }
VurdelObject* Social_get_localUser()
{
    // Kept in a local because the object is needed both for the lookup and as the receiver.
    VurdelObject* platform = ActivePlatform_get_Instance();
    return Operation<VurdelObject* (*)(VurdelObject*)>(platform, "get_localUser", 0)(platform);
}
void Social_ReportProgress(VurdelString* achievementID, double progress, VurdelObject* callback)
{
    VurdelObject* platform = ActivePlatform_get_Instance();
    Operation<void (*)(VurdelObject*, VurdelString*, double, VurdelObject*)>(platform, "ReportProgress", 3)(platform, achievementID, progress, callback);
}
void Social_LoadAchievements(VurdelObject* callback)
{
    VurdelObject* platform = ActivePlatform_get_Instance();
    Operation<void (*)(VurdelObject*, VurdelObject*)>(platform, "LoadAchievements", 1)(platform, callback);
}
void Social_ReportScore(int64_t score, VurdelString* board, VurdelObject* callback)
{
    VurdelObject* platform = ActivePlatform_get_Instance();
    // The score stays 64 bits wide along the whole path, matching long in the interface; a
    // narrower type in this cast would break the argument layout.
    Operation<void (*)(VurdelObject*, int64_t, VurdelString*, VurdelObject*)>(platform, "ReportScore", 3)(platform, score, board, callback);
}
void Social_LoadScores(VurdelString* leaderboardID, VurdelObject* callback)
{
    VurdelObject* platform = ActivePlatform_get_Instance();
    Operation<void (*)(VurdelObject*, VurdelString*, VurdelObject*)>(platform, "LoadScores", 2)(platform, leaderboardID, callback);
}
void Social_ShowLeaderboardUI()
{
    VurdelObject* platform = ActivePlatform_get_Instance();
    Operation<void (*)(VurdelObject*)>(platform, "ShowLeaderboardUI", 0)(platform);
}

VURDEL_CLASS(ActivePlatform_t, "KestuEngine.dll", "internal static class KestuEngine.SocialPlatforms.ActivePlatform")
{
    // The single platform reference lives in the class's static storage, which StaticsOf reaches,
    // so it is shared by all the functions above.
    VURDEL_STATIC_FIELD("private static KestuEngine.SocialPlatforms.ISocialPlatform _active", _active);
    VURDEL_METHOD("internal static KestuEngine.SocialPlatforms.ISocialPlatform get_Instance()", ActivePlatform_get_Instance);
    VURDEL_METHOD("private static KestuEngine.SocialPlatforms.ISocialPlatform SelectSocialPlatform()", SelectSocialPlatform);
}

VURDEL_CLASS(Social_t, "KestuEngine.dll", "public static class KestuEngine.Social")
{
    VURDEL_METHOD("public static KestuEngine.SocialPlatforms.ISocialPlatform get_Active()", Social_get_Active);
    VURDEL_METHOD("public static KestuEngine.SocialPlatforms.ILocalUser get_localUser()", Social_get_localUser);
    VURDEL_METHOD("public static void ReportProgress(string achievementID, double progress, Action<bool> callback)", Social_ReportProgress);
    VURDEL_METHOD("public static void LoadAchievements(Action<KestuEngine.SocialPlatforms.IAchievement[]> callback)", Social_LoadAchievements);
    VURDEL_METHOD("public static void ReportScore(long score, string board, Action<bool> callback)", Social_ReportScore);
    VURDEL_METHOD("public static void LoadScores(string leaderboardID, Action<KestuEngine.SocialPlatforms.IScore[]> callback)", Social_LoadScores);
    VURDEL_METHOD("public static void ShowLeaderboardUI()", Social_ShowLeaderboardUI);
}
}
