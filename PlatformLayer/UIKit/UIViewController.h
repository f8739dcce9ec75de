#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/CGGeometry.h"
#include "PlatformLayer/Foundation/NSObject.h"

class UIView;
class UIWindow;

// What a size transition tells the controllers: the transform from the old
// interface orientation to the new one, and the work to run alongside the
// transition and after it (headless: at once, when the platform finishes the
// transition with finish()).
class UIViewControllerTransitionCoordinator
{
public:
    explicit UIViewControllerTransitionCoordinator(const CGAffineTransform& target) : m_Target(target) {}

    const CGAffineTransform& targetTransform() const { return m_Target; }
    void animateAlongsideTransition(std::function<void()> alongside, std::function<void()> completion);
    // The transition is over: the completions run, in the order given.
    void finish();

private:
    CGAffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

// View controllers: the screens the application shows, and the ones shown
// over them. Headless, a presented controller is a record: presenting logs
// its description on the platform log, and at the next display-link tick the
// headless user finishes with it (headlessUserFinish; by default it is
// dismissed). Main thread.
class UIViewController : public NSObject
{
public:
    UIViewController() = default;

    // The view the controller shows (retained). Setting it on the window's
    // root controller puts it in the window.
    UIView* view() const;
    void setView(UIView* view);
    UIWindow* window() const { return m_Window; }
    // The interface orientation the controller is shown in (1 to 4); the
    // platform sets it as the device turns.
    int32_t interfaceOrientation() const { return m_InterfaceOrientation; }
    void setInterfaceOrientation(int32_t orientation) { m_InterfaceOrientation = orientation; }

    // The orientation masks use bit 1 << orientation; the default allows all four.
    virtual uint32_t supportedInterfaceOrientations() const { return 30; }
    virtual bool shouldAutorotate() const { return true; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual int32_t preferredStatusBarStyle() const { return 0; }

    // View events: the window sends the appear and disappear pairs as its
    // root controller changes; the layout pair comes with each layout.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    // Rotation: the transition (newer systems) or the will/did pair (older).
    virtual void viewWillTransitionToSize(const CGSize&, UIViewControllerTransitionCoordinator*) {}
    virtual void willRotateToInterfaceOrientation(int32_t, double) {}
    virtual void didRotateFromInterfaceOrientation(int32_t) {}

    // Asks the platform to re-check the allowed orientations now. Headless:
    // the request is counted; the views turn themselves when the shell next
    // lays them out.
    static void attemptRotationToDeviceOrientation();
    static int rotationAttemptCount();

    // Shows the controller over this one (which keeps it until it is
    // dismissed). Refused when this one presents another already or the
    // controller is shown elsewhere.
    void presentViewController(UIViewController* controller, bool animated);
    // Sent to the presented controller or to its presenter: the presented one
    // goes.
    void dismissViewControllerAnimated(bool animated);
    UIViewController* presentedViewController() const { return m_Presented.get(); }
    UIViewController* presentingViewController() const { return m_Presenting; }

    // The line presenting logs.
    virtual std::string headlessDescription() const;
    // What the headless user does with a presented controller.
    virtual void headlessUserFinish();

    // Every controller presented before the call, front-most first, gets its
    // headlessUserFinish. The shell calls it at each display-link tick; tests
    // call it to finish with the views by hand.
    static void finishHeadlessPresentations();
    // Controllers presented now, anywhere.
    static int presentedCount();

protected:
    ~UIViewController() override;

private:
    friend class UIWindow;

    StrongRef<UIViewController> m_Presented;
    UIViewController* m_Presenting = nullptr;
    // A UIView, retained; the view classes live in the input layer above this one.
    NSObject* m_View = nullptr;
    UIWindow* m_Window = nullptr;
    int32_t m_InterfaceOrientation = 1;
};
