/*
 * Relays the platform's layout, appearance and rotation callbacks to the application controller,
 * the keyboard and notification observers. Both rotation handlers are overridden, so each first
 * checks s_Handlers, and a turn is relayed through one path only. A relayed turn opens by setting
 * the global animation switch and starting the keyboard's reorientation, and closes by finishing
 * the keyboard's and switching animations on again. The superclass gets its call whether or not
 * the turn was relayed.
 */
#include "Classes/UI/KestuViewControllerBaseiOS.h"

#include <optional>
#include <string>

#include "Classes/Kestu/BundleInformation.h"
#include "Classes/KestuAppController.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/UI/OrientationSupport.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Platform/ShellGlue/ShellBridges.h"
#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"

namespace
{
constexpr const char kViewControllerFile[] = "Classes/UI/KestuViewControllerBaseiOS";
// Reported by the autorotation assertion as its line. It is a fixed number, not __LINE__, so edits
// to this file do not change the report.
constexpr int kAutorotateOnlyLine = 118;

// Which rotation handlers the controllers have: the transition handler from
// system 8.0 on, the will/did pair before. Installed by the first init.
enum class RotationHandlers
{
    // Until a controller has been constructed; neither rotation path matches it.
    None,
    Transition,
    WillDidPair,
};
RotationHandlers s_Handlers = RotationHandlers::None;

// Calls the given member on the application controller. Without a controller the call is dropped,
// so callers need no check of their own.
void Forward(void (KestuAppController::*call)(int32_t), int32_t orientation)
{
    if (KestuAppController* controller = GetAppController())
        (controller->*call)(orientation);
}

// The switch is global to UIView, not per view, so the end of each rotation path has to turn it on
// again.
void AnimationsAsSettingsAsk()
{
    UIView::setAnimationsEnabled(GetUseOSAutorotation());
}
} // namespace

KestuViewControllerBase::KestuViewControllerBase()
{
    // Assigned by each construction, so the shell's OS version must be set before the first
    // controller is made.
    s_Handlers = GetShellOSVersion().atLeast8 ? RotationHandlers::Transition : RotationHandlers::WillDidPair;
}

bool KestuViewControllerBase::prefersStatusBarHidden() const
{
    return GetMainBundle().infoDictionary().ObjectForKey("UIStatusBarHidden").BoolValue().value_or(true);
}

int32_t KestuViewControllerBase::preferredStatusBarStyle() const
{
    const std::optional<std::string> style = GetMainBundle().infoDictionaryString("UIStatusBarStyle");
    return style && *style == "UIStatusBarStyleLightContent" ? 1 : 0;
}

// As in the other layout and appearance callbacks here, the superclass runs first, so observers
// are told after its part is done.
void KestuViewControllerBase::viewWillLayoutSubviews()
{
    UIViewController::viewWillLayoutSubviews();
    PostViewControllerNotification(kKestuViewWillLayoutSubviews);
}

void KestuViewControllerBase::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    PostViewControllerNotification(kKestuViewDidLayoutSubviews);
}

void KestuViewControllerBase::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    PostViewControllerNotification(kKestuViewWillAppear);
}

void KestuViewControllerBase::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    PostViewControllerNotification(kKestuViewDidAppear);
}

void KestuViewControllerBase::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    PostViewControllerNotification(kKestuViewWillDisappear);
}

void KestuViewControllerBase::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    PostViewControllerNotification(kKestuViewDidDisappear);
}

