/*
 * Turns the managed social platform's requests into calls on the game service, and registers the
 * class with the runtime. A request that needs a signed-in player first passes
 * VerifyAuthentication, which reads the local user and so may create and fill it; on failure the
 * callback, where there is one, is answered on the spot. Otherwise the callback travels with the
 * internal call, except for signing in and resetting achievements, whose callbacks wait in static
 * fields. State lives in the class statics, so platform objects share it. The table at the end
 * ties managed signatures to C++ functions, including those that receive the service's answers.
 */
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterInternalCalls.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

namespace KestuEngine
{
namespace
{
// Starts the lists empty rather than null, so that GetLoading can walk s_Leaderboards and
// LoadScoresOfBoard can add to it before anything was loaded. s_LocalUser and the two callbacks
// are not set here; get_localUser makes the user when it is first read.
void GameCenterPlatform_cctor()
{
    GameCenterPlatform_t::Statics& statics = StaticStorageOf<GameCenterPlatform_t>();
    statics.s_AchievementDescriptions = NewAchievementDescriptionArray(0);
    statics.s_Friends = NewUserProfileArray(0);
    statics.s_Users = NewUserProfileArray(0);
    statics.s_Leaderboards = vurdel::NewList(vurdel::ClassOf<GcLeaderboard_t>());
}

// Signed in, as the local user says; otherwise logged and false.
bool VerifyAuthentication(GameCenterPlatform_t* self)
{
    // Goes through get_localUser instead of reading s_LocalUser directly: the first check may come
    // before the record exists, or while it still holds the default ID although the service
    // reports a signed-in player.
    if (LocalUser_t* user = GameCenterPlatform_get_localUser(self); user->m_Authenticated)
        return true;
    // The string is the name of a constant declared in the class table below, not the message
    // itself, so the two have to be renamed together.
    LogSocialMessage(vurdel::ClassOf<GameCenterPlatform_t>(), "NotSignedIn");
    return false;
}

// The board as a Leaderboard (null stays null); any other ILeaderboard
// raises System.InvalidCastException.
Leaderboard_t* AsLeaderboard(VurdelObject* board)
{
    return static_cast<Leaderboard_t*>(vurdel::CastClass(board, vurdel::ClassOf<Leaderboard_t>()));
}

// Calls an ILeaderboard getter on whatever class the board has: the method is looked up on the
// interface, then VirtualBody finds the board's body for it. Result has to match the getter's
// managed return type, because the cast hides a mismatch from the compiler; enum getters such as
// get_timeScope are read as int32_t. The name is the accessor's, "get_range" and not "range", and
// the 0 asks for one without parameters.
template <typename Result>
Result LeaderboardProperty(VurdelObject* board, const char* name)
{
    // Looked up once per Result type, since a static local in a template belongs to the
    // instantiation. Leaderboard_t serves here only to find the image that holds the interface.
    static VurdelClass* contract =
        vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Leaderboard_t>()), "KestuEngine.SocialPlatforms", "ILeaderboard");
    return reinterpret_cast<Result (*)(VurdelObject*)>(VirtualBody(board, LibraryMethod(contract, name, 0)))(board);
}
}

// No constructor call follows the allocation, unlike in GcLeaderboard_New, because the object has
// no instance fields to set.
GameCenterPlatform_t* GameCenterPlatform_New()
{
    return static_cast<GameCenterPlatform_t*>(vurdel::NewObject(vurdel::ClassOf<GameCenterPlatform_t>()));
}

// The platform argument is not used: the user is a static, so two platform objects return the same
// record. The fill repeats on each read for as long as the service reports a signed-in player and
// the ID still equals the default one; once the ID differs, the record is returned as it stands.
LocalUser_t* GameCenterPlatform_get_localUser(GameCenterPlatform_t*)
{
    GameCenterPlatform_t::Statics& statics = StaticsOf<GameCenterPlatform_t>();
    if (statics.s_LocalUser == nullptr)
        statics.s_LocalUser = LocalUser_New();
    // Signed in before any answer arrived: the record is filled on this read.
    if (GameCenterPlatform_Internal_Authenticated() && vurdel::StringsEqual(statics.s_LocalUser->m_ID, DefaultUserID()))
        GameCenterPlatform_PopulateLocalUser();
    return statics.s_LocalUser;
}

