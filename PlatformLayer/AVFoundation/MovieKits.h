#pragma once
// MediaPlayer's movie-player controller and AVKit's player view controller,
// headless: records of what they are told, whose notifications the platform
// (a test, or the movie's clock) posts. Main thread.
#include <cstdint>
#include <string>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "PlatformLayer/UIKit/UIColor.h"
#include "PlatformLayer/UIKit/UIViewController.h"

extern const char* const MPMoviePlayerPlaybackDidFinishNotification;
extern const char* const MPMoviePlayerDidExitFullscreenNotification;
extern const char* const MPMovieSourceTypeAvailableNotification;
extern const char* const MPMovieMediaTypesAvailableNotification;
extern const char* const MPMovieNaturalSizeAvailableNotification;

enum MPMovieScalingMode : int64_t
{
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit = 1,
    MPMovieScalingModeAspectFill = 2,
    MPMovieScalingModeFill = 3,
};

class MPMoviePlayerController : public NSObject
{
public:
    // Null when the text is no URL.
    static MPMoviePlayerController* initWithContentURL(const std::string& url);

    const std::string& contentURL() const { return m_URL; }
    UIView* view() const { return m_View.get(); }
    UIView* backgroundView() const { return m_BackgroundView.get(); }
    void setBackgroundColor(const UIColor& colour) { m_BackgroundColour = colour; }
    const UIColor& backgroundColor() const { return m_BackgroundColour; }
    void prepareToPlay() { m_Prepared = true; }
    void setControlStyle(int64_t style) { m_ControlStyle = style; }
    int64_t controlStyle() const { return m_ControlStyle; }
    void setScalingMode(int64_t mode) { m_ScalingMode = mode; }
    int64_t scalingMode() const { return m_ScalingMode; }
    void play() { ++m_PlayCalls; m_Playing = true; }
    void pause() { m_Playing = false; }
    void stop() { m_Playing = false; m_Stopped = true; }
    bool isPlaying() const { return m_Playing; }
    bool isPrepared() const { return m_Prepared; }
    bool isStopped() const { return m_Stopped; }
    int32_t playCalls() const { return m_PlayCalls; }

    // What the movie turned out to be; the platform sets these before it posts their notifications.
    CGSize naturalSize() const { return m_NaturalSize; }
    int64_t movieSourceType() const { return m_SourceType; }
    int64_t movieMediaTypes() const { return m_MediaTypes; }
    void SetNaturalSize(CGSize size) { m_NaturalSize = size; }
    void SetMovieSourceType(int64_t type) { m_SourceType = type; }
    void SetMovieMediaTypes(int64_t types) { m_MediaTypes = types; }
    // Posts one of the controller's notifications with the controller as its object.
    void Post(const char* name);

protected:
    ~MPMoviePlayerController() override = default;

private:
    explicit MPMoviePlayerController(std::string url);

    std::string m_URL;
    StrongRef<UIView> m_View;
    StrongRef<UIView> m_BackgroundView;
    UIColor m_BackgroundColour;
    int64_t m_ControlStyle = 0;
    int64_t m_ScalingMode = MPMovieScalingModeAspectFit;
    bool m_Prepared = false;
    bool m_Playing = false;
    bool m_Stopped = false;
    int32_t m_PlayCalls = 0;
    CGSize m_NaturalSize;
    int64_t m_SourceType = 1;
    int64_t m_MediaTypes = 1;
};

class AVPlayerViewController;

// The transitioning delegate of a presented controller: asked for the
// animation when the controller is dismissed (null: the default one).
class UIViewControllerTransitioningDelegate
{
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual void* animationControllerForDismissedController(UIViewController* dismissed) = 0;
};

class AVPlayerViewController : public UIViewController
{
public:
    // The kit's framework, looked up at run time: tests take it away.
    static bool FrameworkAvailable();
    static void SetFrameworkAvailable(bool available);
    // Replacements installed for the kit's own answers (null: the kit's).
    static void SetOrientationsOverride(uint32_t (*answer)(const AVPlayerViewController&));
    static void SetStatusBarHiddenOverride(bool (*answer)(const AVPlayerViewController&));

    AVPlayerViewController();

    const AVPlayerRef& player() const { return m_Player; }
    void setPlayer(AVPlayerRef player) { m_Player = std::move(player); }
    bool showsPlaybackControls() const { return m_ShowsControls; }
    void setShowsPlaybackControls(bool shows) { m_ShowsControls = shows; }
    const std::string& videoGravity() const { return m_VideoGravity; }
    void setVideoGravity(const std::string& gravity) { m_VideoGravity = gravity; }
    void setBackgroundColor(const UIColor& colour) { m_BackgroundColour = colour; }
    const UIColor& backgroundColor() const { return m_BackgroundColour; }
    void setTransitioningDelegate(UIViewControllerTransitioningDelegate* delegate) { m_TransitioningDelegate = delegate; }
    UIViewControllerTransitioningDelegate* transitioningDelegate() const { return m_TransitioningDelegate; }
    bool allowsPictureInPicturePlayback() const { return m_AllowsPictureInPicture; }
    void setAllowsPictureInPicturePlayback(bool allows) { m_AllowsPictureInPicture = allows; }
    bool isBeingPresented() const { return false; }
    bool isBeingDismissed() const { return m_BeingDismissed; }

    uint32_t supportedInterfaceOrientations() const override;
    bool prefersStatusBarHidden() const override;
    // The headless user dismisses the controller: its transitioning delegate is asked first.
    void headlessUserFinish() override;

protected:
    ~AVPlayerViewController() override = default;

private:
    AVPlayerRef m_Player;
    bool m_ShowsControls = true;
    std::string m_VideoGravity = AVLayerVideoGravityResizeAspect;
    UIColor m_BackgroundColour;
    UIViewControllerTransitioningDelegate* m_TransitioningDelegate = nullptr;
    bool m_AllowsPictureInPicture = true;
    bool m_BeingDismissed = false;
};
