// The controller's views: the rendering view, the user interface behind the
// splash screen, the game view, the root view controllers and the
// orientation requests of the engine.
#include "Classes/Kestu/BundleInformation.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/KestuView.h"
#include "Classes/UI/KestuViewControllerBaseiOS.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/QuartzCore/CATransaction.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Platform/ShellGlue/ShellBridges.h"
#include "Runtime/PlayerLoop/PlayerPause.h"

namespace
{
// The file and line reported to the assertion handler. The numbers are constants and do not move
// with the code here.
constexpr const char kViewHandlingFile[] = "Classes/UI/KestuAppController+ViewHandling";
constexpr int kBadOrientationLine = 65;
constexpr int kBadRootOrientationLine = 72;
constexpr int kViewMissingLine = 159;
constexpr int kWindowMissingLine = 160;
constexpr int kRootViewMissingLine = 166;
constexpr int kRootControllerMissingLine = 167;

// Callers do not count on the handler to stop the program: createUI tests the window again after
// its checks.
void Require(bool present, const char* method, int line, const char* text)
{
    if (!present)
        NSAssertionHandler::handleFailure(method, kViewHandlingFile, line, text);
}
} // namespace

KestuView* KestuAppController::createKestuView()
{
    StrongRef<KestuView> view = KestuView::initFromMainScreen();
    // The local reference is released on return, so this extra one passes to the caller, who has
    // to adopt or release it.
    view->Retain();
    return view.get();
}

UIViewController* KestuAppController::createAutorotatingKestuViewController()
{
    return new KestuDefaultViewController();
}

UIViewController* KestuAppController::createKestuViewControllerForOrientation(int32_t orientation)
{
    // Makes a new controller at each call and hands its reference to the caller. The reuse happens
    // in createRootViewControllerForOrientation, which adopts the result into its slot.
    switch (orientation)
    {
    case 1: return new KestuPortraitOnlyViewController();
    case 2: return new KestuPortraitUpsideDownOnlyViewController();
    case 3: return new KestuLandscapeRightOnlyViewController();
    case 4: return new KestuLandscapeLeftOnlyViewController();
    default:
        NSAssertionHandler::handleFailure("-[KestuAppController createKestuViewControllerForOrientation:]", kViewHandlingFile,
                                          kBadOrientationLine, "bad UIInterfaceOrientation provided");
        return nullptr;
    }
}

UIViewController* KestuAppController::createRootViewControllerForOrientation(int32_t orientation)
{
    // Only 0 is reported here. Other values outside 1 to 4 give null without a report.
    if (orientation == 0)
        NSAssertionHandler::handleFailure("-[KestuAppController createRootViewControllerForOrientation:]", kViewHandlingFile,
                                          kBadRootOrientationLine, "Bad UIInterfaceOrientation provided");
    // Guards the array index below, and keeps slot 0 for the autorotating controller.
    if (orientation < 1 || orientation > 4)
        return nullptr;
    // Filled on the first request and reused after that, so turning from 1 to 3 and back to 1
    // returns the same controller. The slot keeps the reference; the caller gets a borrowed
    // pointer.
    StrongRef<UIViewController>& slot = m_ViewControllerForOrientation[orientation];
    if (!slot)
        slot = StrongRef<UIViewController>::Adopt(createKestuViewControllerForOrientation(orientation));
    return slot.get();
}

UIViewController* KestuAppController::createRootViewController()
{
    UIViewController* chosen = nullptr;
    if (ShellAutorotationMode())
    {
        StrongRef<UIViewController>& slot = m_ViewControllerForOrientation[0];
        if (!slot)
            slot = StrongRef<UIViewController>::Adopt(createAutorotatingKestuViewController());
        chosen = slot.get();
    }
    else
    {
        chosen = createRootViewControllerForOrientation(ConvertToShellOrientation(ShellOrientationToApply()));
    }
    // Runs only while no orientation is known yet. The controller's own orientation then becomes
    // the starting one; later calls leave the current value to orientInterface.
    if (m_CurOrientation == 0 && chosen != nullptr)
        updateAppOrientation(ConvertToShellOrientation(chosen->interfaceOrientation()));
    return chosen;
}

UIViewController* KestuAppController::viewControllerForOrientation(int32_t slot) const
{
    return slot >= 0 && slot <= 4 ? m_ViewControllerForOrientation[slot].get() : nullptr;
}

UIViewController* KestuAppController::topMostController() const
{
    // Follows the chain of presented controllers to its end. Null without a window or a root
    // controller.
    UIViewController* top = m_Window ? m_Window->rootViewController() : nullptr;
    while (top != nullptr && top->presentedViewController() != nullptr)
        top = top->presentedViewController();
    return top;
}

void KestuAppController::willStartWithViewController(UIViewController* controller)
{
    if (m_KestuView)
    {
        m_KestuView->setContentScaleFactor(UIScreen::mainScreen()->scale());
        m_KestuView->setAutoresizingMask(UIView::kFlexibleWidth | UIView::kFlexibleHeight);
    }
    // The rendering view itself serves as the root view. transitionToViewController later hands
    // this same view from one controller to the next.
    m_RootView = StrongRef<UIView>(m_KestuView.get());
    if (controller != nullptr)
        controller->setView(m_RootView.get());
}

void KestuAppController::updateAppOrientation(int32_t orientation)
{
    m_CurOrientation = orientation;
    if (!m_KestuView)
        return;
    // A previous orientation of 0 makes the view take the new one as it is, instead of turning its
    // content from an older one.
    m_KestuView->willRotateToOrientation(orientation, 0);
    m_KestuView->didRotate();
}