// The orientation passed here is the one being turned to; in didRotateFromInterfaceOrientation it
// is the one just left.
void KestuViewControllerBase::willRotateToInterfaceOrientation(int32_t orientation, double duration)
{
    if (s_Handlers == RotationHandlers::WillDidPair)
    {
        AnimationsAsSettingsAsk();
        Forward(&KestuAppController::interfaceWillChangeOrientationTo, ConvertToShellOrientation(orientation));
        KeyboardDelegate::StartReorientation();
        PostViewControllerNotification(kKestuInterfaceWillChangeOrientation);
    }
    UIViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void KestuViewControllerBase::didRotateFromInterfaceOrientation(int32_t orientation)
{
    if (s_Handlers == RotationHandlers::WillDidPair)
    {
        // Lays out at once instead of marking the view, so the layout has run before the
        // application controller hears that the turn is over.
        if (UIView* shown = view())
            shown->layoutSubviews();
        Forward(&KestuAppController::interfaceDidChangeOrientationFrom, ConvertToShellOrientation(orientation));
        KeyboardDelegate::FinishReorientation();
        UIView::setAnimationsEnabled(true);
        PostViewControllerNotification(kKestuInterfaceDidChangeOrientation);
    }
    UIViewController::didRotateFromInterfaceOrientation(orientation);
}

void KestuViewControllerBase::viewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator)
{
    if (s_Handlers == RotationHandlers::Transition)
    {
        const int32_t current = ConvertToShellOrientation(interfaceOrientation());
        // Without a coordinator the all-zero transform measures as an angle of 0, so next equals
        // current.
        const CGAffineTransform target = coordinator != nullptr ? coordinator->targetTransform() : CGAffineTransform{0, 0, 0, 0, 0, 0};
        const int32_t next = ConvertToShellOrientation(OrientationAfterTransform(current, target));
        // A turn the controller does not support is not relayed. From portrait (1), a quarter turn
        // by +90 gives 3 and tests bit 8; the portrait-only mask is 2, so nothing is forwarded.
        if ((supportedInterfaceOrientations() & (1u << next)) != 0)
        {
            AnimationsAsSettingsAsk();
            KeyboardDelegate::StartReorientation();
            Forward(&KestuAppController::interfaceWillChangeOrientationTo, next);
            if (coordinator != nullptr)
            {
                StrongRef<KestuViewControllerBase> self(this);
                // No block runs alongside the animation; this one runs on completion. It holds a
                // strong reference so the controller outlives the transition, and a copy of
                // current because the old orientation is what the application controller is to be
                // told.
                coordinator->animateAlongsideTransition(nullptr, [self, current] {
                    if (UIView* shown = self->view())
                        shown->setNeedsLayout();
                    Forward(&KestuAppController::interfaceDidChangeOrientationFrom, current);
                    KeyboardDelegate::FinishReorientation();
                    UIView::setAnimationsEnabled(true);
                });
            }
        }
    }
    UIViewController::viewWillTransitionToSize(size, coordinator);
}

uint32_t KestuDefaultViewController::supportedInterfaceOrientations() const
{
    if (!ShellAutorotationMode())
        NSAssertionHandler::handleFailure("-[KestuDefaultViewController supportedInterfaceOrientations]", kViewControllerFile,
                                          kAutorotateOnlyLine, "KestuDefaultViewController should be used only if kestu is set to autorotate");
    uint32_t mask = 0;
    // Bit 0, the unknown orientation, is never set. Portrait and landscape right enabled give 2 |
    // 8 = 10.
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
    {
        if (ShellIsOrientationEnabled(orientation))
            mask |= 1u << orientation;
    }
    return mask;
}

void KestuPortraitOnlyViewController::viewWillAppear(bool animated)
{
    // Set before the base class posts its notification, so observers of the appearance run after
    // the orientation update. The other fixed controllers keep the same order.
    Forward(&KestuAppController::updateAppOrientation, 1);
    KestuViewControllerBase::viewWillAppear(animated);
}

void KestuPortraitUpsideDownOnlyViewController::viewWillAppear(bool animated)
{
    Forward(&KestuAppController::updateAppOrientation, 2);
    KestuViewControllerBase::viewWillAppear(animated);
}

void KestuLandscapeLeftOnlyViewController::viewWillAppear(bool animated)
{
    Forward(&KestuAppController::updateAppOrientation, 4);
    KestuViewControllerBase::viewWillAppear(animated);
}

void KestuLandscapeRightOnlyViewController::viewWillAppear(bool animated)
{
    Forward(&KestuAppController::updateAppOrientation, 3);
    KestuViewControllerBase::viewWillAppear(animated);
}