// Adapts the one-argument callback to the two-argument form, then calls the other Authenticate
// overload, so that signing in has a single path and a single stored callback.
void GameCenterPlatform_Authenticate(GameCenterPlatform_t* self, VurdelObject* user, VurdelObject* callback)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_Authenticate);
    using WithError = void (*)(VurdelObject*, VurdelObject*, VurdelObject*);
    // Both overloads are named Authenticate and take two parameters, so name and count cannot tell
    // them apart. The last two arguments pick the one whose parameter at index 1 is an Action`2,
    // the runtime's name for an Action with two type arguments, here bool and string. Without them
    // the lookup could land on this same method again.
    reinterpret_cast<WithError>(SocialPlatformOperation(self, "Authenticate", 2, 1, "Action`2"))(self, user, NewAuthenticateForwarder(callback));
}
// Makes no signed-in check, since this is the request that signs the player in. The user argument
// is ignored; the player is the one the service knows.
void GameCenterPlatform_AuthenticateWithError(GameCenterPlatform_t*, VurdelObject*, VurdelObject* callback)
{
    // Stored before the call, because the internal call takes no callback and the answer has to
    // find it here. A second request before the answer replaces the first one's callback.
    StaticsOf<GameCenterPlatform_t>().s_AuthenticateCallback = callback;
    GameCenterPlatform_Internal_Authenticate();
}

// The user argument is ignored, so the friends asked for are those of the signed-in player. The
// callback goes along with the request and no static holds it.
void GameCenterPlatform_LoadFriends(GameCenterPlatform_t* self, VurdelObject*, VurdelObject* callback)
{
    if (!VerifyAuthentication(self))
        return InvokeBoolCallback(callback, false);
    GameCenterPlatform_Internal_LoadFriends(callback);
}
// A signed-out caller gets an array of length zero rather than null, so its callback can loop over
// the result without a test of its own. The other array requests keep the same rule.
void GameCenterPlatform_LoadAchievementDescriptions(GameCenterPlatform_t* self, VurdelObject* callback)
{
    if (!VerifyAuthentication(self))
        return InvokeArrayCallback(callback, NewAchievementDescriptionArray(0));
    GameCenterPlatform_Internal_LoadAchievementDescriptions(callback);
}
void GameCenterPlatform_ReportProgress(GameCenterPlatform_t* self, VurdelString* id, double progress, VurdelObject* callback)
{
    // The check runs first, so for a signed-out player the callback gets false and neither the id
    // nor the progress reaches the service. The progress is otherwise passed on unscaled and
    // without a range test.
    if (!VerifyAuthentication(self))
        return InvokeBoolCallback(callback, false);
    GameCenterPlatform_Internal_ReportProgress(id, progress, callback);
}
void GameCenterPlatform_LoadAchievements(GameCenterPlatform_t* self, VurdelObject* callback)
{
    if (!VerifyAuthentication(self))
        return InvokeArrayCallback(callback, NewAchievementArray(0));
    GameCenterPlatform_Internal_LoadAchievements(callback);
}
// The managed parameter is called board, but it is a string and arrives as the internal call's
// category, the same kind of value that LoadScores takes.
void GameCenterPlatform_ReportScore(GameCenterPlatform_t* self, int64_t score, VurdelString* board, VurdelObject* callback)
{
    if (!VerifyAuthentication(self))
        return InvokeBoolCallback(callback, false);
    GameCenterPlatform_Internal_ReportScore(score, board, callback);
}
void GameCenterPlatform_LoadScores(GameCenterPlatform_t* self, VurdelString* category, VurdelObject* callback)
{
    if (!VerifyAuthentication(self))
        return InvokeArrayCallback(callback, NewScoreArray(0));
    GameCenterPlatform_Internal_LoadScores(category, callback);
}

