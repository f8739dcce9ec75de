#include <gtest/gtest.h>

#include "PlatformLayer/AVFoundation/MediaStackScript.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "PlatformLayer/UIKit/Input/UITouch.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Video/FullScreenMoviePlayers.h"

namespace
{
// The shell as the players see it: a 1280×720 root view, a root controller
// and the engine's pause state, counted.
struct TestShell
{
    // The shell is a table of plain function pointers, which carry no state, so these static
    // functions reach the running test's instance through s_This.
    static UIView* Root() { return s_This->root.get(); }
    static UIViewController* TopMost()
    {
        // Follows the chain of presented controllers to its end; with nothing presented, the root
        // controller itself is the answer.
        UIViewController* top = s_This->rootController.get();
        while (top->presentedViewController() != nullptr)
            top = top->presentedViewController();
        return top;
    }
    static uint32_t Orientations() { return 2; }
    static void Pause(int pause)
    {
        // The log keeps every call in order, so a second resume shows up even though the flag
        // would look the same.
        s_This->pauseCalls.push_back(pause);
        s_This->paused = pause != 0;
    }
    static bool IsPaused() { return s_This->paused; }

    // Adopt takes over the reference that comes with new, so the view goes when the shell does.
    StrongRef<UIView> root = StrongRef<UIView>::Adopt(new UIView(CGRect{{0, 0}, {1280, 720}}));
    StrongRef<UIViewController> rootController = StrongRef<UIViewController>::Adopt(new UIViewController());
    std::vector<int> pauseCalls;
    bool paused = false;
    static TestShell* s_This;
};
TestShell* TestShell::s_This = nullptr;
const MoviePlayerShell s_Shell{&TestShell::Root, &TestShell::TopMost, &TestShell::Orientations, &TestShell::Pause, &TestShell::IsPaused};

class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instance has to be in place before the table is installed, because each of its
        // functions dereferences s_This.
        TestShell::s_This = &m_Shell;
        SetMoviePlayerShell(&s_Shell);
        m_Script.facts = [](const std::string&) -> std::optional<MediaStackScript::AssetFacts> {
            MediaStackScript::AssetFacts facts;
            // The track's 1920 x 1080 has the same 16:9 aspect as the 1280 x 720 root view, and
            // 600 / 600 makes the movie one second long.
            facts.tracks = {MakeScriptedTrack(1, AVMediaTypeVideo, {1920, 1080})};
            facts.duration = CMTimeMake(600, 600);
            return facts;
        };
        SetMediaStackScript(&m_Script);
        AVPlayerViewController::SetFrameworkAvailable(true);
        // Availability is set first because initialize is what takes it into account; IsSupported
        // answers accordingly.
        AVKitVideoPlayback::initialize();
    }
    void TearDown() override
    {
        // The players go first and the queued callbacks run next, while the shell and the script
        // can still answer them. Only then are those pointers cleared, since both objects belong
        // to the fixture.
        MPVideoPlayback::CurrentPlayer().reset();
        AVKitVideoPlayback::CurrentPlayer().reset();
        RunMainThreadCallbacks();
        SetMediaStackScript(nullptr);
        SetMoviePlayerShell(nullptr);
        AVPlayerViewController::SetOrientationsOverride(nullptr);
        AVPlayerViewController::SetStatusBarHiddenOverride(nullptr);
        TestShell::s_This = nullptr;
    }
    MPVideoPlayback& StartMP(int64_t scaling, bool cancelOnTouch)
    {
        MPVideoPlayback::CurrentPlayer() = MPVideoPlayback::initAndPlay("file:///movie.mp4", UIColor::whiteColor(), 0, scaling, cancelOnTouch);
        // The log must hold this one pause and nothing else. A test that starts a second movie
        // therefore has to end the first and clear pauseCalls before calling this again.
        EXPECT_EQ(m_Shell.pauseCalls, (std::vector<int>{1}));
        EXPECT_EQ(MPVideoPlayback::CurrentPlayer()->moviePlayer(), nullptr) << "the start waits for the next turn";
        RunMainThreadCallbacks();
        return *MPVideoPlayback::CurrentPlayer();
    }
    AVKitVideoPlayback& StartAVKit(const char* gravity, bool cancelOnTouch)
    {
        AVKitVideoPlayback::CurrentPlayer() = AVKitVideoPlayback::initAndPlay("file:///movie.mp4", UIColor::clearColor(), false, gravity, cancelOnTouch);
        // The first turn lets the start run, CompleteLoads then answers the asset loads it asked
        // for, and the second turn delivers those answers. Only after that is there a current item
        // to mark as ready to play.
        RunMainThreadCallbacks();
        m_Script.CompleteLoads();
        RunMainThreadCallbacks();
        AVKitVideoPlayback& playback = *AVKitVideoPlayback::CurrentPlayer();
        playback.videoPlayer()->player()->currentItem()->SetStatus(AVPlayerItemStatusReadyToPlay);
        return playback;
    }
    // The touch set is empty: the views under test respond to the kind of call, not to where a
    // finger is.
    static void Touch(UIView* view, bool lift)
    {
        UITouchSet touches;
        UIEvent event(touches);
        if (lift)
            view->touchesEnded(touches, event);
        else
            view->touchesBegan(touches, event);
    }

    TestShell m_Shell;
    MediaStackScript m_Script;
};

