/*
 * Plays a movie over the whole screen through one of two system kits while the engine is paused.
 * Each player pauses the engine at once, starts its kit on a later turn of the main queue, and
 * then reacts to notifications or delegate calls. The ways a movie can end lead to one private
 * Finish per class, which takes the views down, empties the current-player slot and resumes the
 * engine. Views, pausing and layout events are reached through a table of shell functions, looked
 * up at each use.
 */
#include "Runtime/Video/FullScreenMoviePlayers.h"

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Video/VideoDispatch.h"

namespace
{
UIView* NoRootView() { return nullptr; }
UIViewController* NoTopMostController() { return nullptr; }
uint32_t AllOrientations() { return 30; }
// Only a pause made by the application counts, so with the default shell Finish doesn't lift a
// pause of another kind.
bool PausedByThePauseCall() { return GetPlayerPause() == kPlayerPausedByApplication; }

// Without the shell the player observes the notification centre itself.
std::shared_ptr<void> ObserveLayoutOnTheCentre(std::function<void()> handler)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    const int32_t token = center.addObserver("kKestuViewDidLayoutSubviews", [handler = std::move(handler)](const NSNotification&) { handler(); });
    // The pointer is null but carries a deleter, which shared_ptr runs even for null once the last
    // copy goes. The handle's lifetime is thus the observation's lifetime.
    return std::shared_ptr<void>(nullptr, [token](void*) { NSNotificationCenter::defaultCenter().removeObserver(token); });
}

const MoviePlayerShell s_DefaultShell{&NoRootView, &NoTopMostController, &AllOrientations, &KestuPause, &PausedByThePauseCall, &ObserveLayoutOnTheCentre};
// Starts as a copy of the defaults, so the players can call through the table before a shell has
// been installed.
MoviePlayerShell s_InstalledShell = s_DefaultShell;
const MoviePlayerShell* s_Shell = &s_InstalledShell;

template <class Hook>
void Fill(Hook& hook, Hook given, Hook fallback)
{
    hook = given != nullptr ? given : fallback;
}

// Gives an empty rectangle while there is no root view, so callers needn't test for one.
CGRect RootBounds()
{
    UIView* root = s_Shell->rootView();
    return root != nullptr ? root->bounds() : CGRect();
}

bool s_AVKitClassFound = false;

uint32_t AnswerRootOrientations(const AVPlayerViewController&) { return s_Shell->rootSupportedOrientations(); }

// Hides the status bar while the current player's controls are hidden. The answer comes from the
// player in the slot, not from the controller passed in; with an empty slot the bar stays visible.
bool AnswerStatusBarHidden(const AVPlayerViewController&)
{
    const std::shared_ptr<AVKitVideoPlayback>& current = AVKitVideoPlayback::CurrentPlayer();
    AVPlayerViewController* controller = current ? current->videoViewController() : nullptr;
    return controller != nullptr && !controller->showsPlaybackControls();
}
} // namespace

void SetMoviePlayerShell(const MoviePlayerShell* shell)
{
    // With null, each member is filled from the defaults, which undoes an earlier installation. A
    // partial table doesn't keep members from the previous one either: its gaps also go back to
    // the defaults.
    const MoviePlayerShell& given = shell != nullptr ? *shell : s_DefaultShell;
    Fill(s_InstalledShell.rootView, given.rootView, s_DefaultShell.rootView);
    Fill(s_InstalledShell.topMostController, given.topMostController, s_DefaultShell.topMostController);
    Fill(s_InstalledShell.rootSupportedOrientations, given.rootSupportedOrientations, s_DefaultShell.rootSupportedOrientations);
    Fill(s_InstalledShell.pause, given.pause, s_DefaultShell.pause);
    Fill(s_InstalledShell.isPaused, given.isPaused, s_DefaultShell.isPaused);
    Fill(s_InstalledShell.observeViewDidLayoutSubviews, given.observeViewDidLayoutSubviews, s_DefaultShell.observeViewDidLayoutSubviews);
}

// ---- cancel view ---------------------------------------------------------------

CancelOnTouchView::CancelOnTouchView(std::function<void()> onTouch) : UIView(RootBounds()), m_OnTouch(std::move(onTouch)) {}

// Only a touch that ends normally runs the block. The began, moved and cancelled handlers are
// empty, so a touch the system takes away doesn't stop the movie.
void CancelOnTouchView::touchesEnded(const UITouchSet&, const UIEvent&)
{
    // A copy: the block may end the player that owns this view.
    const std::function<void()> onTouch = m_OnTouch;
    if (onTouch)
        onTouch();
}

