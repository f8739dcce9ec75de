/*
 * Checks how records from the game service bridge become script objects, and how the platform's
 * static arrays are cleared and filled. The tests call the conversion and setter functions
 * directly with hand-built data, without a sign-in, then read the resulting fields, the platform
 * statics, the heard callbacks or the log. Those statics and the heard list are shared by the
 * process, so the cases rely on the fixture to reset them. The last test checks how the same
 * records are marshalled.
 */
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
using SocialRecords = SocialTest;

// 1970-01-01 00:00:00 in ticks since year one.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
// The low 62 bits of a DateTime hold the ticks and the top two hold its kind, so masking lets
// dates be compared whatever kind they carry.
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;

std::string Text(VurdelString* text) { return text != nullptr ? vurdel::ToUTF8(text) : "null"; }

// The value is high * 4294967296 + low, with only the high half signed. For low 4294967295 and
// high -1 that is -4294967296 + 4294967295 = -1; adding a sign-extended low half would give
// -4294967297 instead.
TEST_F(SocialRecords, ScoreHalvesJoinUnsignedLowAndSignedHigh)
{
    struct Case
    {
        uint32_t low;
        int32_t high;
        int64_t value;
    };
    for (const Case& c : {Case{4294967295u, 0, 4294967295}, Case{0, -1, -4294967296}, Case{1, 1, 4294967297}, Case{4294967295u, -1, -1}})
    {
        SCOPED_TRACE(c.value);
        GcScoreData_t data{vurdel::NewString("lb.main"), c.low, c.high, 60, vurdel::NewString("x"), vurdel::NewString("G:1"), 3};
        Score_t* score = GcScoreData_ToScore(&data);
        EXPECT_EQ(score->value, c.value);
        EXPECT_EQ(Text(score->leaderboardID), "lb.main");
        EXPECT_EQ(Text(score->m_UserID), "G:1");
        EXPECT_EQ(score->m_Rank, 3);
        // The record counts seconds from 1970 and a tick is 100 nanoseconds, so 60 seconds add
        // 600000000 ticks to the epoch.
        EXPECT_EQ(score->m_Date.ticks & kTicksMask, kUnixEpochTicks + 60 * 10000000);
    }
}

TEST_F(SocialRecords, AnAchievementReportedAtZeroIsTheStartOf1970)
{
    // The values after the identifier are percent, completed, hidden and report time; the printed
    // record keeps that order.
    GcAchievementData_t data{vurdel::NewString("ach.first"), 50.0, 1, 0, 0};
    Achievement_t* achievement = GcAchievementData_ToAchievement(&data);
    EXPECT_EQ(achievement->m_LastReportedDate.ticks & kTicksMask, kUnixEpochTicks);
    EXPECT_TRUE(achievement->m_Completed);
    EXPECT_FALSE(achievement->m_Hidden);
    EXPECT_EQ(Text(Achievement_ToString(achievement)), "ach.first - 50 - True - False - 01/01/1970 00:00:00");
}

TEST_F(SocialRecords, ANewLeaderboardListsItsDefaultsAndNoScoresOrUsers)
{
    Leaderboard_t* board = Leaderboard_New();
    EXPECT_EQ(board->range.from, 1);
    EXPECT_EQ(board->range.count, 10);
    EXPECT_EQ(board->timeScope, 2);
    EXPECT_EQ(board->userScope, 0);
    EXPECT_FALSE(board->m_Loading);
    // A new board already has a score object for the local user, with user ID "0", so it can be
    // read before any load.
    EXPECT_EQ(Text(board->m_LocalUserScore->m_UserID), "0");
    EXPECT_EQ(Text(Leaderboard_ToString(board)), "Leaderboard unknown leaderboard, title unknown leaderboard, loading False, from 1, count 10, "
                                                  "maximum range 0, scores 0, user scope Global, time scope AllTime, user IDs 0");
}

