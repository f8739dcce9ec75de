/*
 * Converts the flat records that the service's bridge fills into the managed objects scripts work
 * with. The static assertions first tie the layouts here to the bridge's own declarations, since
 * both sides read the same memory. The conversions widen int flags to bools, turn Unix seconds
 * into dates and join a score's two halves; ScoresFromData and AddToArray apply them to arrays.
 * The tables at the end describe the same layouts to the runtime, so a field change has to be made
 * in the struct, the bridge's declaration and the table together.
 */
#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

namespace KestuEngine
{
// The bridge fills these records in its own declarations of them.
static_assert(sizeof(GcScoreData_t) == sizeof(GcScoreData) && offsetof(GcScoreData_t, m_ValueHigh) == offsetof(GcScoreData, valueHigh) &&
              offsetof(GcScoreData_t, m_FormattedValue) == offsetof(GcScoreData, formattedValue) &&
              offsetof(GcScoreData_t, m_Rank) == offsetof(GcScoreData, rank));
// Size and a few offsets are compared, not each field. Exchanging two neighbours of equal size,
// such as m_Completed and m_Hidden, would still pass, so the order has to be kept by hand.
static_assert(sizeof(GcAchievementData_t) == sizeof(GcAchievementData) &&
              offsetof(GcAchievementData_t, m_PercentCompleted) == offsetof(GcAchievementData, percentCompleted) &&
              offsetof(GcAchievementData_t, m_LastReportedDate) == offsetof(GcAchievementData, lastReportedDate));
static_assert(sizeof(GcAchievementDescriptionData_t) == sizeof(GcAchievementDescriptionData) &&
              offsetof(GcAchievementDescriptionData_t, m_Image) == offsetof(GcAchievementDescriptionData, image) &&
              offsetof(GcAchievementDescriptionData_t, m_Points) == offsetof(GcAchievementDescriptionData, points));
// The int isFriend stands between references, where alignment may add padding, so the offset of
// the image after it is checked as well.
static_assert(sizeof(GcUserProfileData_t) == sizeof(GcUserProfileData) && offsetof(GcUserProfileData_t, isFriend) == offsetof(GcUserProfileData, isFriend) &&
              offsetof(GcUserProfileData_t, image) == offsetof(GcUserProfileData, image));

Achievement_t* GcAchievementData_ToAchievement(GcAchievementData_t* self)
{
    // The flags count as true for any nonzero value: m_Completed 1 and m_Hidden 0 give true and
    // false. The percentage is passed on unscaled.
    return Achievement_NewFull(self->m_Identifier, self->m_PercentCompleted, self->m_Completed != 0, self->m_Hidden != 0,
                               DateFromUnixSeconds(self->m_LastReportedDate));
}

AchievementDescription_t* GcAchievementDescriptionData_ToAchievementDescription(GcAchievementDescriptionData_t* self)
{
    // The three texts are of one type, so the compiler would not notice a swap: title, achieved
    // and unachieved have to keep this order around the image.
    return AchievementDescription_New(self->m_Identifier, self->m_Title, self->m_Image, self->m_AchievedDescription, self->m_UnachievedDescription,
                                      self->m_Hidden != 0, self->m_Points);
}

// The value's halves: the low one unsigned, the high one signed.
Score_t* GcScoreData_ToScore(GcScoreData_t* self)
{
    // High 1 and low 5 give 4294967301; high -1 and low 4294967294 give -2. The shift is done
    // unsigned, and the low half must stay unsigned too: sign-extended, it would overwrite the
    // high half with ones.
    const int64_t value = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(self->m_ValueHigh)) << 32) | self->m_ValueLow);
    // The constructor's order differs from the record's: the player ID comes before the date and
    // the formatted value after it. Both are strings, so an exchange would compile.
    return Score_NewFull(self->m_Category, value, self->m_PlayerID, DateFromUnixSeconds(self->m_Date), self->m_FormattedValue, self->m_Rank);
}

// Zero records give an empty array, not null, and each score keeps the index of its record.
VurdelArray* ScoresFromData(VurdelArray* scoreDatas)
{
    const int32_t count = static_cast<int32_t>(NotNull(scoreDatas)->maxLength);
    VurdelArray* scores = NewScoreArray(count);
    // ArrayAt refers to the record inside the source array, so its address can be taken and no
    // struct is copied.
    for (int32_t i = 0; i < count; ++i)
        vurdel::ArraySetReference(scores, i, GcScoreData_ToScore(&vurdel::ArrayAt<GcScoreData_t>(scoreDatas, i)));
    return scores;
}

