/*
 * Signs the local user in when the component starts, then runs the follow-up steps as a chain of
 * managed delegates: a successful sign-in loads the achievements, and their arrival sends a
 * progress report for one achievement. Reporting the final score, loading scores and showing the
 * leaderboard are separate entry points that do not check for a sign-in themselves. Delegates find
 * their target method by its name as a string, so those names and the class tables at the end have
 * to agree.
 */
#include "Scripts/Game/GameService/GameServiceManager.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Scripts/Engine/SocialPlatforms/SocialSupport.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/Support/GameText.h"

using namespace KestuEngine;
using namespace KestuGame;

namespace
{
VurdelClass* ManagerClass() { return vurdel::ClassOf<GameServiceManager_t>(); }
void LogLiteral(GameLiteral id) { LogText(Literal(id)); }

// The lookup runs in the image that holds ActivePlatform_t, so only interfaces of that image and
// of this one namespace can be found by their short name.
VurdelClass* SocialInterface(const char* name)
{
    return vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<ActivePlatform_t>()), "KestuEngine.SocialPlatforms", name);
}
// Serves the sign-in delegate and both report callbacks. The local static inflates Action<bool> on
// the first call and hands out the same class afterwards.
VurdelClass* BoolActionClass()
{
    static VurdelClass* klass = InflatedAction("Action`1", {vurdel::Corlib().boolean});
    return klass;
}
// "IScore" gives Action<IScore[]> and "IAchievement" gives Action<IAchievement[]>. The result
// depends on the argument, so one local static as in BoolActionClass could not hold it.
VurdelClass* ArrayActionClass(const char* elementInterface)
{
    return InflatedAction("Action`1", {vurdel::ArrayClassOf(SocialInterface(elementInterface))});
}

// A delegate of the class on the manager's method of that name (static
// methods with a null target).
VurdelObject* Callback(VurdelClass* delegateClass, GameServiceManager_t* target, const char* method)
{
    // The 1 matches the single parameter that every callback here declares in the class table. A
    // callback with another parameter count needs a different lookup.
    return vurdel::NewDelegate(delegateClass, target, vurdel::FindMethod(ManagerClass(), method, 1));
}

// The platform answers false as well when the achievement is complete
// already: it sends nothing then, so every sign-in after the first hears it.
void GameServiceManager_OnProgressReported(bool success)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnProgressReported);
    LogLiteral(success ? GameLiteral::ProgressReportedLog : GameLiteral::ProgressNotReportedLog);
}
void GameServiceManager_OnScoreReported(bool success) { VURDEL_METHOD_FRAME(GameServiceManager_OnScoreReported); LogLiteral(success ? GameLiteral::ScoreReportedLog : GameLiteral::ScoreFailedLog); }

void GameServiceManager_OnScoresLoaded(VurdelArray* scores)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnScoresLoaded);
    // A null array and an empty one are treated alike, as no scores. The count is made signed to
    // match the loop index.
    const intptr_t count = scores != nullptr ? static_cast<intptr_t>(scores->maxLength) : 0;
    if (count == 0)
    {
        LogLiteral(GameLiteral::NoScoresLog);
        return;
    }
    LogText(ConcatText({Literal(GameLiteral::ScoresLoadedLog), Int32Text(static_cast<int32_t>(count)), Literal(GameLiteral::ScoresLoadedEndLog)}));
    for (intptr_t i = 0; i < count; ++i)
    {
        VurdelObject* score = vurdel::ArrayAt<VurdelObject*>(scores, i);
        // One log line is written per score, in array order: user ID, formatted value, date.
        LogText(ConcatText({Literal(GameLiteral::ScoreLineLog), IScore_get_userID(score), Literal(GameLiteral::ScoreLineValueLog), IScore_get_formattedValue(score),
                            Literal(GameLiteral::ScoreLineDateLog), DateText(IScore_get_date(score))}));
    }
    LogLiteral(GameLiteral::ScoresEndLog);
}

// Returns a reference into the class's static storage, so what the three functions below assign
// through it outlasts the call.
GameServiceManager_t::Statics& Callbacks() { return StaticsOf<GameServiceManager_t>(); }
VurdelObject* ProgressReportedCallback()
{
    // The reference matters: a plain auto would copy the slot, leave the static null and build a
    // new delegate on each call.
    auto& callback = Callbacks().progressReported;
    if (callback == nullptr)
        callback = Callback(BoolActionClass(), nullptr, "OnProgressReported");
    return callback;
}
VurdelObject* ScoreReportedCallback()
{
    auto& callback = Callbacks().scoreReported;
    if (callback == nullptr)
        callback = Callback(BoolActionClass(), nullptr, "OnScoreReported");
    return callback;
}
VurdelObject* ScoresLoadedCallback()
{
    auto& callback = Callbacks().scoresLoaded;
    // The null target fits OnScoresLoaded being static, which is why one delegate can serve
    // callers that have no manager instance.
    if (callback == nullptr)
        callback = Callback(ArrayActionClass("IScore"), nullptr, "OnScoresLoaded");
    return callback;
}