// Clearing goes by length alone: 3 to 3 keeps the same array with the old profile still in slot 0,
// while 3 to 2 makes a new one filled with nulls. Code that needs empty slots can't count on a
// same-size clear.
TEST_F(SocialRecords, ClearingKeepsAnArrayOfTheSizeAndReplacesAnyOther)
{
    GameCenterPlatform_t::Statics& statics = StaticsOf<GameCenterPlatform_t>();
    GameCenterPlatform_ClearFriends(3);
    VurdelArray* first = statics.s_Friends;
    ASSERT_EQ(first->maxLength, 3u);
    vurdel::ArraySetReference(first, 0, UserProfile_New());
    GameCenterPlatform_ClearFriends(3);
    EXPECT_EQ(statics.s_Friends, first);
    EXPECT_NE(vurdel::ArrayAt<UserProfile_t*>(first, 0), nullptr);
    GameCenterPlatform_ClearFriends(2);
    ASSERT_NE(statics.s_Friends, first);
    ASSERT_EQ(statics.s_Friends->maxLength, 2u);
    EXPECT_EQ(vurdel::ArrayAt<UserProfile_t*>(statics.s_Friends, 0), nullptr);
    EXPECT_EQ(vurdel::ArrayAt<UserProfile_t*>(statics.s_Friends, 1), nullptr);
}

TEST_F(SocialRecords, AnEmptyAchievementAnswerIsLoggedAndStillDeliveredButANullCallbackHearsNothing)
{
    VurdelArray* none = vurdel::NewArray(vurdel::ClassOf<GcAchievementData_t>(), 0);
    // An empty array adds a log entry but still reaches the callback, so a script waiting for the
    // answer isn't left hanging.
    GameCenterPlatform_AchievementCallbackWrapper(AchievementsCallback("loaded"), none);
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"loaded(0 items)"});
    EXPECT_EQ(log.CountContaining("no achievements"), 1u);

    log.Clear();
    // Not even the log entry appears, so the missing callback is decided before the empty array
    // matters; the heard list keeps its one earlier call.
    GameCenterPlatform_AchievementCallbackWrapper(nullptr, none);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(SocialRecords, AchievementsArriveConvertedInOrder)
{
    VurdelArray* result = vurdel::NewArray(vurdel::ClassOf<GcAchievementData_t>(), 2);
    // The two records differ in every field, so a swapped order or a mixed-up field shows. 86400
    // seconds is one day, or 864000000000 ticks.
    vurdel::ArrayAt<GcAchievementData_t>(result, 0) = {vurdel::NewString("a"), 100.0, 1, 1, 86400};
    vurdel::ArrayAt<GcAchievementData_t>(result, 1) = {vurdel::NewString("b"), 25.0, 0, 0, 0};
    GameCenterPlatform_AchievementCallbackWrapper(AchievementsCallback("loaded"), result);
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"loaded(2 items)"});
    auto first = vurdel::ArrayAt<Achievement_t*>(LastArray(), 0);
    auto second = vurdel::ArrayAt<Achievement_t*>(LastArray(), 1);
    EXPECT_EQ(Text(first->id), "a");
    EXPECT_TRUE(first->m_Hidden);
    EXPECT_EQ(first->m_LastReportedDate.ticks & kTicksMask, kUnixEpochTicks + int64_t{86400} * 10000000);
    EXPECT_EQ(Text(second->id), "b");
    EXPECT_DOUBLE_EQ(second->percentCompleted, 25.0);
}

TEST_F(SocialRecords, AMissingUserImageBecomesABlankOneAndAnIndexOutsideStoresNothing)
{
    VurdelArray* users = NewUserProfileArray(2);
    UserProfile_t* profile = UserProfile_NewFull(vurdel::NewString("Bo"), vurdel::NewString("G:2"), false, 3, nullptr);
    vurdel::ArraySetReference(users, 1, profile);
    // The function takes the address of the array reference, as a script ref parameter does. The
    // null texture makes it create a 76 by 76 one for the profile at index 1.
    GameCenterPlatform_SafeSetUserImage(&users, nullptr, 1);
    ASSERT_NE(profile->m_Image, nullptr);
    const auto* texture = static_cast<const Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(profile->m_Image.Get())));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 76);
    EXPECT_EQ(texture->GetDataHeight(), 76);

    log.Clear();
    Texture2D_t* kept = profile->m_Image;
    // With two slots the valid indexes are 0 and 1, so -1 and 2 test just below and just above the
    // range.
    GameCenterPlatform_SafeSetUserImage(&users, kept, -1);
    GameCenterPlatform_SafeSetUserImage(&users, kept, 2);
    EXPECT_EQ(log.CountContaining("for no player"), 2u);
    EXPECT_EQ(vurdel::ArrayAt<UserProfile_t*>(users, 0), nullptr);
    EXPECT_EQ(profile->m_Image, kept);
}

