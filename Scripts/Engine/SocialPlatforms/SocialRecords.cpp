/*
 * Implements the user profile and local user records, along with helpers the other social code
 * shares: typed arrays, textures, dates from Unix seconds and the default user ID. A local user is
 * a profile with friends and two flags added, so its constructor runs the profile's first. Signing
 * in passes from the local user to the active platform, and the forwarder at the end lets a
 * callback that takes only a flag be used where a flag and a text are delivered.
 */
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

namespace KestuEngine
{
namespace
{
// DateTimeKind.Utc.
constexpr int32_t kDateKindUtc = 1;

// Looked up once and shared by the two method lookups in DateFromUnixSeconds.
VurdelClass* DateTimeClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_get_corlib(), "System", "DateTime");
    return klass;
}

// Action<bool, string> wrapping an Action<bool>: the success flag goes on,
// the text is dropped.
struct AuthenticateForwarder_t : VurdelObject
{
    // Set by NewAuthenticateForwarder straight after allocation, before a delegate to this object
    // exists, so Invoke finds it filled in.
    vurdel::Ref<VurdelObject> callback;  // Action<bool>
};
// The string parameter is unnamed but has to stay, since the method must match the two-argument
// shape of the delegate that calls it.
void AuthenticateForwarder_Invoke(AuthenticateForwarder_t* self, bool success, VurdelString*) { InvokeBoolCallback(self->callback, success); }

}

// Yields "0", the constant declared in the UserProfile block. New profiles and scores made with
// the short constructor both use it, so their user IDs agree.
VurdelString* DefaultUserID() { return ClassLiteral(vurdel::ClassOf<UserProfile_t>(), "DefaultID"); }

Texture2D_t* NewTexture2D(int32_t width, int32_t height)
{
    VurdelClass* klass = vurdel::ClassOf<Texture2D_t>();
    // The two-parameter constructor is looked up on the first call and reused for later textures.
    static const VurdelMethod* constructor = LibraryMethod(klass, ".ctor", 2);
    auto* texture = static_cast<Texture2D_t*>(vurdel::NewObject(klass));
    // Invoke takes value arguments by address, in parameter order. Pointing at the function's own
    // parameters works because they live until the call returns.
    void* arguments[] = {&width, &height};
    vurdel::Invoke(constructor, texture, arguments);
    return texture;
}

// Builds the start of 1970 and adds the seconds with the library's own arithmetic. For example,
// 86400 leads to 2 January 1970, and a negative number to a date before 1970.
DateTime_t DateFromUnixSeconds(int32_t seconds)
{
    static const VurdelMethod* fromFields = LibraryMethod(DateTimeClass(), ".ctor", 7);
    static const VurdelMethod* addSeconds = LibraryMethod(DateTimeClass(), "AddSeconds", 1);
    DateTime_t epoch{};
    int32_t fields[] = {1970, 1, 1, 0, 0, 0, kDateKindUtc};
    void* fieldArguments[] = {&fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5], &fields[6]};
    // The address of the local struct is passed as the instance, so the constructor fills epoch in
    // place and nothing has to be unboxed.
    vurdel::Invoke(fromFields, &epoch, fieldArguments);
    // AddSeconds takes a double, so the integer must be converted before its address is passed. A
    // double holds each 32-bit integer exactly, so no second is lost.
    double offset = seconds;
    void* addArguments[] = {&offset};
    // AddSeconds leaves epoch as it is and returns a new value, which arrives boxed and is copied
    // out.
    return *static_cast<const DateTime_t*>(vurdel_object_unbox(vurdel::Invoke(addSeconds, &epoch, addArguments)));
}

// In this and the next three helpers the element type is the concrete class, not its interface.
// The elements start as null, so a caller asking for a length above 0 has to fill them.
VurdelArray* NewUserProfileArray(int32_t length) { return vurdel::NewArray(vurdel::ClassOf<UserProfile_t>(), length); }
VurdelArray* NewAchievementArray(int32_t length) { return vurdel::NewArray(vurdel::ClassOf<Achievement_t>(), length); }
VurdelArray* NewAchievementDescriptionArray(int32_t length) { return vurdel::NewArray(vurdel::ClassOf<AchievementDescription_t>(), length); }
VurdelArray* NewScoreArray(int32_t length) { return vurdel::NewArray(vurdel::ClassOf<Score_t>(), length); }

// ---- UserProfile ---------------------------------------------------------------