// The component is not used. The view opens through the same static call as
// GameServiceManager_ShowLeaderboard, so a button needs no reference to the manager.
void LeaderboardButton_OnClick(LeaderboardButton_t*) { VURDEL_METHOD_FRAME(LeaderboardButton_OnClick); Social_ShowLeaderboardUI(); }
}

void GameServiceManager_Start(GameServiceManager_t* self)
{
    VURDEL_METHOD_FRAME(GameServiceManager_Start);
    // The delegate carries self, so the answer comes back to OnAuthenticated on this same
    // instance. Work that needs a signed-in user belongs there and not after this call.
    ILocalUser_Authenticate(Social_get_localUser(), Callback(BoolActionClass(), self, "OnAuthenticated"));
}

void GameServiceManager_OnAuthenticated(GameServiceManager_t* self, bool success)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnAuthenticated);
    // A failed sign-in ends the chain: no achievements are loaded, no progress is reported, and
    // nothing here tries again.
    if (!success)
    {
        LogLiteral(GameLiteral::SignInFailedLog);
        return;
    }
    LogLiteral(GameLiteral::SignedInLog);
    // Made anew for each sign-in and not kept in the statics, because it is bound to one manager
    // instance.
    Social_LoadAchievements(Callback(ArrayActionClass("IAchievement"), self, "OnAchievementsLoaded"));
}

void GameServiceManager_OnAchievementsLoaded(GameServiceManager_t*, VurdelArray* achievements)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnAchievementsLoaded);
    // Null and empty both count as zero. The count only picks the log line and does not decide
    // whether the report below is sent.
    const uintptr_t count = achievements != nullptr ? achievements->maxLength : 0;
    if (count == 0)
        LogLiteral(GameLiteral::NoAchievementsLog);
    else
        LogText(ConcatText({Literal(GameLiteral::AchievementsLoadedLog), Int32Text(static_cast<int32_t>(count)), Literal(GameLiteral::AchievementsLoadedEndLog)}));
    // Sent even when no achievements came back, so an empty or failed load does not hold up the
    // report.
    Social_ReportProgress(Literal(GameLiteral::AchievementID), 100.0, ProgressReportedCallback());
}

void GameServiceManager_LoadLeaderboardScores()
{
    VURDEL_METHOD_FRAME(GameServiceManager_LoadLeaderboardScores);
    // Needs no manager instance. It reads from the same leaderboard ID that ReportFinalScore
    // writes to, so the two must change together.
    Social_LoadScores(Literal(GameLiteral::LeaderboardID), ScoresLoadedCallback());
}

void GameServiceManager_ShowLeaderboard(GameServiceManager_t*) { VURDEL_METHOD_FRAME(GameServiceManager_ShowLeaderboard); Social_ShowLeaderboardUI(); }

void GameServiceManager_ReportFinalScore()
{
    VURDEL_METHOD_FRAME(GameServiceManager_ReportFinalScore);
    // The score is read at the moment of the call, so ScoreState has to hold its final value
    // before this runs.
    const int64_t score = StaticsOf<ScoreState_t>().Score;
    Social_ReportScore(score, Literal(GameLiteral::LeaderboardID), ScoreReportedCallback());
}

VURDEL_CLASS(GameServiceManager_t, "Assembly - Game.dll", "public class GameServiceManager : KestuEngine.VurdelBehaviour")
{
    // The native fields are plain object references; these declarations are where their delegate
    // types are stated to the runtime.
    VURDEL_STATIC_FIELD("private static Action<bool> progressReported", progressReported);
    VURDEL_STATIC_FIELD("private static Action<KestuEngine.SocialPlatforms.IScore[]> scoresLoaded", scoresLoaded);
    VURDEL_STATIC_FIELD("private static Action<bool> scoreReported", scoreReported);
    VURDEL_METHOD("private void Start()", GameServiceManager_Start);
    // Callback looks this method up by the string "OnAuthenticated". Renaming it, or another
    // callback below, means changing the string at the place where its delegate is made.
    VURDEL_METHOD("private void OnAuthenticated(bool success)", GameServiceManager_OnAuthenticated);
    VURDEL_METHOD("private void OnAchievementsLoaded(KestuEngine.SocialPlatforms.IAchievement[] achievements)", GameServiceManager_OnAchievementsLoaded);
    VURDEL_METHOD("public static void LoadLeaderboardScores()", GameServiceManager_LoadLeaderboardScores);
    VURDEL_METHOD("public void ShowLeaderboard()", GameServiceManager_ShowLeaderboard);
    VURDEL_METHOD("public static void ReportFinalScore()", GameServiceManager_ReportFinalScore);
    VURDEL_METHOD("private static void OnProgressReported(bool success)", GameServiceManager_OnProgressReported);
    VURDEL_METHOD("private static void OnScoreReported(bool success)", GameServiceManager_OnScoreReported);
    VURDEL_METHOD("private static void OnScoresLoaded(KestuEngine.SocialPlatforms.IScore[] scores)", GameServiceManager_OnScoresLoaded);
}

VURDEL_CLASS(LeaderboardButton_t, "Assembly - Game.dll", "public class LeaderboardButton : KestuEngine.VurdelBehaviour")
{
    VURDEL_METHOD("public void OnClick()", LeaderboardButton_OnClick);
}
