/*
 * Builds and shows the launch picture and keeps it right while the interface turns.
 * ShowSplashScreen makes the controller, whose create fills the shared state from the property
 * list, device and screen, puts the view on the window and draws it. On later rotations an
 * orientable splash looks up its picture again through updateOrientation, while a fixed one is
 * turned back to its splash orientation by OrientView. HideSplashScreen drops the view and the
 * controller but leaves the state as it was.
 */
#include "Classes/UI/SplashScreen.h"

#include <cstring>
#include <optional>

#include "Classes/Kestu/BundleInformation.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/Platform/ShellGlue/ShellBridges.h"

namespace
{
constexpr double kOrientableSide = 736.0;

// Replaced as a whole by create; before the first splash it holds the defaults.
SplashScreenState s_State;
StrongRef<SplashScreen> s_View;
StrongRef<SplashScreenController> s_Controller;

// The screen's pixels per point as the screen manager counts them.
double ScreenScale(const UIScreen& screen)
{
    return screen.respondsToNativeScale() && screen.nativeScale() > 0.0 ? screen.nativeScale() : screen.scale();
}

bool Lists(const PropertyListNode& list, const char* name)
{
    for (size_t i = 0; i < list.Count(); ++i)
    {
        if (list.ObjectAtIndex(i).StringValue() == std::optional<std::string>(name))
            return true;
    }
    return false;
}

const char* OrientationSuffix(const SplashScreenState& state, int32_t orientation)
{
    if (!state.isOrientable)
        return "";
    const bool portrait = state.portrait || state.portraitUpsideDown;
    const bool landscape = state.landscapeRight || state.landscapeLeft;
    if ((orientation == 1 || orientation == 2) && portrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscape)
        return "-Landscape";
    // The application does not support the family asked for, so the other one is named: a
    // landscape-only application asked for portrait gets "-Landscape". With no flag set the result
    // is also "-Landscape".
    return portrait ? "-Portrait" : "-Landscape";
}

// There is no asset catalogue of images on this platform: the lookup finds
// nothing and the bundle's files are used.
UIImageRef CatalogImage(const std::string&)
{
    return nullptr;
}

// The first top-level view of a launch-screen nib: a view of the screen's
// bounds (nibs hold no drawing here).
StrongRef<UIView> LoadNibView()
{
    return MakeObject<UIView>(UIScreen::mainScreen()->bounds());
}

// Decides which rotation callbacks act: the transition handler when true, the will/did pair when
// false, so a turn is not handled twice.
bool TransitionHandlers()
{
    return GetShellOSVersion().atLeast8;
}
} // namespace

const SplashScreenState& GetSplashScreenState()
{
    return s_State;
}

const char* LaunchScreenNibName(int32_t idiom)
{
    if (idiom == 1)
        return "LaunchScreen-iPad";
    return idiom == 0 ? "LaunchScreen-iPhone" : nullptr;
}

std::string LaunchImageCatalogName(int32_t idiom, double width, double height)
{
    if (idiom == 1)
        return "LaunchImage~iPad";
    if (idiom != 0)
        return "LaunchImage";
    // Both sides are compared because the bounds may be given in landscape: 320 x 568 and 568 x
    // 320 name the same image.
    if (height == 568.0 || width == 568.0)
        return "LaunchImage~568h";
    if (height == 667.0 || width == 667.0)
        return "LaunchImage~667h";
    if (height == 736.0 || width == 736.0)
        return "LaunchImage~736h";
    return "LaunchImage";
}

// Joins version, orientation, size and scale in that fixed order. A 375 x 667 phone at scale 2
// that is not orientable gives "LaunchImage-800-667h@2x"; a pad at scale 2 in a supported
// landscape gives "LaunchImage-700-Landscape@2x~ipad".
std::string LaunchImageFileName(const SplashScreenState& state, int32_t orientation, double scale, double width, double height)
{
    const char* version = "-700";
    const char* rotation = OrientationSuffix(state, orientation);
    if (state.idiom == 1)
    {
        const char* scaleSuffix = std::min(scale, 2.0) > 1.0 ? "@2x" : "";
        return std::string("LaunchImage") + version + rotation + scaleSuffix + "~ipad";
    }
    const double limited = std::min(scale, 3.0);
    const char* scaleSuffix = limited > 2.0 ? "@3x" : limited > 1.0 ? "@2x" : "";
    const char* size = "";
    if (height == 568.0 || width == 568.0)
    {
        size = "-568h";
    }
    else if (height == 667.0 || width == 667.0)
    {
        // The 667-point phones have no three-times image.
        size = "-667h";
        version = "-800";
        if (scale > 2.0)
            scaleSuffix = "@2x";
    }
    else if (height == 736.0 || width == 736.0)
    {
        size = "-736h";
        version = "-800";
    }
    return std::string("LaunchImage") + version + rotation + size + scaleSuffix;
}

