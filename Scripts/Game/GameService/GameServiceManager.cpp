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
#include "Scripts/Game/Support/GameText.h"

using namespace KestuEngine;
using namespace KestuGame;

namespace
{
VurdelClass* ManagerClass() { return vurdel::ClassOf<GameServiceManager_t>(); }
VurdelString* Literal(const char* name) { return ClassLiteral(ManagerClass(), name); }
void LogLiteral(const char* name) { LogText(Literal(name)); }

VurdelClass* SocialInterface(const char* name)
{
    return vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<ActivePlatform_t>()), "KestuEngine.SocialPlatforms", name);
}
VurdelClass* BoolActionClass()
{
    static VurdelClass* klass = InflatedAction("Action`1", {vurdel::Corlib().boolean});
    return klass;
}
VurdelClass* ArrayActionClass(const char* elementInterface)
{
    return InflatedAction("Action`1", {vurdel::ArrayClassOf(SocialInterface(elementInterface))});
}

// A delegate of the class on the manager's method of that name (static
// methods with a null target).
VurdelObject* Callback(VurdelClass* delegateClass, GameServiceManager_t* target, const char* method)
{
    return vurdel::NewDelegate(delegateClass, target, vurdel::FindMethod(ManagerClass(), method, 1));
}

void GameServiceManager_OnProgressReported(bool success) { LogLiteral(success ? "ProgressReported" : "ProgressFailed"); }
void GameServiceManager_OnScoreReported(bool success) { LogLiteral(success ? "ScoreReported" : "ScoreFailed"); }

void GameServiceManager_OnScoresLoaded(VurdelArray* scores)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnScoresLoaded);
    const intptr_t count = scores != nullptr ? static_cast<intptr_t>(scores->maxLength) : 0;
    if (count == 0)
    {
        LogLiteral("NoScores");
        return;
    }
    LogText(ConcatText({Literal("ScoresLoaded"), Int32Text(static_cast<int32_t>(count)), Literal("ScoresLoadedEnd")}));
    for (intptr_t i = 0; i < count; ++i)
    {
        VurdelObject* score = vurdel::ArrayAt<VurdelObject*>(scores, i);
        LogText(ConcatText({Literal("ScoreLine"), IScore_get_userID(score), Literal("ScoreLineValue"), IScore_get_formattedValue(score),
                            Literal("ScoreLineDate"), DateText(IScore_get_date(score))}));
    }
    LogLiteral("ScoresEnd");
}

GameServiceManager_t::Statics& Callbacks() { return StaticsOf<GameServiceManager_t>(); }
VurdelObject* ProgressReportedCallback()
{
    VurdelObject*& callback = Callbacks().progressReported;
    if (callback == nullptr)
        callback = Callback(BoolActionClass(), nullptr, "OnProgressReported");
    return callback;
}
VurdelObject* ScoreReportedCallback()
{
    VurdelObject*& callback = Callbacks().scoreReported;
    if (callback == nullptr)
        callback = Callback(BoolActionClass(), nullptr, "OnScoreReported");
    return callback;
}
VurdelObject* ScoresLoadedCallback()
{
    VurdelObject*& callback = Callbacks().scoresLoaded;
    if (callback == nullptr)
        callback = Callback(ArrayActionClass("IScore"), nullptr, "OnScoresLoaded");
    return callback;
}

void LeaderboardButton_OnClick(LeaderboardButton_t*) { Social_ShowLeaderboardUI(); }
}

void GameServiceManager_Start(GameServiceManager_t* self)
{
    VURDEL_METHOD_FRAME(GameServiceManager_Start);
    ILocalUser_Authenticate(Social_get_localUser(), Callback(BoolActionClass(), self, "OnAuthenticated"));
}

void GameServiceManager_OnAuthenticated(GameServiceManager_t* self, bool success)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnAuthenticated);
    if (!success)
    {
        LogLiteral("SignInFailed");
        return;
    }
    LogLiteral("SignedIn");
    Social_LoadAchievements(Callback(ArrayActionClass("IAchievement"), self, "OnAchievementsLoaded"));
}

void GameServiceManager_OnAchievementsLoaded(GameServiceManager_t*, VurdelArray* achievements)
{
    VURDEL_METHOD_FRAME(GameServiceManager_OnAchievementsLoaded);
    const uintptr_t count = achievements != nullptr ? achievements->maxLength : 0;
    if (count == 0)
        LogLiteral("NoAchievements");
    else
        LogText(ConcatText({Literal("AchievementsLoaded"), Int32Text(static_cast<int32_t>(count)), Literal("AchievementsLoadedEnd")}));
    Social_ReportProgress(Literal("AchievementID"), 100.0, ProgressReportedCallback());
}

