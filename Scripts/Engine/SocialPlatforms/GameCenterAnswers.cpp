/*
 * Takes in what the game service sends back and passes it to script callbacks. Descriptions,
 * friends and users build up in static fields of GameCenterPlatform_t: a Clear call sizes the
 * array, Set calls fill entries by index, image calls add textures to filled entries, and a
 * Trigger call reports the result. Achievements and scores skip that shared state, arriving as one
 * array that is converted on the spot.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterInternalCalls.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

// The answers the game service's bridge delivers by name. Completions run on
// the main thread, one a frame; the data-filling calls (Clear, Set and the
// two array wrappers) may run on the service's completion thread, attached
// to the runtime, before the completion that reports them.
namespace KestuEngine
{
namespace
{
// Returns a reference, so assigning through it changes the platform's shared fields themselves.
GameCenterPlatform_t::Statics& Statics() { return StaticsOf<GameCenterPlatform_t>(); }
VurdelClass* Platform() { return vurdel::ClassOf<GameCenterPlatform_t>(); }

// An array of the length is left as it is, entries included; any other is
// replaced by one of that many empty entries.
void ClearTo(VurdelArray*& array, int32_t size, VurdelArray* (*make)(int32_t))
{
    // With five entries present, a size of 5 keeps the array and a size of 3 replaces it. Null
    // with size 0 still makes an array, which sets "loaded but empty" apart from "never loaded".
    if (array == nullptr || static_cast<int64_t>(array->maxLength) != size)
        array = make(size);
}

// For a length of 3, numbers 0 to 2 pass while 3 and -1 don't. A negative number is turned down
// before the array is looked at.
bool InArray(VurdelArray* array, int32_t number) { return number >= 0 && static_cast<uint64_t>(number) < NotNull(array)->maxLength; }
}

void GameCenterPlatform_AuthenticateCallbackWrapper(int32_t result, VurdelString* error)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_AuthenticateCallbackWrapper);
    // Comes first so that the callback sees the new user state, and so that the user is refreshed
    // even when no callback is stored.
    GameCenterPlatform_PopulateLocalUser();
    VurdelObject* callback = Statics().s_AuthenticateCallback;
    if (callback == nullptr)
        return;
    // Only 1 means success; 0 or 2 reaches the script as false. The flag is passed by address and
    // the error as the object pointer itself, so the flag must stay alive during the call.
    bool success = result == 1;
    void* arguments[] = {&success, error};
    vurdel::InvokeDelegate(callback, arguments);
    // Cleared after the callback: one it stored from inside is dropped.
    Statics().s_AuthenticateCallback = nullptr;
}

void GameCenterPlatform_ClearAchievementDescriptions(int32_t size) { ClearTo(Statics().s_AchievementDescriptions, size, &NewAchievementDescriptionArray); }
void GameCenterPlatform_SetAchievementDescription(GcAchievementDescriptionData_t data, int32_t number)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_SetAchievementDescription);
    // Converts this function's own copy of the data into a new object, which replaces whatever the
    // entry held.
    vurdel::ArraySetReference(Statics().s_AchievementDescriptions, number, GcAchievementDescriptionData_ToAchievementDescription(&data));
}
void GameCenterPlatform_SetAchievementDescriptionImage(Texture2D_t* texture, int32_t number)
{
    VurdelArray* descriptions = Statics().s_AchievementDescriptions;
    if (!InArray(descriptions, number))
        return LogSocialMessage(Platform(), "NoDescriptionForImage");
    AchievementDescription_SetImage(vurdel::ArrayAt<AchievementDescription_t*>(descriptions, number), texture);
}
void GameCenterPlatform_TriggerAchievementDescriptionCallback(VurdelObject* callback)
{
    VurdelArray* descriptions = Statics().s_AchievementDescriptions;
    // A null array means no Clear call has made one yet, and the callback is then not called at
    // all.
    if (callback == nullptr || descriptions == nullptr)
        return;
    // An empty list is only logged; the callback still runs and receives the array with no
    // entries.
    if (descriptions->maxLength == 0)
        LogSocialMessage(Platform(), "NoDescriptions");
    InvokeArrayCallback(callback, descriptions);
}

void GameCenterPlatform_ClearFriends(int32_t size) { ClearTo(Statics().s_Friends, size, &NewUserProfileArray); }
void GameCenterPlatform_SetFriends(GcUserProfileData_t data, int32_t number) { GcUserProfileData_AddToArray(&data, &Statics().s_Friends, number); }
void GameCenterPlatform_SetFriendImage(Texture2D_t* texture, int32_t number) { GameCenterPlatform_SafeSetUserImage(&Statics().s_Friends, texture, number); }
void GameCenterPlatform_TriggerFriendsCallbackWrapper(VurdelObject* callback, int32_t result)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_TriggerFriendsCallbackWrapper);
    // Done before the callback so that a script reading the friends from inside it finds this
    // list. It doesn't depend on the result, which the callback gets as a flag.
    if (Statics().s_Friends != nullptr)
        LocalUser_SetFriends(Statics().s_LocalUser, Statics().s_Friends);
    InvokeBoolCallback(callback, result == 1);
}

void GameCenterPlatform_AchievementCallbackWrapper(VurdelObject* callback, VurdelArray* result)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_AchievementCallbackWrapper);
    // Leaves before the result is touched, so nothing is converted when nobody is waiting.
    if (callback == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(NotNull(result)->maxLength);
    if (count == 0)
        LogSocialMessage(Platform(), "NoAchievements");
    VurdelArray* achievements = NewAchievementArray(count);
    // The source array holds the data records inline, so each is converted through its address in
    // the array. The objects go into a new array, not a shared one.
    for (int32_t i = 0; i < count; ++i)
        vurdel::ArraySetReference(achievements, i, GcAchievementData_ToAchievement(&vurdel::ArrayAt<GcAchievementData_t>(result, i)));
    InvokeArrayCallback(callback, achievements);
}
void GameCenterPlatform_ProgressCallbackWrapper(VurdelObject* callback, bool success) { InvokeBoolCallback(callback, success); }
void GameCenterPlatform_ScoreCallbackWrapper(VurdelObject* callback, bool success) { InvokeBoolCallback(callback, success); }
void GameCenterPlatform_ScoreLoaderCallbackWrapper(VurdelObject* callback, VurdelArray* result)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_ScoreLoaderCallbackWrapper);
    // The conversion sits inside the test, so scores are turned into objects only for a callback
    // that exists.
    if (callback != nullptr)
        InvokeArrayCallback(callback, ScoresFromData(result));
}
void GameCenterPlatform_LeaderboardCallbackWrapper(VurdelObject* callback, bool success) { InvokeBoolCallback(callback, success); }

void GameCenterPlatform_ClearUsers(int32_t size) { ClearTo(Statics().s_Users, size, &NewUserProfileArray); }
void GameCenterPlatform_SetUser(GcUserProfileData_t data, int32_t number) { GcUserProfileData_AddToArray(&data, &Statics().s_Users, number); }
void GameCenterPlatform_SetUserImage(Texture2D_t* texture, int32_t number) { GameCenterPlatform_SafeSetUserImage(&Statics().s_Users, texture, number); }
void GameCenterPlatform_TriggerUsersCallbackWrapper(VurdelObject* callback) { InvokeArrayCallback(callback, Statics().s_Users); }
// The reset request carries no callback, so the answer takes the one kept in the static field.
void GameCenterPlatform_TriggerResetAchievementCallback(bool result) { InvokeBoolCallback(Statics().s_ResetAchievementsCallback, result); }

void GameCenterPlatform_PopulateLocalUser()
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_PopulateLocalUser);
    // The local user object must exist already: it is updated in place, so references scripts hold
    // to it see the new values.
    LocalUser_t* user = static_cast<LocalUser_t*>(NotNull(Statics().s_LocalUser));
    user->m_Authenticated = GameCenterPlatform_Internal_Authenticated();
    user->m_UserName = GameCenterPlatform_Internal_UserName();
    user->m_ID = GameCenterPlatform_Internal_UserID();
    user->m_Underage = GameCenterPlatform_Internal_Underage();
    UserProfile_SetImage(user, GameCenterPlatform_Internal_UserImage());
}

void GameCenterPlatform_SafeSetUserImage(VurdelArray** array, Texture2D_t* texture, int32_t number)
{
    VURDEL_METHOD_FRAME(GameCenterPlatform_SafeSetUserImage);
    // A missing texture is replaced by a blank one before the index is checked, so a null texture
    // with a bad number logs both messages.
    if (texture == nullptr)
    {
        LogSocialMessage(Platform(), "NoImage");
        texture = NewTexture2D(kBlankUserImageSize, kBlankUserImageSize);
    }
    // Nothing is stored for a number outside the array; the call ends with the message.
    if (!InArray(*array, number))
        return LogSocialMessage(Platform(), "NoPlayerForImage");
    UserProfile_SetImage(vurdel::ArrayAt<UserProfile_t*>(*array, number), texture);
}
}