TEST_F(FullScreenMovieTest, AnMPMovieOfTheScreensAspectSwitchesToAspectFill)
{
    MPVideoPlayback& playback = StartMP(MPMovieScalingModeAspectFit, false);
    MPMoviePlayerController* controller = playback.moviePlayer();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->isPrepared());
    EXPECT_EQ(controller->view()->superview(), m_Shell.root.get());
    EXPECT_EQ(controller->view()->frame().size.width, 1280.0);
    // 1920 / 1080 and 1280 / 720 are both about 1.78, so filling the screen crops nothing and the
    // mode moves from fit to fill.
    controller->SetNaturalSize({1920, 1080});
    controller->Post(MPMovieNaturalSizeAvailableNotification);
    EXPECT_EQ(controller->scalingMode(), MPMovieScalingModeAspectFill);

    NSNotification route;
    route.name = AVAudioSessionRouteChangeNotification;
    NSNotificationCenter::defaultCenter().postNotification(route);
    // The count covers the whole test, so the start, the size notice and the route change together
    // amount to one play call.
    EXPECT_EQ(controller->playCalls(), 1);
}

TEST_F(FullScreenMovieTest, OtherScalingModesAndAspectsAreLeftAlone)
{
    MPMoviePlayerController* controller = StartMP(MPMovieScalingModeFill, false).moviePlayer();
    controller->SetNaturalSize({1920, 1080});
    controller->Post(MPMovieNaturalSizeAvailableNotification);
    // The aspect matches here too, but only a movie started with aspect fit is switched.
    EXPECT_EQ(controller->scalingMode(), MPMovieScalingModeFill);
    // Finishing and clearing the log lets StartMP find a single pause again. The old controller
    // belongs to the finished playback, so the pointer is replaced below.
    MPVideoPlayback::CurrentPlayer()->finish();
    m_Shell.pauseCalls.clear();

    controller = StartMP(MPMovieScalingModeAspectFit, false).moviePlayer();
    // 720 / 480 is 1.5 against the screen's 1.78, so filling would cut off part of the picture and
    // the fit stays.
    controller->SetNaturalSize({720, 480});
    controller->Post(MPMovieNaturalSizeAvailableNotification);
    EXPECT_EQ(controller->scalingMode(), MPMovieScalingModeAspectFit);
}

TEST_F(FullScreenMovieTest, TheCancelViewEndsTheMovieOnTheFingersLift)
{
    MPVideoPlayback& playback = StartMP(MPMovieScalingModeAspectFit, true);
    CancelOnTouchView* cancel = playback.cancelOnTouchView();
    ASSERT_NE(cancel, nullptr);
    // With cancelling on, the views nest as root, cancel view, movie view, so removing the cancel
    // view empties the root.
    EXPECT_EQ(cancel->superview(), m_Shell.root.get());
    EXPECT_EQ(playback.moviePlayer()->view()->superview(), cancel);
    Touch(cancel, false);
    EXPECT_NE(MPVideoPlayback::CurrentPlayer(), nullptr);
    EXPECT_TRUE(m_Shell.paused);
    // The lift clears the current player, and the playback reference may dangle from here on. The
    // checks below read only the shell and the current pointer.
    Touch(cancel, true);
    EXPECT_EQ(MPVideoPlayback::CurrentPlayer(), nullptr);
    EXPECT_TRUE(m_Shell.root->subviews().empty());
    EXPECT_EQ(m_Shell.pauseCalls, (std::vector<int>{1, 0}));
}

TEST_F(FullScreenMovieTest, FinishTwiceResumesTheEngineOnce)
{
    // The test holds its own shared pointer, so the playback outlives the clearing of the current
    // player and can be finished a second time.
    std::shared_ptr<MPVideoPlayback> playback = MPVideoPlayback::initAndPlay("file:///movie.mp4", UIColor(), 0, 1, false);
    MPVideoPlayback::CurrentPlayer() = playback;
    RunMainThreadCallbacks();
    playback->moviePlayer()->Post(MPMoviePlayerPlaybackDidFinishNotification);
    playback->finish();
    EXPECT_EQ(m_Shell.pauseCalls, (std::vector<int>{1, 0}));
    // The controller is already gone after the first finish, and the second has to cope with that.
    EXPECT_EQ(playback->moviePlayer(), nullptr);
}

