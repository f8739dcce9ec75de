#pragma once
#include <string>

#include "PlatformLayer/Foundation/NSObject.h"

// View controllers: the screens the application shows, and the ones shown
// over them. Headless, a presented controller is a record: presenting logs
// its description on the platform log, and at the next display-link tick the
// headless user finishes with it (headlessUserFinish; by default it is
// dismissed). Main thread.
class UIViewController : public NSObject
{
public:
    UIViewController() = default;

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
    StrongRef<UIViewController> m_Presented;
    UIViewController* m_Presenting = nullptr;
};
