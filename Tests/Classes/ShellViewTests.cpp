/*
 * Checks the rotation arithmetic, the controller's window and view controllers, the splash and
 * indicator, and the movie players' hooks into the views. An orientation request goes through the
 * shared screen state to the controller, which picks a fixed or the autorotating view controller
 * and moves the one rendering view under it. Screen state, shell flags, screens, main bundle and
 * display manager are shared by the process, so the ShellViews fixture sets them up before the
 * controller and takes them down after it. Tests call MakeUI before they look at views, and write
 * any Info.plist entries before that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/Kestu/BundleInformation.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/KestuView.h"
#include "Classes/UI/KestuViewControllerBaseiOS.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/UI/SplashScreen.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/QuartzCore/CATransaction.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Video/FullScreenMoviePlayers.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr double kPi = std::numbers::pi;

// ---- the orientation arithmetic ----------------------------------------------------------

TEST(OrientationArithmetic, ATurnMovesTheOrientationRoundTheDevice)
{
    // A positive quarter turn steps through 1, 3, 2, 4 and back to 1; a negative one steps the
    // other way. So 4 turned by half goes over 1 to 3, and 2 turned back by half goes over 3 to 1.
    EXPECT_EQ(OrientationAfterTransform(1, CGAffineTransformMakeRotation(kPi / 2.0)), 3);
    EXPECT_EQ(OrientationAfterTransform(3, CGAffineTransformMakeRotation(-kPi / 2.0)), 1);
    EXPECT_EQ(OrientationAfterTransform(4, CGAffineTransformMakeRotation(kPi)), 3);
    EXPECT_EQ(OrientationAfterTransform(2, CGAffineTransformIdentity), 2);
    EXPECT_EQ(OrientationAfterTransform(2, CGAffineTransformMakeRotation(-kPi)), 1);
    EXPECT_EQ(OrientationAfterTransform(4, CGAffineTransformMakeRotation(kPi / 2.0)), 1);

    testing::internal::CaptureStdout();
    // Orientation 0 has no place in that round, so the turn is reported on standard output and the
    // value comes back unchanged.
    EXPECT_EQ(OrientationAfterTransform(0, CGAffineTransformMakeRotation(kPi / 2.0)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\n");
}

TEST(OrientationArithmetic, AnAngleThatIsNoQuarterTurnIsAProgrammingError)
{
    std::vector<NSAssertionFailure> failures;
    // The handler records and returns, so the call goes on after the failed assertion and its
    // result can be checked: 45 degrees leaves the orientation as it was.
    NSAssertionHandler::setCurrentHandler([&](const NSAssertionFailure& failure) { failures.push_back(failure); });
    EXPECT_EQ(OrientationAfterTransform(1, CGAffineTransformMakeRotation(kPi / 4.0)), 1);
    // The handler refers to a local vector, so it is removed before the test returns.
    NSAssertionHandler::setCurrentHandler(nullptr);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].description, "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
}

TEST(OrientationArithmetic, TheTransformBetweenTwoOrientationsUndoesTheFirst)
{
    const CGAffineTransform portraitToRight = TransformBetweenOrientations(1, 3);
    EXPECT_NEAR(std::atan2(portraitToRight.b, portraitToRight.a), kPi / 2.0, 1e-9);
    // Orientation 3 stands at 90 degrees and 4 at -90, so going from 3 to 4 takes off 90 and then
    // another 90. The sum of -180 reads as minus pi, not plus pi.
    const CGAffineTransform rightToLeft = TransformBetweenOrientations(3, 4);
    EXPECT_NEAR(std::atan2(rightToLeft.b, rightToLeft.a), -kPi, 1e-9);
    EXPECT_NEAR(rightToLeft.a, -1.0, 1e-9);
    const CGAffineTransform none = TransformBetweenOrientations(2, 2);
    EXPECT_NEAR(none.a, 1.0, 1e-9);
    EXPECT_NEAR(none.b, 0.0, 1e-9);
    // A value outside the known range falls back to 1, while 0 and 4 pass through as they are.
    EXPECT_EQ(ConvertToShellOrientation(7), 1);
    EXPECT_EQ(ConvertToShellOrientation(0), 0);
    EXPECT_EQ(ConvertToShellOrientation(4), 4);
}

TEST(OrientationArithmetic, OrientingAViewTurnsItsBoundsWithIt)
{
    StrongRef<UIViewController> controller = MakeObject<UIViewController>();
    controller->setInterfaceOrientation(1);
    StrongRef<UIView> view = MakeObject<UIView>(CGRectMake(0, 0, 320, 480));
    // A quarter turn swaps the sides, so bounds of 320 by 480 become 480 by 320 while the
    // transform carries the 90 degrees.
    OrientView(controller.get(), view.get(), 3);
    EXPECT_NEAR(view->bounds().size.width, 480.0, 1e-9);
    EXPECT_NEAR(view->bounds().size.height, 320.0, 1e-9);
    EXPECT_NEAR(std::atan2(view->transform().b, view->transform().a), kPi / 2.0, 1e-9);
    // The same orientation again changes nothing.
    OrientView(controller.get(), view.get(), 3);
    EXPECT_NEAR(view->bounds().size.width, 480.0, 1e-9);
}

// ---- the controller's views ------------------------------------------------------------------

// The controller's window, rendering view and root controller over the
// headless main screen, without the engine; the bundle holds the property
// list the test writes (none at first).
class ShellViews : public ::testing::Test
{
protected:
    // The shared state is cleared and the main bundle set before the controller is built, so it
    // starts from a known screen and from this test's property list.
    void SetUp() override
    {
        GetSharedScreenState() = SharedScreenState();
        ResetShellFlags();
        UIScreen::resetScreens();
        bundle = std::make_unique<NSBundle>(folder.Path());
        SetMainBundle(bundle.get());
        controller = std::make_unique<KestuAppController>();
    }

    void TearDown() override
    {
        // The controller goes first, while the display manager, screens and bundle that it may use
        // still exist.
        controller.reset();
        DisplayManager::Destroy();
        UIScreen::resetScreens();
        // The main bundle is unset before the object is freed, so the global never points at a
        // dead bundle.
        SetMainBundle(nullptr);
        bundle.reset();
        GetSharedScreenState() = SharedScreenState();
        ResetShellFlags();
    }

    // Call this before MakeUI, since the keys are read while the views are being made. The entries
    // are placed inside the dictionary, so pass only key and value elements.
    void WriteInfo(const std::string& entries)
    {
        TemporaryFolder::WriteFile(folder.Join("Info.plist"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                                                                  entries + "</dict>\n</plist>\n");
        // Drops the dictionary that was already loaded, so that the next lookup reads the file
        // just written.
        bundle->releaseInfoDictionary();
    }

    // As the engine's start-up does, the player settings' orientation is requested first.
    void MakeUI()
    {
        // The request has to be pending before the views are made, because the first root
        // controller is chosen from it.
        GetSharedScreenState().requestedOrientation = 3;
        GetSharedScreenState().orientationRequestPending = true;
        controller->createWindowAndViews();
        controller->createUI();
    }

    TemporaryFolder folder;
    std::unique_ptr<NSBundle> bundle;
    std::unique_ptr<KestuAppController> controller;
};

TEST_F(ShellViews, TheRootControllerIsTheFixedOneOfTheOrientationToApply)
{
    MakeUI();
    ASSERT_NE(controller->rootViewController(), nullptr);
    const int32_t orientation = controller->interfaceOrientation();
    EXPECT_EQ(orientation, 3);
    EXPECT_EQ(controller->rootViewController(), controller->viewControllerForOrientation(orientation));
    EXPECT_EQ(controller->rootViewController()->view(), controller->kestuView());
    EXPECT_EQ(controller->rootView(), controller->kestuView());
    // Asking for orientation 0 looks up the autorotating controller and does not create it.
    EXPECT_EQ(controller->viewControllerForOrientation(0), nullptr) << "no autorotating controller until asked";
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    // The window shows the splash's controller at first, while the controller's own root already
    // holds the rendering view.
    EXPECT_EQ(controller->window()->rootViewController(), SplashScreenController::Instance());
}

TEST_F(ShellViews, TheSameOrientationChangesNothingUnderAFixedControllerButLeavesTheAutorotatingOne)
{
    MakeUI();
    const int32_t orientation = controller->interfaceOrientation();
    UIViewController* fixed = controller->rootViewController();
    // The counter runs for the whole process, so the test compares against this reading and not
    // against zero.
    const uint64_t commits = CATransaction::commitCount();
    controller->orientInterface(orientation);
    EXPECT_EQ(controller->rootViewController(), fixed);
    EXPECT_EQ(CATransaction::commitCount(), commits) << "no transaction at all";

    // The engine asks for autorotation: the autorotating controller becomes root.
    GetSharedScreenState().autorotationRequested = true;
    GetSharedScreenState().orientationRequestPending = true;
    controller->checkOrientationRequest();
    EXPECT_FALSE(GetSharedScreenState().orientationRequestPending) << "the request is cleared";
    UIViewController* autorotating = controller->viewControllerForOrientation(0);
    ASSERT_NE(autorotating, nullptr);
    EXPECT_EQ(controller->rootViewController(), autorotating);
    EXPECT_EQ(autorotating->view(), controller->kestuView());

    // The same orientation again now switches to the fixed controller.
    controller->orientInterface(orientation);
    EXPECT_EQ(controller->rootViewController(), fixed);
    EXPECT_EQ(controller->interfaceOrientation(), orientation);
    // One commit since the first reading, and it belongs to this last switch: neither the repeated
    // orientation nor the move to the autorotating controller made one.
    EXPECT_EQ(CATransaction::commitCount(), commits + 1);
    // A depth of zero shows that each transaction begun was also committed.
    EXPECT_EQ(CATransaction::depth(), 0);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), orientation);
}

TEST_F(ShellViews, AnotherOrientationTurnsTheContentAndTheStatusBar)
{
    MakeUI();
    const int32_t from = controller->interfaceOrientation();
    // Picks whichever of 3 and 4 is not current, so the call is a real change and not the early
    // return for an equal orientation.
    const int32_t to = from == 3 ? 4 : 3;
    controller->orientInterface(to);
    EXPECT_EQ(controller->interfaceOrientation(), to);
    EXPECT_EQ(controller->rootViewController(), controller->viewControllerForOrientation(to));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), to);
    // There is one rendering view for all controllers, so the old one has to give it up before the
    // new root can own it.
    EXPECT_EQ(controller->viewControllerForOrientation(from)->view(), nullptr) << "the old controller let go of the view";
}

TEST_F(ShellViews, ALayoutOfUnchangedSizeLeavesTheSurfaceButANewSizeMarksItForRecreation)
{
    MakeUI();
    KestuView* view = controller->kestuView();
    // The first layout repeats the size the surface already has, which must not cost a recreation.
    view->layoutSubviews();
    EXPECT_FALSE(view->isSurfaceRecreationPending());

    const CGSize size = view->bounds().size;
    // Only the width changes, which is enough to mark the surface.
    view->setBounds(CGRectMake(0, 0, size.width / 2.0, size.height));
    view->layoutSubviews();
    EXPECT_TRUE(view->isSurfaceRecreationPending());
    EXPECT_EQ(view->surfaceSize().width, size.width / 2.0);
    // The size reached the screen state in pixels.
    EXPECT_EQ(GetSharedScreenState().screenWidth, static_cast<int32_t>(size.width / 2.0 * view->contentScaleFactor()));
}

TEST_F(ShellViews, WithoutTheIndicatorStyleNoIndicatorIsShownAndTheStatusBarIsHidden)
{
    MakeUI();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    // No property list was written, so the keys are absent and the defaults apply: status bar
    // hidden, style 0.
    KestuPortraitOnlyViewController portrait;
    EXPECT_TRUE(portrait.prefersStatusBarHidden());
    EXPECT_EQ(portrait.preferredStatusBarStyle(), 0);
}

TEST_F(ShellViews, TheIndicatorStyleAndTheStatusBarKeysAreRead)
{
    // Style 0 is a real indicator style, so a present key holding 0 has to be told apart from a
    // missing key, which shows no indicator.
    WriteInfo("<key>Kestu_LoadingActivityIndicatorStyle</key><integer>0</integer>\n"
              "<key>UIStatusBarHidden</key><false/>\n"
              "<key>UIStatusBarStyle</key><string>UIStatusBarStyleLightContent</string>\n");
    MakeUI();
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->parent(), SplashScreen::Instance());
    KestuLandscapeLeftOnlyViewController landscape;
    EXPECT_FALSE(landscape.prefersStatusBarHidden());
    // The style is given by name in the list and arrives as the number 1.
    EXPECT_EQ(landscape.preferredStatusBarStyle(), 1);

    // The game view replaces the splash and the indicator.
    controller->releaseViews();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
}

TEST_F(ShellViews, ABadOrientationForAFixedControllerIsAProgrammingError)
{
    std::vector<NSAssertionFailure> failures;
    NSAssertionHandler::setCurrentHandler([&](const NSAssertionFailure& failure) { failures.push_back(failure); });
    // Orientation 0 belongs to the autorotating controller and 5 lies past the last orientation,
    // so neither has a fixed controller. Each call asserts and then returns null.
    EXPECT_EQ(controller->createRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(controller->createKestuViewControllerForOrientation(5), nullptr);
    NSAssertionHandler::setCurrentHandler(nullptr);
    ASSERT_EQ(failures.size(), 2u);
    // The two messages differ only in their first letter, which is what tells the two functions
    // apart.
    EXPECT_EQ(failures[0].description, "Bad UIInterfaceOrientation provided");
    EXPECT_EQ(failures[1].description, "bad UIInterfaceOrientation provided");
}
} // namespace

// ---- the full-screen movie players' hooks --------------------------------------------------

TEST_F(ShellViews, AMovieCoversTheRootViewFollowsItsLayoutAndStopsObservingWhenItEnds)
{
    // The movie starts on the next turn of the main-thread list.
    const bool ownJobs = GetBackgroundJobQueue() == nullptr;
    // A job system that another test left running is used as it is; only one made here is
    // destroyed at the end.
    if (ownJobs)
        CreateJobSystem();
    MakeUI();
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Taken as a baseline because other observers may exist; the movie must add exactly one and
    // later remove it.
    const size_t layoutObservers = center.observerCount(kKestuViewDidLayoutSubviews);
    MPVideoPlayback::CurrentPlayer() = MPVideoPlayback::initAndPlay("file:///movie.mp4", UIColor::whiteColor(), 0, MPMovieScalingModeAspectFit, true);
    EXPECT_EQ(center.observerCount(kKestuViewDidLayoutSubviews), layoutObservers + 1);
    // Playback only queues its start, so there is no movie player to look at until this list has
    // run.
    RunMainThreadCallbacks();
    MPVideoPlayback* playback = MPVideoPlayback::CurrentPlayer().get();
    ASSERT_NE(playback->moviePlayer(), nullptr);
    UIView* root = controller->rootView();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(playback->cancelOnTouchView()->superview(), root);
    EXPECT_EQ(playback->moviePlayer()->view()->frame().size.width, root->bounds().size.width);

    // The shell's own layout notification reaches the player through its listener.
    root->setFrame(CGRectMake(0, 0, 500, 300));
    PostViewControllerNotification(kKestuViewDidLayoutSubviews);
    EXPECT_EQ(playback->moviePlayer()->view()->frame().size.width, 500.0);
    EXPECT_EQ(playback->moviePlayer()->view()->frame().size.height, 300.0);

    playback->finish();
    EXPECT_EQ(MPVideoPlayback::CurrentPlayer(), nullptr);
    EXPECT_TRUE(root->subviews().empty() || root->subviews().back().get() != playback->cancelOnTouchView());
    EXPECT_EQ(center.observerCount(kKestuViewDidLayoutSubviews), layoutObservers);
    // Runs what the movie's end may have queued before the job system is taken away.
    RunMainThreadCallbacks();
    if (ownJobs)
        DestroyJobSystem();
}

TEST_F(ShellViews, TheKitsPlayerAnswersTheRootControllersOrientations)
{
    MakeUI();
    AVPlayerViewController::SetFrameworkAvailable(true);
    // Called once the framework is marked available and before a player is made, so that the
    // player answers through the shell's overrides.
    AVKitVideoPlayback::initialize();
    StrongRef<AVPlayerViewController> kit = MakeObject<AVPlayerViewController>();
    ASSERT_NE(controller->rootViewController(), nullptr);
    EXPECT_EQ(kit->supportedInterfaceOrientations(), controller->rootViewController()->supportedInterfaceOrientations());
    // The answer is a mask with one bit for each orientation, so orientation 3 alone is 1 shifted
    // by 3, which is 8.
    EXPECT_EQ(kit->supportedInterfaceOrientations(), 1u << 3) << "the fixed controller of orientation 3";
    // The overrides belong to the class and not to this player, so they are cleared for the tests
    // that follow.
    AVPlayerViewController::SetOrientationsOverride(nullptr);
    AVPlayerViewController::SetStatusBarHiddenOverride(nullptr);
}