// Resizes the children as well, because the MediaPlayer path puts the movie's view inside this
// one.
void CancelOnTouchView::onKestuUpdateViewLayout()
{
    const CGRect bounds = RootBounds();
    setFrame(bounds);
    for (const StrongRef<UIView>& subview : subviews())
        subview->setFrame(bounds);
}

// ---- MediaPlayer ---------------------------------------------------------------

std::shared_ptr<MPVideoPlayback>& MPVideoPlayback::CurrentPlayer()
{
    static std::shared_ptr<MPVideoPlayback> current;
    return current;
}

void MPVideoPlayback::StopCurrent()
{
    // The local copy keeps the player alive during finish, which empties the slot.
    if (std::shared_ptr<MPVideoPlayback> current = CurrentPlayer())
        current->finish();
}

MPVideoPlayback::MPVideoPlayback(const UIColor& bgColor, int64_t controls, int64_t scaling, bool cancelOnTouch)
    : m_BgColor(bgColor), m_ControlMode(controls), m_ScalingMode(scaling), m_CancelOnTouch(cancelOnTouch)
{
}

std::shared_ptr<MPVideoPlayback> MPVideoPlayback::initAndPlay(const std::string& url, const UIColor& bgColor, int64_t controls, int64_t scaling, bool cancelOnTouch)
{
    auto playback = std::make_shared<MPVideoPlayback>(bgColor, controls, scaling, cancelOnTouch);
    // The pause comes before the queued start, so the engine is already stopped while the movie
    // waits for its turn.
    s_Shell->pause(1);
    // The one view-controller notification this player answers.
    std::weak_ptr<MPVideoPlayback> weak = playback;
    playback->m_LayoutObservation = s_Shell->observeViewDidLayoutSubviews([weak] {
        if (auto self = weak.lock())
            self->viewDidLayoutSubviews();
    });
    // The queued block holds only a weak reference. If the caller drops the player before the
    // block runs, nothing starts, and the destructor has already resumed the engine.
    DispatchMainAsync([weak, url] {
        if (auto self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return playback;
}

// Passes true because shared_from_this can't be used once the last owner is gone.
MPVideoPlayback::~MPVideoPlayback() { Finish(true); }

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    MPMoviePlayerController* controller = MPMoviePlayerController::initWithContentURL(url);
    if (controller == nullptr)
        return;
    m_MoviePlayer = StrongRef<MPMoviePlayerController>::Adopt(controller);
    controller->setBackgroundColor(m_BgColor);
    controller->prepareToPlay();
    controller->setControlStyle(m_ControlMode);
    controller->setScalingMode(m_ScalingMode);

    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    std::weak_ptr<MPVideoPlayback> weak = shared_from_this();
    // Handlers hold the player weakly, so an observer doesn't prolong its life. Notifications from
    // other movie controllers are ignored unless anySender is set; the controller pointer is
    // captured just for that comparison.
    auto observe = [&](const char* name, void (MPVideoPlayback::*handler)(), bool anySender) {
        m_Observers.push_back(center.addObserver(name, [weak, handler, controller, anySender](const NSNotification& notification) {
            auto self = weak.lock();
            if (self && (anySender || notification.object == controller))
                ((*self).*handler)();
        }));
    };
    observe(MPMoviePlayerPlaybackDidFinishNotification, &MPVideoPlayback::moviePlayBackDidFinish, false);
    // Leaving full screen ends the movie just as reaching its end does.
    observe(MPMoviePlayerDidExitFullscreenNotification, &MPVideoPlayback::moviePlayBackDidFinish, false);
    observe(MPMovieSourceTypeAvailableNotification, &MPVideoPlayback::moviePlayBackSourceTypeAvailable, false);
    observe(MPMovieMediaTypesAvailableNotification, &MPVideoPlayback::moviePlayBackMediaTypesAvailable, false);
    observe(MPMovieNaturalSizeAvailableNotification, &MPVideoPlayback::moviePlayBackNaturalSizeAvailable, false);
    // The audio session posts this one, not the movie controller, so the sender test would discard
    // it.
    observe(AVAudioSessionRouteChangeNotification, &MPVideoPlayback::audioRouteChanged, true);

    controller->view()->setFrame(RootBounds());
    UIView* shown = controller->view();
    // Either the movie's view goes straight into the root view, or the cancel view does with the
    // movie's view inside it. Finish has to detach both for that reason.
    if (m_CancelOnTouch)
    {
        // The block goes through the current-player slot, not this object, so a touch has an
        // effect only while the slot is filled.
        m_CancelOnTouchView = StrongRef<CancelOnTouchView>::Adopt(new CancelOnTouchView(&MPVideoPlayback::StopCurrent));
        m_CancelOnTouchView->addSubview(controller->view());
        shown = m_CancelOnTouchView.get();
    }
    if (UIView* root = s_Shell->rootView())
        root->addSubview(shown);
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    // Zero is the kit's unknown source type: there is nothing it can play, so the movie ends and
    // the engine resumes.
    if (m_MoviePlayer && m_MoviePlayer->movieSourceType() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->movieMediaTypes() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    if (!m_MoviePlayer)
        return;
    // The size is known only now, so the choice between fitting and filling can't be made at the
    // start. A scaling mode other than aspect fit is left alone.
    if (VideoPlayer::CheckScalingModeAspectFill(m_MoviePlayer->naturalSize(), RootBounds().size) && m_MoviePlayer->scalingMode() == MPMovieScalingModeAspectFit)
        m_MoviePlayer->setScalingMode(MPMovieScalingModeAspectFill);
}

void MPVideoPlayback::audioRouteChanged()
{
    // The system can pause playback when the route changes, for example when headphones are
    // unplugged; this sets it going again.
    if (m_MoviePlayer)
        m_MoviePlayer->play();
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (m_MoviePlayer)
        m_MoviePlayer->view()->setFrame(RootBounds());
}

void MPVideoPlayback::finish() { Finish(false); }

// Shared by finish and the destructor, and may run more than once: each part is tested before it
// is taken down, and a second run finds the members already empty.
void MPVideoPlayback::Finish(bool fromDestructor)
{
    // Emptying the slot may drop the last reference while this runs.
    std::shared_ptr<MPVideoPlayback> keep = fromDestructor ? nullptr : shared_from_this();
    // Declared after the owning copy, so it is destroyed first: the mutex is a member and must be
    // unlocked before the player can go. It is recursive so that a finish nested in this one on
    // the same thread doesn't deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_FinishLock);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // The observers go before the movie is paused and stopped, so notifications posted by those
    // calls no longer reach this player.
    if (m_MoviePlayer)
        for (int32_t token : m_Observers)
            center.removeObserver(token);
    m_Observers.clear();
    if (m_MoviePlayer)
        m_MoviePlayer->view()->removeFromSuperview();
    if (m_CancelOnTouchView)
        m_CancelOnTouchView->removeFromSuperview();
    m_CancelOnTouchView.reset();
    if (m_MoviePlayer)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        m_MoviePlayer.reset();
    }
    m_LayoutObservation.reset();
    // A slot that already holds another player is left as it is. In the destructor no shared
    // pointer owns this object, so the slot can't be holding it.
    if (!fromDestructor && CurrentPlayer().get() == this)
        CurrentPlayer().reset();
    if (s_Shell->isPaused())
        s_Shell->pause(0);
}

// ---- AVKit -----------------------------------------------------------------------

void AVKitVideoPlayback::initialize()
{
    // Until this has run and found the class, IsSupported is false and actuallyStartTheMovie does
    // nothing.
    s_AVKitClassFound = AVPlayerViewController::FrameworkAvailable();
    if (!s_AVKitClassFound)
        return;
    AVPlayerViewController::SetOrientationsOverride(&AnswerRootOrientations);
    AVPlayerViewController::SetStatusBarHiddenOverride(&AnswerStatusBarHidden);
}

bool AVKitVideoPlayback::IsSupported() { return s_AVKitClassFound; }

std::shared_ptr<AVKitVideoPlayback>& AVKitVideoPlayback::CurrentPlayer()
{
    static std::shared_ptr<AVKitVideoPlayback> current;
    return current;
}

void AVKitVideoPlayback::StopCurrent()
{
    if (std::shared_ptr<AVKitVideoPlayback> current = CurrentPlayer())
        current->finish();
}

AVKitVideoPlayback::AVKitVideoPlayback(const UIColor& bgColor, bool showControls, const std::string& videoGravity, bool cancelOnTouch)
    : m_BgColor(bgColor), m_VideoGravity(videoGravity), m_ShowControls(showControls), m_CancelOnTouch(cancelOnTouch)
{
}

std::shared_ptr<AVKitVideoPlayback> AVKitVideoPlayback::initAndPlay(const std::string& url, const UIColor& bgColor, bool showControls, const std::string& videoGravity,
                                                                    bool cancelOnTouch)
{
    auto playback = std::make_shared<AVKitVideoPlayback>(bgColor, showControls, videoGravity, cancelOnTouch);
    // Pauses and defers like the other player, but observes no layout: this movie is presented as
    // a view controller, not added to the root view.
    s_Shell->pause(1);
    std::weak_ptr<AVKitVideoPlayback> weak = playback;
    DispatchMainAsync([weak, url] {
        if (auto self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return playback;
}

AVKitVideoPlayback::~AVKitVideoPlayback() { Finish(true); }

void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    if (!IsSupported())
        return;
    m_VideoViewController = StrongRef<AVPlayerViewController>::Adopt(new AVPlayerViewController());
    AVPlayerViewController& controller = *m_VideoViewController;
    controller.setShowsPlaybackControls(m_ShowControls);
    controller.setBackgroundColor(m_BgColor);
    controller.setVideoGravity(m_VideoGravity);
    // Makes the kit report a dismissal by the user to animationControllerForDismissedController.
    controller.setTransitioningDelegate(this);
    controller.setAllowsPictureInPicturePlayback(false);
    if (m_CancelOnTouch)
    {
        m_CancelOnTouchView = StrongRef<CancelOnTouchView>::Adopt(new CancelOnTouchView(&AVKitVideoPlayback::StopCurrent));
        controller.view()->addSubview(m_CancelOnTouchView.get());
    }
    // Nothing is shown yet. The delegate is set before loading so that onPlayerReady or
    // onPlayerError can carry on from here.
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    m_VideoPlayer->setDelegate(this);
    m_VideoPlayer->loadVideo(url);
}

void AVKitVideoPlayback::setAllowsPictureInPicturePlayback(bool allows)
{
    if (m_VideoViewController)
        m_VideoViewController->setAllowsPictureInPicturePlayback(allows);
}

void AVKitVideoPlayback::onPlayerReady()
{
    // The ready call may come after Finish has cleared both members.
    if (!m_VideoViewController || !m_VideoPlayer)
        return;
    AVPlayerViewController& controller = *m_VideoViewController;
    controller.setPlayer(m_VideoPlayer->player());
    if (VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->videoSize(), RootBounds().size) && controller.videoGravity() == AVLayerVideoGravityResizeAspect)
        controller.setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    m_VideoPlayer->playVideoPlayer();
    UIViewController* top = s_Shell->topMostController();
    // Presents only when another controller is on top and this one isn't already on its way, so a
    // repeated ready call doesn't present it twice.
    if (top != nullptr && top != &controller && !controller.isBeingPresented())
        top->presentViewController(&controller, false);
}

void AVKitVideoPlayback::handleTap(int64_t state)
{
    if (m_CancelOnTouch && state == 3)
        finish();
}

// UIKit asks for an animator as a dismissal begins, and that question serves as the signal to
// finish. Returning null keeps the standard transition.
void* AVKitVideoPlayback::animationControllerForDismissedController(UIViewController* dismissed)
{
    if (dismissed == m_VideoViewController.get())
        finish();
    return nullptr;
}

void AVKitVideoPlayback::finish() { Finish(false); }

void AVKitVideoPlayback::Finish(bool fromDestructor)
{
    std::shared_ptr<AVKitVideoPlayback> keep = fromDestructor ? nullptr : shared_from_this();
    std::lock_guard<std::recursive_mutex> lock(m_FinishLock);
    // Held until the end: dismissing may release the presenter's reference.
    StrongRef<AVPlayerViewController> controller = m_VideoViewController;
    // Dismisses only a controller that is on top and not already leaving. When the user's own
    // dismissal led here, a second one is thereby avoided.
    if (controller && s_Shell->topMostController() == controller.get() && !controller->isBeingDismissed())
        controller->dismissViewControllerAnimated(false);
    if (m_CancelOnTouchView)
        m_CancelOnTouchView->removeFromSuperview();
    if (m_VideoPlayer)
        m_VideoPlayer->unloadPlayer();
    // The presenter may keep the controller longer than this player lives, so its pointer back to
    // the player is cleared first.
    if (controller)
        controller->setTransitioningDelegate(nullptr);
    m_CancelOnTouchView.reset();
    m_VideoPlayer.reset();
    m_VideoViewController.reset();
    if (!fromDestructor && CurrentPlayer().get() == this)
        CurrentPlayer().reset();
    if (s_Shell->isPaused())
        s_Shell->pause(0);
}
