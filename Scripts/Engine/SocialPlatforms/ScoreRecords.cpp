/*
 * Builds the score and leaderboard records that scripts see, and registers them with the Vurdel
 * runtime. A New function allocates the managed object and hands it to a constructor function that
 * fills the fields; a new leaderboard also builds a default score and two empty arrays. The
 * accessors then read or replace single fields, and the ToString functions join field values with
 * label texts. Those labels are constants declared in the class blocks at the end and fetched by
 * name, so the code above depends on the names declared there.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

namespace KestuEngine
{
namespace
{
// Calls the static DateTime.Now getter through the runtime, so the clock and time zone handling
// are those of the class library.
DateTime_t LocalTimeNow()
{
    // Both lookups are function-local statics, so they run on the first call and later calls reuse
    // the class and the method.
    static VurdelClass* dateTime = vurdel_class_from_name(vurdel_get_corlib(), "System", "DateTime");
    static const VurdelMethod* now = LibraryMethod(dateTime, "get_Now", 0);
    // The first nullptr stands for the instance, as the getter is static, and the second for its
    // empty argument list. Invoke returns the struct boxed, so it is unboxed to a pointer and
    // copied out by value.
    return *static_cast<const DateTime_t*>(vurdel_object_unbox(vurdel::Invoke(now, nullptr, nullptr)));
}

// The argument is the name of a constant declared in the Leaderboard class block, not the text
// itself: "IdLabel" stands for "Leaderboard ".
VurdelString* LeaderboardLabel(const char* name) { return ClassLiteral(vurdel::ClassOf<Leaderboard_t>(), name); }
VurdelString* ScoreLabel(const char* name) { return ClassLiteral(vurdel::ClassOf<Score_t>(), name); }
}

// ---- Range ----------------------------------------------------------------------

void Range_ctor(Range_t* self, int32_t fromValue, int32_t valueCount)
{
    // self points at the value itself and not at a separate heap object: Range is declared as a
    // struct, a leaderboard holds it inline, and get_range returns a copy.
    self->from = fromValue;
    self->count = valueCount;
}

// ---- Score ----------------------------------------------------------------------

void Score_ctorFull(Score_t* self, VurdelString* leaderboardID, int64_t value, VurdelString* userID, DateTime_t date, VurdelString* formattedValue,
                    int32_t rank)
{
    // Assigns all six declared fields. The short constructor ends here too, so both routes leave a
    // fully set record. User, date, formatted value and rank have getters but no setters among the
    // registered methods, so scripts set them through construction.
    self->leaderboardID = leaderboardID;
    self->value = value;
    self->m_UserID = userID;
    self->m_Date = date;
    self->m_FormattedValue = formattedValue;
    self->m_Rank = rank;
}
void Score_ctor(Score_t* self, VurdelString* leaderboardID, int64_t value)
{
    // Fills in what the caller leaves out: the default user ID "0", the local time of this call
    // and rank -1. A score made for board "b1" with value 0 therefore prints as "Rank -1, value 0,
    // leaderboard b1, player 0, date " followed by the creation time.
    Score_ctorFull(self, leaderboardID, value, DefaultUserID(), LocalTimeNow(), vurdel::NewString(""), -1);
}
Score_t* Score_NewFull(VurdelString* leaderboardID, int64_t value, VurdelString* userID, DateTime_t date, VurdelString* formattedValue, int32_t rank)
{
    // Allocation and construction are two steps: the constructor function is called directly on
    // the new object, with no runtime invoke, and the object is returned once its fields are set.
    auto* score = static_cast<Score_t*>(vurdel::NewObject(vurdel::ClassOf<Score_t>()));
    Score_ctorFull(score, leaderboardID, value, userID, date, formattedValue, rank);
    return score;
}
Score_t* Score_New(VurdelString* leaderboardID, int64_t value)
{
    auto* score = static_cast<Score_t*>(vurdel::NewObject(vurdel::ClassOf<Score_t>()));
    Score_ctor(score, leaderboardID, value);
    return score;
}
VurdelString* Score_get_leaderboardID(Score_t* self) { return self->leaderboardID; }
void Score_set_leaderboardID(Score_t* self, VurdelString* value) { self->leaderboardID = value; }
int64_t Score_get_value(Score_t* self) { return self->value; }
// Replaces the number alone; the formatted text and the rank keep what the constructor stored, so
// they do not follow a new value.
void Score_set_value(Score_t* self, int64_t value) { self->value = value; }
// This getter, get_formattedValue and get_userID are the three members that IScore declares. The
// IScore_get functions find them by name through the interface, so they also work on score objects
// of another class.
DateTime_t Score_get_date(Score_t* self) { return self->m_Date; }
VurdelString* Score_get_formattedValue(Score_t* self) { return self->m_FormattedValue; }
VurdelString* Score_get_userID(Score_t* self) { return self->m_UserID; }
int32_t Score_get_rank(Score_t* self) { return self->m_Rank; }
// The labels carry their own commas and spaces, so the pieces are joined without a separator. Rank
// 3 and value 1500 on board "b1" begin "Rank 3, value 1500, leaderboard b1". The formatted value
// is not part of the text.
VurdelString* Score_ToString(Score_t* self)
{
    return ConcatAll({ScoreLabel("RankLabel"), Int32Text(self->m_Rank), ScoreLabel("ValueLabel"), Int64Text(self->value), ScoreLabel("BoardLabel"),
                      self->leaderboardID, ScoreLabel("PlayerLabel"), self->m_UserID, ScoreLabel("DateLabel"), DateText(self->m_Date)});
}

// ---- Leaderboard ----------------------------------------------------------------

void Leaderboard_ctor(Leaderboard_t* self)
{
    // One string object serves as board ID, title and the default score's board ID. Sharing it is
    // sound because managed strings are immutable, and set_id later swaps only the board's own
    // reference, leaving the title and the score at the placeholder.
    VurdelString* placeholder = LeaderboardLabel("Placeholder");
    self->id = placeholder;
    // Starts at 1 with a count of 10; both numbers appear unchanged in ToString as "from 1, count
    // 10".
    self->range = Range_t{1, 10};
    self->userScope = kUserScopeGlobal;
    self->timeScope = kTimeScopeAllTime;
    self->m_Loading = false;
    // Gives the board a real score object from the start, with value 0, user "0" and rank -1,
    // instead of a null reference.
    self->m_LocalUserScore = Score_New(placeholder, 0);
    self->m_MaxRange = 0;
    // An empty array, not null, because ToString passes this field and m_UserIDs through NotNull
    // before reading their lengths. A new board thus reports 0 for both.
    self->m_Scores = NewScoreArray(0);
    self->m_Title = placeholder;
    self->m_UserIDs = vurdel::NewArray(vurdel::Corlib().string, 0);
}
Leaderboard_t* Leaderboard_New()
{
    auto* board = static_cast<Leaderboard_t*>(vurdel::NewObject(vurdel::ClassOf<Leaderboard_t>()));
    Leaderboard_ctor(board);
    return board;
}
VurdelString* Leaderboard_get_id(Leaderboard_t* self) { return self->id; }
void Leaderboard_set_id(Leaderboard_t* self, VurdelString* value) { self->id = value; }
// The scope travels as a plain int32_t holding the UserScope number, 0 for Global and 1 for
// FriendsOnly; get_timeScope does the same with TimeScope.
int32_t Leaderboard_get_userScope(Leaderboard_t* self) { return self->userScope; }
void Leaderboard_set_userScope(Leaderboard_t* self, int32_t value) { self->userScope = value; }
Range_t Leaderboard_get_range(Leaderboard_t* self) { return self->range; }
// Takes the struct by value and replaces both numbers at once, so later changes to the caller's
// own copy do not reach the board.
void Leaderboard_set_range(Leaderboard_t* self, Range_t value) { self->range = value; }
int32_t Leaderboard_get_timeScope(Leaderboard_t* self) { return self->timeScope; }
void Leaderboard_set_timeScope(Leaderboard_t* self, int32_t value) { self->timeScope = value; }
// NotNull runs before the store, so a null board is caught before a field is written; the Set
// methods below follow the same pattern.
void Leaderboard_SetLocalUserScore(Leaderboard_t* self, Score_t* score) { NotNull(self)->m_LocalUserScore = score; }
// The limit is unsigned, which is why ToString uses UInt32Text for it: 4000000000 read as a signed
// 32-bit number would show as -294967296.
void Leaderboard_SetMaxRange(Leaderboard_t* self, uint32_t maxRange) { NotNull(self)->m_MaxRange = maxRange; }
// Keeps the caller's array itself and not a copy, so elements changed afterwards are seen through
// the board too, and ToString counts the length of the new array.
void Leaderboard_SetScores(Leaderboard_t* self, VurdelArray* scores) { NotNull(self)->m_Scores = scores; }
void Leaderboard_SetTitle(Leaderboard_t* self, VurdelString* title) { NotNull(self)->m_Title = title; }
// Hands out the board's own array, so a caller that writes to an element changes the filter held
// here.
VurdelArray* Leaderboard_GetUserFilter(Leaderboard_t* self) { return NotNull(self)->m_UserIDs; }
VurdelString* Leaderboard_ToString(Leaderboard_t* self)
{
    // Both lengths are read before the text is put together, so a null array stops the call at
    // NotNull. The cast brings maxLength to the signed type Int32Text takes.
    const int32_t scores = static_cast<int32_t>(NotNull(self->m_Scores)->maxLength);
    const int32_t userIDs = static_cast<int32_t>(NotNull(self->m_UserIDs)->maxLength);
    // Arrays appear by length only and scopes by their enum names. For a new board the middle part
    // reads "from 1, count 10, maximum range 0, scores 0, user scope Global, time scope AllTime".
    return ConcatAll({LeaderboardLabel("IdLabel"), self->id, LeaderboardLabel("TitleLabel"), self->m_Title, LeaderboardLabel("LoadingLabel"),
                      BoolText(self->m_Loading), LeaderboardLabel("FromLabel"), Int32Text(self->range.from), LeaderboardLabel("CountLabel"),
                      Int32Text(self->range.count), LeaderboardLabel("MaxRangeLabel"), UInt32Text(self->m_MaxRange), LeaderboardLabel("ScoresLabel"),
                      Int32Text(scores), LeaderboardLabel("UserScopeLabel"), SocialEnumText("UserScope", self->userScope),
                      LeaderboardLabel("TimeScopeLabel"), SocialEnumText("TimeScope", self->timeScope), LeaderboardLabel("UserIDsLabel"), Int32Text(userIDs)});
}

// In these blocks the string gives the managed signature and the second argument the native member
// or function behind it. The two must agree in order and width, as with int and int32_t here,
// since the compiler does not compare the string with the C++ type.
VURDEL_CLASS(Range_t, "KestuEngine.dll", "public struct KestuEngine.SocialPlatforms.Range")
{
    VURDEL_FIELD("public int from", from);
    VURDEL_FIELD("public int count", count);
    VURDEL_METHOD("public .ctor(int fromValue, int valueCount)", Range_ctor);
}

VURDEL_CLASS(Score_t, "KestuEngine.dll", "public class KestuEngine.SocialPlatforms.Score : KestuEngine.SocialPlatforms.IScore")
{
    // ScoreLabel finds these constants by name at run time, so renaming one means changing
    // ToString as well; a mismatch still compiles.
    VURDEL_CONSTANT("private const string RankLabel = \"Rank \"");
    VURDEL_CONSTANT("private const string ValueLabel = \", value \"");
    VURDEL_CONSTANT("private const string BoardLabel = \", leaderboard \"");
    VURDEL_CONSTANT("private const string PlayerLabel = \", player \"");
    VURDEL_CONSTANT("private const string DateLabel = \", date \"");
    VURDEL_FIELD("private DateTime m_Date", m_Date);
    VURDEL_FIELD("private string m_FormattedValue", m_FormattedValue);
    VURDEL_FIELD("private string m_UserID", m_UserID);
    VURDEL_FIELD("private int m_Rank", m_Rank);
    VURDEL_FIELD("private string leaderboardID", leaderboardID);
    VURDEL_FIELD("private long value", value);
    VURDEL_METHOD("public .ctor(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)", Score_ctorFull);
    VURDEL_METHOD("public .ctor(string leaderboardID, long value)", Score_ctor);
    VURDEL_METHOD("public string get_leaderboardID()", Score_get_leaderboardID);
    VURDEL_METHOD("public void set_leaderboardID(string value)", Score_set_leaderboardID);
    VURDEL_METHOD("public long get_value()", Score_get_value);
    VURDEL_METHOD("public void set_value(long value)", Score_set_value);
    VURDEL_METHOD("public DateTime get_date()", Score_get_date);
    VURDEL_METHOD("public string get_formattedValue()", Score_get_formattedValue);
    VURDEL_METHOD("public string get_userID()", Score_get_userID);
    VURDEL_METHOD("public int get_rank()", Score_get_rank);
    VURDEL_METHOD("public override string ToString()", Score_ToString);
}

VURDEL_CLASS(Leaderboard_t, "KestuEngine.dll", "public class KestuEngine.SocialPlatforms.Leaderboard : KestuEngine.SocialPlatforms.ILeaderboard")
{
    VURDEL_CONSTANT("internal const string Placeholder = \"unknown leaderboard\"");
    VURDEL_CONSTANT("private const string IdLabel = \"Leaderboard \"");
    VURDEL_CONSTANT("private const string TitleLabel = \", title \"");
    VURDEL_CONSTANT("private const string LoadingLabel = \", loading \"");
    VURDEL_CONSTANT("private const string FromLabel = \", from \"");
    VURDEL_CONSTANT("private const string CountLabel = \", count \"");
    VURDEL_CONSTANT("private const string MaxRangeLabel = \", maximum range \"");
    VURDEL_CONSTANT("private const string ScoresLabel = \", scores \"");
    VURDEL_CONSTANT("private const string UserScopeLabel = \", user scope \"");
    VURDEL_CONSTANT("private const string TimeScopeLabel = \", time scope \"");
    VURDEL_CONSTANT("private const string UserIDsLabel = \", user IDs \"");
    VURDEL_FIELD("private bool m_Loading", m_Loading);
    VURDEL_FIELD("private KestuEngine.SocialPlatforms.IScore m_LocalUserScore", m_LocalUserScore);
    VURDEL_FIELD("private uint m_MaxRange", m_MaxRange);
    // Declared as an array of the interface, while the constructor stores a Score array. Managed
    // arrays of reference types are covariant, so that assignment is valid.
    VURDEL_FIELD("private KestuEngine.SocialPlatforms.IScore[] m_Scores", m_Scores);
    VURDEL_FIELD("private string m_Title", m_Title);
    VURDEL_FIELD("private string[] m_UserIDs", m_UserIDs);
    VURDEL_FIELD("private string id", id);
    VURDEL_FIELD("private KestuEngine.SocialPlatforms.UserScope userScope", userScope);
    VURDEL_FIELD("private KestuEngine.SocialPlatforms.Range range", range);
    VURDEL_FIELD("private KestuEngine.SocialPlatforms.TimeScope timeScope", timeScope);
    // The getters for ID, user scope, range and time scope fulfil ILeaderboard; the setters and
    // the Set methods exist on the class alone and are out of reach through the interface.
    VURDEL_METHOD("public .ctor()", Leaderboard_ctor);
    VURDEL_METHOD("public string get_id()", Leaderboard_get_id);
    VURDEL_METHOD("public void set_id(string value)", Leaderboard_set_id);
    VURDEL_METHOD("public KestuEngine.SocialPlatforms.UserScope get_userScope()", Leaderboard_get_userScope);
    VURDEL_METHOD("public void set_userScope(KestuEngine.SocialPlatforms.UserScope value)", Leaderboard_set_userScope);
    VURDEL_METHOD("public KestuEngine.SocialPlatforms.Range get_range()", Leaderboard_get_range);
    VURDEL_METHOD("public void set_range(KestuEngine.SocialPlatforms.Range value)", Leaderboard_set_range);
    VURDEL_METHOD("public KestuEngine.SocialPlatforms.TimeScope get_timeScope()", Leaderboard_get_timeScope);
    VURDEL_METHOD("public void set_timeScope(KestuEngine.SocialPlatforms.TimeScope value)", Leaderboard_set_timeScope);
    VURDEL_METHOD("public void SetLocalUserScore(KestuEngine.SocialPlatforms.IScore score)", Leaderboard_SetLocalUserScore);
    VURDEL_METHOD("public void SetMaxRange(uint maxRange)", Leaderboard_SetMaxRange);
    VURDEL_METHOD("public void SetScores(KestuEngine.SocialPlatforms.IScore[] scores)", Leaderboard_SetScores);
    VURDEL_METHOD("public void SetTitle(string title)", Leaderboard_SetTitle);
    VURDEL_METHOD("public string[] GetUserFilter()", Leaderboard_GetUserFilter);
    VURDEL_METHOD("public override string ToString()", Leaderboard_ToString);
}
}