void UserProfile_ctorFull(UserProfile_t* self, VurdelString* userName, VurdelString* id, bool isFriend, int32_t state, Texture2D_t* image)
{
    self->m_UserName = userName;
    self->m_ID = id;
    self->m_IsFriend = isFriend;
    self->m_State = state;
    self->m_Image = image;
}
void UserProfile_ctor(UserProfile_t* self)
{
    // The defaults are the name "Unknown player", the ID "0", no friend, offline, and a texture
    // created for this profile alone, so two default profiles do not share an image.
    UserProfile_ctorFull(self, ClassLiteral(vurdel::ClassOf<UserProfile_t>(), "Placeholder"), DefaultUserID(), false, kUserStateOffline,
                         NewTexture2D(kProfileImageSize, kProfileImageSize));
}
UserProfile_t* UserProfile_New()
{
    auto* profile = static_cast<UserProfile_t*>(vurdel::NewObject(vurdel::ClassOf<UserProfile_t>()));
    UserProfile_ctor(profile);
    return profile;
}
UserProfile_t* UserProfile_NewFull(VurdelString* userName, VurdelString* id, bool isFriend, int32_t state, Texture2D_t* image)
{
    auto* profile = static_cast<UserProfile_t*>(vurdel::NewObject(vurdel::ClassOf<UserProfile_t>()));
    UserProfile_ctorFull(profile, userName, id, isFriend, state, image);
    return profile;
}
VurdelString* UserProfile_get_userName(UserProfile_t* self) { return self->m_UserName; }
VurdelString* UserProfile_get_id(UserProfile_t* self) { return self->m_ID; }
bool UserProfile_get_isFriend(UserProfile_t* self) { return self->m_IsFriend; }
int32_t UserProfile_get_state(UserProfile_t* self) { return self->m_State; }
void UserProfile_SetUserName(UserProfile_t* self, VurdelString* name) { self->m_UserName = name; }
void UserProfile_SetUserID(UserProfile_t* self, VurdelString* id) { self->m_ID = id; }
void UserProfile_SetImage(UserProfile_t* self, Texture2D_t* image) { NotNull(self); self->m_Image = image; }
VurdelString* UserProfile_ToString(UserProfile_t* self)
{
    // One separator, " - ", stands between the four parts. A default profile begins "0 - Unknown
    // player - " and ends with the name of its state; the image is left out.
    VurdelString* separator = ClassLiteral(vurdel::ClassOf<UserProfile_t>(), "Separator");
    return ConcatAll({self->m_ID, separator, self->m_UserName, separator, BoolText(self->m_IsFriend), separator, SocialEnumText("UserState", self->m_State)});
}

// ---- LocalUser -----------------------------------------------------------------

void LocalUser_ctor(LocalUser_t* self)
{
    // The profile part comes first, so name, ID, state and image hold their defaults before the
    // local user's own fields are set.
    UserProfile_ctor(self);
    // An empty array in place of null, so a user whose friends have not been set has a list of
    // length 0.
    self->m_Friends = NewUserProfileArray(0);
    self->m_Authenticated = false;
    self->m_Underage = false;
}
LocalUser_t* LocalUser_New()
{
    auto* user = static_cast<LocalUser_t*>(vurdel::NewObject(vurdel::ClassOf<LocalUser_t>()));
    LocalUser_ctor(user);
    return user;
}
void LocalUser_Authenticate(LocalUser_t* self, VurdelObject* callback)
{
    VURDEL_METHOD_FRAME(LocalUser_Authenticate);
    VurdelObject* platform = ActivePlatform_get_Instance();
    using Authenticate = void (*)(VurdelObject*, VurdelObject*, VurdelObject*);
    // The platform declares two Authenticate methods with two parameters. Index 1 and "Action`1"
    // select the one that takes Action<bool>, matching this callback; the other expects
    // Action<bool, string>. The platform goes first as receiver, then this user, then the
    // callback.
    reinterpret_cast<Authenticate>(SocialPlatformOperation(platform, "Authenticate", 2, 1, "Action`1"))(platform, self, callback);
}
// Reports the stored flag only. LocalUser_Authenticate does not write it; SetAuthenticated does.
bool LocalUser_get_authenticated(LocalUser_t* self) { return self->m_Authenticated; }
// Stores the given array itself, so later changes to its elements are visible here as well.
void LocalUser_SetFriends(LocalUser_t* self, VurdelArray* friends) { NotNull(self)->m_Friends = friends; }
void LocalUser_SetAuthenticated(LocalUser_t* self, bool value) { self->m_Authenticated = value; }
void LocalUser_SetUnderage(LocalUser_t* self, bool value) { self->m_Underage = value; }