uint32_t SplashOrientationMask(const SplashScreenState& state)
{
    // Portrait and landscape left give 2 | 16 = 18; no flags give 0.
    return (state.portrait ? 2u : 0u) | (state.portraitUpsideDown ? 4u : 0u) | (state.landscapeRight ? 8u : 0u) |
           (state.landscapeLeft ? 16u : 0u);
}

// ---- the view ---------------------------------------------------------------------------------

SplashScreen* SplashScreen::Instance()
{
    return s_View.get();
}

void SplashScreen::updateOrientation(int32_t orientation)
{
    const UIScreen& screen = *UIScreen::mainScreen();
    const double pixels = ScreenScale(screen);
    const CGSize size = bounds().size;
    // Reported on each call, before any picture is chosen, in pixels with fractions cut off: 320 x
    // 568 points at scale 2 become 640 x 1136.
    ShellUpdateScreenFromView(static_cast<int32_t>(static_cast<uint32_t>(size.width * pixels)),
                              static_cast<int32_t>(static_cast<uint32_t>(size.height * pixels)), orientation);

    const NSBundle& bundle = GetMainBundle();
    const char* nib = LaunchScreenNibName(s_State.idiom);
    if (nib != nullptr && s_State.usesLaunchScreenNib && bundle.pathForResource(nib, "nib"))
    {
        // The nib view is made once; later calls only report, and layoutSubviews fits it to the
        // new bounds.
        if (!m_XibView)
        {
            m_XibView = LoadNibView();
            addSubview(m_XibView.get());
        }
        return;
    }

    // The image is chosen by the screen's size, not by this view's bounds, which OrientView may
    // have swapped.
    const double width = screen.bounds().size.width;
    const double height = screen.bounds().size.height;
    m_CatalogName = LaunchImageCatalogName(s_State.idiom, width, height);
    UIImageRef image = CatalogImage(m_CatalogName);
    if (!image)
    {
        m_FileName = LaunchImageFileName(s_State, orientation, screen.scale(), width, height);
        if (std::optional<std::string> path = bundle.pathForResource(m_FileName.c_str(), "png"))
            image = UIImage::imageWithContentsOfFile(*path);
    }
    // Later calls swap the picture in the existing image view, so views do not pile up. If no file
    // was found, the image is null and replaces the earlier one.
    if (m_ImageView)
    {
        m_ImageView->setImage(std::move(image));
        return;
    }
    m_ImageView = MakeObject<UIImageView>(std::move(image));
    addSubview(m_ImageView.get());
}

void SplashScreen::layoutSubviews()
{
    if (m_XibView)
        m_XibView->setFrame(bounds());
    else if (m_ImageView)
        m_ImageView->setFrame(bounds());
    UIView::layoutSubviews();
}

// Releases this view's own references; HideSplashScreen calls it once the view is off the window.
void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

// ---- the controller ----------------------------------------------------------------------------

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller.get();
}

SplashScreenController::SplashScreenController()
{
    // The platform's orientation at launch: the status bar's.
    setInterfaceOrientation(1);
}