UserProfile_t* GcUserProfileData_ToUserProfile(GcUserProfileData_t* self)
{
    // Only exactly 1 counts as a friend, unlike the nonzero test used for the other records'
    // flags. The record has no field for presence, so a converted profile starts out offline.
    return UserProfile_NewFull(self->userName, self->userID, self->isFriend == 1, kUserStateOffline, self->image);
}

// Writes one element of the caller's array and never replaces the array itself, although it
// receives the variable's address to match the managed ref parameter.
void GcUserProfileData_AddToArray(GcUserProfileData_t* self, VurdelArray** array, int32_t number)
{
    VURDEL_METHOD_FRAME(GcUserProfileData_AddToArray);
    // For an array of length 3, numbers 0 to 2 are stored, while 3 and -1 are logged. The sign
    // test comes first, so a negative number is turned away without touching the array, and the
    // cast sees only nonnegative values.
    if (number >= 0 && static_cast<uint64_t>(number) < NotNull(*array)->maxLength)
        vurdel::ArraySetReference(*array, number, GcUserProfileData_ToUserProfile(self));
    else
        LogSocialMessage(vurdel::ClassOf<GcUserProfileData_t>(), "NoPlace");
}

#define GC "KestuEngine.SocialPlatforms."
// The managed types have to mirror the C++ ones in width and sign: m_ValueLow is uint and
// m_ValueHigh int, as the joining in ToScore expects.
VURDEL_CLASS(GcScoreData_t, "KestuEngine.dll", "public struct KestuEngine.SocialPlatforms.GameCenter.GcScoreData")
{
    VURDEL_FIELD("public string m_Category", m_Category);
    VURDEL_FIELD("public uint m_ValueLow", m_ValueLow);
    VURDEL_FIELD("public int m_ValueHigh", m_ValueHigh);
    VURDEL_FIELD("public int m_Date", m_Date);
    VURDEL_FIELD("public string m_FormattedValue", m_FormattedValue);
    VURDEL_FIELD("public string m_PlayerID", m_PlayerID);
    VURDEL_FIELD("public int m_Rank", m_Rank);
    VURDEL_METHOD("public " GC "Score ToScore()", GcScoreData_ToScore);
}

VURDEL_CLASS(GcAchievementData_t, "KestuEngine.dll", "public struct KestuEngine.SocialPlatforms.GameCenter.GcAchievementData")
{
    VURDEL_FIELD("public string m_Identifier", m_Identifier);
    VURDEL_FIELD("public double m_PercentCompleted", m_PercentCompleted);
    // Declared int rather than bool so that the field keeps the four bytes the bridge writes;
    // ToAchievement makes the bool.
    VURDEL_FIELD("public int m_Completed", m_Completed);
    VURDEL_FIELD("public int m_Hidden", m_Hidden);
    VURDEL_FIELD("public int m_LastReportedDate", m_LastReportedDate);
    VURDEL_METHOD("public " GC "Achievement ToAchievement()", GcAchievementData_ToAchievement);
}

VURDEL_CLASS(GcAchievementDescriptionData_t, "KestuEngine.dll", "public struct KestuEngine.SocialPlatforms.GameCenter.GcAchievementDescriptionData")
{
    VURDEL_FIELD("public string m_Identifier", m_Identifier);
    VURDEL_FIELD("public string m_Title", m_Title);
    VURDEL_FIELD("public Texture2D m_Image", m_Image);
    VURDEL_FIELD("public string m_AchievedDescription", m_AchievedDescription);
    VURDEL_FIELD("public string m_UnachievedDescription", m_UnachievedDescription);
    VURDEL_FIELD("public int m_Hidden", m_Hidden);
    VURDEL_FIELD("public int m_Points", m_Points);
    VURDEL_METHOD("public " GC "AchievementDescription ToAchievementDescription()", GcAchievementDescriptionData_ToAchievementDescription);
}

VURDEL_CLASS(GcUserProfileData_t, "KestuEngine.dll", "public struct KestuEngine.SocialPlatforms.GameCenter.GcUserProfileData")
{
    // AddToArray logs this by its name, "NoPlace", against this class, so the constant has to stay
    // in this table.
    VURDEL_CONSTANT("private const string NoPlace = \"A player arrived for no place in the list.\"");
    VURDEL_FIELD("public string userName", userName);
    VURDEL_FIELD("public string userID", userID);
    VURDEL_FIELD("public int isFriend", isFriend);
    VURDEL_FIELD("public Texture2D image", image);
    VURDEL_METHOD("public " GC "UserProfile ToUserProfile()", GcUserProfileData_ToUserProfile);
    VURDEL_METHOD("public void AddToArray(ref " GC "UserProfile[] array, int number)", GcUserProfileData_AddToArray);
}
#undef GC
}