// An Action<bool, string> that hands the flag to the Action<bool>.
VurdelObject* NewAuthenticateForwarder(VurdelObject* callback)
{
    // The closed type Action<bool, string> is built on the first call and kept, as it is the same
    // for each forwarder.
    static VurdelClass* actionClass = InflatedAction("Action`2", {vurdel::Corlib().boolean, vurdel::Corlib().string});
    static const VurdelMethod* invoke = vurdel::FindMethod(vurdel::ClassOf<AuthenticateForwarder_t>(), "Invoke", 2);
    // A new forwarder is made per call because each one holds its own callback; a shared one would
    // send results to the latest caller.
    auto* forwarder = static_cast<AuthenticateForwarder_t*>(vurdel::NewObject(vurdel::ClassOf<AuthenticateForwarder_t>()));
    forwarder->callback = callback;
    // The delegate holds the forwarder as its target, and the forwarder holds the callback, so
    // keeping the delegate keeps both alive. Calling it with true and a text runs the callback
    // with true.
    return vurdel::NewDelegate(actionClass, forwarder, invoke);
}

VURDEL_CLASS(UserProfile_t, "KestuEngine.dll", "public class KestuEngine.SocialPlatforms.UserProfile : KestuEngine.SocialPlatforms.IUserProfile")
{
    VURDEL_CONSTANT("internal const string DefaultID = \"0\"");
    VURDEL_CONSTANT("internal const string Placeholder = \"Unknown player\"");
    VURDEL_CONSTANT("internal const string Separator = \" - \"");
    VURDEL_FIELD("protected string m_UserName", m_UserName);
    VURDEL_FIELD("protected string m_ID", m_ID);
    VURDEL_FIELD("protected bool m_IsFriend", m_IsFriend);
    VURDEL_FIELD("protected KestuEngine.SocialPlatforms.UserState m_State", m_State);
    VURDEL_FIELD("protected Texture2D m_Image", m_Image);
    VURDEL_METHOD("public .ctor()", UserProfile_ctor);
    // The managed parameter is called friend, a reserved word in C++, so the native function names
    // it isFriend.
    VURDEL_METHOD("public .ctor(string name, string id, bool friend, KestuEngine.SocialPlatforms.UserState state, Texture2D image)", UserProfile_ctorFull);
    VURDEL_METHOD("public string get_userName()", UserProfile_get_userName);
    VURDEL_METHOD("public string get_id()", UserProfile_get_id);
    VURDEL_METHOD("public bool get_isFriend()", UserProfile_get_isFriend);
    VURDEL_METHOD("public KestuEngine.SocialPlatforms.UserState get_state()", UserProfile_get_state);
    VURDEL_METHOD("public void SetUserName(string name)", UserProfile_SetUserName);
    VURDEL_METHOD("public void SetUserID(string id)", UserProfile_SetUserID);
    VURDEL_METHOD("public void SetImage(Texture2D image)", UserProfile_SetImage);
    VURDEL_METHOD("public override string ToString()", UserProfile_ToString);
}

// Only the added fields are listed, the rest coming from UserProfile. The native struct must keep
// the profile's fields in front, since LocalUser_ctor passes the same pointer to the profile
// constructor.
VURDEL_CLASS(LocalUser_t, "KestuEngine.dll",
             "public class KestuEngine.SocialPlatforms.LocalUser : KestuEngine.SocialPlatforms.UserProfile, KestuEngine.SocialPlatforms.ILocalUser")
{
    VURDEL_FIELD("private KestuEngine.SocialPlatforms.IUserProfile[] m_Friends", m_Friends);
    VURDEL_FIELD("private bool m_Authenticated", m_Authenticated);
    VURDEL_FIELD("private bool m_Underage", m_Underage);
    VURDEL_METHOD("public .ctor()", LocalUser_ctor);
    VURDEL_METHOD("public void Authenticate(Action<bool> callback)", LocalUser_Authenticate);
    VURDEL_METHOD("public bool get_authenticated()", LocalUser_get_authenticated);
    VURDEL_METHOD("public void SetFriends(KestuEngine.SocialPlatforms.IUserProfile[] friends)", LocalUser_SetFriends);
    VURDEL_METHOD("public void SetAuthenticated(bool value)", LocalUser_SetAuthenticated);
    VURDEL_METHOD("public void SetUnderage(bool value)", LocalUser_SetUnderage);
}

VURDEL_CLASS(AuthenticateForwarder_t, "KestuEngine.dll", "internal sealed class KestuEngine.SocialPlatforms.AuthenticateForwarder")
{
    VURDEL_FIELD("public Action<bool> callback", callback);
    // NewAuthenticateForwarder finds this method by the name "Invoke" and its two parameters, so a
    // change to either here must be made there too.
    VURDEL_METHOD("public void Invoke(bool success, string error)", AuthenticateForwarder_Invoke);
}
}