void KestuAppController::interfaceWillChangeOrientationTo(int32_t orientation)
{
    // Read before it is overwritten, because the view needs both ends to work out the turn.
    const int32_t old = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_KestuView)
        m_KestuView->willRotateToOrientation(orientation, old);
}

void KestuAppController::interfaceDidChangeOrientationFrom(int32_t)
{
    // The view re-creates its surface here only if a layout has marked its size as changed.
    if (m_KestuView)
        m_KestuView->didRotate();
}

void KestuAppController::createUI()
{
    Require(static_cast<bool>(m_KestuView), "-[KestuAppController createUI]", kViewMissingLine, "_kestuView should be inited at this point");
    Require(static_cast<bool>(m_Window), "-[KestuAppController createUI]", kWindowMissingLine, "_window should be inited at this point");
    // The slot keeps its own reference, so this one is added to it. The controller must be chosen
    // before the next call, which gives it the root view.
    m_RootController = StrongRef<UIViewController>(createRootViewController());
    willStartWithViewController(m_RootController.get());
    Require(static_cast<bool>(m_RootView), "-[KestuAppController createUI]", kRootViewMissingLine, "_rootView  should be inited at this point");
    Require(static_cast<bool>(m_RootController), "-[KestuAppController createUI]", kRootControllerMissingLine,
            "_rootController should be inited at this point");
    if (!m_Window)
        return;
    m_Window->makeKeyAndVisible();
    // Stays off until the end of showGameUI, so the change from splash screen to game is not
    // animated.
    UIView::setAnimationsEnabled(false);
    ShowSplashScreen(m_Window.get());
    // A missing key becomes -1 through both casts, and ShowActivityIndicator shows nothing for a
    // style below 0.
    const int64_t style = static_cast<int64_t>(
        GetMainBundle().infoDictionary().ObjectForKey("Kestu_LoadingActivityIndicatorStyle").IntegerValue().value_or(static_cast<uint64_t>(-1)));
    // Must follow ShowSplashScreen, since the wheel is placed on the splash screen's instance.
    ShowActivityIndicator(SplashScreen::Instance(), static_cast<int32_t>(style));
}

void KestuAppController::showGameUI()
{
    // The wheel sits on the splash screen, so it goes first.
    HideActivityIndicator();
    HideSplashScreen();
    // A pending orientation is applied before the surface is made again, so the surface follows
    // the interface the game starts with.
    checkOrientationRequest();
    if (m_KestuView)
        m_KestuView->recreateGLESSurface();
    if (m_Window && m_RootView)
    {
        m_Window->addSubview(m_RootView.get());
        m_Window->setRootViewController(m_RootController.get());
        m_Window->bringSubviewToFront(m_RootView.get());
    }
    ShellFlags& flags = GetShellFlags();
    // Until this is set, re-creating the surface renders no frame and orientInterface does not
    // wait for rendering. It is therefore set after both steps above.
    flags.engineStarted = true;
    // The first frame is rendered without being presented, and presenting is allowed again before
    // repaint.
    flags.skipPresent.store(true);
    if (!IsShellPaused())
        ShellRenderFrame();
    flags.skipPresent.store(false);
    repaint();
    UIView::setAnimationsEnabled(true);
}

void KestuAppController::transitionToViewController(UIViewController* controller)
{
    // The controller may be the last reference to the old one's view: kept for the while.
    StrongRef<UIViewController> keepNew(controller);
    StrongRef<UIViewController> old = m_RootController;
    willTransitionToViewController(controller, old.get());
    if (m_Window)
        m_Window->setHidden(true);
    // A view belongs to one controller at a time, so the old one gives it up before the new one
    // receives it below. m_RootView keeps the view alive in between.
    if (old)
        old->setView(nullptr);
    if (m_Window)
    {
        m_Window->setRootViewController(nullptr);
        m_Window->setRootViewController(controller);
    }
    m_RootController = keepNew;
    if (controller != nullptr)
        controller->setView(m_RootView.get());
    if (m_Window)
    {
        m_Window->setHidden(false);
        // Laid out before returning, because orientInterface calls didRotate next and that acts on
        // a size change noted during layout.
        m_Window->layoutSubviews();
    }
}

void KestuAppController::orientInterface(int32_t orientation)
{
    // With the autorotating controller in place, a request for the current orientation still has
    // work to do: at orientation 1 a request for 1 replaces it with the portrait-only controller.
    // With a fixed controller the same request ends here.
    const bool autorotating = m_RootController && m_RootController == m_ViewControllerForOrientation[0].get();
    if (orientation == m_CurOrientation && !autorotating)
        return;
    // Rendering is brought to an end before the views and the surface change under it.
    if (GetShellFlags().engineStarted)
        ShellFinishRendering();
    KeyboardDelegate::StartReorientation();
    CATransaction::begin();
    // Has to be read first, as the next call overwrites it. The transaction around these steps
    // lets the layer changes take effect together.
    const int32_t old = m_CurOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(old);
    UIApplication::sharedApplication().setStatusBarOrientation(orientation);
    CATransaction::commit();
    KeyboardDelegate::FinishReorientation();
}

void KestuAppController::checkOrientationRequest()
{
    if (!ShellOrientationRequestPending())
        return;
    if (ShellAutorotationMode())
    {
        // If the autorotating controller is the root already, nothing is exchanged and the request
        // is just cleared.
        if (!m_RootController || m_RootController != m_ViewControllerForOrientation[0].get())
        {
            transitionToViewController(createRootViewController());
            // Comes after the transition, because the platform asks the controller then in place
            // which orientations it allows.
            UIViewController::attemptRotationToDeviceOrientation();
        }
    }
    else
    {
        orientKestu(ConvertToShellOrientation(ShellOrientationToApply()));
    }
    ShellClearOrientationRequest();
}