// Loads scores into an existing board. The callback only learns success or failure; the scores
// themselves are written into the Leaderboard through the GcLeaderboard made here.
void GameCenterPlatform_LoadScoresOfBoard(GameCenterPlatform_t* self, VurdelObject* board, VurdelObject* callback)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_LoadScoresOfBoard);
    // Comes before the cast, so a signed-out caller with a foreign ILeaderboard is answered false
    // instead of getting the cast exception.
    if (!VerifyAuthentication(self))
        return InvokeBoolCallback(callback, false);
    Leaderboard_t* leaderboard = AsLeaderboard(board);
    // A new request object is made for each load, even when the same board is loaded again.
    GcLeaderboard_t* request = GcLeaderboard_New(leaderboard);
    GcLeaderboard_t* element = request;
    // Listed before the load starts, so GetLoading can already find the request while the service
    // works on it. The static list also keeps the object reachable, which holds off its finaliser
    // and with it Dispose. ListAdd takes the address of a slot holding the element, hence the
    // separate local.
    vurdel::ListAdd(StaticsOf<GameCenterPlatform_t>().s_Leaderboards, &element);
    // The filter is read from the concrete Leaderboard, while the values below go through the
    // interface's getters and so follow an override.
    VurdelArray* filter = Leaderboard_GetUserFilter(leaderboard);
    // An empty filter is sent as null: a list of length 0 becomes nullptr, whereas one with two
    // IDs is passed on unchanged.
    if (NotNull(filter)->maxLength == 0)
        filter = nullptr;
    const Range_t range = LeaderboardProperty<Range_t>(board, "get_range");
    // The two scopes are both int32_t, so swapping them would still compile; the user scope has to
    // come first to match playerScope. The getters in this argument list run in no fixed order, so
    // none may depend on another.
    GcLeaderboard_Internal_LoadScores(request, LeaderboardProperty<VurdelString*>(board, "get_id"), range.from, range.count, filter,
                                      LeaderboardProperty<int32_t>(board, "get_userScope"), LeaderboardProperty<int32_t>(board, "get_timeScope"),
                                      callback);
}

// Asks the request that holds this very board whether it is still loading. A board that was never
// loaded through LoadScoresOfBoard has no entry and gives false, as does a signed-out player.
bool GameCenterPlatform_GetLoading(GameCenterPlatform_t* self, VurdelObject* board)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_GetLoading);
    if (!VerifyAuthentication(self))
        return false;
    VurdelList* leaderboards = StaticsOf<GameCenterPlatform_t>().s_Leaderboards;
    for (int32_t i = 0; i < leaderboards->size; ++i)
    {
        // The list stores references, so the element's address is that of a pointer and has to be
        // dereferenced once to reach the request.
        auto* entry = *static_cast<GcLeaderboard_t**>(vurdel::ListElementAddress(leaderboards, i));
        // The search ends at the first entry that holds the board. The cast sits inside the loop,
        // so a foreign ILeaderboard raises its exception only when the list has at least one
        // entry; with an empty list the answer is simply false.
        if (GcLeaderboard_Contains(entry, AsLeaderboard(board)))
            return GcLeaderboard_Loading(entry);
    }
    return false;
}

// With no callback to answer, a signed-out call leaves only the log line as a trace.
void GameCenterPlatform_ShowAchievementsUI(GameCenterPlatform_t* self)
{
    if (VerifyAuthentication(self))
        GameCenterPlatform_Internal_ShowAchievementsUI();
}
void GameCenterPlatform_ShowLeaderboardUI(GameCenterPlatform_t* self)
{
    if (VerifyAuthentication(self))
        GameCenterPlatform_Internal_ShowLeaderboardUI();
}
// The ID array is handed on as it is, with no test for null, emptiness or duplicates here.
void GameCenterPlatform_LoadUsers(GameCenterPlatform_t* self, VurdelArray* userIDs, VurdelObject* callback)
{
    if (!VerifyAuthentication(self))
        return InvokeArrayCallback(callback, NewUserProfileArray(0));
    GameCenterPlatform_Internal_LoadUsers(userIDs, callback);
}
// Gives a plain Leaderboard, the class AsLeaderboard accepts. It is not added to s_Leaderboards;
// that happens when its scores are first loaded.
Leaderboard_t* GameCenterPlatform_CreateLeaderboard(GameCenterPlatform_t*) { return Leaderboard_New(); }
Achievement_t* GameCenterPlatform_CreateAchievement(GameCenterPlatform_t*) { return Achievement_New(); }