void GameServiceManager_LoadLeaderboardScores()
{
    VURDEL_METHOD_FRAME(GameServiceManager_LoadLeaderboardScores);
    Social_LoadScores(Literal("LeaderboardID"), ScoresLoadedCallback());
}

void GameServiceManager_ShowLeaderboard(GameServiceManager_t*) { Social_ShowLeaderboardUI(); }

void GameServiceManager_ReportScore(int64_t score)
{
    VURDEL_METHOD_FRAME(GameServiceManager_ReportScore);
    Social_ReportScore(score, Literal("LeaderboardID"), ScoreReportedCallback());
}

VURDEL_CLASS(GameServiceManager_t, "Assembly - Game.dll", "public class GameServiceManager : KestuEngine.VurdelBehaviour")
{
    VURDEL_CONSTANT("public const string LeaderboardID = \"kestu.game.score\"");
    VURDEL_CONSTANT("public const string AchievementID = \"kestu.game.firstflight\"");
    VURDEL_CONSTANT("private const string SignedIn = \"Signed in to the game service.\"");
    VURDEL_CONSTANT("private const string SignInFailed = \"Could not sign in to the game service.\"");
    VURDEL_CONSTANT("private const string NoAchievements = \"The game service holds no achievements yet.\"");
    VURDEL_CONSTANT("private const string AchievementsLoaded = \"The game service holds \"");
    VURDEL_CONSTANT("private const string AchievementsLoadedEnd = \" achievements.\"");
    VURDEL_CONSTANT("private const string ProgressReported = \"Achievement progress reported.\"");
    VURDEL_CONSTANT("private const string ProgressFailed = \"Achievement progress could not be reported.\"");
    VURDEL_CONSTANT("private const string ScoreReported = \"Final score reported.\"");
    VURDEL_CONSTANT("private const string ScoreFailed = \"The final score could not be reported.\"");
    VURDEL_CONSTANT("private const string NoScores = \"The leaderboard holds no scores.\"");
    VURDEL_CONSTANT("private const string ScoresLoaded = \"The leaderboard holds \"");
    VURDEL_CONSTANT("private const string ScoresLoadedEnd = \" scores:\"");
    VURDEL_CONSTANT("private const string ScoreLine = \"  \"");
    VURDEL_CONSTANT("private const string ScoreLineValue = \": \"");
    VURDEL_CONSTANT("private const string ScoreLineDate = \" on \"");
    VURDEL_CONSTANT("private const string ScoresEnd = \"End of the leaderboard.\"");
    VURDEL_STATIC_FIELD("private static Action<bool> progressReported", progressReported);
    VURDEL_STATIC_FIELD("private static Action<KestuEngine.SocialPlatforms.IScore[]> scoresLoaded", scoresLoaded);
    VURDEL_STATIC_FIELD("private static Action<bool> scoreReported", scoreReported);
    VURDEL_METHOD("private void Start()", GameServiceManager_Start);
    VURDEL_METHOD("private void OnAuthenticated(bool success)", GameServiceManager_OnAuthenticated);
    VURDEL_METHOD("private void OnAchievementsLoaded(KestuEngine.SocialPlatforms.IAchievement[] achievements)", GameServiceManager_OnAchievementsLoaded);
    VURDEL_METHOD("public static void LoadLeaderboardScores()", GameServiceManager_LoadLeaderboardScores);
    VURDEL_METHOD("public void ShowLeaderboard()", GameServiceManager_ShowLeaderboard);
    VURDEL_METHOD("private static void OnProgressReported(bool success)", GameServiceManager_OnProgressReported);
    VURDEL_METHOD("private static void OnScoreReported(bool success)", GameServiceManager_OnScoreReported);
    VURDEL_METHOD("private static void OnScoresLoaded(KestuEngine.SocialPlatforms.IScore[] scores)", GameServiceManager_OnScoresLoaded);
}

VURDEL_CLASS(LeaderboardButton_t, "Assembly - Game.dll", "public class LeaderboardButton : KestuEngine.VurdelBehaviour")
{
    VURDEL_METHOD("public void OnClick()", LeaderboardButton_OnClick);
}