TEST_F(FullScreenMovieTest, NoSourceTypeOrNoMediaTypesEndTheMovie)
{
    for (const char* notification : {MPMovieSourceTypeAvailableNotification, MPMovieMediaTypesAvailableNotification})
    {
        MPMoviePlayerController* controller = StartMP(MPMovieScalingModeAspectFit, false).moviePlayer();
        controller->Post(notification);
        ASSERT_NE(MPVideoPlayback::CurrentPlayer(), nullptr) << "known types keep it";
        // Both values are zeroed for either notification, so the same body serves both rounds; the
        // controller is not touched again once the movie has ended.
        controller->SetMovieSourceType(0);
        controller->SetMovieMediaTypes(0);
        controller->Post(notification);
        EXPECT_EQ(MPVideoPlayback::CurrentPlayer(), nullptr) << notification;
        m_Shell.pauseCalls.clear();
    }
}

TEST_F(FullScreenMovieTest, AnAVKitMovieOfTheScreensAspectSwitchesToAspectFillAndIsPresented)
{
    AVKitVideoPlayback& playback = StartAVKit(AVLayerVideoGravityResizeAspect, false);
    AVPlayerViewController* controller = playback.videoViewController();
    ASSERT_NE(controller, nullptr);
    // The start asked for plain aspect fit. The change to fill comes from the scripted track,
    // whose aspect equals the screen's.
    EXPECT_EQ(controller->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    EXPECT_EQ(controller->player(), playback.videoPlayer()->player());
    EXPECT_TRUE(playback.videoPlayer()->isPlaying());
    // TopMost returned the root controller at the start because nothing was presented yet, so the
    // movie is presented from there.
    EXPECT_EQ(m_Shell.rootController->presentedViewController(), controller);
    EXPECT_FALSE(controller->allowsPictureInPicturePlayback());
    EXPECT_TRUE(controller->prefersStatusBarHidden()) << "no controls: the status bar hides";
    EXPECT_EQ(controller->supportedInterfaceOrientations(), 2u) << "the root's answer";

    // The headless user dismisses it: the movie ends, once.
    UIViewController::finishHeadlessPresentations();
    EXPECT_EQ(AVKitVideoPlayback::CurrentPlayer(), nullptr);
    EXPECT_EQ(m_Shell.pauseCalls, (std::vector<int>{1, 0}));
}

TEST_F(FullScreenMovieTest, AVKitGravitiesOtherThanAspectStayAndErrorsAndTapsEnd)
{
    AVKitVideoPlayback& playback = StartAVKit(AVLayerVideoGravityResize, true);
    // The scripted aspect matches the screen as before, so only the different gravity keeps this
    // from switching to fill.
    EXPECT_EQ(playback.videoViewController()->videoGravity(), AVLayerVideoGravityResize);
    ASSERT_NE(playback.cancelOnTouchView(), nullptr);
    EXPECT_EQ(playback.cancelOnTouchView()->superview(), playback.videoViewController()->view());
    // A tap reported with 1 leaves the movie running and one with 3 ends it, much as the other
    // player waits for the finger's lift.
    playback.handleTap(1);
    ASSERT_NE(AVKitVideoPlayback::CurrentPlayer(), nullptr);
    playback.handleTap(3);
    EXPECT_EQ(AVKitVideoPlayback::CurrentPlayer(), nullptr);
    // Ending the movie also dismisses its controller, which leaves the root free to present the
    // next one.
    EXPECT_EQ(m_Shell.rootController->presentedViewController(), nullptr);

    AVKitVideoPlayback& failing = StartAVKit(AVLayerVideoGravityResizeAspect, false);
    // A null error ends the movie as well, so the handler must not depend on having error details.
    failing.onPlayerError(nullptr);
    EXPECT_EQ(AVKitVideoPlayback::CurrentPlayer(), nullptr);
}

TEST_F(FullScreenMovieTest, WithoutTheKitAVKitIsNotSupported)
{
    AVPlayerViewController::SetFrameworkAvailable(false);
    // Changing availability alone is not relied on: initialize is run after each change, before
    // the answer is read.
    AVKitVideoPlayback::initialize();
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    AVPlayerViewController::SetFrameworkAvailable(true);
    AVKitVideoPlayback::initialize();
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
}
} // namespace