// Static and without a signed-in check. As with signing in, the callback is stored first because
// the internal call has no parameter for it, and a later reset replaces it.
void GameCenterPlatform_ResetAllAchievements(VurdelObject* callback)
{
    StaticsOf<GameCenterPlatform_t>().s_ResetAchievementsCallback = callback;
    GameCenterPlatform_Internal_ResetAllAchievements();
}
void GameCenterPlatform_ShowDefaultAchievementBanner(bool value) { GameCenterPlatform_Internal_ShowDefaultAchievementBanner(value); }
// The managed signature takes the TimeScope enum, which arrives as its underlying int32_t and
// needs no conversion for the internal call.
void GameCenterPlatform_ShowSpecificLeaderboardUI(VurdelString* leaderboardID, int32_t timeScope)
{
    GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope);
}

// Joined to its neighbours by literal concatenation: "public " GC "ILocalUser get_localUser()"
// reads "public KestuEngine.SocialPlatforms.ILocalUser get_localUser()". The trailing dot is part
// of the prefix. GameCenter types such as GcLeaderboard are written without it.
#define GC "KestuEngine.SocialPlatforms."
// Each entry pairs a managed signature with the C++ member or function behind it. An instance
// method's function takes the object as its first parameter, which the signature leaves out; a
// static one's does not.
VURDEL_CLASS(GameCenterPlatform_t, "KestuEngine.dll", "public class KestuEngine.SocialPlatforms.GameCenter.GameCenterPlatform : " GC "ISocialPlatform")
{
    VURDEL_CONSTANT("private const string NotSignedIn = \"The player is not signed in to the game service.\"");
    VURDEL_CONSTANT("private const string NoAchievements = \"The game service answered with no achievements.\"");
    VURDEL_CONSTANT("private const string NoDescriptions = \"The game service answered with no achievement descriptions.\"");
    VURDEL_CONSTANT("private const string NoDescriptionForImage = \"An achievement image arrived for no achievement description.\"");
    VURDEL_CONSTANT("private const string NoImage = \"A player has no image: a blank one stands in.\"");
    VURDEL_CONSTANT("private const string NoPlayerForImage = \"A player image arrived for no player.\"");
    // The declared type is the only record of the delegate's shape, since the C++ field is a bare
    // VurdelObject pointer.
    VURDEL_STATIC_FIELD("private static Action<bool, string> s_AuthenticateCallback", s_AuthenticateCallback);
    VURDEL_STATIC_FIELD("private static " GC "AchievementDescription[] s_AchievementDescriptions", s_AchievementDescriptions);
    VURDEL_STATIC_FIELD("private static " GC "UserProfile[] s_Friends", s_Friends);
    VURDEL_STATIC_FIELD("private static " GC "UserProfile[] s_Users", s_Users);
    VURDEL_STATIC_FIELD("private static Action<bool> s_ResetAchievementsCallback", s_ResetAchievementsCallback);
    VURDEL_STATIC_FIELD("private static " GC "LocalUser s_LocalUser", s_LocalUser);
    VURDEL_STATIC_FIELD("private static System.Collections.Generic.List<GcLeaderboard> s_Leaderboards", s_Leaderboards);
    // The function has internal linkage and no caller in the C++ code, so this entry is what
    // connects it to the class. The name .cctor marks a type initialiser.
    VURDEL_METHOD("private static .cctor()", GameCenterPlatform_cctor);

    VURDEL_METHOD("public " GC "ILocalUser get_localUser()", GameCenterPlatform_get_localUser);
    // The two Authenticate entries differ only in the callback's type, which the lookup in
    // GameCenterPlatform_Authenticate relies on.
    VURDEL_METHOD("public void Authenticate(" GC "ILocalUser user, Action<bool> callback)", GameCenterPlatform_Authenticate);
    VURDEL_METHOD("public void Authenticate(" GC "ILocalUser user, Action<bool, string> callback)", GameCenterPlatform_AuthenticateWithError);
    VURDEL_METHOD("public void LoadFriends(" GC "ILocalUser user, Action<bool> callback)", GameCenterPlatform_LoadFriends);
    VURDEL_METHOD("public void LoadAchievementDescriptions(Action<" GC "IAchievementDescription[]> callback)", GameCenterPlatform_LoadAchievementDescriptions);
    VURDEL_METHOD("public void ReportProgress(string id, double progress, Action<bool> callback)", GameCenterPlatform_ReportProgress);
    VURDEL_METHOD("public void LoadAchievements(Action<" GC "IAchievement[]> callback)", GameCenterPlatform_LoadAchievements);
    VURDEL_METHOD("public void ReportScore(long score, string board, Action<bool> callback)", GameCenterPlatform_ReportScore);
    VURDEL_METHOD("public void LoadScores(string category, Action<" GC "IScore[]> callback)", GameCenterPlatform_LoadScores);
    // Shares its managed name with the entry above; the C++ function has a name of its own, and
    // the first parameter's type tells the overloads apart.
    VURDEL_METHOD("public void LoadScores(" GC "ILeaderboard board, Action<bool> callback)", GameCenterPlatform_LoadScoresOfBoard);
    VURDEL_METHOD("public bool GetLoading(" GC "ILeaderboard board)", GameCenterPlatform_GetLoading);
    VURDEL_METHOD("public void ShowAchievementsUI()", GameCenterPlatform_ShowAchievementsUI);
    VURDEL_METHOD("public void ShowLeaderboardUI()", GameCenterPlatform_ShowLeaderboardUI);
    VURDEL_METHOD("public void LoadUsers(string[] userIDs, Action<" GC "IUserProfile[]> callback)", GameCenterPlatform_LoadUsers);
    VURDEL_METHOD("public " GC "ILeaderboard CreateLeaderboard()", GameCenterPlatform_CreateLeaderboard);
    VURDEL_METHOD("public " GC "IAchievement CreateAchievement()", GameCenterPlatform_CreateAchievement);
    VURDEL_METHOD("public static void ResetAllAchievements(Action<bool> callback)", GameCenterPlatform_ResetAllAchievements);
    VURDEL_METHOD("public static void ShowDefaultAchievementBanner(bool value)", GameCenterPlatform_ShowDefaultAchievementBanner);
    VURDEL_METHOD("public static void ShowSpecificLeaderboardUI(string leaderboardID, " GC "TimeScope timeScope)", GameCenterPlatform_ShowSpecificLeaderboardUI);

    // Internal calls declare their callback as a plain object, so the service side carries it
    // without knowing the delegate type. The wrappers further down declare the precise type again.
    VURDEL_METHOD("private static void Internal_Authenticate()", GameCenterPlatform_Internal_Authenticate);
    VURDEL_METHOD("private static bool Internal_Authenticated()", GameCenterPlatform_Internal_Authenticated);
    VURDEL_METHOD("private static string Internal_UserName()", GameCenterPlatform_Internal_UserName);
    VURDEL_METHOD("private static string Internal_UserID()", GameCenterPlatform_Internal_UserID);
    VURDEL_METHOD("private static bool Internal_Underage()", GameCenterPlatform_Internal_Underage);
    VURDEL_METHOD("private static Texture2D Internal_UserImage()", GameCenterPlatform_Internal_UserImage);
    VURDEL_METHOD("private static void Internal_LoadFriends(object callback)", GameCenterPlatform_Internal_LoadFriends);
    VURDEL_METHOD("private static void Internal_LoadAchievementDescriptions(object callback)", GameCenterPlatform_Internal_LoadAchievementDescriptions);
    VURDEL_METHOD("private static void Internal_LoadAchievements(object callback)", GameCenterPlatform_Internal_LoadAchievements);
    VURDEL_METHOD("private static void Internal_ReportProgress(string id, double progress, object callback)", GameCenterPlatform_Internal_ReportProgress);
    VURDEL_METHOD("private static void Internal_ReportScore(long score, string category, object callback)", GameCenterPlatform_Internal_ReportScore);
    VURDEL_METHOD("private static void Internal_LoadScores(string category, object callback)", GameCenterPlatform_Internal_LoadScores);
    VURDEL_METHOD("private static void Internal_ShowAchievementsUI()", GameCenterPlatform_Internal_ShowAchievementsUI);
    VURDEL_METHOD("private static void Internal_ShowLeaderboardUI()", GameCenterPlatform_Internal_ShowLeaderboardUI);
    VURDEL_METHOD("private static void Internal_LoadUsers(string[] userIds, object callback)", GameCenterPlatform_Internal_LoadUsers);
    VURDEL_METHOD("private static void Internal_ResetAllAchievements()", GameCenterPlatform_Internal_ResetAllAchievements);
    VURDEL_METHOD("private static void Internal_ShowDefaultAchievementBanner(bool value)", GameCenterPlatform_Internal_ShowDefaultAchievementBanner);
    VURDEL_METHOD("private static void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope)",
                  GameCenterPlatform_Internal_ShowSpecificLeaderboardUI);

    // From here on the entries are the receiving side. The bridge finds these by name, so a change
    // to the quoted name cuts off the answer even though the C++ still compiles.
    VURDEL_METHOD("private static void AuthenticateCallbackWrapper(int result, string error)", GameCenterPlatform_AuthenticateCallbackWrapper);
    VURDEL_METHOD("private static void ClearAchievementDescriptions(int size)", GameCenterPlatform_ClearAchievementDescriptions);
    VURDEL_METHOD("private static void SetAchievementDescription(GcAchievementDescriptionData data, int number)", GameCenterPlatform_SetAchievementDescription);
    VURDEL_METHOD("private static void SetAchievementDescriptionImage(Texture2D texture, int number)", GameCenterPlatform_SetAchievementDescriptionImage);
    VURDEL_METHOD("private static void TriggerAchievementDescriptionCallback(Action<" GC "IAchievementDescription[]> callback)",
                  GameCenterPlatform_TriggerAchievementDescriptionCallback);
    VURDEL_METHOD("private static void ClearFriends(int size)", GameCenterPlatform_ClearFriends);
    VURDEL_METHOD("private static void SetFriends(GcUserProfileData data, int number)", GameCenterPlatform_SetFriends);
    VURDEL_METHOD("private static void SetFriendImage(Texture2D texture, int number)", GameCenterPlatform_SetFriendImage);
    // This result is an int, whereas the progress, score and leaderboard wrappers take a bool, so
    // their signatures cannot be exchanged.
    VURDEL_METHOD("private static void TriggerFriendsCallbackWrapper(Action<bool> callback, int result)", GameCenterPlatform_TriggerFriendsCallbackWrapper);
    VURDEL_METHOD("private static void AchievementCallbackWrapper(Action<" GC "IAchievement[]> callback, GcAchievementData[] result)",
                  GameCenterPlatform_AchievementCallbackWrapper);
    VURDEL_METHOD("private static void ProgressCallbackWrapper(Action<bool> callback, bool success)", GameCenterPlatform_ProgressCallbackWrapper);
    VURDEL_METHOD("private static void ScoreCallbackWrapper(Action<bool> callback, bool success)", GameCenterPlatform_ScoreCallbackWrapper);
    VURDEL_METHOD("private static void ScoreLoaderCallbackWrapper(Action<" GC "IScore[]> callback, GcScoreData[] result)",
                  GameCenterPlatform_ScoreLoaderCallbackWrapper);
    VURDEL_METHOD("private static void LeaderboardCallbackWrapper(Action<bool> callback, bool success)", GameCenterPlatform_LeaderboardCallbackWrapper);
    VURDEL_METHOD("private static void ClearUsers(int size)", GameCenterPlatform_ClearUsers);
    VURDEL_METHOD("private static void SetUser(GcUserProfileData data, int number)", GameCenterPlatform_SetUser);
    VURDEL_METHOD("private static void SetUserImage(Texture2D texture, int number)", GameCenterPlatform_SetUserImage);
    VURDEL_METHOD("private static void TriggerUsersCallbackWrapper(Action<" GC "IUserProfile[]> callback)", GameCenterPlatform_TriggerUsersCallbackWrapper);
    VURDEL_METHOD("private static void TriggerResetAchievementCallback(bool result)", GameCenterPlatform_TriggerResetAchievementCallback);
    VURDEL_METHOD("private static void PopulateLocalUser()", GameCenterPlatform_PopulateLocalUser);
    // The ref parameter arrives as a pointer to the array variable, which is why the C++ function
    // takes VurdelArray**.
    VURDEL_METHOD("private static void SafeSetUserImage(ref " GC "UserProfile[] array, Texture2D texture, int number)", GameCenterPlatform_SafeSetUserImage);
}
#undef GC
}
