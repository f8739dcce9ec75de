#pragma once
#include <cstdint>

#include "PlatformLayer/Foundation/NSObject.h"

struct NSNotification;

// The platform's application notifications, in the order of the
// life-cycle listener's methods.
inline constexpr const char UIApplicationDidFinishLaunchingNotification[] = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char UIApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char UIApplicationWillResignActiveNotification[] = "UIApplicationWillResignActiveNotification";
inline constexpr const char UIApplicationDidEnterBackgroundNotification[] = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char UIApplicationWillEnterForegroundNotification[] = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char UIApplicationWillTerminateNotification[] = "UIApplicationWillTerminateNotification";

// The notifications the root view controller posts, with itself as object.
inline constexpr const char kKestuViewWillLayoutSubviews[] = "kKestuViewWillLayoutSubviews";
inline constexpr const char kKestuViewDidLayoutSubviews[] = "kKestuViewDidLayoutSubviews";
inline constexpr const char kKestuViewWillDisappear[] = "kKestuViewWillDisappear";
inline constexpr const char kKestuViewDidDisappear[] = "kKestuViewDidDisappear";
inline constexpr const char kKestuViewWillAppear[] = "kKestuViewWillAppear";
inline constexpr const char kKestuViewDidAppear[] = "kKestuViewDidAppear";
inline constexpr const char kKestuInterfaceWillChangeOrientation[] = "kKestuInterfaceWillChangeOrientation";
inline constexpr const char kKestuInterfaceDidChangeOrientation[] = "kKestuInterfaceDidChangeOrientation";

// The optional methods of the listener protocols: a listener says which it
// answers, and only those are called or registered.
enum class ListenerMethod : int32_t
{
    didFinishLaunching,
    didBecomeActive,
    willResignActive,
    didEnterBackground,
    willEnterForeground,
    willTerminate,
    viewWillLayoutSubviews,
    viewDidLayoutSubviews,
    viewWillDisappear,
    viewDidDisappear,
    viewWillAppear,
    viewDidAppear,
    interfaceWillChangeOrientation,
    interfaceDidChangeOrientation,
    onBeforeMainDisplaySurfaceRecreate,
    onAfterMainDisplaySurfaceRecreate,
    onFrameResolved,
};

// An object told of the application's life cycle. Main thread.
class LifeCycleListener : public NSObject
{
public:
    virtual bool respondsTo(ListenerMethod) const { return false; }
    virtual void didFinishLaunching(const NSNotification&) {}
    virtual void didBecomeActive(const NSNotification&) {}
    virtual void willResignActive(const NSNotification&) {}
    virtual void didEnterBackground(const NSNotification&) {}
    virtual void willEnterForeground(const NSNotification&) {}
    virtual void willTerminate(const NSNotification&) {}
};

// An object told of the root view controller's view events and rotations. Main thread.
class KestuViewControllerListener : public NSObject
{
public:
    virtual bool respondsTo(ListenerMethod) const { return false; }
    virtual void viewWillLayoutSubviews(const NSNotification&) {}
    virtual void viewDidLayoutSubviews(const NSNotification&) {}
    virtual void viewWillDisappear(const NSNotification&) {}
    virtual void viewDidDisappear(const NSNotification&) {}
    virtual void viewWillAppear(const NSNotification&) {}
    virtual void viewDidAppear(const NSNotification&) {}
    virtual void interfaceWillChangeOrientation(const NSNotification&) {}
    virtual void interfaceDidChangeOrientation(const NSNotification&) {}
};

// For each method the listener answers, it observes the matching
// notification on the default centre, from any sender. The centre does not
// keep the listener alive: it must be unregistered before it goes.
void ShellRegisterLifeCycleListener(LifeCycleListener* listener);
void ShellUnregisterLifeCycleListener(LifeCycleListener* listener);
void ShellRegisterViewControllerListener(KestuViewControllerListener* listener);
// The same registration, under the name the engine's plugins call.
inline void AddViewControllerNotificationObserver(KestuViewControllerListener* listener) { ShellRegisterViewControllerListener(listener); }
// Removes the listener from all eight notifications.
void ShellUnregisterViewControllerListener(KestuViewControllerListener* listener);

// Posts the notification with the application delegate as object.
void PostAppNotification(const char* name);
// Posts the notification with the root view controller as object.
void PostViewControllerNotification(const char* name);
