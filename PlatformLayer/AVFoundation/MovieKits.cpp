/*
 * Implements the headless movie player and player view controller, which record state and play
 * nothing themselves. The movie player builds its views up front and reports through the default
 * notification center. The view controller answers orientation and status bar questions from
 * process-wide overrides when they are set, and from UIViewController otherwise.
 */
#include "PlatformLayer/AVFoundation/MovieKits.h"

#include "PlatformLayer/Foundation/NSNotificationCenter.h"

const char* const MPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const MPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const MPMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
const char* const MPMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
const char* const MPMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

namespace
{
bool s_AVKitAvailable = true;
// Shared by all controllers and kept until replaced, so a test that installs one has to set it
// back to null.
uint32_t (*s_OrientationsOverride)(const AVPlayerViewController&) = nullptr;
bool (*s_StatusBarHiddenOverride)(const AVPlayerViewController&) = nullptr;
} // namespace

MPMoviePlayerController::MPMoviePlayerController(std::string url)
    : m_URL(std::move(url)), m_View(StrongRef<UIView>::Adopt(new UIView())), m_BackgroundView(StrongRef<UIView>::Adopt(new UIView()))
{
    m_View->addSubview(m_BackgroundView.get());
}

MPMoviePlayerController* MPMoviePlayerController::initWithContentURL(const std::string& url)
{
    // Text without a URL scheme is refused before anything is allocated.
    if (URLSchemeOf(url).empty())
        return nullptr;
    return new MPMoviePlayerController(url);
}

void MPMoviePlayerController::Post(const char* name)
{
    NSNotification notification;
    notification.name = name;
    // The sender is attached so that observers can tell several players apart.
    notification.object = this;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}

bool AVPlayerViewController::FrameworkAvailable() { return s_AVKitAvailable; }
void AVPlayerViewController::SetFrameworkAvailable(bool available) { s_AVKitAvailable = available; }
void AVPlayerViewController::SetOrientationsOverride(uint32_t (*answer)(const AVPlayerViewController&)) { s_OrientationsOverride = answer; }
void AVPlayerViewController::SetStatusBarHiddenOverride(bool (*answer)(const AVPlayerViewController&)) { s_StatusBarHiddenOverride = answer; }

AVPlayerViewController::AVPlayerViewController() { setView(StrongRef<UIView>::Adopt(new UIView()).get()); }

uint32_t AVPlayerViewController::supportedInterfaceOrientations() const
{
    return s_OrientationsOverride != nullptr ? s_OrientationsOverride(*this) : UIViewController::supportedInterfaceOrientations();
}

bool AVPlayerViewController::prefersStatusBarHidden() const
{
    return s_StatusBarHiddenOverride != nullptr ? s_StatusBarHiddenOverride(*this) : UIViewController::prefersStatusBarHidden();
}

void AVPlayerViewController::headlessUserFinish()
{
    // Set around both calls, so isBeingDismissed answers true while the delegate and the dismissal
    // run.
    m_BeingDismissed = true;
    if (m_TransitioningDelegate != nullptr)
        m_TransitioningDelegate->animationControllerForDismissedController(this);
    if (presentingViewController() != nullptr)
        dismissViewControllerAnimated(false);
    // Writes a member after the dismissal, so a reference to the controller has to be held until
    // this returns.
    m_BeingDismissed = false;
}
