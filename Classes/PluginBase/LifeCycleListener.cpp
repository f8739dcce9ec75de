/*
 * Connects listener objects to named notifications through the default notification centre.
 * Registering walks a table that pairs a listener method with a notification name and adds one
 * observer for each method the listener says it responds to. The tokens the centre returns are
 * kept in one list shared by both listener kinds, and unregistering uses that list to find what to
 * remove. The post functions at the end send a name through the same centre, which leads back to
 * the registered methods.
 */
#include "Classes/PluginBase/LifeCycleListener.h"

#include <vector>

#include "Classes/KestuAppController.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"

namespace
{
// Which observer token belongs to which listener, for the removal.
struct Registration
{
    // Used only as an identity to compare. It doesn't keep the listener alive.
    const void* listener;
    int32_t token;
};
std::vector<Registration> s_Registrations;

template <class Listener>
using Method = void (Listener::*)(const NSNotification&);

// One table row: when the notification is posted, the method is called, provided the listener
// answered yes for the method's enum value.
template <class Listener>
struct Entry
{
    ListenerMethod method;
    const char* notification;
    Method<Listener> call;
};

const Entry<LifeCycleListener> kLifeCycle[] = {
    {ListenerMethod::didFinishLaunching, UIApplicationDidFinishLaunchingNotification, &LifeCycleListener::didFinishLaunching},
    {ListenerMethod::didBecomeActive, UIApplicationDidBecomeActiveNotification, &LifeCycleListener::didBecomeActive},
    {ListenerMethod::willResignActive, UIApplicationWillResignActiveNotification, &LifeCycleListener::willResignActive},
    {ListenerMethod::didEnterBackground, UIApplicationDidEnterBackgroundNotification, &LifeCycleListener::didEnterBackground},
    {ListenerMethod::willEnterForeground, UIApplicationWillEnterForegroundNotification, &LifeCycleListener::willEnterForeground},
    {ListenerMethod::willTerminate, UIApplicationWillTerminateNotification, &LifeCycleListener::willTerminate},
};

const Entry<KestuViewControllerListener> kViewController[] = {
    {ListenerMethod::viewWillLayoutSubviews, kKestuViewWillLayoutSubviews, &KestuViewControllerListener::viewWillLayoutSubviews},
    {ListenerMethod::viewDidLayoutSubviews, kKestuViewDidLayoutSubviews, &KestuViewControllerListener::viewDidLayoutSubviews},
    {ListenerMethod::viewWillDisappear, kKestuViewWillDisappear, &KestuViewControllerListener::viewWillDisappear},
    {ListenerMethod::viewDidDisappear, kKestuViewDidDisappear, &KestuViewControllerListener::viewDidDisappear},
    {ListenerMethod::viewWillAppear, kKestuViewWillAppear, &KestuViewControllerListener::viewWillAppear},
    {ListenerMethod::viewDidAppear, kKestuViewDidAppear, &KestuViewControllerListener::viewDidAppear},
    {ListenerMethod::interfaceWillChangeOrientation, kKestuInterfaceWillChangeOrientation,
     &KestuViewControllerListener::interfaceWillChangeOrientation},
    {ListenerMethod::interfaceDidChangeOrientation, kKestuInterfaceDidChangeOrientation,
     &KestuViewControllerListener::interfaceDidChangeOrientation},
};

// The row count is deduced from the table, so a new row needs no change here. A listener that
// responds to two of the six life-cycle methods gets two observers and two records.
template <class Listener, size_t Count>
void Register(Listener* listener, const Entry<Listener> (&entries)[Count])
{
    if (listener == nullptr)
        return;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    for (const Entry<Listener>& entry : entries)
    {
        // Asked once, at registration. A later change in the listener's answer has no effect until
        // it registers again.
        if (!listener->respondsTo(entry.method))
            continue;
        const Method<Listener> call = entry.call;
        // The closure holds the bare listener pointer, so the listener must be unregistered before
        // it is destroyed. Registering twice adds a second set of observers.
        const int32_t token = center.addObserver(entry.notification, [listener, call](const NSNotification& note) { (listener->*call)(note); });
        s_Registrations.push_back(Registration{listener, token});
    }
}

void Unregister(const void* listener)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // The predicate runs once per record, so each matching token is removed from the centre as its
    // record is dropped. Matching is by address alone: one call clears repeated registrations too,
    // and an unknown or null listener matches nothing.
    std::erase_if(s_Registrations, [&](const Registration& registration) {
        if (registration.listener != listener)
            return false;
        center.removeObserver(registration.token);
        return true;
    });
}
} // namespace

void ShellRegisterLifeCycleListener(LifeCycleListener* listener)
{
    Register(listener, kLifeCycle);
}

void ShellUnregisterLifeCycleListener(LifeCycleListener* listener)
{
    Unregister(listener);
}

void ShellRegisterViewControllerListener(KestuViewControllerListener* listener)
{
    Register(listener, kViewController);
}

void ShellUnregisterViewControllerListener(KestuViewControllerListener* listener)
{
    Unregister(listener);
}

void PostAppNotification(const char* name)
{
    NSNotification notification;
    notification.name = name;
    // Null when no controller is alive; the notification is posted all the same.
    notification.object = GetAppController();
    NSNotificationCenter::defaultCenter().postNotification(notification);
}

void PostViewControllerNotification(const char* name)
{
    KestuAppController* controller = GetAppController();
    NSNotification notification;
    notification.name = name;
    // The sender here is the root view controller at the time of posting, not the application
    // controller.
    notification.object = controller != nullptr ? controller->rootViewController() : nullptr;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}