TEST_F(SocialRecords, ADescriptionOutsideTheArrayRaisesTheIndexError)
{
    GameCenterPlatform_ClearAchievementDescriptions(1);
    GcAchievementDescriptionData_t data{vurdel::NewString("a"), vurdel::NewString("A"), nullptr, vurdel::NewString("done"), vurdel::NewString("not yet"), 1, 5};
    // The array has one slot, so 1 is the first index past the end and -1 the last before the
    // start. Both raise, unlike the user setters, which log and carry on.
    for (int32_t number : {1, -1})
    {
        SCOPED_TRACE(number);
        EXPECT_EQ(CatchScriptingException([&] { GameCenterPlatform_SetAchievementDescription(data, number); }).className,
                  "System.IndexOutOfRangeException");
    }
    GameCenterPlatform_SetAchievementDescription(data, 0);
    auto stored = vurdel::ArrayAt<AchievementDescription_t*>(StaticsOf<GameCenterPlatform_t>().s_AchievementDescriptions, 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->m_Hidden);
    EXPECT_EQ(Text(AchievementDescription_ToString(stored)), "a - A - done - not yet - 5 - True");
}

TEST_F(SocialRecords, AUserInTheListBecomesAnOfflineProfileAndOneOutsideIsLogged)
{
    GameCenterPlatform_ClearUsers(1);
    // The 1 after the ID is the friend flag, printed as True; the record carries no presence, so
    // the profile reads Offline.
    GameCenterPlatform_SetUser(GcUserProfileData_t{vurdel::NewString("Bo"), vurdel::NewString("G:2"), 1, nullptr}, 0);
    GameCenterPlatform_SetUser(GcUserProfileData_t{vurdel::NewString("Cy"), vurdel::NewString("G:3"), 0, nullptr}, 1);
    auto user = vurdel::ArrayAt<UserProfile_t*>(StaticsOf<GameCenterPlatform_t>().s_Users, 0);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(Text(UserProfile_ToString(user)), "G:2 - Bo - True - Offline");
    EXPECT_EQ(log.CountContaining("no place"), 1u);
}

TEST_F(SocialRecords, RecordsWithAnObjectFieldRefuseInteropNamingIt)
{
    struct Case
    {
        VurdelClass* klass;
        const char* message;
    };
    const Case cases[] = {
        {vurdel::ClassOf<GcAchievementDescriptionData_t>(),
         "Cannot marshal field 'm_Image' of type 'GcAchievementDescriptionData': Reference type field marshaling is not supported."},
        {vurdel::ClassOf<GcUserProfileData_t>(), "Cannot marshal field 'image' of type 'GcUserProfileData': Reference type field marshaling is not supported."},
        {vurdel::ClassOf<GcLeaderboard_t>(),
         "Cannot marshal field 'm_GenericLeaderboard' of type 'GcLeaderboard': Reference type field marshaling is not supported."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        alignas(8) unsigned char managed[64] = {};
        alignas(8) unsigned char native[64] = {};
        const CaughtScriptingException caught = CatchScriptingException([&] { InteropToNative(c.klass, managed, native); });
        EXPECT_EQ(caught.className, "System.Runtime.InteropServices.MarshalDirectiveException");
        EXPECT_EQ(caught.message, c.message);
    }

    // Strings become C strings beside the plain fields, at natural alignment.
    GcScoreData_t score{vurdel::NewString("lb"), 7, -1, 60, vurdel::NewString("7"), vurdel::NewString("G:1"), 2};
    // With 8-byte pointers the layout is string at 0, low at 8, high at 12, date at 16, four bytes
    // of padding, strings at 24 and 32, rank at 40 and four bytes of tail padding, 48 in all.
    ASSERT_EQ(InteropNativeSize(vurdel::ClassOf<GcScoreData_t>()), 48u);
    alignas(8) unsigned char native[48] = {};
    InteropToNative(vurdel::ClassOf<GcScoreData_t>(), &score, native);
    EXPECT_STREQ(*reinterpret_cast<const char* const*>(native), "lb");
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(native + 8), 7u);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(native + 12), -1);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(native + 16), 60);
    EXPECT_STREQ(*reinterpret_cast<const char* const*>(native + 32), "G:1");
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(native + 40), 2);
    // Cleanup comes last because the checks above read C strings through pointers held in the
    // native record.
    InteropCleanup(vurdel::ClassOf<GcScoreData_t>(), native);
}
}
