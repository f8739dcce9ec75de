/*
 * Follows achievement requests from the native call to the script callbacks, against a service
 * whose contents come from a small JSON document. Drain runs the completions that the service
 * holds back, and RunFramesUntilIdle then delivers the results queued for the main loop, so tests
 * call them in that order before they look at the recorded calls. Signing in comes first, because
 * the failure cases are produced by signing out again. The achievement cache and the sign-in state
 * carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/Platform/GameCenter/GameCenterAchievements.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"
#include "Tests/Support/Images/TestPNG.h"

namespace
{
class Achievements : public GameCenterTest
{
protected:
    void SignIn(const std::string& document)
    {
        UseDocument(document);
        // A player who is already signed in would be answered at once, without going through the
        // sign-in, so the state left by an earlier test is dropped first.
        SignOutGameServicePlayer();
        GetGameCenterBridge().Authenticate();
        Drain();
        RunFramesUntilIdle();
        ClearCalls();
    }

    // The result of one progress report and the completions it took.
    std::pair<std::string, int> Report(const char* identifier, double percent, int tag)
    {
        ClearCalls();
        GameCenterReportProgress(identifier, NewCallback(tag), percent);
        const int completions = Drain();
        RunFramesUntilIdle();
        const std::vector<std::string> calls = CallTexts();
        // A missing or repeated result is returned as a count, so the comparison in the test fails
        // with a readable text. A completion count of 0 means that the service was never asked.
        return {calls.size() == 1 ? calls[0] : "calls: " + std::to_string(calls.size()), completions};
    }
};

// Each test reloads the achievements first: the cache lives as long as the
// process.
TEST_F(Achievements, ProgressIsReportedOnlyWhenItImprovesOnTheCache)
{
    SignIn(R"({"achievements": [{"identifier": "a.half", "percentComplete": 50}]})");
    GameCenterLoadAchievements(NewCallback(1));
    EXPECT_EQ(Drain(), 1);
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AchievementCallbackWrapper(cb#1, achievements[\"a.half\" 50 0 0 0])"});

    // The cache holds 50, so another 50 is no improvement: the script gets 0 and nothing is sent.
    // 60 is sent, and so is the first value for an identifier the cache doesn't know. Once 100 has
    // been accepted, a second 100 is turned down.
    EXPECT_EQ(Report("a.half", 50.0, 2), (std::pair<std::string, int>{"ProgressCallbackWrapper(cb#2, 0)", 0}));
    EXPECT_EQ(Report("a.half", 60.0, 3), (std::pair<std::string, int>{"ProgressCallbackWrapper(cb#3, 1)", 1}));
    EXPECT_EQ(Report("a.new", 10.0, 4), (std::pair<std::string, int>{"ProgressCallbackWrapper(cb#4, 1)", 1}));
    EXPECT_EQ(Report("a.new", 100.0, 5), (std::pair<std::string, int>{"ProgressCallbackWrapper(cb#5, 1)", 1}));
    EXPECT_EQ(Report("a.new", 100.0, 6), (std::pair<std::string, int>{"ProgressCallbackWrapper(cb#6, 0)", 0}));
}

TEST_F(Achievements, AfterAResetACompletedOneIsNotReportedUntilReloaded)
{
    SignIn(R"({"achievements": [{"identifier": "a.done", "percentComplete": 100}]})");
    GameCenterLoadAchievements(nullptr);
    Drain();
    GameCenterResetAllAchievements();
    Drain();
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts().back(), "TriggerResetAchievementCallback(1)");
    // The reset clears the service but leaves the cached 100 in place, so this report is still
    // refused. The reload below replaces the cache, after which the same report is accepted.
    EXPECT_EQ(Report("a.done", 100.0, 1).first, "ProgressCallbackWrapper(cb#1, 0)");
    GameCenterLoadAchievements(nullptr);
    Drain();
    EXPECT_EQ(Report("a.done", 100.0, 2).first, "ProgressCallbackWrapper(cb#2, 1)");
}

TEST_F(Achievements, DescriptionsComeWithTheirImagesBeforeTheTrigger)
{
    // The document names the image by file name alone, relative to the test's folder. The file has
    // to exist before the descriptions are loaded.
    TemporaryFolder::WriteFile(folder.Join("first.png"), MakeTestPNG(8, 6, 0xffffffff));
    SignIn(R"({"achievementDescriptions": [
      {"identifier": "first", "title": "First", "achievedDescription": "Won", "hidden": false, "maximumPoints": 10, "image": "first.png"},
      {"identifier": "secret", "hidden": true, "maximumPoints": 5}]})");
    GameCenterLoadAchievementDescriptions(NewCallback(1));
    Drain();
    RunFramesUntilIdle();
    // The clear call announces the count, then the entries and images arrive by index, and the
    // trigger comes last, when the script can rely on the whole list. Texts missing from the
    // document arrive as null, and the entry without an image gets no image call.
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                               "ClearAchievementDescriptions(2)",
                               "SetAchievementDescription(description{\"first\" \"First\" null \"Won\" null 0 10}, 0)",
                               "SetAchievementDescription(description{\"secret\" null null null null 1 5}, 1)",
                               "SetAchievementDescriptionImage(texture 8x6, 0)",
                               "TriggerAchievementDescriptionCallback(cb#1)",
                           }));
}

TEST_F(Achievements, NoDescriptionsTriggerWithoutSetsAndAFailedLoadEmptiesTheList)
{
    SignIn("{}");
    GameCenterLoadAchievementDescriptions(NewCallback(1));
    Drain();
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"ClearAchievementDescriptions(0)", "TriggerAchievementDescriptionCallback(cb#1)"}));

    ClearCalls();
    SignOutGameServicePlayer();
    GameCenterLoadAchievementDescriptions(NewCallback(2));
    Drain();
    // The failure is queued like a success, so nothing reaches the script until a frame runs. It
    // then looks the same as an empty list: a clear with 0, followed by the trigger.
    EXPECT_TRUE(Calls().empty());
    RunFramesUntilIdle();
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"ClearAchievementDescriptions(0)", "TriggerAchievementDescriptionCallback(cb#2)"}));
}

TEST_F(Achievements, TheAchievementsViewTakesTheFocusUntilItIsFinished)
{
    SignIn("{}");
    GameCenterShowAchievementsUI();
    EXPECT_EQ(UIViewController::presentedCount(), 1);
    // No user can close the view in a headless run, so the test ends the presentation itself.
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(UIViewController::presentedCount(), 0);
}
}