void SplashScreenController::create(UIWindow* window)
{
    SplashScreenState state;
    const PropertyListNode supported = GetMainBundle().infoDictionary().ObjectForKey("UISupportedInterfaceOrientations");
    state.portrait = Lists(supported, "UIInterfaceOrientationPortrait");
    state.portraitUpsideDown = Lists(supported, "UIInterfaceOrientationPortraitUpsideDown");
    state.landscapeRight = Lists(supported, "UIInterfaceOrientationLandscapeRight");
    state.landscapeLeft = Lists(supported, "UIInterfaceOrientationLandscapeLeft");
    state.idiom = UIDevice::currentDevice().userInterfaceIdiom();

    const UIScreen& screen = *UIScreen::mainScreen();
    const CGRect bounds = screen.bounds();
    state.isOrientable = state.idiom != 0 || bounds.size.height == kOrientableSide || bounds.size.width == kOrientableSide;
    const char* storyboard = ShellLaunchStoryboardName();
    const char* nib = state.idiom == 0 ? "LaunchScreen-iPhone" : "LaunchScreen-iPad";
    // The nib is used only if the launch storyboard bears exactly the family's nib name; the null
    // test must come before the comparison.
    state.usesLaunchScreenNib = storyboard != nullptr && GetShellOSVersion().atLeast8 && std::strcmp(storyboard, nib) == 0;
    // 3 only for a nib in an application without either portrait orientation; launch images start
    // from 1.
    state.splashOrientation = state.usesLaunchScreenNib && !state.portrait && !state.portraitUpsideDown ? 3 : 1;

    StrongRef<SplashScreen> view = MakeObject<SplashScreen>(bounds);
    view->setContentScaleFactor(screen.scale());
    if (state.isOrientable)
    {
        view->setAutoresizingMask(UIView::kFlexibleWidth | UIView::kFlexibleHeight);
        view->setAutoresizesSubviews(true);
    }
    else
    {
        // A phone splash does not turn: portrait wins over landscape.
        if (state.portrait || state.portraitUpsideDown)
            state.landscapeRight = state.landscapeLeft = false;
        // Reached with landscapeLeft set only when no portrait is supported. If both landscapes
        // are listed, right wins and splashOrientation stays 3; left alone makes it 4.
        if (state.landscapeLeft && state.usesLaunchScreenNib)
        {
            if (state.landscapeRight)
                state.landscapeLeft = false;
            else
                state.splashOrientation = 4;
        }
    }
    // Published before the view is attached and updated, because updateOrientation and
    // supportedInterfaceOrientations read the shared state.
    s_State = state;
    s_View = view;

    setView(view.get());
    if (window != nullptr)
    {
        window->addSubview(view.get());
        window->setRootViewController(this);
        window->bringSubviewToFront(view.get());
    }
    const int32_t orientation = ConvertToShellOrientation(interfaceOrientation());
    view->updateOrientation(orientation);
    // On system 8.0 or later, an orientable splash gets the identity here. A fixed one with splash
    // orientation 3 under a portrait interface gets a quarter turn and swapped bounds.
    OrientView(this, view.get(), s_State.isOrientable ? orientation : s_State.splashOrientation);
}

uint32_t SplashScreenController::supportedInterfaceOrientations() const
{
    return SplashOrientationMask(s_State);
}

void SplashScreenController::willRotateToInterfaceOrientation(int32_t orientation, double duration)
{
    if (!TransitionHandlers() && s_State.isOrientable && s_View)
        s_View->updateOrientation(ConvertToShellOrientation(orientation));
    UIViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void SplashScreenController::didRotateFromInterfaceOrientation(int32_t orientation)
{
    // No test of s_View is needed, since OrientView returns at once for a null view.
    if (!TransitionHandlers() && !s_State.isOrientable)
        OrientView(this, s_View.get(), s_State.splashOrientation);
    UIViewController::didRotateFromInterfaceOrientation(orientation);
}

void SplashScreenController::viewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator)
{
    if (TransitionHandlers())
    {
        const int32_t current = ConvertToShellOrientation(interfaceOrientation());
        // Without a coordinator the zero transform measures as no turn, so next is the current
        // orientation.
        const CGAffineTransform target = coordinator != nullptr ? coordinator->targetTransform() : CGAffineTransform{0, 0, 0, 0, 0, 0};
        const int32_t next = OrientationAfterTransform(current, target);
        if (s_State.isOrientable && s_View)
            s_View->updateOrientation(next);
        if (coordinator != nullptr)
        {
            StrongRef<SplashScreenController> self(this);
            // Runs on completion, when the transform is measured from the orientation reached: a
            // portrait splash under interface orientation 3 is turned by -pi/2 to stay in place.
            // The view is looked up only then, so a splash hidden in the meantime is not kept
            // alive by this block.
            coordinator->animateAlongsideTransition(nullptr, [self] {
                if (!s_State.isOrientable)
                    OrientView(self.get(), s_View.get(), s_State.splashOrientation);
            });
        }
    }
    UIViewController::viewWillTransitionToSize(size, coordinator);
}

void ShowSplashScreen(UIWindow* window)
{
    // Stored before create runs, so Instance already answers while the splash is being set up.
    s_Controller = MakeObject<SplashScreenController>();
    s_Controller->create(window);
}

void HideSplashScreen()
{
    // The view is moved out of the shared reference before it is taken down, and the local one
    // keeps it alive until its subviews are released. With no view, only the controller is reset.
    if (StrongRef<SplashScreen> view = std::move(s_View))
    {
        view->removeFromSuperview();
        view->FreeSubviews();
    }
    s_Controller.reset();
}
