#pragma once
// The two full-screen movie players and the transparent view through which
// a touch cancels a movie. Both pause the engine for the movie, cover the
// shell's root view, and tear down and resume the engine when the movie
// ends, fails, is dismissed or is cancelled. Their start waits for the next
// turn of the main queue. Main thread only. What starts a movie (choosing the
// kind by IsSupported and filling the current-player slot) is the caller's.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/MovieKits.h"
#include "PlatformLayer/UIKit/UIColor.h"
#include "Runtime/Video/VideoPlayer.h"

// What the players take from the shell; the defaults pause through the
// player loop and find no root view until the shell installs its own. A
// member left null keeps its default.
struct MoviePlayerShell
{
    UIView* (*rootView)() = nullptr;
    UIViewController* (*topMostController)() = nullptr;
    uint32_t (*rootSupportedOrientations)() = nullptr;
    void (*pause)(int pause) = nullptr;
    bool (*isPaused)() = nullptr;
    // Calls the handler on each of the root view controller's
    // "kKestuViewDidLayoutSubviews"; dropping the handle ends the observation.
    std::shared_ptr<void> (*observeViewDidLayoutSubviews)(std::function<void()> handler) = nullptr;
};
// The table is copied; null restores the defaults.
void SetMoviePlayerShell(const MoviePlayerShell* shell);

class CancelOnTouchView : public UIView
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch);
    void touchesBegan(const UITouchSet&, const UIEvent&) override {}
    void touchesMoved(const UITouchSet&, const UIEvent&) override {}
    void touchesCancelled(const UITouchSet&, const UIEvent&) override {}
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    // The shell's main view calls it on every subview during its own layout.
    void onKestuUpdateViewLayout();

protected:
    ~CancelOnTouchView() override = default;

private:
    std::function<void()> m_OnTouch;
};

class MPVideoPlayback : public std::enable_shared_from_this<MPVideoPlayback>
{
public:
    static std::shared_ptr<MPVideoPlayback> initAndPlay(const std::string& url, const UIColor& bgColor, int64_t controls, int64_t scaling, bool cancelOnTouch);
    ~MPVideoPlayback();

    // The player that is showing, if any.
    static std::shared_ptr<MPVideoPlayback>& CurrentPlayer();
    // The cancel view's block and the stop request: finish on the current player.
    static void StopCurrent();

    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackDidFinish() { finish(); }
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();
    void audioRouteChanged();
    void viewDidLayoutSubviews();
    void finish();

    MPMoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelOnTouchView.get(); }

    MPVideoPlayback(const UIColor& bgColor, int64_t controls, int64_t scaling, bool cancelOnTouch);

private:
    void Finish(bool fromDestructor);

    StrongRef<MPMoviePlayerController> m_MoviePlayer;
    StrongRef<CancelOnTouchView> m_CancelOnTouchView;
    UIColor m_BgColor;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
    std::recursive_mutex m_FinishLock;
    std::vector<int32_t> m_Observers;
    std::shared_ptr<void> m_LayoutObservation;
};

class AVKitVideoPlayback : public VideoPlayerDelegate,
                           public UIViewControllerTransitioningDelegate,
                           public std::enable_shared_from_this<AVKitVideoPlayback>
{
public:
    // Looks the kit's player view controller up and installs its two answers.
    static void initialize();
    static bool IsSupported();
    static std::shared_ptr<AVKitVideoPlayback> initAndPlay(const std::string& url, const UIColor& bgColor, bool showControls, const std::string& videoGravity,
                                                           bool cancelOnTouch);
    ~AVKitVideoPlayback() override;

    static std::shared_ptr<AVKitVideoPlayback>& CurrentPlayer();
    static void StopCurrent();

    void actuallyStartTheMovie(const std::string& url);
    void setAllowsPictureInPicturePlayback(bool allows);
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override { finish(); }
    void onPlayerError(const NSErrorRef&) override { finish(); }
    // A tap gesture's state: 3 is ended.
    void handleTap(int64_t state);
    void* animationControllerForDismissedController(UIViewController* dismissed) override;
    void finish();

    AVPlayerViewController* videoViewController() const { return m_VideoViewController.get(); }
    VideoPlayer* videoPlayer() const { return m_VideoPlayer.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelOnTouchView.get(); }

    AVKitVideoPlayback(const UIColor& bgColor, bool showControls, const std::string& videoGravity, bool cancelOnTouch);

private:
    void Finish(bool fromDestructor);

    StrongRef<AVPlayerViewController> m_VideoViewController;
    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    StrongRef<CancelOnTouchView> m_CancelOnTouchView;
    UIColor m_BgColor;
    std::string m_VideoGravity;
    bool m_ShowControls;
    bool m_CancelOnTouch;
    std::recursive_mutex m_FinishLock;
};
