/*
 * Builds and reads two script records: a player's progress on one achievement, and the texts,
 * image and points that describe one. The shorter Achievement constructors chain into the full
 * one, which does the actual storing. The New functions let C++ code create the same objects in
 * two steps, allocating through the runtime and then running a constructor, and the record holds
 * its proper values only after the second. The class blocks at the end make the constructors,
 * accessors and ToString available to scripts.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"

namespace KestuEngine
{
// ---- Achievement ---------------------------------------------------------------

void Achievement_ctorFull(Achievement_t* self, VurdelString* id, double percentCompleted, bool completed, bool hidden, DateTime_t lastReportedDate)
{
    // Completion is taken as given and not worked out from the percentage: 100.0 with completed
    // false makes a record that isn't completed.
    self->id = id;
    self->percentCompleted = percentCompleted;
    self->m_Completed = completed;
    self->m_Hidden = hidden;
    self->m_LastReportedDate = lastReportedDate;
}
// Never completed nor hidden, reported at the earliest date there is.
void Achievement_ctorProgress(Achievement_t* self, VurdelString* id, double percentCompleted)
{
    // Passing through the full constructor means every field is written, whichever constructor a
    // caller picks.
    Achievement_ctorFull(self, id, percentCompleted, false, false, DateTime_t{0});
}
// The name "Placeholder" must match the constant declared in the class block below. The chain ends
// with the id "unknown achievement", 0.0 percent, both flags false and the zero date.
void Achievement_ctor(Achievement_t* self) { Achievement_ctorProgress(self, ClassLiteral(vurdel::ClassOf<Achievement_t>(), "Placeholder"), 0.0); }

Achievement_t* Achievement_NewFull(VurdelString* id, double percentCompleted, bool completed, bool hidden, DateTime_t lastReportedDate)
{
    // NewObject is given only the class, so the constructor has to be run by hand afterwards. The
    // cast holds because the class asked for is the one cast to.
    auto* achievement = static_cast<Achievement_t*>(vurdel::NewObject(vurdel::ClassOf<Achievement_t>()));
    Achievement_ctorFull(achievement, id, percentCompleted, completed, hidden, lastReportedDate);
    return achievement;
}
Achievement_t* Achievement_New()
{
    // Uses the parameterless constructor, so the caller gets the placeholder id and is expected to
    // replace it if it has a real one.
    auto* achievement = static_cast<Achievement_t*>(vurdel::NewObject(vurdel::ClassOf<Achievement_t>()));
    Achievement_ctor(achievement);
    return achievement;
}
VurdelString* Achievement_get_id(Achievement_t* self) { return self->id; }
void Achievement_set_id(Achievement_t* self, VurdelString* value) { self->id = value; }
double Achievement_get_percentCompleted(Achievement_t* self) { return self->percentCompleted; }
// Changes the percentage alone. Raising it from 40 to 100 leaves the completed flag and the report
// date as the constructor stored them, and neither has a setter.
void Achievement_set_percentCompleted(Achievement_t* self, double value) { self->percentCompleted = value; }
bool Achievement_get_completed(Achievement_t* self) { return self->m_Completed; }
bool Achievement_get_hidden(Achievement_t* self) { return self->m_Hidden; }
DateTime_t Achievement_get_lastReportedDate(Achievement_t* self) { return self->m_LastReportedDate; }
VurdelString* Achievement_ToString(Achievement_t* self)
{
    // The separator is a constant of UserProfile_t, so changing it there changes the text of both
    // records here.
    VurdelString* separator = ClassLiteral(vurdel::ClassOf<UserProfile_t>(), "Separator");
    // Numbers, flags and the date are turned into strings first, since the pieces are joined as
    // strings. Five values with four separators come out in the order id, percentage, completed,
    // hidden, date.
    return ConcatAll({self->id, separator, DoubleText(self->percentCompleted), separator, BoolText(self->m_Completed), separator,
                      BoolText(self->m_Hidden), separator, DateText(self->m_LastReportedDate)});
}

// ---- AchievementDescription ----------------------------------------------------

void AchievementDescription_ctor(AchievementDescription_t* self, VurdelString* id, VurdelString* title, Texture2D_t* image,
                                 VurdelString* achievedDescription, VurdelString* unachievedDescription, bool hidden, int32_t points)
{
    // Only the id and the image can be replaced later, through set_id and SetImage; the remaining
    // fields keep what is stored here.
    self->id = id;
    self->m_Title = title;
    self->m_Image = image;
    self->m_AchievedDescription = achievedDescription;
    self->m_UnachievedDescription = unachievedDescription;
    self->m_Hidden = hidden;
    self->m_Points = points;
}
AchievementDescription_t* AchievementDescription_New(VurdelString* id, VurdelString* title, Texture2D_t* image, VurdelString* achievedDescription,
                                                     VurdelString* unachievedDescription, bool hidden, int32_t points)
{
    // Same two steps as for Achievement: the arguments reach the object only through the
    // constructor call that follows.
    auto* description = static_cast<AchievementDescription_t*>(vurdel::NewObject(vurdel::ClassOf<AchievementDescription_t>()));
    AchievementDescription_ctor(description, id, title, image, achievedDescription, unachievedDescription, hidden, points);
    return description;
}
// Self goes through NotNull because C++ code calls this with an entry read from an array, and an
// entry is empty until a description has been stored in it.
void AchievementDescription_SetImage(AchievementDescription_t* self, Texture2D_t* image) { NotNull(self)->m_Image = image; }
VurdelString* AchievementDescription_get_id(AchievementDescription_t* self) { return self->id; }
void AchievementDescription_set_id(AchievementDescription_t* self, VurdelString* value) { self->id = value; }
VurdelString* AchievementDescription_get_title(AchievementDescription_t* self) { return self->m_Title; }
// The record doesn't know whether the player has earned the achievement, so choosing between this
// text and the unachieved one is up to the caller.
VurdelString* AchievementDescription_get_achievedDescription(AchievementDescription_t* self) { return self->m_AchievedDescription; }
VurdelString* AchievementDescription_get_unachievedDescription(AchievementDescription_t* self) { return self->m_UnachievedDescription; }
bool AchievementDescription_get_hidden(AchievementDescription_t* self) { return self->m_Hidden; }
int32_t AchievementDescription_get_points(AchievementDescription_t* self) { return self->m_Points; }
VurdelString* AchievementDescription_ToString(AchievementDescription_t* self)
{
    VurdelString* separator = ClassLiteral(vurdel::ClassOf<UserProfile_t>(), "Separator");
    // Points come before the hidden flag, the reverse of the constructor's order, and the image is
    // left out. Six values take five separators.
    return ConcatAll({self->id, separator, self->m_Title, separator, self->m_AchievedDescription, separator, self->m_UnachievedDescription, separator,
                      Int32Text(self->m_Points), separator, BoolText(self->m_Hidden)});
}

VURDEL_CLASS(Achievement_t, "KestuEngine.dll", "public class KestuEngine.SocialPlatforms.Achievement : KestuEngine.SocialPlatforms.IAchievement")
{
    // Achievement_ctor looks this constant up by name, so renaming it means changing the lookup
    // too.
    VURDEL_CONSTANT("internal const string Placeholder = \"unknown achievement\"");
    VURDEL_FIELD("private bool m_Completed", m_Completed);
    VURDEL_FIELD("private bool m_Hidden", m_Hidden);
    VURDEL_FIELD("private DateTime m_LastReportedDate", m_LastReportedDate);
    VURDEL_FIELD("private string id", id);
    VURDEL_FIELD("private double percentCompleted", percentCompleted);
    // The three constructors share the name .ctor and differ only in their parameter lists, so
    // each signature must agree with the C++ function beside it in number, order and type of
    // parameters.
    VURDEL_METHOD("public .ctor(string id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate)", Achievement_ctorFull);
    VURDEL_METHOD("public .ctor(string id, double percent)", Achievement_ctorProgress);
    VURDEL_METHOD("public .ctor()", Achievement_ctor);
    VURDEL_METHOD("public string get_id()", Achievement_get_id);
    VURDEL_METHOD("public void set_id(string value)", Achievement_set_id);
    VURDEL_METHOD("public double get_percentCompleted()", Achievement_get_percentCompleted);
    VURDEL_METHOD("public void set_percentCompleted(double value)", Achievement_set_percentCompleted);
    // Declared without a matching setter, as are the hidden flag and the date, so scripts can read
    // these properties but not assign them.
    VURDEL_METHOD("public bool get_completed()", Achievement_get_completed);
    VURDEL_METHOD("public bool get_hidden()", Achievement_get_hidden);
    VURDEL_METHOD("public DateTime get_lastReportedDate()", Achievement_get_lastReportedDate);
    VURDEL_METHOD("public override string ToString()", Achievement_ToString);
}

VURDEL_CLASS(AchievementDescription_t, "KestuEngine.dll",
             "public class KestuEngine.SocialPlatforms.AchievementDescription : KestuEngine.SocialPlatforms.IAchievementDescription")
{
    VURDEL_FIELD("private string m_Title", m_Title);
    // Scripts supply the image through the constructor or SetImage; no getter for it is declared.
    VURDEL_FIELD("private Texture2D m_Image", m_Image);
    VURDEL_FIELD("private string m_AchievedDescription", m_AchievedDescription);
    VURDEL_FIELD("private string m_UnachievedDescription", m_UnachievedDescription);
    VURDEL_FIELD("private bool m_Hidden", m_Hidden);
    VURDEL_FIELD("private int m_Points", m_Points);
    VURDEL_FIELD("private string id", id);
    // The adjacent literals join into a single signature, whose seven parameters follow the order
    // of the C++ function.
    VURDEL_METHOD("public .ctor(string id, string title, Texture2D image, string achievedDescription, string unachievedDescription, bool hidden, "
                  "int points)",
                  AchievementDescription_ctor);
    VURDEL_METHOD("public void SetImage(Texture2D image)", AchievementDescription_SetImage);
    VURDEL_METHOD("public string get_id()", AchievementDescription_get_id);
    VURDEL_METHOD("public void set_id(string value)", AchievementDescription_set_id);
    VURDEL_METHOD("public string get_title()", AchievementDescription_get_title);
    VURDEL_METHOD("public string get_achievedDescription()", AchievementDescription_get_achievedDescription);
    VURDEL_METHOD("public string get_unachievedDescription()", AchievementDescription_get_unachievedDescription);
    VURDEL_METHOD("public bool get_hidden()", AchievementDescription_get_hidden);
    VURDEL_METHOD("public int get_points()", AchievementDescription_get_points);
    VURDEL_METHOD("public override string ToString()", AchievementDescription_ToString);
}
}
